#pragma once

#include <stdexcept>
#include <string>

#include "ui/form.h"

namespace ui {

// Message boxes with an OK button: the text and the window's caption, both
// in code page 1251. A front end that shows windows puts them up with its
// toolkit and returns when the user has pressed OK (or fails with
// NotOnScreen); tests record them.
class MessageBoxes {
  public:
    virtual ~MessageBoxes() = default;
    virtual void Inform(const std::string& text, const std::string& caption) = 0;
};

// A modal window (a form, a message box, a file dialog) that did not come on
// screen: rather than wait for input that the user cannot give, the show
// fails, and so does the command that showed the window.
class NotOnScreen : public std::runtime_error {
  public:
    explicit NotOnScreen(const std::string& caption)
        : std::runtime_error("не удается показать окно \"" + caption + "\"") {}
};

// Shows a form modally: it returns when the form is hidden again (by its
// own handlers or by the user closing the window), while the other windows
// take no input. A front end that shows windows runs a local event loop;
// tests run a scripted user.
class ModalShows {
  public:
    virtual ~ModalShows() = default;
    virtual void ShowModal(Form& form) = 0;
};

}  // namespace ui
