#include "ui/qt/exception_box.h"

#include <QMessageBox>
#include <exception>

#include "ui/qt/qt_text.h"

namespace ui::qt {

void ShowExceptionBox(const std::string& text) {
    QMessageBox::critical(QApplication::activeWindow(), QCoreApplication::applicationName(),
                          FromCp1251(text));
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

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    RunGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

}  // namespace ui::qt
