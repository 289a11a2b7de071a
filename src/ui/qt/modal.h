#pragma once

#include <QDialog>
#include <string>

#include "ui/modal.h"
#include "ui/qt/desktop.h"

namespace ui::qt {

// Message boxes as Qt's, above every window of the program.
class QtMessageBoxes : public MessageBoxes {
  public:
    void Inform(const std::string& text, const std::string& caption) override;
};

// Runs a dialog of the program (a message box, a file dialog) as
// QDialog::exec does, application-modal, once the dialog is on screen: one
// that does not come on screen is closed and fails with NotOnScreen, rather
// than wait for input that the user cannot give. Answers the dialog's result.
int ExecOnScreen(QDialog& dialog);

// A modal show of one of the desktop's forms: its window stands in the
// middle of the screen, application-modal, above every window of the
// program, and a local event loop runs until the form is hidden. A window
// that does not come on screen fails the show with NotOnScreen, the form
// hidden.
class QtModalShows : public ModalShows {
  public:
    // The desktop must outlive this.
    explicit QtModalShows(const Desktop& desktop) : desktop_(desktop) {}
    void ShowModal(Form& form) override;

  private:
    const Desktop& desktop_;
};

}  // namespace ui::qt
