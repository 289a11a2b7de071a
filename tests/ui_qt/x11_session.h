#pragma once

// A real X server with a window manager (Xvfb and openbox) for the test
// programs of the windows on X11, and the small helpers it runs them with.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <QString>
#include <QStringList>
#include <QWidget>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

// How long a test waits for what must come: a window on screen or active,
// typed keys or a line run, a tool's or the program's answer. The wait ends as
// soon as it comes, so it costs an idle machine nothing; a machine loaded
// several times over (the sanitizer build at a load of 40 to 60 on 8 cores)
// takes seconds where an idle one takes milliseconds, past Qt's 5 s default.
constexpr int kComesWithinMs = 60000;

// The program gives a modal window 8 s to come on screen (a form's two tries
// of 4 s, a dialog's or a box's one of 8 s: ui/qt/modal.cpp) and then fails
// its show, rather than wait for a user who sees nothing.
constexpr int kOnScreenLimitMs = 8000;
// The most a show that cannot come on screen may take to fail, as a test
// measures it: the program's limit, and room for the work around it (making
// the dialog, printing the failure) on a loaded machine, where the sanitizer
// build took 5 to 12 s beyond the limit at loads of 25 to 62 on 8 cores. A
// show that waits for the user instead, or for ever, runs past it.
constexpr int kFailsWithinMs = kOnScreenLimitMs + 30000;

// A program's absolute path on PATH, or "" when it is not installed.
std::string Installed(const std::string& program);

pid_t Spawn(const std::vector<std::string>& arguments);

// What a command prints, run to its end.
std::string Output(const QString& program, const QStringList& arguments);

// Runs xdotool with the arguments while the windows go on processing their
// events, as they would while a user types. What it sent may reach the
// windows only after it has ended: the caller waits for what it brings.
void XDoTool(const QStringList& arguments);

// Types a line and presses Enter on whatever window has the keyboard.
void TypeLine(const std::string& line);

// The X window's id of a widget's window, as xprop and xdotool write it.
std::string IdOf(const QWidget& window);

// The window stacking order as the window manager keeps it, bottom first.
std::vector<std::string> Stacking();

// Where the window stands in the window manager's stacking order, bottom
// first; -1 when it is not there.
int StackingPosition(const std::vector<std::string>& order, const QWidget& window);

// Waits until the window is on screen; a failure says what the X server and
// the window manager make of it.
::testing::AssertionResult ComesOnScreen(QWidget* window);

// Waits until the window manager has handled what it was sent before the
// call: it answers requests in order, and this one, for the frame of a
// window of the test's own that it never shows, it answers by setting a
// property that the test can watch. False when no answer came.
bool WindowManagerCaughtUp();

// The same for what this program asked before the call (its requests are
// sent first), and the window manager's answers have then reached the
// windows: what the manager made of the program's and the tools' requests is
// what the windows and the X server show. False when no answer came.
bool CaughtUpWithTheWindowManager();

// Xvfb with openbox on a display of their own, for the whole test program;
// the application is made on it once the window manager runs.
class X11Session {
  public:
    static X11Session& Get();
    // Why the session could not start; empty when it runs.
    const std::string& Missing() const { return missing_; }
    // Stops the window manager, as a machine too busy to run it would, or
    // lets it go on.
    void FreezeWindowManager(bool frozen) const;
    // The window manager's process state as the kernel tells it (R, S, T...),
    // "gone" when it has ended.
    std::string WindowManagerState() const;

    ~X11Session();

  private:
    X11Session();

    std::string missing_;
    pid_t server_ = 0;
    pid_t wm_ = 0;
};

// Stops the session's window manager once `after` has passed and lets it go
// on `length` later, on a thread of its own, whatever the test's thread is
// doing meanwhile; the manager goes on at the object's end at the latest.
class WindowManagerPause {
  public:
    WindowManagerPause(std::chrono::microseconds after, std::chrono::milliseconds length);
    ~WindowManagerPause();
    WindowManagerPause(const WindowManagerPause&) = delete;
    WindowManagerPause& operator=(const WindowManagerPause&) = delete;

  private:
    std::thread thread_;
};
