#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMargins>
#include <chrono>
#include <memory>
#include <vector>

#include "ui/form.h"
#include "ui/qt/subscription.h"

namespace ui::qt {

// A top-level window showing one form: its caption, frame, position and
// size (kept inside the screen), its menu bar and the views of its controls
// (see LayOutControls) in its client area, which scrolls where the form says
// so or where the controls are laid out by kind. It follows the form's
// visibility and shows above the other windows without taking the keyboard;
// a user who closes it asks the form (Form::Close).
class FormWindow : public QMainWindow {
  public:
    explicit FormWindow(Form& form);

    Form& Model() { return form_; }
    // The view of one of the form's controls, found by its name; null when
    // the form has no control of that name.
    QWidget* View(const Control& control) const;
    // The widget that holds the views of the form's controls.
    QWidget* Client() const;
    // Gives the window the keyboard once the program next waits for events,
    // or once the window is on screen, unless another window has asked for
    // the keyboard meanwhile.
    void Activate();

    // Shows the form, its window application-modal and above every window
    // of the program, and processes events until it is on screen or `limit` has
    // passed (or the form was hidden meanwhile); false when it did not come
    // on screen. Each modal show is on a new X window, see Renew.
    bool ShowModal(std::chrono::milliseconds limit);
    // Hides the window after a modal show; its next show is an ordinary one.
    void EndModal() { Renew(false); }

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void Show(Change change);
    void Raise();
    void UserPressed();
    void LetXWindowGo();
    void Renew(bool modal);
    void BuildMenu();
    void ShowBounds();
    int MenuBarHeight(int width) const;

    Form& form_;
    QWidget* client_ = nullptr;
    // The frame the window manager put around the window when it last came
    // on screen; none before that.
    QMargins frame_;
    bool raiseOnScreen_ = false;      // raised before it was on screen
    bool shownBefore_ = false;        // shown once: a hidden X window may still be being withdrawn
    QElapsedTimer exposedAt_;         // since the window came on screen after its last show
    bool pressedSinceShown_ = false;  // the user pressed a mouse button in it since its last show
    std::vector<std::unique_ptr<Subscription>> menuSubscriptions_;
    Subscription subscription_;
};

// Lets the windows process their events while work goes on (a command, a
// batch): the application's event pump on the desktop. The keyboard goes to
// the window that asked for it last only once the work has ended.
void PumpEventsDuringWork();

// Processes events until the window is on screen, or `limit` has passed, or
// the window was hidden meanwhile; whether it is on screen.
bool AwaitOnScreen(const QWidget& window, std::chrono::milliseconds limit);

// Makes a dialog of the program (a message box, a file dialog) stand above
// every window of the program, those that stay on top too: it is the dialog
// of the modal window that takes input, else of the program's window on top,
// and it stays on top itself.
void PlaceAboveTheProgram(QDialog& dialog);

}  // namespace ui::qt
