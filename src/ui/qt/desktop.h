#pragma once

#include <memory>
#include <vector>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/qt/form_window.h"

namespace ui::qt {

// The forms of a program as windows on a desktop, and the event loop that
// runs them. The first form is the main window: closing it ends the loop.
// While it lives, the application's event pump lets Qt process its pending
// events (what progress reports call) and ui::Image draws on QImage; Qt's
// own dialogs speak Russian from the start.
class Desktop {
  public:
    // A QApplication must exist; the forms must outlive the desktop.
    Desktop(Application& application, const std::vector<Form*>& forms);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Null for a form the desktop does not show.
    FormWindow* Window(const Form& form) const;

    // Delivers events until the application is asked to end or the main
    // window's form is hidden (the user closed it). Returns at once when
    // either is already so.
    void Run();

  private:
    Application& application_;
    std::vector<std::unique_ptr<FormWindow>> windows_;
};

}  // namespace ui::qt
