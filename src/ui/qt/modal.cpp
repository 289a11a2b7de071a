#include "ui/qt/modal.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

#include "ui/qt/qt_text.h"
#include "ui/qt/subscription.h"

namespace ui::qt {

void QtMessageBoxes::Inform(const std::string& text, const std::string& caption) {
    QMessageBox::information(QApplication::activeWindow(), FromCp1251(caption), FromCp1251(text));
}

void QtModalShows::ShowModal(Form& form) {
    QEventLoop loop;
    Subscription watch(form, [&](Control&, Change change) {
        if (change == Change::Visibility && !form.Visible()) loop.quit();
    });
    FormWindow* window = desktop_.Window(form);
    // Qt takes a window's modality only while the window is hidden.
    if (window) {
        window->hide();
        window->setWindowModality(Qt::ApplicationModal);
    }
    // A modal window stands in the middle of the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const Bounds centred = CentredBounds(
            form.StatedBounds(), {area.left(), area.top(), area.width(), area.height()});
        form.SetBounds(centred.left, centred.top, centred.width, centred.height);
    }
    form.Show();
    if (window) {
        window->show();
        window->raise();
        window->Activate();
    }
    if (form.Visible()) loop.exec();
    if (window) {
        window->hide();
        window->setWindowModality(Qt::NonModal);
    }
}

}  // namespace ui::qt
