#pragma once

// A real X server with a window manager (Xvfb and openbox) for the test
// programs of the windows on X11, and the small helpers it runs them with.

#include <sys/types.h>

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

// A program's absolute path on PATH, or "" when it is not installed.
std::string Installed(const std::string& program);

pid_t Spawn(const std::vector<std::string>& arguments);

// What a command prints, run to its end.
std::string Output(const QString& program, const QStringList& arguments);

// Xvfb with openbox on a display of their own, for the whole test program;
// the application is made on it once the window manager runs.
class X11Session {
  public:
    static X11Session& Get();
    // Why the session could not start; empty when it runs.
    const std::string& Missing() const { return missing_; }

    ~X11Session();

  private:
    X11Session();

    std::string missing_;
    pid_t server_ = 0;
    pid_t wm_ = 0;
};
