// "build speech base" on a real X server with a window manager (Xvfb and
// openbox) while other processes keep every core busy: a user fills the
// speaker form, holds the folder dialog open for a while, chooses the
// folder, and the dictation form comes on screen above every other window;
// a take recorded and Next pressed, the closing message comes up above the
// dictation form. The clicks are the X server's (xdotool), as a user's are.
// Skipped with a message where those programs are missing.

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
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dispatch/workbench.h"
#include "platform/cp1251.h"
#include "speech/temp_dir.h"
#include "speechbase/dictation_forms.h"
#include "speechbase/speech_base.h"
#include "speechbase/speech_base_lists.h"
#include "support/text.h"
#include "ui/qt/desktop.h"
#include "ui/qt/file_dialogs.h"
#include "ui/qt/modal.h"
#include "ui/qt/qt_text.h"
#include "program_windows.h"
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
    QProcess::startDetached("xdotool", {"mousemove", "--window", QString::fromStdString(IdOf(window)),
                                        QString::number(at.x()), QString::number(at.y()), "click",
                                        "1"});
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
    static constexpr qint64 kTimeoutMs = 30000;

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
            if (waiting_.elapsed() > kTimeoutMs) failure_ = step.awaited;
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
    QObject context_;        // the polls end with the user
};

QWidget* ModalOf(const char* className) {
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->inherits(className) && modal->isVisible() ? modal : nullptr;
}

// The machine busy on every core for all the tests of the program.
std::unique_ptr<BusyCores> busy;

// The console's windows made as the program makes them, with Qt's dialogs;
// a speaker and a dictionary to build a speech base with.
class X11DictationTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (X11Session::Get().Missing().empty()) busy = std::make_unique<BusyCores>();
    }
    static void TearDownTestSuite() { busy.reset(); }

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
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window(w.console)));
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
            {"the speaker form on screen", [this] { return dictor.Visible() && Managed(*Window(dictor)); },
             [this] {
                 dictor.SurnameEdit.UserType("Иванов");
                 dictor.PseudonymeEdit.UserType("ivan");
                 Click(*View(dictor, dictor.Next));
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
                 Click(*folderDialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open));
             }},
        };
    }

    // The closing message on screen above every other window; OK pressed.
    User::Step CloseTheMessage() {
        return {"the closing message on screen above every other window",
                [this] {
                    message = qobject_cast<QMessageBox*>(ModalOf("QMessageBox"));
                    return message && message->windowTitle() == Q("Ввод базы закончен") &&
                           Managed(*message) && Managed(*Window(dic)) && OnTop(*message);
                },
                [this] { Click(*message->button(QMessageBox::Ok)); }, 500};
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

    // The command has ended and the console has the keyboard back.
    void ExpectTheConsoleHasTheKeyboard() {
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == Window(w.console); }));
    }
    // The same, and the line typed next runs.
    void ExpectTheConsoleTakesTheNextLine() {
        ExpectTheConsoleHasTheKeyboard();
        const std::size_t lists = w.speechFileLists.size();
        TypeLine("create speechlist next");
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
};

// Tries with the folder dialog held open for the parameter's milliseconds:
// the dictation form comes on screen above every other window; a take
// recorded and Next pressed, the closing message comes above it.
class X11DictationTries : public X11DictationTest, public ::testing::WithParamInterface<int> {};

TEST_P(X11DictationTries, TheDictationFormComesOnScreenAndTheClosingMessageAboveIt) {
    AddWord();
    std::vector<User::Step> steps = Register(GetParam());
    steps.insert(steps.end(),
                 {{"the dictation form on screen above every other window",
                   [this] { return dic.Visible() && Managed(*Window(dic)) && OnTop(*Window(dic)); },
                   [this] { Click(*View(dic, dic.Record)); }, 500},
                  {"the recording", [this] { return dic.Record.Caption() == "Стоп"; },
                   [this] { Click(*View(dic, dic.Record)); }},
                  {"the take stored", [this] { return dic.Next.Enabled(); },
                   [this] { Click(*View(dic, dic.Next)); }},
                  CloseTheMessage()});
    Build(std::move(steps));
    EXPECT_TRUE(std::filesystem::exists(folder / Cp1251ToUtf8("ivan_d1/два0_ivan.wav")));
    EXPECT_EQ(LastLines(2), AsUtf8(std::vector<std::string>{"команда выполнена", ">"}));
    ExpectTheConsoleHasTheKeyboard();
}

// Many short holds, some of seconds and a few long ones, up to 30 s.
INSTANTIATE_TEST_SUITE_P(FolderDialogHeldFor, X11DictationTries,
                         ::testing::Values(0, 0, 0, 0, 50, 100, 100, 200, 200, 300, 300, 400, 500,
                                           500, 700, 800, 1000, 1000, 1200, 1500, 2000, 2000, 3000,
                                           4000, 5000, 8000, 12000, 16000, 20000, 30000),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.index) + "_" +
                                    std::to_string(info.param) + "ms";
                         });

// A dictionary without words: the closing message comes while the dictation
// form is being shown, and stands above it, though that form stays on top.
TEST_F(X11DictationTest, TheMessageOfAnEmptyDictionaryStandsAboveTheDictationForm) {
    std::vector<User::Step> steps = Register(0);
    steps.push_back(CloseTheMessage());
    Build(std::move(steps));
    EXPECT_FALSE(dic.Visible());
    ExpectTheConsoleTakesTheNextLine();
}

// A window manager that maps no window, as one too busy to run: the speaker
// form never comes on screen, and rather than wait in a modal loop for it,
// the command fails with a text; the console keeps the keyboard.
TEST_F(X11DictationTest, AFormThatDoesNotComeOnScreenFailsTheCommand) {
    XDoTool({"windowactivate", "--sync", QString::fromStdString(IdOf(*Window(w.console)))});
    X11Session::Get().FreezeWindowManager(true);
    // Ends a modal loop that would run on for ever.
    bool waitedInVain = false;
    QObject watchdog;
    QTimer::singleShot(60000, &watchdog, [&] {
        waitedInVain = true;
        GiveUp();
    });
    w.console.EnterLine("build speech base base 1 0 0 0 0");
    X11Session::Get().FreezeWindowManager(false);
    EXPECT_FALSE(waitedInVain);
    EXPECT_EQ(LastLines(3), AsUtf8(std::vector<std::string>{
                                "что-то не вышло", "не удается показать окно \"Данные диктора\"", ">"}));
    EXPECT_FALSE(dictor.Visible());
    ExpectTheConsoleTakesTheNextLine();
}

}  // namespace
