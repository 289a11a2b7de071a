// "build speech base" on a real X server with a window manager (Xvfb and
// openbox): a user fills the speaker form, holds the folder dialog open for a
// while, chooses the folder, and the dictation form comes on screen above
// every other window; a take recorded and Next pressed, the closing message
// comes up above the dictation form. The window manager is stopped and let
// go on around the shows, as a machine too busy to run it would, so that it
// handles the program's requests late and all at once. The clicks are the X
// server's (xdotool), as a user's are. Skipped with a message where those
// programs are missing.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "dispatch/workbench.h"
#include "platform/cp1251.h"
#include "program_windows.h"
#include "speech/temp_dir.h"
#include "speechbase/dictation_forms.h"
#include "speechbase/speech_base.h"
#include "speechbase/speech_base_lists.h"
#include "support/text.h"
#include "ui/qt/desktop.h"
#include "ui/qt/file_dialogs.h"
#include "ui/qt/modal.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/subscription.h"
#include "x11_session.h"

namespace {

// Whether the window manager shows the window: the X window mapped and
// viewable, in the normal state that the manager records on it, and the
// window knows it is on screen.
bool Managed(const QWidget& window) {
    if (!window.windowHandle() || !window.windowHandle()->isExposed()) return false;
    const QString id = QString::fromStdString(IdOf(window));
    return Output("xwininfo", {"-id", id}).find("IsViewable") != std::string::npos &&
           Output("xprop", {"-id", id, "WM_STATE"}).find("Normal") != std::string::npos;
}

// Whether the window stands above every other window on the screen.
bool OnTop(const QWidget& window) {
    const std::vector<std::string> order = Stacking();
    return !order.empty() && StackingPosition(order, window) == static_cast<int>(order.size()) - 1;
}

// A click of the X server's mouse on the middle of a widget, at its place
// in its window wherever the window manager has moved the window.
void Click(const QWidget& widget) {
    const QWidget& window = *widget.window();
    const QPoint at = widget.mapTo(&window, widget.rect().center());
    QProcess::startDetached("xdotool",
                            {"mousemove", "--window", QString::fromStdString(IdOf(window)),
                             QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

// A user who works through steps one after another while the program's
// event loops run, its modal ones too: each step waits for what the screen
// should show (for `settleMs` on end, where the window manager may still
// restack), then acts. A step that waits too long fails; the user then
// closes every modal window that comes up, so that the command ends.
class User {
  public:
    struct Step {
        std::string awaited;  // what the step waits for, for the failure
        std::function<bool()> ready;
        std::function<void()> act;
        int settleMs = 0;
    };

    User(std::vector<Step> steps, std::function<void()> giveUp)
        : steps_(std::move(steps)), giveUp_(std::move(giveUp)) {
        waiting_.start();
        Poll();
    }
    User(const User&) = delete;
    User& operator=(const User&) = delete;

    // Empty when every step was done.
    const std::string& Failure() const { return failure_; }

  private:
    // The next poll is due before the step acts: an action may run a modal
    // loop of its own, inside which the polls go on.
    void Poll() {
        if (next_ == steps_.size()) return;
        QTimer::singleShot(50, &context_, [this] { Poll(); });
        if (!failure_.empty()) {
            giveUp_();
            return;
        }
        Step& step = steps_[next_];
        if (!step.ready()) {
            ready_.invalidate();
            if (waiting_.elapsed() > kComesWithinMs) failure_ = step.awaited;
            return;
        }
        if (!ready_.isValid()) ready_.start();
        if (ready_.elapsed() < step.settleMs) return;
        ++next_;
        waiting_.start();
        ready_.invalidate();
        step.act();
    }

    std::vector<Step> steps_;
    std::function<void()> giveUp_;
    std::size_t next_ = 0;
    QElapsedTimer waiting_;  // since the step began
    QElapsedTimer ready_;    // since the step's screen has shown
    std::string failure_;
    QObject context_;  // the polls end with the user
};

QWidget* ModalOf(const char* className) {
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->inherits(className) && modal->isVisible() ? modal : nullptr;
}

// Counts the shows of a window (each maps an X window), a click on a window
// that a later show replaces being lost.
class ShowCount : public QObject {
  public:
    explicit ShowCount(QWidget& window) : window_(window) { window_.installEventFilter(this); }
    ~ShowCount() override { window_.removeEventFilter(this); }
    int shows = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show && !event->spontaneous()) ++shows;
        return false;
    }

  private:
    QWidget& window_;
};

// The console's windows made as the program makes them, with Qt's dialogs;
// a speaker and a dictionary to build a speech base with.
class X11DictationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!X11Session::Get().Missing().empty()) GTEST_SKIP() << X11Session::Get().Missing();
        setenv("TAMR_AUDIO",
               ("file:in=" + std::string(TAMR_TEST_DATA) + "/speech/speech16.wav,pace=instant")
                   .c_str(),
               1);
        desktop = std::make_unique<ui::qt::Desktop>(w.application, ProgramWindows(w));
        modal = std::make_unique<ui::qt::QtModalShows>(*desktop);
        w.fileDialogs = &dialogs;
        w.messageBoxes = &boxes;
        w.modalShows = modal.get();
        bench.Start();
        ASSERT_TRUE(ComesOnScreen(Window(w.console)));
        for (const char* line : {"create sdictlist dl", "create sdict in sdictlist 0 d1",
                                 "create sdictorlist sl", "create sdictor in sdictorlist 0 ivan"})
            w.console.EnterLine(line);
    }
    void TearDown() override {
        unsetenv("TAMR_AUDIO");
        w.modalShows = nullptr;
        desktop.reset();
        QTest::qWait(100);
    }

    // A word added on the dictionary page and committed.
    void AddWord() {
        w.console.EnterLine("edit sdict 0 0");
        w.wordForm.Word.SetText("два");
        w.wordForm.WordAdd.Click();
        w.console.EnterLine("commit sdict");
        ASSERT_EQ(w.speechDictLists.at(0)->dicts.at(0)->words.size(), 1u);
    }

    // The speaker form filled and Next pressed, the folder dialog held open
    // for `holdMs`, the folder chosen with its accept button.
    std::vector<User::Step> Register(int holdMs) {
        return {
            {"the speaker form on screen",
             [this] { return dictor.Visible() && Managed(*Window(dictor)); },
             [this] {
                 dictor.SurnameEdit.UserType("Иванов");
                 dictor.PseudonymeEdit.UserType("ivan");
                 Press(*View(dictor, dictor.Next));
             }},
            {"the folder dialog on screen",
             [this] {
                 folderDialog = qobject_cast<QFileDialog*>(ModalOf("QFileDialog"));
                 return folderDialog && Managed(*folderDialog);
             },
             [this] {
                 folderDialog->setDirectory(QString::fromStdString(folder.Path()));
                 held.start();
             }},
            {"the end of the hold", [this, holdMs] { return held.elapsed() >= holdMs; },
             [this] {
                 Press(
                     *folderDialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open));
             }},
        };
    }

    // The whole dictation of one word: the folder dialog held open for
    // `holdMs`, a take recorded, Next pressed and the closing message closed.
    std::vector<User::Step> Dictate(int holdMs) {
        std::vector<User::Step> steps = Register(holdMs);
        steps.insert(
            steps.end(),
            {{"the dictation form on screen above every other window",
              [this] { return dic.Visible() && Managed(*Window(dic)) && OnTop(*Window(dic)); },
              [this] { Press(*View(dic, dic.Record)); }, 500},
             {"the recording", [this] { return dic.Record.Caption() == "Стоп"; },
              [this] { Press(*View(dic, dic.Record)); }},
             {"the take stored", [this] { return dic.Next.Enabled(); },
              [this] { Press(*View(dic, dic.Next)); }},
             CloseTheMessage()});
        return steps;
    }

    // The closing message on screen above every other window; OK pressed.
    User::Step CloseTheMessage() {
        return {"the closing message on screen above every other window",
                [this] {
                    message = qobject_cast<QMessageBox*>(ModalOf("QMessageBox"));
                    return message && message->windowTitle() == Q("Ввод базы закончен") &&
                           Managed(*message) && Managed(*Window(dic)) && OnTop(*message);
                },
                [this] { Press(*message->button(QMessageBox::Ok)); }, 500};
    }

    // A click on a button: the X server's, as a user's, while the window
    // manager runs; else one of the program's own. Openbox takes every
    // press on a window, to focus and raise it, and lets it through to the
    // window only once it has done so: the X server's click would wait for
    // the stopped manager.
    void Press(QWidget& button) {
        if (managerStopped) {
            QTest::mouseClick(&button, Qt::LeftButton);
        } else {
            Click(button);
        }
    }

    // Whatever modal window is up is closed, the forms too.
    void GiveUp() {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->done(QDialog::Rejected);
        dic.Close();
        dictor.Hide();
    }

    // "build speech base" typed while the user goes through the steps.
    void Build(std::vector<User::Step> steps) {
        const User user(std::move(steps), [this] { GiveUp(); });
        w.console.EnterLine("build speech base base 1 0 0 0 0");
        EXPECT_EQ(user.Failure(), "") << "waited in vain for " << user.Failure();
    }

    // The command has ended and the console has the keyboard back: the
    // program takes it for the active window, and the X server sends it the
    // keys (a window manager that was stopped may still be handling what it
    // was sent meanwhile).
    void ExpectTheConsoleHasTheKeyboard() {
        const std::string console = std::to_string(Window(w.console)->winId());
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return QApplication::activeWindow() == Window(w.console) &&
                       Output("xdotool", {"getwindowfocus"}) == console;
            },
            kComesWithinMs));
    }
    // The same, and the line typed next runs.
    void ExpectTheConsoleTakesTheNextLine() {
        ExpectTheConsoleHasTheKeyboard();
        const std::size_t lists = w.speechFileLists.size();
        TypeLine("create speechlist next");
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return w.speechFileLists.size() > lists; }, kComesWithinMs));
        EXPECT_EQ(w.speechFileLists.size(), lists + 1);
    }

    static QString Q(const std::string& text) { return ui::qt::FromCp1251(text); }
    QWidget* Window(const ui::Form& form) { return desktop->Window(form); }
    QWidget* View(const ui::Form& form, const ui::Control& control) {
        return desktop->Window(form)->View(control);
    }
    std::vector<std::string> LastLines(std::size_t count) {
        const ui::MemoLines& lines = w.console.Console.Lines();
        std::vector<std::string> last;
        for (std::size_t i = lines.size() - std::min(count, lines.size()); i < lines.size(); ++i)
            last.emplace_back(lines[i]);
        return AsUtf8(last);
    }

    Workbench bench;
    Workspace& w = bench.workspace;
    TDictorForm& dictor = *w.dictorForm;
    TDicForm& dic = *w.dicForm;
    std::unique_ptr<ui::qt::Desktop> desktop;
    std::unique_ptr<ui::qt::QtModalShows> modal;
    ui::qt::QtFileDialogs dialogs;
    ui::qt::QtMessageBoxes boxes;
    TempDir folder;
    QFileDialog* folderDialog = nullptr;
    QElapsedTimer held;
    QMessageBox* message = nullptr;
    bool managerStopped = false;
};

// A try: the folder dialog held open for `holdMs`; the window manager
// stopped `stopAfterUs` after the dictation form is first shown, for
// `stopForMs`, so that it finds the requests of the form's modal show queued
// behind that first show, or behind a part of its own handling of it, and
// the user may see a state that it has yet to change.
struct Try {
    int holdMs;
    int stopAfterUs;
    int stopForMs;
};

// The tries mix short and long holds with stops at many moments of the
// modal show, most of them in its first milliseconds, and of several lengths.
Try TryNumber(int i) {
    constexpr int kHoldsMs[] = {0, 0, 100, 300, 1000, 2000};
    constexpr int kStopsAfterUs[] = {0, 1000, 1500, 2000, 3000, 4000, 5000, 7000, 10000, 20000};
    constexpr int kStopsForMs[] = {1000, 1500, 2000};
    return {kHoldsMs[i % 6], kStopsAfterUs[i % 10], kStopsForMs[i % 3]};
}

// The dictation form comes on screen above every other window; a take
// recorded and Next pressed, the closing message comes above it.
class X11DictationTries : public X11DictationTest, public ::testing::WithParamInterface<int> {};

TEST_P(X11DictationTries, TheDictationFormComesOnScreenAndTheClosingMessageAboveIt) {
    const Try at = TryNumber(GetParam());
    AddWord();
    std::unique_ptr<WindowManagerPause> pause;
    const ui::qt::Subscription shown(dic, [&](ui::Control&, ui::Change change) {
        if (change == ui::Change::Visibility && dic.Visible() && !pause)
            pause = std::make_unique<WindowManagerPause>(std::chrono::microseconds(at.stopAfterUs),
                                                         std::chrono::milliseconds(at.stopForMs));
    });
    const ShowCount dictorShows(*Window(dictor)), dicShows(*Window(dic));
    Build(Dictate(at.holdMs));
    EXPECT_EQ(dictorShows.shows, 1);
    EXPECT_EQ(dicShows.shows, 1);
    EXPECT_TRUE(pause);
    EXPECT_TRUE(std::filesystem::exists(folder / Cp1251ToUtf8("ivan_d1/два0_ivan.wav")));
    EXPECT_EQ(LastLines(2), AsUtf8(std::vector<std::string>{"команда выполнена", ">"}));
    ExpectTheConsoleHasTheKeyboard();
}

INSTANTIATE_TEST_SUITE_P(Tries, X11DictationTries, ::testing::Range(0, 30),
                         [](const ::testing::TestParamInfo<int>& info) {
                             const Try at = TryNumber(info.param);
                             return std::to_string(info.param) + "_hold" +
                                    std::to_string(at.holdMs) + "ms_stop" +
                                    std::to_string(at.stopAfterUs) + "us_for" +
                                    std::to_string(at.stopForMs) + "ms";
                         });

// A dictionary without words: the closing message comes while the dictation
// form is being shown, and stands above it, though that form stays on top.
TEST_F(X11DictationTest, TheMessageOfAnEmptyDictionaryStandsAboveTheDictationForm) {
    std::vector<User::Step> steps = Register(0);
    steps.push_back(CloseTheMessage());
    const ShowCount dicShows(*Window(dic));
    Build(std::move(steps));
    EXPECT_EQ(dicShows.shows, 1);
    EXPECT_FALSE(dic.Visible());
    ExpectTheConsoleTakesTheNextLine();
}

// The window manager stops just before the user's act that brings up a
// window of the command (before the command itself for the first window):
// that window cannot come on screen, and rather than wait in a modal loop
// for it, the command fails with a text that names it, soon; the console
// takes the next line once the manager runs again.
struct StoppedBefore {
    const char* name;
    int act;  // the step of Dictate(0) whose act is done stopped; -1: the command
    const char* caption;
};

void PrintTo(const StoppedBefore& stopped, std::ostream* out) { *out << stopped.name; }

class X11StoppedManagerTest : public X11DictationTest,
                              public ::testing::WithParamInterface<StoppedBefore> {};

TEST_P(X11StoppedManagerTest, TheWindowThatDoesNotComeOnScreenFailsTheCommandSoon) {
    const StoppedBefore& stopped = GetParam();
    AddWord();
    QElapsedTimer sinceStop;
    const auto stop = [this, &sinceStop] {
        X11Session::Get().FreezeWindowManager(true);
        managerStopped = true;
        sinceStop.start();
    };
    std::vector<User::Step> steps = Dictate(0);
    steps.resize(static_cast<std::size_t>(stopped.act + 1));
    if (stopped.act < 0) {
        XDoTool({"windowactivate", "--sync", QString::fromStdString(IdOf(*Window(w.console)))});
        stop();
    } else {
        steps.back().act = [act = steps.back().act, stop] {
            stop();
            act();
        };
    }
    // Ends a modal loop that would run on for ever.
    bool waitedInVain = false;
    QObject watchdog;
    QTimer::singleShot(kFailsWithinMs, &watchdog, [&] {
        waitedInVain = true;
        GiveUp();
    });
    Build(std::move(steps));
    const qint64 failedAfter = sinceStop.elapsed();
    X11Session::Get().FreezeWindowManager(false);
    managerStopped = false;
    EXPECT_FALSE(waitedInVain);
    EXPECT_LE(failedAfter, kFailsWithinMs);
    EXPECT_EQ(LastLines(3),
              AsUtf8(std::vector<std::string>{
                  "что-то не вышло",
                  "не удается показать окно \"" + std::string(stopped.caption) + "\"", ">"}));
    EXPECT_FALSE(dictor.Visible());
    EXPECT_FALSE(dic.Visible());
    ExpectTheConsoleTakesTheNextLine();
}

INSTANTIATE_TEST_SUITE_P(Windows, X11StoppedManagerTest,
                         ::testing::Values(StoppedBefore{"SpeakerForm", -1, "Данные диктора"},
                                           StoppedBefore{"FolderDialog", 0, "Папка речевой базы"},
                                           StoppedBefore{"DictationForm", 2, "Диктовка базы"},
                                           StoppedBefore{"ClosingMessage", 5,
                                                         "Ввод базы закончен"}),
                         [](const ::testing::TestParamInfo<StoppedBefore>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
