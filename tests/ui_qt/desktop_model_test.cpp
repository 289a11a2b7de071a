// The console as a desktop user drives it, on the models alone: the focus
// after a command, pasted lines, Stop in a batch and closing the console
// while a command runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "dispatch/workbench.h"
#include "platform/cp1251.h"
#include "speech/temp_dir.h"
#include "texts/tamr_agregate.h"
#include "support/text.h"

namespace {

AProgress gRecord{"проба", 1};

// A command whose algorithm reports its progress a hundred times.
void RunAlgorithm(CommandContext& command) {
    ProgressController* controller = command.workspace.progressController.get();
    gRecord.Begin();
    gRecord.AddStage("этап", "отсчет");
    gRecord.StartCount(100);
    for (int position = 1; position <= 100; ++position)
        ReportProgress(gRecord, position, controller);
    gRecord.Done = true;
    controller->Update(gRecord);
    command.console().Print("посчитано");
}

// A batch over three files: one command line per file.
void RunBatch(CommandContext& command) {
    int done = 0;
    for (int file = 1; file <= 3; ++file) {
        command.workspace.progressController->ShowBatchFile(file, 3);
        if (IssueCommand(command.workspace, ">pseudoenergy speech 0 0 0 0 0 0 0")) ++done;
    }
    command.console().Print("обработано " + std::to_string(done) + " файлов");
}

// Shows the text window and asks the focus for it, as a view does.
void ShowTextWindow(CommandContext& command) {
    command.workspace.textForm.Show();
    command.workspace.textForm.TakeFocus();
}

class DesktopModelTest : public ::testing::Test {
  protected:
    DesktopModelTest() {
        bench.dispatcher.Register(124, RunAlgorithm);  // pseudoenergy speech
        bench.dispatcher.Register(127, RunBatch);      // multidiff speech
        bench.dispatcher.Register(11, ShowTextWindow);  // showtext
        bench.Start();
        // Each progress report lets the user act once: what `onReport` does
        // at report number `actAt`.
        w.application.SetEventPump([this] {
            ++reports;
            progressShown.push_back(w.progress.Visible());
            if (reports == actAt && onReport) onReport();
        });
    }

    std::vector<std::string> Run(const std::string& line) {
        const std::size_t mark = w.console.Console.LineCount() - 1;
        w.console.EnterLine(line);
        return AsUtf8(LinesFrom(w.console.Console.Lines(), mark));
    }

    Workbench bench;
    Workspace& w = bench.workspace;
    int reports = 0;
    int actAt = -1;
    std::function<void()> onReport;
    std::vector<bool> progressShown;
};

TEST_F(DesktopModelTest, TheConsoleTakesTheFocusBackAfterEveryCommand) {
    std::vector<std::string> asked;
    auto watch = [&](ui::Form& form) {
        return form.Subscribe([&asked, &form](ui::Control&, ui::Change change) {
            if (change == ui::Change::Focus) asked.push_back(form.Name());
        });
    };
    const int console = watch(w.console);
    const int text = watch(w.textForm);
    for (const char* line : {"showtext 0", "help", "shwo"}) {
        asked.clear();
        w.console.EnterLine(line);
        ASSERT_FALSE(asked.empty()) << line;
        EXPECT_EQ(asked.back(), "Console") << line;
    }
    w.console.Unsubscribe(console);
    w.textForm.Unsubscribe(text);
}

TEST_F(DesktopModelTest, PastedLinesRunOneAfterAnotherAndTheRestStaysTyped) {
    std::vector<int> nesting;
    onReport = [&] {
        nesting.push_back(w.console.RunningCommands());
        w.console.PasteLines("explore allvar\n");  // refused: a command runs
    };
    actAt = 1;
    const std::size_t mark = w.console.Console.LineCount() - 1;
    w.console.Console.SetTypedText("set var a ");
    w.console.PasteLines("1\r\npseudoenergy speech 0 0 0 0 0 0 0\nexplore var a\nexp");
    const std::vector<std::string> lines = AsUtf8(LinesFrom(w.console.Console.Lines(), mark));
    EXPECT_EQ(lines, AsUtf8(std::vector<std::string>{
                         ">set var a 1", "параметры корректны.", "новая переменная была создана",
                         "команда выполнена",  //
                         ">pseudoenergy speech 0 0 0 0 0 0 0", "параметры корректны.",
                         "посчитано", "команда выполнена",  //
                         ">explore var a", "параметры корректны.",
                         "переменная существует и ее значение - 1", "команда выполнена", ">exp"}));
    EXPECT_EQ(nesting, std::vector<int>{1});
    EXPECT_EQ(w.console.Console.TypedText(), "exp");

    // A line that ends the program leaves the rest unrun.
    w.console.Console.SetTypedText("");
    w.console.PasteLines("exit\nexplore var a\n");
    EXPECT_TRUE(w.application.TerminateRequested());
    const auto& all = w.console.Console.Lines();
    EXPECT_EQ(std::count(all.begin(), all.end(), ">explore var a"), 1);
}

TEST_F(DesktopModelTest, StopEndsTheRunningCommandThroughTheFailurePath) {
    onReport = [&] { w.progress.StopB.Click(); };
    actAt = 3;
    EXPECT_EQ(Run("pseudoenergy speech 0 0 0 0 0 0 0"),
              AsUtf8(std::vector<std::string>{">pseudoenergy speech 0 0 0 0 0 0 0",
                                        "параметры корректны.", "что-то не вышло",
                                        "выполнение остановлено пользователем", ">"}));
    EXPECT_EQ(reports, 3);
    EXPECT_FALSE(w.progress.Visible());
    EXPECT_EQ(w.progress.AName.Caption(), "");
    EXPECT_FALSE(w.console.StopRequested());

    // The request ended with its command: the next one runs to its end.
    EXPECT_EQ(Run("pseudoenergy speech 0 0 0 0 0 0 0").back(), ">");
    EXPECT_EQ(LinesFrom(AsUtf8(w.console.Console.Lines()), w.console.Console.LineCount() - 3),
              AsUtf8(std::vector<std::string>{"посчитано", "команда выполнена", ">"}));
    // Stop with no command running asks nothing of the next one.
    w.progress.StopB.Click();
    EXPECT_FALSE(w.console.StopRequested());
}

// Reports in quick succession each show in the window's model, but pump a
// pump with an interval (the desktop's) only once per interval: a repaint
// per report cost a batch many times its work.
TEST_F(DesktopModelTest, QuickReportsPumpAtMostOncePerPumpInterval) {
    const std::chrono::milliseconds interval(10);
    w.application.SetEventPump([this] { ++reports; }, interval);
    AProgress record{"проба", 1};
    record.Begin();
    record.AddStage("этап", "отсчет");
    record.StartCount(1000);
    const auto start = std::chrono::steady_clock::now();
    for (int position = 1; position <= 1000; ++position)
        ReportProgress(record, position, w.progressController.get());
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(reports, 1);
    EXPECT_LE(reports, 1 + elapsed / interval);
    EXPECT_EQ(w.progress.AStage.Caption(), "этап, отсчет 1000 из 1000");
    EXPECT_EQ(w.progress.SProgress.Position(), 100);
}

TEST_F(DesktopModelTest, ABatchKeepsTheWindowUpAndStopsBeforeItsNextFile) {
    std::string fileShown;
    onReport = [&] {
        fileShown = w.progress.Prediction.Caption();
        w.progress.StopB.Click();
    };
    actAt = 130;  // in the second file's run
    const std::vector<std::string> lines = Run("multidiff speech 0 1");
    EXPECT_EQ(AsUtf8(fileShown), AsUtf8("файл 2 из 3"));
    // Up from the first report to the last, between the files too (the
    // batch's first line lets the windows repaint before the window is up).
    const auto firstShown = std::find(progressShown.begin(), progressShown.end(), true);
    EXPECT_EQ(std::count(firstShown, progressShown.end(), false), 0);
    EXPECT_EQ(lines, AsUtf8(std::vector<std::string>{
                         ">multidiff speech 0 1", "параметры корректны.",
                         ">pseudoenergy speech 0 0 0 0 0 0 0", "параметры корректны.",
                         "посчитано", "команда выполнена", ">",
                         ">pseudoenergy speech 0 0 0 0 0 0 0", "параметры корректны.",
                         "что-то не вышло", "выполнение остановлено пользователем", ">",
                         "обработано 1 файлов", "команда выполнена", ">"}));
    EXPECT_FALSE(w.progress.Visible());
    EXPECT_EQ(w.progress.Prediction.Caption(), "");
}

TEST_F(DesktopModelTest, ClosingDuringACommandStopsItAndThenCloses) {
    onReport = [&] { w.console.Close(); };
    actAt = 2;
    bool visibleWhileStopping = false;
    const std::vector<std::string> lines = [&] {
        auto stopping = onReport;
        onReport = [&, stopping] {
            stopping();
            visibleWhileStopping = w.console.Visible();
        };
        return Run("multidiff speech 0 1");
    }();
    EXPECT_TRUE(visibleWhileStopping);
    EXPECT_FALSE(w.console.Visible());
    // The run stopped at the report of the close; the batch's two later
    // lines let the windows process their events and run nothing.
    EXPECT_EQ(reports, 2 + 2);
    EXPECT_EQ(lines.back(), ">");
    EXPECT_EQ(AsUtf8(std::string(w.console.Console.Lines()[w.console.Console.LineCount() - 3])),
              AsUtf8("обработано 0 файлов"));

    // Closed with no command running, it closes at once.
    w.console.Show();
    w.console.Close();
    EXPECT_FALSE(w.console.Visible());
}

// Texts written on Linux: line ends of a lone line feed, and UTF-8.
class LinuxTextTest : public ::testing::Test {
  protected:
    LinuxTextTest() { bench.Start(); }

    std::vector<std::string> Run(const std::string& line) {
        const std::size_t mark = w.console.Console.LineCount() - 1;
        w.console.EnterLine(line);
        return AsUtf8(LinesFrom(w.console.Console.Lines(), mark));
    }

    Workbench bench;
    Workspace& w = bench.workspace;
    TempDir dir;
};

TEST_F(LinuxTextTest, ALoneLineFeedEndsADrawnLineAndTheBytesStay) {
    // LF, CR LF and the LF CR of a paragraph break each end one line.
    const std::string bytes = "один\nдва\r\nтри\n\rчетыре\n";
    const std::string path = dir / "linux.txt";
    WriteBytes(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_EQ(Run("load " + path).back(), ">");
    EXPECT_EQ(Run("showtext 0").back(), ">");
    EXPECT_EQ(AsUtf8(w.textForm.Text.Texts()),
              AsUtf8(std::vector<std::string>{"один", "два", "три", "четыре", ""}));
    EXPECT_EQ(FileText(path), bytes);
}

TEST_F(LinuxTextTest, AUtf8TextIsLoadedWithAWarningHowToConvertIt) {
    const std::string utf8 = Cp1251ToUtf8("Привет, мир!\n");
    const std::string path = dir / "utf8.txt";
    WriteBytes(path, std::vector<std::uint8_t>(utf8.begin(), utf8.end()));
    const std::vector<std::string> lines = Run("load " + path);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[2], AsUtf8("текст " + path +
                               " похож на UTF-8: тексты читаются в кодовых страницах 1251, KOI8-R, "
                               "ISO 8859-5, 866 и английские"));
    EXPECT_EQ(lines[3],
              AsUtf8("перекодируйте его, например: iconv -f UTF-8 -t CP1251 старый.txt > новый.txt"));
    EXPECT_EQ(lines[4], AsUtf8("команда выполнена"));
    EXPECT_EQ(w.workTextList->Count(), 1);

    // Code page texts, and plain English, load without it.
    for (const std::string& text : {std::string("Привет, мир!\r\n"), std::string("Hello\n")}) {
        const std::string plain = dir / "plain.txt";
        WriteBytes(plain, std::vector<std::uint8_t>(text.begin(), text.end()));
        EXPECT_EQ(Run("load " + plain).size(), 4u) << text;
    }
}

}  // namespace
