#include "ui/qt/exception_box.h"

#include <QFont>
#include <QMessageBox>
#include <clocale>
#include <cstdio>
#include <exception>

#include "platform/cp1251.h"
#include "ui/qt/form_window.h"
#include "ui/qt/modal.h"
#include "ui/qt/placement.h"
#include "ui/qt/qt_text.h"

namespace ui::qt {

void ShowExceptionBox(const std::string& text) {
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), FromCp1251(text),
                    QMessageBox::Ok);
    PlaceAboveTheProgram(box);
    try {
        ExecOnScreen(box);
    } catch (const NotOnScreen&) {
        // Rather than wait for a box that nobody sees, the text goes where a
        // program started from a terminal shows it.
        std::fprintf(stderr, "%s\n", Cp1251ToUtf8(text).c_str());
    }
}

void RunGuarded(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& failure) {
        ShowExceptionBox(failure.what());
    } catch (...) {
        ShowExceptionBox({});
    }
}

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {
    std::setlocale(LC_NUMERIC, "C");
    QFont face(ScreenFamily("MS Sans Serif"));
    face.setPixelSize(11);
    setFont(face);
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    RunGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

}  // namespace ui::qt
