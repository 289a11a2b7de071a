#include <gtest/gtest.h>

#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <set>

#include "console/failure.h"
#include "dispatch/workbench.h"
#include "qt_support.h"
#include "stated_looks.h"
#include "support/text.h"
#include "ui/qt/desktop.h"

namespace {

// The console window's memo view, for the handlers below.
QWidget* gMemoView = nullptr;

// A command that, while it runs, has keys typed into the console and lets
// the windows process their events, as a progress report does.
void TypeDuringProgress(CommandContext& command) {
    for (const int key : {int(Qt::Key_X), int(Qt::Key_Return)}) {
        QCoreApplication::postEvent(gMemoView,
                                    new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier,
                                                  key == Qt::Key_X ? QString("x") : QString("\r")));
    }
    command.workspace.application.ProcessEvents();
    command.console().Print("after the report");
}

void ThrowOutsideTheProject(CommandContext&) { throw 42; }

class ConsoleWindowTest : public ::testing::Test {
  protected:
    ConsoleWindowTest() {
        TestApplication();
        Workspace& w = bench.workspace;
        desktop = std::make_unique<ui::qt::Desktop>(
            w.application, std::vector<ui::Form*>{&w.console, &w.fileListForm, &w.textForm,
                                                  &w.progress, &w.helpForm, &w.commands});
        bench.Start();
        gMemoView = &MemoView();
    }
    ~ConsoleWindowTest() override { gMemoView = nullptr; }

    ui::qt::FormWindow& Window(const ui::Form& form) { return *desktop->Window(form); }
    QPlainTextEdit& MemoView() {
        TConsole& console = bench.workspace.console;
        return *qobject_cast<QPlainTextEdit*>(Window(console).View(console.Console));
    }
    QPlainTextEdit& HintView() {
        THelpForm& help = bench.workspace.helpForm;
        return *qobject_cast<QPlainTextEdit*>(Window(help).View(help.Out));
    }
    const ui::MemoLines& Lines() { return bench.workspace.console.Console.Lines(); }

    // Types the line into the console window and presses Enter.
    void Enter(const QString& line) {
        Type(&MemoView(), line);
        QTest::keyClick(&MemoView(), Qt::Key_Return);
    }

    Workbench bench;
    std::unique_ptr<ui::qt::Desktop> desktop;
};

TEST_F(ConsoleWindowTest, TypedCommandsPrintWhatTheTerminalPrints) {
    const std::vector<std::string> typed = {"exit ?",           "set var x 12ab", "explore var x",
                                            "explore var тест", "shwo",           "help"};
    Workbench terminal;
    terminal.Start();
    EXPECT_TRUE(MemoView().isVisible());
    EXPECT_EQ(AsUtf8(Shown(MemoView())), AsUtf8(Lines()));  // the greeting and the prompt

    for (const std::string& line : typed) {
        Enter(Q(line));
        terminal.workspace.console.EnterLine(line);
        EXPECT_EQ(AsUtf8(Lines()), AsUtf8(terminal.workspace.console.Console.Lines())) << line;
        EXPECT_EQ(AsUtf8(Shown(MemoView())), AsUtf8(Lines())) << line;
        // The caret stands after the new prompt.
        EXPECT_EQ(MemoView().textCursor().blockNumber(), static_cast<int>(Lines().size()) - 1);
        EXPECT_EQ(MemoView().textCursor().positionInBlock(), 1);
    }
    EXPECT_EQ(LinesFrom(Lines(), 4)[0], ">exit ?");
    EXPECT_EQ(AsUtf8(std::string(Lines()[5])), AsUtf8("синтаксис команды exit"));
    EXPECT_FALSE(bench.workspace.application.TerminateRequested());
}

// The console keeps the keyboard when a typed line shows another window
// (this platform activates every window that shows).
TEST_F(ConsoleWindowTest, TheConsoleKeepsTheKeyboardWhenALineShowsAWindow) {
    Window(bench.workspace.console).Activate();  // as the desktop's loop does at start
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window(bench.workspace.console)));
    bench.workspace.console.EnterLine("load " + std::string(TAMR_TEST_DATA) + "/texts/people.txt");
    bench.workspace.console.EnterLine("create script s проверка");
    for (const char* line : {"showtext 0", "edit script 0"}) {
        bench.workspace.textForm.Hide();
        const QSignalSpy focus(qApp, &QGuiApplication::focusWindowChanged);
        Enter(line);
        EXPECT_TRUE(Window(bench.workspace.textForm).isVisible()) << line;
        // The text window has had the keyboard, and the console has taken it
        // back; on a busy machine the platform's events take a while (up to a
        // minute, as the X11 tests allow).
        const auto textHadTheKeyboard = [&] {
            return std::any_of(focus.begin(), focus.end(), [&](const QList<QVariant>& change) {
                return change.at(0).value<QWindow*>() ==
                       Window(bench.workspace.textForm).windowHandle();
            });
        };
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return textHadTheKeyboard() &&
                       QApplication::activeWindow() == &Window(bench.workspace.console);
            },
            60000))
            << line;
        EXPECT_EQ(QApplication::focusWidget(), &MemoView()) << line;
    }
}

TEST_F(ConsoleWindowTest, BlankAndBackspaceRefreshTheHintBeforeTheyApply) {
    Type(&MemoView(), "show ");
    const std::vector<std::string> shows = Shown(HintView());
    ASSERT_EQ(shows.size(), 44u);
    EXPECT_EQ(AsUtf8(shows[0]), AsUtf8("show textlist  - просмотреть тексты в списке текстов"));
    Type(&MemoView(), "textlist ");
    EXPECT_EQ(AsUtf8(Shown(HintView())),
              AsUtf8(std::vector<std::string>{"list_index [числовой параметр] индекс списка"}));
    EXPECT_EQ(bench.workspace.console.Console.LastLine(), ">show textlist ");
    QTest::keyClick(&MemoView(), Qt::Key_Return);

    // The hint describes ">exit", the line before the backspace removed a letter.
    Type(&MemoView(), "exit");
    QTest::keyClick(&MemoView(), Qt::Key_Backspace);
    EXPECT_EQ(AsUtf8(Shown(HintView())),
              AsUtf8(std::vector<std::string>{"exit [токен] завершение работы"}));
    EXPECT_EQ(bench.workspace.console.Console.LastLine(), ">exi");
    EXPECT_EQ(AsUtf8(Shown(MemoView())), AsUtf8(Lines()));
}

TEST_F(ConsoleWindowTest, ThePromptAndTheOutputAboveItAreProtected) {
    // Backspace stops at the prompt: the line is not joined onto the output.
    Type(&MemoView(), "ex");
    for (int i = 0; i < 4; ++i) QTest::keyClick(&MemoView(), Qt::Key_Backspace);
    EXPECT_EQ(Lines().back(), ">");
    // Keys moving into the output above and typing there type at the end.
    QTest::keyClick(&MemoView(), Qt::Key_Up);
    QTest::keyClick(&MemoView(), Qt::Key_Home);
    Type(&MemoView(), "help");
    QTest::keyClick(&MemoView(), Qt::Key_Up);
    QTest::keyClick(&MemoView(), Qt::Key_Delete);
    QTest::keyClick(&MemoView(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&MemoView(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Lines().back(), ">help");
    EXPECT_EQ(AsUtf8(Shown(MemoView())), AsUtf8(Lines()));
    EXPECT_EQ(AsUtf8(std::string(Lines()[0])), AsUtf8("Привет, мир!"));
    // Within the typed line the keys edit as usual.
    QTest::keyClick(&MemoView(), Qt::Key_End);
    QTest::keyClick(&MemoView(), Qt::Key_Left);
    QTest::keyClick(&MemoView(), Qt::Key_Backspace);
    EXPECT_EQ(Lines().back(), ">hep");
}

TEST_F(ConsoleWindowTest, APasteOfSeveralLinesRunsEachLine) {
    const std::size_t mark = Lines().size() - 1;
    QApplication::clipboard()->setText("dicttypes\nexplore var TIMER\nexp");
    QTest::keyClick(&MemoView(), Qt::Key_V, Qt::ControlModifier);
    const std::vector<std::string> lines = LinesFrom(Lines(), mark);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), ">dicttypes");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), ">explore var TIMER"), 1);
    EXPECT_EQ(lines.back(), ">exp");
    EXPECT_EQ(AsUtf8(Shown(MemoView())), AsUtf8(Lines()));
}

TEST_F(ConsoleWindowTest, KeysTypedWhileACommandRunsAreRefused) {
    bench.dispatcher.Register(124, TypeDuringProgress);  // pseudoenergy speech
    const std::size_t mark = Lines().size() - 1;
    Enter("pseudoenergy speech 0 0 0 0 0 0 0");
    QCoreApplication::processEvents();  // anything the report left undelivered
    EXPECT_EQ(AsUtf8(LinesFrom(Lines(), mark)),
              AsUtf8(std::vector<std::string>{">pseudoenergy speech 0 0 0 0 0 0 0",
                                              "параметры корректны.", "after the report",
                                              "команда выполнена", ">"}));
    EXPECT_EQ(AsUtf8(Shown(MemoView())), AsUtf8(Lines()));
}

TEST_F(ConsoleWindowTest, MenuExitEndsTheEventLoop) {
    ui::qt::FormWindow& window = Window(bench.workspace.console);
    QStringList menus;
    for (QAction* action : window.menuBar()->actions()) menus << action->text();
    // Each with its Alt-letter.
    EXPECT_EQ(menus, QStringList({Q("&Консоль"), Q("&Файл")}));
    auto* exit = window.findChild<QAction*>("MExit");
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->text(), Q("&Выход"));
    // The entries of "Файл" each take a letter no earlier entry took.
    QStringList files;
    for (QAction* action : window.findChild<QMenu*>("MFile")->actions()) files << action->text();
    EXPECT_EQ(files, QStringList({Q("&Открыть..."), Q("&Списки..."), Q("С&ловари..."),
                                  Q("&AML словари..."), Q("Сос&тояние..."),
                                  Q("Сло&вари сочетаемости..."), Q("С&крипт..."), Q("&Речь..."),
                                  Q("Р&исунки..."), Q("С&писки речевых файлов...")}));

    QTimer::singleShot(0, exit, &QAction::trigger);
    desktop->Run();
    EXPECT_TRUE(bench.workspace.application.TerminateRequested());
    EXPECT_TRUE(bench.workspace.console.Visible());
}

TEST_F(ConsoleWindowTest, ClosingTheConsoleWindowEndsTheEventLoop) {
    ui::qt::FormWindow& hint = Window(bench.workspace.helpForm);
    EXPECT_TRUE(hint.isVisible());
    EXPECT_FALSE(Window(bench.workspace.commands).isVisible());
    hint.close();  // any other window only hides
    EXPECT_FALSE(bench.workspace.helpForm.Visible());

    QTimer::singleShot(0, &Window(bench.workspace.console), &QWidget::close);
    desktop->Run();
    EXPECT_FALSE(bench.workspace.console.Visible());
    EXPECT_FALSE(bench.workspace.application.TerminateRequested());
}

TEST_F(ConsoleWindowTest, AnExceptionReachingTheWindowsIsShownAndTheProgramGoesOn) {
    bench.dispatcher.Register(11, ThrowOutsideTheProject);  // showtext
    {
        ExceptionBoxWatch box;
        Enter("showtext 0");
        ASSERT_TRUE(box.shown);
        EXPECT_EQ(box.title, "Tamr_Console");
        EXPECT_EQ(box.text, "");
    }
    EXPECT_FALSE(bench.workspace.console.CommandRunning());

    TTextForm& text = bench.workspace.textForm;
    text.RunScript.OnClick = [] { throw Failure("сбой кнопки"); };
    {
        ExceptionBoxWatch box;
        QTest::mouseClick(qobject_cast<QPushButton*>(Window(text).View(text.RunScript)),
                          Qt::LeftButton);
        ASSERT_TRUE(box.shown);
        EXPECT_EQ(box.text, Q("сбой кнопки"));
    }

    // The console still takes commands.
    bench.workspace.commConsole->Print(">");
    const std::size_t mark = Lines().size() - 1;
    Enter("exit ?");
    EXPECT_EQ(Lines()[mark], ">exit ?");
    EXPECT_EQ(Lines().back(), ">");
}

// How many colours the picture holds inside `area`: more than the
// background's and a border's means that text was drawn there.
std::size_t ColoursIn(const QImage& shot, const QRect& area) {
    std::set<QRgb> colours;
    for (int y = area.top(); y < area.bottom(); y += 2)
        for (int x = area.left(); x < area.right(); x += 2) colours.insert(shot.pixel(x, y));
    return colours.size();
}

TEST_F(ConsoleWindowTest, ScreenshotAfterAFewCommands) {
    for (const char* line : {"help", "set var x 12ab", "explore allvar", "exit ?"}) Enter(line);
    Type(&MemoView(), Q("show тексты"));
    QCoreApplication::processEvents();

    ui::qt::FormWindow& window = Window(bench.workspace.console);
    const QImage shot = window.grab().toImage();
    SaveScreenshot(shot, "console");
    EXPECT_EQ(shot.size(), window.size());
    const QRect memo(MemoView().mapTo(&window, QPoint(0, 0)), MemoView().size());
    EXPECT_GT(ColoursIn(shot, memo), 2u);

    // The hint of the line being typed and the command list that "help" showed.
    for (const auto& [form, name] : {std::pair<const ui::Form*, const char*>{
                                         &bench.workspace.helpForm, "hint"},
                                     {&bench.workspace.commands, "commands"}}) {
        ui::qt::FormWindow& shown = Window(*form);
        ASSERT_TRUE(shown.isVisible()) << name;
        const QImage picture = shown.grab().toImage();
        SaveScreenshot(picture, name);
        EXPECT_GT(ColoursIn(picture, picture.rect()), 2u) << name;
    }
}

}  // namespace
