#pragma once

#include <QApplication>
#include <functional>
#include <string>

namespace ui::qt {

// The application's exception box: the text (code page 1251) of an exception
// that reached the event loop, in a modal message box titled with the
// application's name.
void ShowExceptionBox(const std::string& text);

// Runs what a window event asks of the models. An exception that escapes it
// is shown in the exception box and goes no further, so the program goes on:
// the text of a standard exception, an empty text for any other.
void RunGuarded(const std::function<void()>& action);

// A QApplication that also guards every event it delivers, for exceptions
// thrown by event handlers that do not run through RunGuarded. Qt takes the
// user's locale for the C library; numbers keep the "." of the C locale, as
// command lines, stored texts and dumps read and write them. Controls that
// state no font take the windows' default face, sans serif 11 pixels high,
// which the stated sizes of buttons and fields were chosen for.
class GuardedApplication : public QApplication {
  public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace ui::qt
