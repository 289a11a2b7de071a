#include "x11_session.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QtTest/QTest>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>

#include "ui/qt/exception_box.h"

extern char** environ;

std::string Installed(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "/usr/bin:/bin";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string folder = rest.substr(0, colon);
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
        const std::filesystem::path candidate = std::filesystem::path(folder) / program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

pid_t Spawn(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return 0;
    return pid;
}

std::string Output(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(kComesWithinMs);
    return process.readAllStandardOutput().trimmed().toStdString();
}

void XDoTool(const QStringList& arguments) {
    QProcess process;
    process.start("xdotool", arguments);
    QElapsedTimer timer;
    timer.start();
    while (process.state() != QProcess::NotRunning && timer.elapsed() < kComesWithinMs)
        QTest::qWait(10);
}

void TypeLine(const std::string& line) {
    XDoTool({"type", "--delay", "5", QString::fromStdString(line)});
    XDoTool({"key", "Return"});
}

std::string IdOf(const QWidget& window) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(window.winId()));
    return text;
}

std::vector<std::string> Stacking() {
    const std::string list = Output("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
    std::vector<std::string> ids;
    std::size_t at = list.find("0x");
    while (at != std::string::npos) {
        const std::size_t end = list.find_first_of(", ", at);
        ids.push_back(list.substr(at, end - at));
        at = list.find("0x", end);
    }
    return ids;
}

int StackingPosition(const std::vector<std::string>& order, const QWidget& window) {
    for (std::size_t i = 0; i < order.size(); ++i)
        if (std::stoull(order[i], nullptr, 16) == window.winId()) return static_cast<int>(i);
    return -1;
}

::testing::AssertionResult ComesOnScreen(QWidget* window) {
    if (QTest::qWaitForWindowExposed(window, kComesWithinMs)) return ::testing::AssertionSuccess();
    const QString id = QString::fromStdString(IdOf(*window));
    const auto line = [](const std::string& text, const std::string& key) {
        const std::size_t at = text.find(key);
        return at == std::string::npos ? key + " ?" : text.substr(at, text.find('\n', at) - at);
    };
    return ::testing::AssertionFailure()
           << window->objectName().toStdString() << " (" << id.toStdString()
           << ") not on screen after " << kComesWithinMs << " ms; "
           << line(Output("xwininfo", {"-id", id}), "Map State:") << "; "
           << line(Output("xwininfo", {"-tree", "-id", id}), "Parent window id:") << "; "
           << Output("xprop", {"-id", id, "WM_STATE"}) << "; window manager "
           << X11Session::Get().WindowManagerState() << ", "
           << Output("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}) << ", display "
           << std::getenv("DISPLAY");
}

bool WindowManagerCaughtUp() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const auto atom = [connection](const std::string& name) -> xcb_atom_t {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
            nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return found;
    };
    bool answered = false;
    if (!xcb_connection_has_error(connection)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        const xcb_window_t probe = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        const xcb_atom_t extents = atom("_NET_FRAME_EXTENTS");
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = probe;
        message.type = atom("_NET_REQUEST_FRAME_EXTENTS");
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kComesWithinMs);
        for (int poll = 0; !answered && std::chrono::steady_clock::now() < deadline; ++poll) {
            // Asked again now and then: a manager still starting may drop
            // what it was sent.
            if (poll % 50 == 0) {
                xcb_send_event(
                    connection, 0, screen->root,
                    XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                    reinterpret_cast<const char*>(&message));
                xcb_flush(connection);
            }
            xcb_get_property_reply_t* reply = xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, probe, extents, XCB_ATOM_ANY, 0, 4),
                nullptr);
            answered = reply && xcb_get_property_value_length(reply) > 0;
            std::free(reply);
            if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        xcb_destroy_window(connection, probe);
    }
    xcb_disconnect(connection);
    return answered;
}

bool CaughtUpWithTheWindowManager() {
    // A round trip of the program's connection: its requests have reached
    // the X server, and what the server sent it before is read.
    QGuiApplication::sync();
    if (!WindowManagerCaughtUp()) return false;
    // The manager's answers (focus, stacking) came before its answer to the
    // probe; they reach the windows.
    QGuiApplication::sync();
    return true;
}

X11Session& X11Session::Get() {
    static X11Session session;
    return session;
}

X11Session::~X11Session() {
    // A stopped window manager would not end.
    FreezeWindowManager(false);
    for (pid_t pid : {wm_, server_}) {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
}

void X11Session::FreezeWindowManager(bool frozen) const {
    if (wm_ > 0) ::kill(wm_, frozen ? SIGSTOP : SIGCONT);
}

std::string X11Session::WindowManagerState() const {
    std::ifstream stat("/proc/" + std::to_string(wm_) + "/stat");
    std::string pid, name, state;
    if (wm_ <= 0 || !(stat >> pid >> name >> state)) return "gone";
    return state;
}

X11Session::X11Session() {
    const std::string xvfb = Installed("Xvfb"), openbox = Installed("openbox");
    for (const auto& [path, name] :
         {std::pair{xvfb, "Xvfb"}, std::pair{openbox, "openbox"},
          std::pair{Installed("xdotool"), "xdotool"}, std::pair{Installed("wmctrl"), "wmctrl"},
          std::pair{Installed("xprop"), "xprop"}, std::pair{Installed("xwininfo"), "xwininfo"},
          std::pair{Installed("xmessage"), "xmessage"}}) {
        if (path.empty()) missing_ += std::string(missing_.empty() ? "" : ", ") + name;
    }
    if (!missing_.empty()) {
        missing_ = "not installed: " + missing_ + " (scripts/setup.sh installs them)";
        return;
    }
    // Xvfb picks a free display itself and writes its number to a pipe
    // once it takes connections, so parallel test programs never race
    // for one display nor connect too early.
    int ready[2];
    if (::pipe(ready) != 0) {
        missing_ = "no pipe for Xvfb";
        return;
    }
    // No reset when the last client leaves: a client of an earlier server of
    // that display number, still running on a busy machine, must not make
    // this one reset while the window manager connects.
    server_ = Spawn({xvfb, "-displayfd", std::to_string(ready[1]), "-screen", "0", "1280x1024x24",
                     "-nolisten", "tcp", "-noreset"});
    ::close(ready[1]);
    std::string number;
    pollfd wait{ready[0], POLLIN, 0};
    char digit = 0;
    while (server_ > 0 && ::poll(&wait, 1, kComesWithinMs) == 1 &&
           ::read(ready[0], &digit, 1) == 1 && digit != '\n')
        number += digit;
    ::close(ready[0]);
    if (number.empty()) {
        missing_ = "Xvfb did not start";
        return;
    }
    const std::string display = ":" + number;
    ::setenv("DISPLAY", display.c_str(), 1);
    // The window manager runs once it has named itself on the root window;
    // on a machine busy with other builds and tests that can take long. One
    // that could not connect (it ends at once) is started again.
    wm_ = Spawn({openbox, "--sm-disable"});
    bool managing = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (std::chrono::steady_clock::now() < deadline) {
        managing = Output("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") !=
                   std::string::npos;
        if (managing) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (wm_ <= 0 || ::waitpid(wm_, nullptr, WNOHANG) == wm_)
            wm_ = Spawn({openbox, "--sm-disable"});
    }
    // It names itself before it has finished starting, and a window shown
    // in between may never be managed (on a loaded machine the console was
    // left unmapped): it has started once it answers a request.
    if (!managing || !WindowManagerCaughtUp()) {
        missing_ = "openbox did not start on " + display;
        return;
    }
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    static int argc = 1;
    static char name[] = "ui_x11_tests";
    static char* argv[] = {name, nullptr};
    // Kept to the end of the process, as Qt's own globals outlive static
    // destructors.
    new ui::qt::GuardedApplication(argc, argv);
    QCoreApplication::setApplicationName("Tamr_Console");
}

WindowManagerPause::WindowManagerPause(std::chrono::microseconds after,
                                       std::chrono::milliseconds length)
    : thread_([after, length] {
          std::this_thread::sleep_for(after);
          X11Session::Get().FreezeWindowManager(true);
          std::this_thread::sleep_for(length);
          X11Session::Get().FreezeWindowManager(false);
      }) {}

WindowManagerPause::~WindowManagerPause() {
    thread_.join();
    X11Session::Get().FreezeWindowManager(false);
}
