#include "ui/qt/modal.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <chrono>

#include "ui/qt/qt_text.h"
#include "ui/qt/subscription.h"

namespace ui::qt {

namespace {

// How long a modal window may take to come on screen: ample for a window
// manager on a machine busy with other work, short enough that a user who
// sees nothing is soon told.
constexpr std::chrono::milliseconds kOnScreenLimit{4000};

}  // namespace

int ExecOnScreen(QDialog& dialog) {
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    // A dialog is shown once, on a new X window: it waits as long as a form's
    // two tries together.
    if (!AwaitOnScreen(dialog, 2 * kOnScreenLimit) && dialog.isVisible()) {
        dialog.hide();
        throw NotOnScreen(ToCp1251(dialog.windowTitle()));
    }
    if (dialog.isVisible()) loop.exec(QEventLoop::DialogExec);
    return dialog.result();
}

void QtMessageBoxes::Inform(const std::string& text, const std::string& caption) {
    QMessageBox box(QMessageBox::Information, FromCp1251(caption), FromCp1251(text),
                    QMessageBox::Ok);
    PlaceAboveTheProgram(box);
    ExecOnScreen(box);
}

void QtModalShows::ShowModal(Form& form) {
    QEventLoop loop;
    Subscription watch(form, [&](Control&, Change change) {
        if (change == Change::Visibility && !form.Visible()) loop.quit();
    });
    // A modal window stands in the middle of the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const Bounds centred = CentredBounds(
            form.StatedBounds(), {area.left(), area.top(), area.width(), area.height()});
        form.SetBounds(centred.left, centred.top, centred.width, centred.height);
    }
    FormWindow* window = desktop_.Window(form);
    if (!window) {
        form.Show();
        if (form.Visible()) loop.exec();
        return;
    }
    // Never a modal loop for a window that is not on screen: a window that
    // does not come is shown once more, on another X window, and when that
    // one does not come either the show fails.
    bool onScreen = false;
    for (int attempt = 0; attempt < 2 && !onScreen && (attempt == 0 || form.Visible()); ++attempt)
        onScreen = window->ShowModal(kOnScreenLimit);
    if (onScreen && form.Visible()) loop.exec();
    window->EndModal();
    if (!onScreen && form.Visible()) {
        form.Hide();
        throw NotOnScreen(form.Caption());
    }
}

}  // namespace ui::qt
