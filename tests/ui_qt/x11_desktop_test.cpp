// The console's windows on a real X server with a window manager (Xvfb and
// openbox), driven by xdotool as a user's keyboard and mouse would: typed
// keys land where the X server sends them, windows are activated by the
// window manager, drags go through the X drag-and-drop protocol. The tests
// are skipped with a message where those programs are missing.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "diagrams/dia_form.h"
#include "dispatch/workbench.h"
#include "program_windows.h"
#include "speech/speech_file_list.h"
#include "speech/temp_dir.h"
#include "speech/voice_file_data.h"
#include "speechbase/dictation_forms.h"
#include "support/text.h"
#include "ui/qt/desktop.h"
#include "ui/qt/exception_box.h"
#include "ui/qt/file_dialogs.h"
#include "ui/qt/qt_text.h"
#include "x11_session.h"

namespace {

// Plays a window manager that activates every new window, whatever it asks,
// as it takes the window on: a connection of its own to the X server waits
// for the manager to put the next window into a frame, then asks the manager
// to activate it, as xdotool's windowactivate does. It starts no process,
// so on a busy machine it keeps up as a window manager would.
class ActivatingManager {
  public:
    ActivatingManager() = default;
    ActivatingManager(const ActivatingManager&) = delete;
    ActivatingManager& operator=(const ActivatingManager&) = delete;
    ~ActivatingManager() {
        stop_ = true;
        if (watcher_.joinable()) watcher_.join();
        if (connection_) xcb_disconnect(connection_);
    }

    // Watches the screen for the next window the manager takes on, before
    // the show of a window; the server has taken the watch when this returns
    // true.
    bool ActivateTheNextWindow() {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_)) return false;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        std::free(xcb_request_check(connection_, xcb_change_window_attributes_checked(
                                                     connection_, root, XCB_CW_EVENT_MASK, &mask)));
        const char name[] = "_NET_ACTIVE_WINDOW";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr);
        if (!atom) return false;
        const xcb_atom_t activeWindow = atom->atom;
        std::free(atom);
        watcher_ = std::thread([this, root, activeWindow] { Watch(root, activeWindow); });
        return true;
    }

    // Whether the activation was asked for, or none is to come.
    bool Done() const { return !watcher_.joinable() || done_; }

  private:
    void Watch(xcb_window_t root, xcb_atom_t activeWindow) {
        pollfd readable{xcb_get_file_descriptor(connection_), POLLIN, 0};
        while (!stop_ && !xcb_connection_has_error(connection_)) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                // A window moved from the root into a frame.
                const auto* moved = reinterpret_cast<xcb_reparent_notify_event_t*>(event);
                const bool framed =
                    (event->response_type & 0x7f) == XCB_REPARENT_NOTIFY && moved->parent != root;
                const xcb_window_t id = moved->window;
                std::free(event);
                if (!framed) continue;
                xcb_client_message_event_t message{};
                message.response_type = XCB_CLIENT_MESSAGE;
                message.format = 32;
                message.window = id;
                message.type = activeWindow;
                message.data.data32[0] = 2;  // asked by a pager: the manager obeys
                message.data.data32[1] = XCB_CURRENT_TIME;
                xcb_send_event(
                    connection_, 0, root,
                    XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                    reinterpret_cast<const char*>(&message));
                // A round trip: the server has passed the request on to the
                // window manager before the activation counts as asked for.
                std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_),
                                                    nullptr));
                done_ = true;
                return;
            }
            poll(&readable, 1, 50);
        }
    }

    xcb_connection_t* connection_ = nullptr;
    std::thread watcher_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
};

// The console program's windows on the X server, made as the program makes
// them.
class X11DesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!X11Session::Get().Missing().empty()) GTEST_SKIP() << X11Session::Get().Missing();
        Open();
        ASSERT_TRUE(ComesOnScreen(Window(bench.workspace.console)));
        // The window manager has done what taking the console on asked of it.
        ASSERT_TRUE(CaughtUpWithTheWindowManager());
        // On a busy machine the window manager may not have given the
        // console the keyboard yet.
        ASSERT_TRUE(ActivateConsole());
    }

    // The user's keys go to the console, as after a click on it; true once
    // the console has the keyboard.
    bool ActivateConsole() {
        QWidget* console = Window(bench.workspace.console);
        XDoTool({"windowactivate", "--sync", QString::fromStdString(IdOf(*console))});
        return QTest::qWaitForWindowActive(console, kComesWithinMs);
    }

    // The windows come up as the program's start brings them up.
    void Open() {
        Workspace& w = bench.workspace;
        desktop = std::make_unique<ui::qt::Desktop>(w.application, ProgramWindows(w));
        bench.Start();
    }

    // Runs the program's event loop while xdotool does what the shell line
    // says; the loop ends when the console closes, at the latest once the
    // shell line should long have closed it.
    void RunWhile(const QString& script) {
        QProcess driver;
        driver.start("sh", {"-c", script});
        QTimer::singleShot(kComesWithinMs, Window(bench.workspace.console),
                           [this] { bench.workspace.console.Hide(); });
        desktop->Run();
        driver.waitForFinished(kComesWithinMs);
    }
    // A piece of a RunWhile shell line that waits until the marker file is
    // there, at most as long as what must come is awaited.
    static QString UntilMarked(const std::string& marker) {
        return QString("for i in $(seq %1); do [ -e '%2' ] && break; sleep 0.05; done; ")
            .arg(kComesWithinMs / 50)
            .arg(QString::fromStdString(marker));
    }
    void TearDown() override {
        desktop.reset();
        QTest::qWait(100);
    }

    QWidget* Window(const ui::Form& form) { return desktop->Window(form); }
    QPlainTextEdit& MemoView() {
        TConsole& console = bench.workspace.console;
        return *qobject_cast<QPlainTextEdit*>(desktop->Window(console)->View(console.Console));
    }
    const ui::MemoLines& Lines() { return bench.workspace.console.Console.Lines(); }
    static std::vector<std::string> Copy(const ui::MemoLines& lines) {
        std::vector<std::string> copy;
        for (const std::string_view line : lines) copy.emplace_back(line);
        return copy;
    }
    bool Printed(const std::string& line) { return Count(line) > 0; }
    std::ptrdiff_t Count(const std::string& line) {
        return std::count(Lines().begin(), Lines().end(), line);
    }
    // Types the line and waits until it has reached the console once more;
    // false when it does not.
    bool TypeIntoTheConsole(const std::string& line) {
        const std::ptrdiff_t before = Count(">" + line);
        TypeLine(line);
        return QTest::qWaitFor([&] { return Count(">" + line) > before; }, kComesWithinMs);
    }
    // The line typed next reaches the console and runs.
    void ExpectTheNextLineRuns() {
        EXPECT_TRUE(TypeIntoTheConsole("create speechlist next"))
            << AsUtf8(std::string(Lines().back()));
        EXPECT_EQ(bench.workspace.speechFileLists.size(), 2u);
    }

    Workbench bench;
    std::unique_ptr<ui::qt::Desktop> desktop;
};

// The program started from another program's window that the user had just
// clicked, as a terminal's; what is typed next, without a click, reaches the
// console.
class X11StartTest : public X11DesktopTest {
  protected:
    void SetUp() override {
        if (!X11Session::Get().Missing().empty()) GTEST_SKIP() << X11Session::Get().Missing();
    }
};

TEST_F(X11StartTest, TypingRightAfterStartReachesTheConsole) {
    QProcess terminal;
    terminal.start("xmessage", {"-geometry", "+900+900", "terminal"});
    XDoTool({"search", "--sync", "--onlyvisible", "--name", "^xmessage$", "mousemove", "--window",
             "%1", "10", "10", "click", "1"});
    Open();
    // The user types once the console is on screen and closes it once the
    // typed line has run; markers say when, written by a poll inside the
    // program's loop. On screen is when the console is exposed, which is
    // when the program asks the window manager for the keyboard, and the
    // manager has handled what it was asked until then: a console that takes
    // the keyboard at start has it by then, whatever the machine's load, and
    // one that does not leaves it with the terminal.
    TempDir marks;
    const std::string onScreen = marks / "on_screen", ran = marks / "ran";
    QWidget* console = Window(bench.workspace.console);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!std::filesystem::exists(onScreen) && console->windowHandle() &&
            console->windowHandle()->isExposed() && CaughtUpWithTheWindowManager())
            std::ofstream(onScreen).put('x');
        if (Printed(">create speechlist l")) std::ofstream(ran).put('x');
    });
    poll.start(20);
    RunWhile(UntilMarked(onScreen) +
             "xdotool type --delay 5 'create speechlist l'; xdotool key Return; " +
             UntilMarked(ran) + "xdotool key alt+F4");
    poll.stop();
    EXPECT_TRUE(Printed(">create speechlist l")) << AsUtf8(std::string(Lines().back()));
    EXPECT_EQ(bench.workspace.speechFileLists.size(), 1u);
}

// A typed line that shows a window not yet on screen; the line typed next
// still reaches the console and runs. Each line is tried twice: with
// openbox as it is, which leaves a window shown without activation
// inactive, and with a window manager that activates every new window all
// the same, played by xdotool activating the window as soon as it maps.
struct ShownWindow {
    const char* line;
    ui::Form& (*form)(Workspace&);  // the form whose window the line shows
};

void PrintTo(const ShownWindow& shown, std::ostream* out) { *out << shown.line; }

class X11ShownWindowTest : public X11DesktopTest,
                           public ::testing::WithParamInterface<std::tuple<ShownWindow, bool>> {};

TEST_P(X11ShownWindowTest, TheNextTypedLineReachesTheConsole) {
    const auto& [shownWindow, managerActivatesNewWindows] = GetParam();
    Workspace& w = bench.workspace;
    w.console.EnterLine("create script s проверка");
    w.console.EnterLine("load " + std::string(TAMR_TEST_DATA) + "/texts/people.txt");
    w.console.EnterLine("create speechlist l");
    w.console.EnterLine("create speechfile in speechlist 0 f");
    w.console.EnterLine("load speech " + std::string(TAMR_TEST_DATA) + "/speech/speech16.wav 0 0");
    w.console.EnterLine("convert speech 0 0 1 2");
    ASSERT_TRUE(ActivateConsole());
    QWidget* shown = Window(shownWindow.form(w));
    ASSERT_FALSE(shown->isVisible());
    ActivatingManager manager;
    if (managerActivatesNewWindows) {
        ASSERT_TRUE(manager.ActivateTheNextWindow());
    }
    ASSERT_TRUE(TypeIntoTheConsole(shownWindow.line)) << AsUtf8(std::string(Lines().back()));
    ASSERT_TRUE(ComesOnScreen(shown));
    if (managerActivatesNewWindows) {
        // The activation has reached the windows, and the console has taken
        // the keyboard back, before the user types; on a busy machine both
        // take a while.
        ASSERT_TRUE(QTest::qWaitFor([&] { return manager.Done(); }, kComesWithinMs));
        ASSERT_TRUE(CaughtUpWithTheWindowManager());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return QApplication::activeWindow() == Window(w.console); }, kComesWithinMs));
    }
    ExpectTheNextLineRuns();
}

INSTANTIATE_TEST_SUITE_P(
    Commands, X11ShownWindowTest,
    ::testing::Combine(
        ::testing::Values(
            ShownWindow{"showtext 0", [](Workspace& w) -> ui::Form& { return w.textForm; }},
            ShownWindow{"edit script 0", [](Workspace& w) -> ui::Form& { return w.textForm; }},
            ShownWindow{"diagram speech up 0 0",
                        [](Workspace& w) -> ui::Form& { return *w.diaForm; }}),
        ::testing::Bool()));

// A window that a command showed takes the keyboard when the user clicks it.
TEST_F(X11DesktopTest, AWindowTheUserClicksTakesTheKeyboard) {
    Workspace& w = bench.workspace;
    w.console.EnterLine("load " + std::string(TAMR_TEST_DATA) + "/texts/people.txt");
    TypeLine("showtext 0");
    QWidget* text = Window(w.textForm);
    // Clicked once an activation by the window manager would no longer be
    // taken for one.
    ASSERT_TRUE(ComesOnScreen(text));
    QTest::qWait(1700);
    // A point of the text window that the console does not cover.
    XDoTool(
        {"mousemove", "--window", QString::fromStdString(IdOf(*text)), "900", "600", "click", "1"});
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return QApplication::activeWindow() == text; }, kComesWithinMs));
    // A hand-back of the keyboard would have been asked for, and the window
    // manager's answer to it would have reached the windows, by now.
    QCoreApplication::processEvents();
    ASSERT_TRUE(CaughtUpWithTheWindowManager());
    EXPECT_EQ(QApplication::activeWindow(), text);
}

// The top-level windows that the X server's events of a kind (key or mouse
// presses) reached, in order.
class WindowEvents : public QObject {
  public:
    explicit WindowEvents(QEvent::Type type) : type_(type) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    int Reached(const QWidget& window) const {
        return static_cast<int>(
            std::count(reached_.begin(), reached_.end(), window.windowHandle()));
    }
    int All() const { return static_cast<int>(reached_.size()); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == type_ && watched->isWindowType())
            reached_.push_back(static_cast<QWindow*>(watched));
        return false;
    }

  private:
    QEvent::Type type_;
    std::vector<QWindow*> reached_;
};

// A window that a typed line shows, clicked a while after it came on screen;
// the keys typed next reach that window, none the console, also when the
// click comes while an activation by the window manager may still be taken
// for one that nobody asked for. Each with openbox as it is and with a
// window manager that activates every new window.
struct ClickedWindow {
    const char* line;
    ui::Form& (*form)(Workspace&);
    const char* view;  // the control clicked, in its middle; null: the point below
    QPoint at;         // in the window, where the console does not cover it
};

void PrintTo(const ClickedWindow& clicked, std::ostream* out) { *out << clicked.line; }

class X11ClickedWindowTest
    : public X11DesktopTest,
      public ::testing::WithParamInterface<std::tuple<ClickedWindow, int, bool>> {};

TEST_P(X11ClickedWindowTest, KeysTypedAfterTheClickReachTheWindow) {
    const auto& [clicked, afterMs, managerActivatesNewWindows] = GetParam();
    Workspace& w = bench.workspace;
    for (const std::string& line :
         {"load " + std::string(TAMR_TEST_DATA) + "/texts/people.txt",
          std::string("create speechlist l"), std::string("create speechfile in speechlist 0 f"),
          "load speech " + std::string(TAMR_TEST_DATA) + "/speech/speech16.wav 0 0",
          std::string("convert speech 0 0 1 2"), std::string("create sdictlist dl"),
          std::string("create sdict in sdictlist 0 d1")})
        w.console.EnterLine(line);
    ASSERT_TRUE(ActivateConsole());
    ui::qt::FormWindow* shown = desktop->Window(clicked.form(w));
    ASSERT_FALSE(shown->isVisible());
    ActivatingManager manager;
    if (managerActivatesNewWindows) {
        ASSERT_TRUE(manager.ActivateTheNextWindow());
    }
    XDoTool({"type", "--delay", "5", clicked.line});
    QProcess enter;
    enter.start("xdotool", {"key", "Return"});
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return shown->windowHandle() && shown->windowHandle()->isExposed(); },
                        kComesWithinMs));
    QElapsedTimer sinceShown;
    sinceShown.start();
    const std::size_t lines = Lines().size();
    QPoint at = clicked.at;
    if (clicked.view) {
        const QWidget* view = shown->findChild<QWidget*>(clicked.view);
        ASSERT_TRUE(view);
        at = view->mapTo(shown, view->rect().center());
    }
    while (sinceShown.elapsed() < afterMs) QTest::qWait(5);
    const WindowEvents keys(QEvent::KeyPress), presses(QEvent::MouseButtonPress);
    XDoTool({"mousemove", "--window", QString::fromStdString(IdOf(*shown)), QString::number(at.x()),
             QString::number(at.y()), "click", "1"});
    // The user types once the click has reached the window and the window
    // has the keyboard, as its caption shows; on a busy machine both take a
    // while.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return presses.Reached(*shown) > 0 && QApplication::activeWindow() == shown; },
        kComesWithinMs));
    TypeLine("qqq");
    // The four keys reach a window, on a busy machine late.
    EXPECT_TRUE(QTest::qWaitFor([&] { return keys.All() >= 4; }, kComesWithinMs));
    EXPECT_EQ(keys.Reached(*shown), 4);
    EXPECT_EQ(keys.All(), 4);
    EXPECT_EQ(QApplication::activeWindow(), shown);
    EXPECT_TRUE(Printed(">" + std::string(clicked.line)));
    EXPECT_EQ(Lines().size(), lines) << AsUtf8(std::string(Lines().back()));
    if (enter.state() != QProcess::NotRunning) enter.waitForFinished(kComesWithinMs);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, X11ClickedWindowTest,
    ::testing::Combine(
        ::testing::Values(
            ClickedWindow{
                "edit sdict 0 0", [](Workspace& w) -> ui::Form& { return w.wordForm; }, "Word", {}},
            ClickedWindow{"showtext 0",
                          [](Workspace& w) -> ui::Form& { return w.textForm; },
                          nullptr,
                          {900, 600}},
            ClickedWindow{"diagram speech up 0 0",
                          [](Workspace& w) -> ui::Form& { return *w.diaForm; },
                          nullptr,
                          {500, 120}}),
        ::testing::Values(200, 500, 1000, 2000), ::testing::Bool()));

// A file dialog that a button or a menu entry opens, and that does not come
// on screen while the window manager is stopped, fails as the dialogs of
// commands do: the console says so, soon, and no box waits for the user.
struct UnshownDialog {
    const char* name;
    void (*open)(ui::qt::Desktop&, Workspace&);  // as the user's click does
};

void PrintTo(const UnshownDialog& dialog, std::ostream* out) { *out << dialog.name; }

void ClickView(ui::qt::Desktop& desktop, ui::Form& form, const ui::Control& button) {
    qobject_cast<QAbstractButton*>(desktop.Window(form)->View(button))->click();
}

class X11UnshownDialogTest : public X11DesktopTest,
                             public ::testing::WithParamInterface<UnshownDialog> {};

TEST_P(X11UnshownDialogTest, TheConsoleSaysSoAndNoBoxWaits) {
    Workspace& w = bench.workspace;
    ui::qt::QtFileDialogs dialogs;
    w.fileDialogs = &dialogs;
    bool boxShown = false;
    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                boxShown = true;
                box->done(QMessageBox::Ok);
            }
        }
    });
    boxes.start(100);
    // Ends a dialog that would wait for ever.
    bool waitedInVain = false;
    QObject watchdog;
    QTimer::singleShot(kFailsWithinMs, &watchdog, [&] {
        waitedInVain = true;
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->done(QDialog::Rejected);
    });
    X11Session::Get().FreezeWindowManager(true);
    QElapsedTimer failing;
    failing.start();
    GetParam().open(*desktop, w);
    const qint64 failedAfter = failing.elapsed();
    X11Session::Get().FreezeWindowManager(false);
    boxes.stop();
    w.fileDialogs = nullptr;
    EXPECT_FALSE(boxShown);
    EXPECT_FALSE(waitedInVain);
    EXPECT_LE(failedAfter, kFailsWithinMs);
    const std::vector<std::string> lines = Copy(Lines());
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "что-то не вышло");
    EXPECT_TRUE(lines[lines.size() - 2].starts_with("не удается показать окно \""))
        << AsUtf8(lines[lines.size() - 2]);
    EXPECT_EQ(lines.back(), ">");
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, X11UnshownDialogTest,
    ::testing::Values(UnshownDialog{"ReportSave",
                                    [](ui::qt::Desktop& desktop, Workspace& w) {
                                        ClickView(desktop, w.textForm, w.textForm.SaveReportBtn);
                                    }},
                      UnshownDialog{"FileMenuOpen",
                                    [](ui::qt::Desktop& desktop, Workspace& w) {
                                        desktop.Window(w.console)
                                            ->findChild<QAction*>(
                                                ui::qt::FromCp1251(w.console.MFileOpen.Name()))
                                            ->trigger();
                                    }},
                      UnshownDialog{"WordOpen",
                                    [](ui::qt::Desktop& desktop, Workspace& w) {
                                        ClickView(desktop, w.wordForm, w.wordForm.OpenTxt);
                                    }},
                      UnshownDialog{"WordExclude",
                                    [](ui::qt::Desktop& desktop, Workspace& w) {
                                        ClickView(desktop, w.wordForm, w.wordForm.Button2);
                                    }}),
    [](const ::testing::TestParamInfo<UnshownDialog>& info) {
        return std::string(info.param.name);
    });

// A command that gives a window the focus and lets the windows process their
// events before it ends, as a long one does, leaves the keyboard with the
// console at its end without asking the window manager to activate that
// window meanwhile: on a busy machine the manager would answer late, and
// the keys typed next would go there. The manager is stopped while the
// command runs, so that it answers all at once, late.
TEST_F(X11DesktopTest, AWindowFocusedDuringACommandIsNeverActivated) {
    Workspace& w = bench.workspace;
    w.diaForm->Show();
    QWidget* dia = Window(*w.diaForm);
    ASSERT_TRUE(ComesOnScreen(dia));
    ASSERT_TRUE(CaughtUpWithTheWindowManager());
    ASSERT_TRUE(ActivateConsole());
    int activations = 0;
    class Activations : public QObject {
      public:
        explicit Activations(int& count) : count_(count) {}

      protected:
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::WindowActivate) ++count_;
            return false;
        }

      private:
        int& count_;
    } watch(activations);
    dia->installEventFilter(&watch);
    X11Session::Get().FreezeWindowManager(true);
    // As a diagram command does, then the pump of its progress, then the
    // dispatcher at its end.
    w.diaForm->TakeFocus();
    w.application.ProcessEvents();
    w.console.TakeFocus();
    QTest::qWait(200);
    X11Session::Get().FreezeWindowManager(false);
    // Whatever the manager did with the program's requests has reached the
    // windows, also when it runs late on a busy machine.
    ASSERT_TRUE(CaughtUpWithTheWindowManager());
    dia->removeEventFilter(&watch);
    EXPECT_EQ(activations, 0);
    EXPECT_EQ(QApplication::activeWindow(), Window(w.console));
}

// Output lines dragged onto the typed line are copied there; the output
// keeps them and nothing runs.
TEST_F(X11DesktopTest, DraggingOutputOntoThePromptCopiesIt) {
    QPlainTextEdit& memo = MemoView();
    const std::vector<std::string> before = Copy(Lines());
    const int commandsBefore = static_cast<int>(bench.workspace.speechFileLists.size());
    // Select the first two lines of the greeting, then drag the selection
    // down onto the prompt.
    const QRect first = memo.cursorRect(QTextCursor(memo.document()->findBlockByNumber(0)));
    const QRect third = memo.cursorRect(QTextCursor(memo.document()->findBlockByNumber(2)));
    const QRect prompt = memo.cursorRect(QTextCursor(memo.document()->lastBlock()));
    const QPoint from = memo.viewport()->mapToGlobal(first.center());
    const QPoint to = memo.viewport()->mapToGlobal(third.center() - QPoint(0, third.height()));
    const QPoint inside = memo.viewport()->mapToGlobal(first.center() + QPoint(10, 0));
    const QPoint drop = memo.viewport()->mapToGlobal(prompt.center() + QPoint(40, 0));
    auto xy = [](const QPoint& p) {
        return QStringList{QString::number(p.x()), QString::number(p.y())};
    };
    XDoTool(QStringList{"mousemove"} + xy(from) + QStringList{"mousedown", "1"});
    XDoTool(QStringList{"mousemove"} + xy(to) + QStringList{"mouseup", "1"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return memo.textCursor().hasSelection(); }, kComesWithinMs));
    // One xdotool run for the whole drag: the drag runs an event loop of its
    // own until the button is released.
    QStringList drag = QStringList{"mousemove"} + xy(inside) + QStringList{"mousedown", "1"};
    for (int step = 1; step <= 10; ++step) {
        drag +=
            QStringList{"sleep", "0.05", "mousemove"} + xy(inside + (drop - inside) * step / 10);
    }
    XDoTool(drag + QStringList{"sleep", "0.2", "mouseup", "1"});
    // The drop reaches the console, on a busy machine late.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return std::string(Lines().back()).find(before[0]) != std::string::npos; },
        kComesWithinMs));

    const std::vector<std::string> after = Copy(Lines());
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i + 1 < before.size(); ++i) EXPECT_EQ(after[i], before[i]) << i;
    EXPECT_EQ(static_cast<int>(bench.workspace.speechFileLists.size()), commandsBefore);
    // The dropped copy stands after the prompt, on one line.
    EXPECT_EQ(after.back().substr(0, 1), ">");
    EXPECT_NE(after.back().find(before[0]), std::string::npos) << AsUtf8(after.back());
}

// While a batch reports its progress, the progress window stands above the
// console, wholly on screen with its Stop button, and the keyboard stays with
// the console: looked at at each file of the batch, each command of which
// ends by handing the console the keyboard.
TEST_F(X11DesktopTest, TheProgressWindowStandsOnTopDuringABatch) {
    Workspace& w = bench.workspace;
    constexpr int kFiles = 30;
    TempDir dir;
    for (int i = 0; i < kFiles; ++i) {
        std::filesystem::copy_file(std::string(TAMR_TEST_DATA) + "/speech/speech16.wav",
                                   dir / std::string("f").append(std::to_string(i)).append(".wav"));
    }
    w.console.EnterLine("create speechlist l");
    w.console.EnterLine("multiload speech " + dir.Path() + " *.wav 0");
    w.console.EnterLine("multiconvert speech 0 1 2");
    QWidget* progress = Window(w.progress);
    QWidget* console = Window(w.console);
    // The file lines looked at, and what was wrong at each.
    std::vector<std::string> looked, wrong;
    // Looked at from inside the first progress report of each file; the
    // pump without an interval runs at every report.
    w.application.SetEventPump([&] {
        ui::qt::PumpEventsDuringWork();
        const std::string file = w.progress.Prediction.Caption();
        if (!w.progress.Visible() || (!looked.empty() && looked.back() == file)) return;
        if (looked.empty()) {
            // The window manager stacks the new window in its own time; on
            // a busy machine that can take seconds.
            (void)QTest::qWaitFor(
                [&] {
                    const std::vector<std::string> order = Stacking();
                    return StackingPosition(order, *progress) > StackingPosition(order, *console);
                },
                kComesWithinMs);
        }
        looked.push_back(file);
        // Whatever the program asked of the window manager until now stands
        // in the stacking.
        if (!CaughtUpWithTheWindowManager())
            wrong.push_back(AsUtf8(file) + ": no answer from the window manager");
        const std::vector<std::string> order = Stacking();
        if (StackingPosition(order, *progress) <= StackingPosition(order, *console))
            wrong.push_back(AsUtf8(file) + ": under the console");
        auto* stop = progress->findChild<QPushButton*>("StopB");
        if (!stop || !stop->isVisible() || !progress->rect().contains(stop->geometry()) ||
            !QApplication::primaryScreen()->geometry().contains(progress->frameGeometry()))
            wrong.push_back(AsUtf8(file) + ": the Stop button not wholly on screen");
        if (QApplication::activeWindow() != console)
            wrong.push_back(AsUtf8(file) + ": the console without the keyboard");
    });
    w.console.EnterLine("multidiff speech 0 1");
    ASSERT_FALSE(looked.empty());
    // From the batch's first file to its last.
    EXPECT_EQ(AsUtf8(looked.front()), AsUtf8("файл 1 из " + std::to_string(kFiles)));
    EXPECT_EQ(AsUtf8(looked.back()),
              AsUtf8("файл " + std::to_string(kFiles) + " из " + std::to_string(kFiles)));
    EXPECT_EQ(wrong, std::vector<std::string>{});
}

// A close of the console during a long batch without progress reports
// stops the batch before its next file: the program's loop ends at once.
// Each file's open is made 20 ms slow (support/file_faults.cpp), so that the list
// takes a minute whatever the build and the machine, and the close comes
// well inside it. How soon is counted in files from the moment the close
// reaches the console, not read off the clock from the key press: on a
// loaded machine the window manager alone may take seconds to pass it on.
TEST_F(X11DesktopTest, ClosingDuringALongBatchEndsTheProgramAtOnce) {
    Workspace& w = bench.workspace;
    TempDir dir;
    for (int i = 0; i < 3000; ++i) {
        std::filesystem::copy_file(std::string(TAMR_TEST_DATA) + "/speech/speech16.wav",
                                   dir / std::string("f").append(std::to_string(i)).append(".wav"));
    }
    w.console.EnterLine("create speechlist l");
    setenv("TAMR_SLOW_OPEN_FOLDER", dir.Path().c_str(), 1);
    setenv("TAMR_SLOW_OPEN_MS", "20", 1);
    // Typed, then the console closed with the window manager's key once the
    // batch has loaded a file (the marker says so; the polls run inside the
    // batch's event pumps).
    TempDir marks;
    const std::string marker = marks / "loading";
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!w.speechFileLists.at(0)->files.empty()) std::ofstream(marker).put('x');
    });
    poll.start(20);
    // The files loaded when the close reached the console.
    class CloseWatch : public QObject {
      public:
        explicit CloseWatch(Workspace& w) : w_(w) {}
        std::optional<std::size_t> loaded;

      protected:
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Close && !loaded)
                loaded = w_.speechFileLists.at(0)->files.size();
            return false;
        }

      private:
        Workspace& w_;
    } atClose(w);
    Window(w.console)->installEventFilter(&atClose);
    QElapsedTimer running;
    running.start();
    RunWhile(QString("xdotool type --delay 5 'multiload speech %1 *.wav 0'; xdotool key Return; ")
                 .arg(QString::fromStdString(dir.Path())) +
             UntilMarked(marker) + "xdotool key alt+F4");
    const qint64 ran = running.elapsed();
    Window(w.console)->removeEventFilter(&atClose);
    poll.stop();
    unsetenv("TAMR_SLOW_OPEN_FOLDER");
    unsetenv("TAMR_SLOW_OPEN_MS");
    EXPECT_FALSE(w.console.Visible());
    // The loop ended by the close, not by RunWhile's bound.
    EXPECT_LT(ran, kComesWithinMs);
    const std::size_t loaded = w.speechFileLists.at(0)->files.size();
    EXPECT_GT(loaded, 0u);
    ASSERT_TRUE(atClose.loaded);
    // The file being loaded as the close came may still join the list.
    EXPECT_LE(loaded - *atClose.loaded, 1u) << *atClose.loaded << " files loaded at the close";
}

// The whole window, frame included, as the X server and the window manager
// tell it: the client window's place and size, widened by the frame extents
// that the window manager sets on it.
QRect OuterGeometry(const std::string& id) {
    const std::string info = Output("xwininfo", {"-id", QString::fromStdString(id)});
    const auto value = [&](const std::string& key) {
        const std::size_t at = info.find(key);
        return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + key.size());
    };
    const std::string extents =
        Output("xprop", {"-id", QString::fromStdString(id), "_NET_FRAME_EXTENTS"});
    int left = 0, right = 0, top = 0, bottom = 0;
    if (const std::size_t at = extents.find(" = "); at != std::string::npos)
        std::sscanf(extents.c_str() + at + 3, "%d, %d, %d, %d", &left, &right, &top, &bottom);
    return QRect(value("Absolute upper-left X:") - left, value("Absolute upper-left Y:") - top,
                 value("Width:") + left + right, value("Height:") + top + bottom);
}

// The form name of one of the program's windows, else the X window's id.
std::string NameOf(const std::string& id) {
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && std::stoull(id, nullptr, 16) == window->winId())
            return window->objectName().toStdString();
    return id;
}

// Whether the window stands above the console in the window manager's
// stacking order, and, when `uncovered`, no window above it covers any part
// of it.
::testing::AssertionResult AboveTheConsole(const QWidget& window, const QWidget& console,
                                           bool uncovered) {
    const std::vector<std::string> order = Stacking();
    std::string bottomUp;
    for (const std::string& id : order) bottomUp.append(" ").append(NameOf(id));
    const int position = StackingPosition(order, window);
    if (position < 0 || position < StackingPosition(order, console))
        return ::testing::AssertionFailure()
               << window.objectName().toStdString()
               << " under the console; stacking, bottom first:" << bottomUp;
    const QRect place = OuterGeometry(IdOf(window));
    for (std::size_t i = static_cast<std::size_t>(position) + 1; uncovered && i < order.size();
         ++i) {
        if (OuterGeometry(order[i]).intersects(place))
            return ::testing::AssertionFailure()
                   << window.objectName().toStdString() << " covered by " << NameOf(order[i])
                   << "; stacking, bottom first:" << bottomUp;
    }
    return ::testing::AssertionSuccess();
}

// Typed lines that show windows or draw into them, one after another: the
// window of each comes up above the console and every window it overlaps,
// the windows of the earlier lines stay above the console, and the keyboard
// stays with the console, so that the next line typed runs. Tried with
// openbox as it is and with a window manager that activates every new
// window, as the keyboard tests above do.
struct TypedLine {
    const char* line;
    ui::Form& (*form)(Workspace&);  // the window the line brings up
};

struct RaisedWindow {
    int files;  // copies of a sound file in speech-file list 0
    std::vector<TypedLine> lines;
    // The progress window's file line after which the last line's window is
    // looked at, while the command runs; null: once the command has ended.
    const char* during;
    // A window whose caption bar the user clicks at that file line; the
    // last line's window is looked at a second after the click. Null: none.
    ui::Form* (*clicked)(Workspace&);
};

void PrintTo(const RaisedWindow& raised, std::ostream* out) {
    for (const TypedLine& typed : raised.lines) *out << typed.line << "; ";
    if (raised.clicked) *out << "a click on another window";
}

class X11RaisedWindowTest : public X11DesktopTest,
                            public ::testing::WithParamInterface<std::tuple<RaisedWindow, bool>> {};

TEST_P(X11RaisedWindowTest, ComesUpAboveTheConsoleWhichKeepsTheKeyboard) {
    const auto& [raised, managerActivatesNewWindows] = GetParam();
    Workspace& w = bench.workspace;
    TempDir dir;
    for (int i = 0; i < raised.files; ++i) {
        std::filesystem::copy_file(std::string(TAMR_TEST_DATA) + "/speech/speech16.wav",
                                   dir / std::string("f").append(std::to_string(i)).append(".wav"));
    }
    for (const std::string& line :
         {"load " + std::string(TAMR_TEST_DATA) + "/texts/people.txt",
          std::string("create speechlist l"), "multiload speech " + dir.Path() + " *.wav 0",
          std::string("convert speech 0 0 1 2"), std::string("create diff in speechfile 0 0 d"),
          std::string("diff speech 0 0 0 1"), std::string("create spectrum in speechfile 0 0 s"),
          std::string("compute spectrum 0 0 0 0 1 8 100"),
          std::string("convert spectrum 0 0 0 1 2")})
        w.console.EnterLine(line);
    QWidget* console = Window(w.console);
    ASSERT_TRUE(ActivateConsole());
    std::vector<QWidget*> earlier;
    for (const TypedLine& typed : raised.lines) {
        SCOPED_TRACE(typed.line);
        QWidget* shown = Window(typed.form(w));
        const bool last = &typed == &raised.lines.back();
        ActivatingManager manager;
        if (managerActivatesNewWindows && !shown->isVisible()) {
            ASSERT_TRUE(manager.ActivateTheNextWindow());
        }
        bool seen = false;
        ::testing::AssertionResult onTop = ::testing::AssertionFailure() << "not looked at";
        std::vector<::testing::AssertionResult> earlierOnTop;
        bool consoleActive = false;
        const auto look = [&] {
            // The window manager's answers to what the windows asked reach
            // them, and a manager that activates new windows has done so,
            // the keyboard has come back to the console and the windows
            // it lifted over stand above it again; on a busy machine that
            // can take seconds.
            (void)QTest::qWaitFor([&] { return manager.Done(); }, kComesWithinMs);
            (void)CaughtUpWithTheWindowManager();
            (void)QTest::qWaitFor([&] { return QApplication::activeWindow() == console; },
                                  kComesWithinMs);
            (void)CaughtUpWithTheWindowManager();
            seen = true;
            onTop = AboveTheConsole(*shown, *console, true);
            // A window the user clicked meanwhile is the user's to stack.
            for (const QWidget* window : earlier)
                if (window != shown && !raised.clicked)
                    earlierOnTop.push_back(AboveTheConsole(*window, *console, false));
            consoleActive = QApplication::activeWindow() == console;
        };
        QProcess user;
        QElapsedTimer sinceClick;
        // Looked at in the first pass of the event loop once the batch has
        // named that file: the windows repaint at the batch's pace, not at
        // every file.
        bool reached = false;
        const int watch = w.progress.Prediction.Subscribe([&](ui::Control&, ui::Change) {
            reached =
                reached || (raised.during && w.progress.Prediction.Caption() == raised.during);
        });
        w.application.SetEventPump([&] {
            ui::qt::PumpEventsDuringWork();
            if (seen || !last || !raised.during) return;
            if (!raised.clicked) {
                if (reached) look();
            } else if (!sinceClick.isValid()) {
                if (!reached) return;
                // A point on the window's caption bar, clear of its buttons.
                const QRect outer = OuterGeometry(IdOf(*Window(*raised.clicked(w))));
                user.start("xdotool", {"mousemove", QString::number(outer.left() + 100),
                                       QString::number(outer.top() + 5), "click", "1"});
                sinceClick.start();
            } else if (user.state() == QProcess::NotRunning && sinceClick.elapsed() > 1000) {
                look();
            } else {
                // The batch goes on, at a pace that a quick build does not
                // end before the second is over.
                QTest::qWait(10);
            }
        });
        const bool lineRan = TypeIntoTheConsole(typed.line);
        w.progress.Prediction.Unsubscribe(watch);
        ASSERT_TRUE(lineRan) << AsUtf8(std::string(Lines().back()));
        if (!last || !raised.during) {
            ASSERT_TRUE(ComesOnScreen(shown));
            look();
        }
        ASSERT_TRUE(seen);
        EXPECT_TRUE(onTop);
        for (const ::testing::AssertionResult& above : earlierOnTop) EXPECT_TRUE(above);
        EXPECT_TRUE(consoleActive);
        EXPECT_TRUE(QTest::qWaitFor([&] { return manager.Done(); }, kComesWithinMs));
        earlier.push_back(shown);
    }
    ExpectTheNextLineRuns();
}

ui::Form& ProgressForm(Workspace& w) { return w.progress; }
ui::Form& DiagramForm(Workspace& w) { return *w.diaForm; }
ui::Form& TextForm(Workspace& w) { return w.textForm; }
ui::Form& CommandsForm(Workspace& w) { return w.commands; }
ui::Form* DiagramWindow(Workspace& w) { return w.diaForm.get(); }

INSTANTIATE_TEST_SUITE_P(
    Commands, X11RaisedWindowTest,
    ::testing::Combine(
        ::testing::Values(
            // Each command of the batch ends by handing the console the
            // keyboard; the progress window stays above it all the same.
            RaisedWindow{200, {{"multidiff speech 0 1", ProgressForm}}, "файл 5 из 200", nullptr},
            // Also after the user has clicked the diagram window, which
            // comes up above the progress window and the console.
            RaisedWindow{
                200,
                {{"diagram speech up 0 0", DiagramForm}, {"multidiff speech 0 1", ProgressForm}},
                "файл 5 из 200",
                DiagramWindow},
            RaisedWindow{
                1,
                {{"edit attach 0 0", [](Workspace& w) -> ui::Form& { return *w.voiceFileData; }}},
                nullptr,
                nullptr},
            RaisedWindow{1, {{"showtext 0", TextForm}}, nullptr, nullptr},
            RaisedWindow{1, {{"diagram speech up 0 0", DiagramForm}}, nullptr, nullptr},
            // The command list comes up above the text window, the diagram
            // window above both, at each diagram command.
            RaisedWindow{1,
                         {{"showtext 0", TextForm},
                          {"help", CommandsForm},
                          {"diagram speech up 0 0", DiagramForm},
                          {"diagram realspectrum spectrum 0 0 0", DiagramForm},
                          {"diagram sonogram realspectrum cross 0 0 0", DiagramForm}},
                         nullptr,
                         nullptr},
            // The command list, open already, comes up again above the
            // diagram window.
            RaisedWindow{1,
                         {{"help", CommandsForm},
                          {"diagram speech up 0 0", DiagramForm},
                          {"help", CommandsForm}},
                         nullptr,
                         nullptr}),
        ::testing::Bool()));

// Each window whose stated size is the whole window's stands with its frame
// at its stated place and size, also when shown again after a close.
TEST_F(X11DesktopTest, WindowsStandAtTheirStatedOuterBounds) {
    Workspace& w = bench.workspace;
    for (ui::Form* form :
         {static_cast<ui::Form*>(&w.console), static_cast<ui::Form*>(&w.fileListForm),
          static_cast<ui::Form*>(&w.wordForm), static_cast<ui::Form*>(&w.textForm),
          static_cast<ui::Form*>(&w.treeForm), static_cast<ui::Form*>(w.diaForm.get())}) {
        SCOPED_TRACE(form->Name());
        const QRect stated(form->Left(), form->Top(), form->Width(), form->Height());
        QWidget* window = Window(*form);
        for (const bool again : {false, true}) {
            SCOPED_TRACE(again ? "shown again after a close" : "first shown");
            if (again) {
                // As the close box does: the X window goes and a new one
                // comes with the next show.
                window->close();
                ASSERT_FALSE(form->Visible());
            }
            form->Show();
            ASSERT_TRUE(ComesOnScreen(window));
            QRect outer;
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return (outer = OuterGeometry(IdOf(*window))) == stated; }, kComesWithinMs))
                << outer.x() << "," << outer.y() << " " << outer.width() << "x" << outer.height();
        }
    }
}

}  // namespace
