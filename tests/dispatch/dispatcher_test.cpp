/*
 * Tests of the command dispatcher and the terminal console, built on small handlers registered
 * under command numbers. The handlers print their parsed parameters, throw in chosen ways, hide
 * output, issue nested commands or press keys while running, and the tests compare the exact lines
 * printed. DispatcherTest registers its handlers, then starts the workbench, and enters lines into
 * the console memo. The TerminalSession tests run a TerminalConsole over string streams and check
 * start-up lines, echo on a tty, hidden output, code page 1251 refusals, output held for a pipe
 * and the object tree built only on demand. The globals gList, gWatched and gHeld carry state
 * between handlers and test bodies, and each test that uses them resets them first.
 */
#include "dispatch/dispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "console/failure.h"
#include "console/terminal_console.h"
#include "dispatch/workbench.h"
#include "support/text.h"

namespace {

// Handlers standing in for command families that are not built yet.
std::vector<std::string> gList;  // what the "created" objects are called

// Joins the three parameter groups into one line, with texts in brackets and numbers separated by
// spaces. For "set var x 12ab" this gives "texts: [x] integers: 12 floats:", where the floats
// group stays empty. Floats go through std::to_string, so they show six decimals, as in
// "2.500000".
void PrintParameters(CommandContext& command) {
    std::string line = "texts:";
    for (const auto& text : command.texts) line += " [" + text + "]";
    line += " integers:";
    for (auto value : command.integers) {
        line += " ";
        line += std::to_string(value);
    }
    line += " floats:";
    for (auto value : command.floats) {
        line += " ";
        line += std::to_string(value);
    }
    command.console().Print(line);
}

// Passes the list size after the push, not the new name's position. The tests read back 0 and 1
// for the first two names issued after gList is cleared.
void CreateNamed(CommandContext& command) {
    gList.push_back(command.texts[0]);
    command.workspace.resultIndexStack.ReportCreated(gList.size());
}

// The message holds a newline, and the tests expect it printed as two lines after "что-то не
// вышло".
void FailWithTwoLines(CommandContext&) { throw Failure("ZeroCrossComputer: нет\nотсчетов"); }

// Calls at() on an empty vector, so every index throws std::out_of_range, including a negative one
// cast to a huge size. This is a standard exception, not a Failure.
void FailOutsideTheProject(CommandContext& command) {
    (void)std::vector<int>().at(static_cast<std::size_t>(command.integers[0]));
}

void HideOutput(CommandContext& command) { command.workspace.console.Console.SetVisible(false); }

// Tries to start "exit" from inside a running command, first as a user's key
// (refused), then as code (runs nested, and fails with too few words).
void TypeWhileRunning(CommandContext& command) {
    // The ">exit" and ">show" prints imitate what the console would echo for a typed line, so the
    // transcript reads in order.
    command.console().Print(">exit");
    char enter = TConsole::kEnter;
    // A user's Enter while a command runs is not acted on: the test expects "still running" and no
    // terminate request afterwards.
    command.workspace.console.UserKeyPress(enter);
    command.console().Print(command.workspace.application.TerminateRequested() ? "ended"
                                                                               : "still running");
    command.console().Print(">show");
    // The same key sent as code runs ">show" nested inside this command. That command fails as
    // ambiguous and prints its own prompt before "after".
    command.workspace.console.ConsoleKeyPress(enter);
    command.console().Print("after");
}

// Issues "create speechlist" for each name, as a batch command does.
void CreateEach(CommandContext& command) {
    // Collects " index" for each created list, or " failed" when IssueCommand returns no value.
    // With gList empty, "a b" yields "issued: 0 1".
    std::string results;
    for (const std::string& name : command.texts) {
        const auto created = IssueCommand(command.workspace, ">create speechlist " + name);
        results += " ";
        results += created ? std::to_string(*created) : std::string("failed");
    }
    command.console().Print("issued:" + results);
}

class DispatcherTest : public ::testing::Test {
  protected:
    DispatcherTest() {
        // gList is global and outlives each fixture, so it is cleared before any handler can
        // append to it.
        gList.clear();
        bench.dispatcher.Register(308, PrintParameters);       // set var
        bench.dispatcher.Register(311, PrintParameters);       // set floatvar
        bench.dispatcher.Register(1, PrintParameters);         // load
        bench.dispatcher.Register(14, PrintParameters);        // assign textlist
        bench.dispatcher.Register(97, CreateNamed);            // create speechlist
        bench.dispatcher.Register(129, FailWithTwoLines);      // zerocross
        bench.dispatcher.Register(11, FailOutsideTheProject);  // showtext
        bench.dispatcher.Register(600, HideOutput);            // disableoutput
        bench.dispatcher.Register(412, CreateEach);            // vary ... list
        bench.dispatcher.Register(124, TypeWhileRunning);      // pseudoenergy
        // Every handler is registered before Start; the comments on the lines above name the
        // command each number is entered as.
        bench.Start();
    }

    // Enters the line as the user types it; returns what the console printed.
    std::vector<std::string> Enter(const std::string& line) {
        // The mark is the line count before entering. The typed text sits on line mark - 1, the
        // prompt line, so the memo must already hold a line.
        const std::size_t mark = memo().LineCount();
        bench.workspace.console.EnterLine(line);
        std::vector<std::string> printed = LinesFrom(memo().Lines(), mark);
        // Puts the echoed command first, so each result reads like the transcript, for example
        // ">set var x 12ab" and then the output.
        printed.insert(printed.begin(), std::string(memo().Lines()[mark - 1]));
        return AsUtf8(printed);
    }

    ui::Memo& memo() { return bench.workspace.console.Console; }

    Workbench bench;
};

// Lets a braced list of literals be passed straight into AsUtf8 in EXPECT_EQ.
std::vector<std::string> Utf8(const std::vector<std::string>& lines) { return AsUtf8(lines); }

TEST_F(DispatcherTest, ARunCommandEndsWithSuccessAndAPrompt) {
    EXPECT_EQ(Enter("set var x 12ab"),
              Utf8({">set var x 12ab", "параметры корректны.",
                    "texts: [x] integers: 12 floats:", "команда выполнена", ">"}));
    // After a run, the caret stands on the last line, just after the single ">" of the new prompt.
    EXPECT_EQ(memo().CaretPosition().line, memo().LineCount() - 1);
    EXPECT_EQ(memo().CaretPosition().column, 1u);
}

TEST_F(DispatcherTest, AHelpRequestEndsWithThePromptOnly) {
    // A help request prints neither "параметры корректны." nor "команда выполнена". "exit ?"
    // prints only the syntax lines and the prompt.
    EXPECT_EQ(Enter("help"), Utf8({">help", ">"}));
    EXPECT_EQ(Enter("exit ?"), Utf8({">exit ?", "синтаксис команды exit", "возможные реализации:",
                                     "     exit - завершение работы", "спасибо за внимание", ">"}));
}

TEST_F(DispatcherTest, AFailureIsReportedAndEmptiesTheResultIndexStack) {
    // Two pushed entries make it visible that the failure empties the whole stack, not just one
    // entry.
    bench.workspace.resultIndexStack.Push();
    bench.workspace.resultIndexStack.Push();
    EXPECT_EQ(Enter("zerocross speech 0 0 0 0 0 0"),
              Utf8({">zerocross speech 0 0 0 0 0 0", "параметры корректны.", "что-то не вышло",
                    "ZeroCrossComputer: нет", "отсчетов", ">"}));
    EXPECT_TRUE(bench.workspace.resultIndexStack.Empty());
    // The next command runs normally.
    EXPECT_EQ(Enter("set var y 5"),
              Utf8({">set var y 5", "параметры корректны.",
                    "texts: [y] integers: 5 floats:", "команда выполнена", ">"}));
}

TEST_F(DispatcherTest, AnyStandardExceptionTakesTheFailurePath) {
    const std::vector<std::string> printed = Enter("showtext 3");
    ASSERT_EQ(printed.size(), 5u);
    EXPECT_EQ(printed[2], AsUtf8("что-то не вышло"));
    // Only the substring "vector" is checked, because the exact what() text comes from the
    // standard library.
    EXPECT_NE(printed[3].find("vector"), std::string::npos) << printed[3];
    EXPECT_EQ(printed[4], ">");
}

TEST_F(DispatcherTest, ACommandNotBuiltYetFailsClearly) {
    // A null handler makes the command fail with a message naming both its number 465 and its
    // words.
    bench.dispatcher.Register(465, nullptr);  // a command without a handler
    EXPECT_EQ(Enter("show all timeseries from timeserieslist 0"),
              Utf8({">show all timeseries from timeserieslist 0", "параметры корректны.",
                    "что-то не вышло",
                    "команда 465 (show all timeseries from timeserieslist) в этой версии еще не "
                    "реализована",
                    ">"}));
}

TEST_F(DispatcherTest, AFailureMakesHiddenOutputVisibleAgain) {
    Enter("disableoutput");
    EXPECT_FALSE(memo().Visible());
    // "show" fails as ambiguous, as the transcript tests show, and that failure brings the hidden
    // memo back.
    Enter("show");
    EXPECT_TRUE(memo().Visible());
}

TEST_F(DispatcherTest, IssuedCommandsReportWhatTheyCreated) {
    Workspace& workspace = bench.workspace;
    EXPECT_EQ(Enter("create speechlist typed"),
              Utf8({">create speechlist typed", "параметры корректны.", "команда выполнена", ">"}));
    // A typed command has no pushed entry, so CreateNamed's report finds the stack empty and it
    // stays empty.
    EXPECT_TRUE(workspace.resultIndexStack.Empty());  // typed by the user: nothing to report to

    // Returns 1 for the second name, because "typed" was created first. A help request creates
    // nothing and gives -1, and a failure gives no value at all.
    EXPECT_EQ(IssueCommand(workspace, ">create speechlist one"), 1);
    EXPECT_EQ(IssueCommand(workspace, ">exit ?"), -1);
    EXPECT_EQ(IssueCommand(workspace, ">zerocross speech 0 0 0 0 0 0"), std::nullopt);
    // After all three issues, including the failing one, the stack is empty again.
    EXPECT_TRUE(workspace.resultIndexStack.Empty());
    EXPECT_EQ(memo().LastLine(), ">");
}

TEST_F(DispatcherTest, NestedIssuersEachReadTheirOwnEntry) {
    Workspace& workspace = bench.workspace;
    // This outer entry stands for an enclosing issuer. It must still read -1 after the nested
    // creations report 0 and 1.
    workspace.resultIndexStack.Push();
    const std::vector<std::string> printed = Enter("vary strvar name a b");
    EXPECT_EQ(printed.front(), ">vary strvar name a b");
    EXPECT_NE(std::find(printed.begin(), printed.end(), "issued: 0 1"), printed.end());
    // The outer entry saw nothing of the inner creations.
    ASSERT_EQ(workspace.resultIndexStack.Size(), 1u);
    EXPECT_EQ(workspace.resultIndexStack.Top(), -1);
}

TEST_F(DispatcherTest, HintFollowsBlanksAndBackspacesOnlyWhileShown) {
    Workspace& workspace = bench.workspace;
    ui::Memo& out = workspace.helpForm.Out;
    struct Case {
        std::string line;
        char key;
        std::vector<std::string> hint;
    };
    // A blank after complete command words shows the next parameter's hint, and backspace shows
    // the command's own description. A blank after a full "delete from files 3" leaves the hint
    // empty.
    const Case cases[] = {
        {">show textlist", TConsole::kBlank, {"list_index [числовой параметр] индекс списка"}},
        {">exit", TConsole::kBackspace, {"exit [токен] завершение работы"}},
        {">delete from files 3", TConsole::kBlank, {}},
    };
    for (const Case& c : cases) {
        // "stale" is appended before each key so the check proves the hint replaces the help
        // memo's text rather than adding to it.
        out.AppendLine("stale");
        memo().SetLastLine(c.line);
        char key = c.key;
        workspace.console.UserKeyPress(key);
        EXPECT_EQ(AsUtf8(out.Lines()), AsUtf8(c.hint)) << c.line;
        EXPECT_EQ(out.CaretPosition().line, 0u);
        EXPECT_EQ(out.CaretPosition().column, 0u);
        EXPECT_EQ(memo().LastLine(), c.line);  // the key itself is the memo's business
    }

    // With the help form hidden, backspace must write nothing. The last case left the memo empty,
    // so any hint written would show.
    workspace.helpForm.Hide();
    memo().SetLastLine(">exit");
    char backspace = TConsole::kBackspace;
    workspace.console.UserKeyPress(backspace);
    EXPECT_EQ(out.Lines(), std::vector<std::string>{});
}

TEST_F(DispatcherTest, UserKeysWaitWhileACommandRunsButCodeMayNest) {
    // The nested ">show" failure prints its prompt in the middle, and the outer command still
    // completes afterwards with "after" and success.
    EXPECT_EQ(
        Enter("pseudoenergy speech 0 0 0 0 0 0 0"),
        Utf8({">pseudoenergy speech 0 0 0 0 0 0 0", "параметры корректны.", ">exit",
              "still running", ">show", "не хватает дополнительных параметров для идентификации",
              "Получаются двусмысленные команды? команда <имя_команды ?> расскажет как сделать "
              "их однозначными",
              "что-то не вышло",
              "А вообще просто тут некоторые команды поначалу совпадают. Вот и путаюсь я :(", ">",
              "after", "команда выполнена", ">"}));
    EXPECT_FALSE(bench.workspace.application.TerminateRequested());
}

TEST_F(DispatcherTest, DwtLevelAndImageSucceedDoingNothing) {
    // Neither command has a registered handler here, yet both print success and nothing else.
    EXPECT_EQ(Enter("set dwt level 3"),
              Utf8({">set dwt level 3", "параметры корректны.", "команда выполнена", ">"}));
    EXPECT_EQ(Enter("dwt image 0 0 0"),
              Utf8({">dwt image 0 0 0", "параметры корректны.", "команда выполнена", ">"}));
}

TEST_F(DispatcherTest, EveryKeyReturnsTheFocusToTheConsole) {
    int focusRequests = 0;
    bench.workspace.console.Subscribe(
        [&](ui::Control&, ui::Change change) { focusRequests += change == ui::Change::Focus; });
    char letter = 'a';
    bench.workspace.console.UserKeyPress(letter);
    Enter("exit ?");
    EXPECT_EQ(focusRequests, 2);
}

// A whole session on the terminal, as a user sees it: typed lines in, exact
// lines out.
TEST(TerminalSession, Transcript) {
    // Covers a help request, an unknown command, an ambiguous one, too few parameters, a number
    // "00" that is rejected, a comma decimal, a path with repeated blanks and a failing handler.
    std::istringstream in(
        "help\n"
        "codetable ?\n"
        "nosuchcommand 1\n"
        "show\n"
        "set var x\n"
        "set var x 12ab\n"
        "set var x 00\n"
        "set floatvar f 1,5\n"
        "load /tmp/a   b.txt\n"
        "assign textlist 1 2 3\n"
        "help ?\n"
        "zerocross speech 1 2 3 4 5 6\n"
        "set floatvar f 2.5\n");
    std::ostringstream out;
    Workbench bench;
    bench.dispatcher.Register(308, PrintParameters);
    bench.dispatcher.Register(311, PrintParameters);
    bench.dispatcher.Register(1, PrintParameters);
    bench.dispatcher.Register(14, PrintParameters);
    bench.dispatcher.Register(129, FailWithTwoLines);
    // With false, the terminal does not assume the input was echoed, so it writes each typed line
    // after the prompt itself, as in ">help".
    TerminalConsole terminal(bench.workspace, in, out, false);
    bench.Start();
    terminal.Run();

    const std::string bad = "Совет: команда <имя_команды ?> уточнит список параметров";
    const std::vector<std::string> expected = {
        "Привет, мир!",
        "Команды тщательно заучены",
        "Системные переменные подготовлены",
        "Инициализация завершена успешно.",
        ">help",
        "load delete exit restore serial codetable convert savetext showtext create",
    };
    std::vector<std::string> lines;
    std::istringstream written(out.str());
    for (std::string line; std::getline(written, line);) lines.push_back(line);
    ASSERT_GT(lines.size(), expected.size());
    // Compares the four start-up lines, the echoed ">help" and the first line of the command list.
    // That list spans lines the test does not fix.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6), AsUtf8(expected));

    // After the command list, the rest of the session.
    const auto afterList = std::find(lines.begin(), lines.end(), ">codetable ?");
    ASSERT_NE(afterList, lines.end());
    // The command list printed by help ends with "enableoutput", right before the next echoed
    // line.
    EXPECT_EQ(*(afterList - 1), "enableoutput");
    const std::vector<std::string> rest = {
        ">codetable ?",
        "синтаксис команды codetable",
        "возможные реализации:",
        "     codetable - показать доступные кодовые страницы",
        "спасибо за внимание",
        ">nosuchcommand 1",
        "что-то не вышло",
        "такой команды еще нет :( Будем стараться и сделаем!",
        ">show",
        "не хватает дополнительных параметров для идентификации",
        "Получаются двусмысленные команды? команда <имя_команды ?> расскажет как сделать их "
        "однозначными",
        "что-то не вышло",
        "А вообще просто тут некоторые команды поначалу совпадают. Вот и путаюсь я :(",
        ">set var x",
        "маловато будет параметров у команды",
        "что-то не вышло",
        "Не хватает параметров? команда <имя_команды ?> уточнит сколько надо!",
        ">set var x 12ab",
        "параметры корректны.",
        "texts: [x] integers: 12 floats:",
        "команда выполнена",
        ">set var x 00",
        "числовой параметр  00 числом не является",
        "Эта *** консоль не понимает римские цифры? Простите, в этой версии поддерживаются только "
        "арабские.",
        bad,
        "что-то не вышло",
        "Кстати, судя по описанию, на этом месте принято печатать - новое значение переменной",
        ">set floatvar f 1,5",
        "параметры корректны.",
        "texts: [f] integers: floats: 1.000000",
        "команда выполнена",
        ">load /tmp/a   b.txt",
        "параметры корректны.",
        "texts: [/tmp/a b.txt] integers: floats:",
        "команда выполнена",
        ">assign textlist 1 2 3",
        "параметры корректны.",
        "texts: integers: 1 2 3 floats:",
        "команда выполнена",
        ">help ?",
        "что-то не вышло",
        "команда help выведет список всех доступных команд",
        ">zerocross speech 1 2 3 4 5 6",
        "параметры корректны.",
        "что-то не вышло",
        "ZeroCrossComputer: нет",
        "отсчетов",
        ">set floatvar f 2.5",
        "параметры корректны.",
        "texts: [f] integers: floats: 2.500000",
        "команда выполнена",
        ">",
    };
    EXPECT_EQ(std::vector<std::string>(afterList, lines.end()), AsUtf8(rest));
    EXPECT_TRUE(bench.workspace.resultIndexStack.Empty());
}

// Runs the typed lines (UTF-8) on a terminal over a fresh start; returns
// what it wrote after the start-up lines.
std::string RunOnTerminal(Workbench& bench, const std::string& typed, bool inputEchoed) {
    std::istringstream in(typed);
    std::ostringstream out;
    TerminalConsole terminal(bench.workspace, in, out, inputEchoed);
    bench.Start();
    terminal.Run();
    // The four start-up lines every Start prints. They are cut off so the callers compare only the
    // session itself.
    const std::string start = AsUtf8(
        "Привет, мир!\nКоманды тщательно заучены\nСистемные переменные подготовлены\n"
        "Инициализация завершена успешно.\n");
    EXPECT_EQ(out.str().substr(0, start.size()), start);
    // std::min keeps substr in range when the stream is shorter than the start-up lines, so the
    // earlier check reports the mismatch instead.
    return out.str().substr(std::min(start.size(), out.str().size()));
}

TEST(TerminalSession, ExitEndsTheSessionAndATtyIsNotEchoedTwice) {
    // "exit ?" is never read, because the session ends after "exit".
    std::istringstream in("exit\nexit ?\n");
    std::ostringstream out;
    Workbench bench;
    // With true, the tty already showed what the user typed. The output therefore goes ">" and
    // straight on to the command's lines, with only one newline after the final prompt.
    TerminalConsole terminal(bench.workspace, in, out, true);
    bench.Start();
    terminal.Run();
    EXPECT_TRUE(bench.workspace.application.TerminateRequested());
    // The terminal showed ">exit" itself and moved to the next line.
    EXPECT_EQ(out.str(), AsUtf8(std::string("Привет, мир!\nКоманды тщательно заучены\n"
                                            "Системные переменные подготовлены\n"
                                            "Инициализация завершена успешно.\n>"
                                            "параметры корректны.\nприятно поработали!\n"
                                            "команда выполнена\n>\n")));
}

// "disableoutput" hides the memo; the terminal then writes nothing of what
// the console prints. A failure shows it again with the failing line, and so
// does "enableoutput"; a refused line is reported even while hidden.
TEST(TerminalSession, HiddenOutputIsNotWritten) {
    Workbench bench;
    const std::string written = RunOnTerminal(bench,
                                              "disableoutput\n"
                                              "set var x 1\n"
                                              "set var x\n"
                                              "explore var x\n"
                                              "disableoutput\n"
                                              "set strvar p \xE4\xB8\xAD\n"
                                              "enableoutput\n"
                                              "explore var x\n",
                                              false);
    // The refusal names the character's code point and shows the character itself, in the same
    // form as in the next test.
    const std::string refusal = AsUtf8("строка не выполнена: символа U+4E2D «") + "\xE4\xB8\xAD" +
                                AsUtf8("» нет в кодовой странице 1251");
    // While hidden, the first "disableoutput" still shows its echo and "параметры корректны." but
    // not its success line. "set var x 1" shows nothing, and the failure of "set var x" appears
    // with its echoed line. "enableoutput" shows up even though output was hidden when it was
    // entered.
    EXPECT_EQ(written,
              AsUtf8(">disableoutput\n"
                     "параметры корректны.\n"
                     ">set var x\n"
                     "что-то не вышло\n"
                     "Не хватает параметров? команда <имя_команды ?> уточнит сколько надо!\n"
                     ">explore var x\n"
                     "параметры корректны.\n"
                     "переменная существует и ее значение - 1\n"
                     "команда выполнена\n"
                     ">disableoutput\n"
                     "параметры корректны.\n"
                     ">set strvar p ") +
                  "\xE4\xB8\xAD\n" + refusal +
                  AsUtf8("\n"
                         ">enableoutput\n"
                         "команда выполнена\n"
                         ">explore var x\n"
                         "параметры корректны.\n"
                         "переменная существует и ее значение - 1\n"
                         "команда выполнена\n"
                         ">\n"));
    EXPECT_TRUE(bench.workspace.console.Console.Visible());
}

// A line holding what code page 1251 cannot hold exactly never runs: the
// terminal names the first such character or byte and prompts again.
TEST(TerminalSession, LinesThatWouldChangeInConversionAreRefused) {
    struct Case {
        std::string value;   // typed after "set strvar p "
        std::string reason;  // in UTF-8
    };
    const auto missing = [](const std::string& code, const std::string& shown) {
        return AsUtf8("строка не выполнена: символа " + code + " «") + shown +
               AsUtf8("» нет в кодовой странице 1251");
    };
    // The place counts bytes from 1 over the whole line. "set strvar p " takes 13 bytes, so the
    // first byte of the value is the 14th, and in the last case two bytes come before 0xED,
    // putting it at place 16.
    const auto malformed = [](const std::string& byte, int place) {
        return AsUtf8("строка не выполнена: байт " + byte + " (" + std::to_string(place) +
                      "-й байт строки) не образует символа UTF-8");
    };
    const Case cases[] = {
        {"/tmp/\xE4\xB8\xAD/a.wav", missing("U+4E2D", "\xE4\xB8\xAD")},  // CJK in a path
        {"caf\xC3\xA9", missing("U+00E9", "\xC3\xA9")},                  // Latin e with acute
        {"\xF0\x9F\x98\x80", missing("U+1F600", "\xF0\x9F\x98\x80")},    // beyond the BMP
        {"e\xCC\x81", missing("U+0301", "\xCC\x81")},                    // a combining accent
        {"\xFF", malformed("0xFF", 14)},                                 // not UTF-8
        {"\xD0", malformed("0xD0", 14)},                                 // cut short
        {"\xC0\xAF", malformed("0xC0", 14)},                             // an overlong slash
        {"\xD0\x90\xED\xA0\x80", malformed("0xED", 16)},                 // a surrogate after A
    };
    std::string typed;
    std::string expected;
    for (const Case& c : cases) {
        typed += "set strvar p " + c.value + "\n";
        expected += ">set strvar p " + c.value + "\n" + c.reason + "\n";
    }
    // What the code page holds passes byte for byte.
    const std::string accepted = "set strvar p Ёлка №1 «x»";
    typed += AsUtf8(accepted) + "\n";
    expected += AsUtf8(">" + accepted +
                       "\nпараметры корректны.\nновая переменная была создана\n"
                       "команда выполнена\n>\n");

    Workbench bench;
    EXPECT_EQ(RunOnTerminal(bench, typed, false), expected);
    // The refused lines before this one never ran, so the only value p ever receives is the
    // accepted one.
    EXPECT_EQ(bench.workspace.commConsole->StrVars.at("p"), "Ёлка №1 «x»");
}

TEST(TerminalSession, ATtyShowsARefusalAndThePromptAgain) {
    Workbench bench;
    // On a tty the refusal follows the prompt directly, and the next prompt carries the output of
    // "explore var p" on the same line. The variable does not exist because the refused line never
    // ran.
    std::string expected = ">";
    expected += AsUtf8("строка не выполнена: символа U+00E9 «") + "\xC3\xA9" +
                AsUtf8("» нет в кодовой странице 1251\n"
                       ">параметры корректны.\n"
                       "переменная не существует\n"
                       "команда выполнена\n"
                       ">\n");
    EXPECT_EQ(RunOnTerminal(bench, "set strvar p caf\xC3\xA9\nexplore var p\n", true), expected);
}

// What the terminal's output stream held at two points of a command.
const std::ostringstream* gWatched = nullptr;
std::vector<std::string> gHeld;

// Prints a line, waits past the flush interval, prints two more and notes
// what the stream held after each of them.
void PrintSlowly(CommandContext& command) {
    command.console().Print("first");
    // 150 ms is longer than the 0.1 s interval, so printing "second" hands on everything held so
    // far.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    command.console().Print("second");
    // Taken right after "second": the stream must end with the lines up to and including it.
    gHeld.push_back(gWatched->str());
    command.console().Print("third");
    // "third" comes well within 0.1 s of the last hand-on, so the stream is expected to be
    // unchanged.
    gHeld.push_back(gWatched->str());
}

// Output to a file or a pipe is held: what a command prints reaches the
// stream once 0.1 s has passed since it last did, and all of it at the end.
TEST(TerminalSession, OutputToAPipeIsHeldAndHandedOnEveryTenthOfASecond) {
    std::istringstream in("set var a 1\n");
    std::ostringstream out;
    Workbench bench;
    bench.dispatcher.Register(308, PrintSlowly);
    gWatched = &out;
    gHeld.clear();
    // Unlike the other sessions, this one passes a fifth argument, false.
    TerminalConsole terminal(bench.workspace, in, out, false, false);
    bench.Start();
    terminal.Run();
    ASSERT_EQ(gHeld.size(), 2u);
    EXPECT_TRUE(gHeld[0].ends_with(AsUtf8("параметры корректны.\nfirst\nsecond"))) << gHeld[0];
    EXPECT_EQ(gHeld[1], gHeld[0]);  // "third" came too soon after
    // Whatever was still held is written when the session ends, along with the success line and
    // the final prompt.
    EXPECT_TRUE(out.str().ends_with(AsUtf8("second\nthird\nкоманда выполнена\n>\n"))) << out.str();
}

// No window shows the object tree on a terminal: commands leave it alone,
// and showing it (the window bar) builds it as things are.
TEST(TerminalSession, TheTreeIsBuiltOnlyWhenShown) {
    Workbench bench;
    TTreeForm& tree = bench.workspace.treeForm;
    // Build returns a counter, and an unchanged value shows that none of the commands rebuilt the
    // tree.
    const std::uint64_t before = tree.OTree.Build();
    RunOnTerminal(bench, "create speechlist a\ncreate speechlist b\n", false);
    EXPECT_FALSE(tree.Visible());
    EXPECT_EQ(tree.OTree.Build(), before);
    EXPECT_EQ(tree.OTree.NodeCount(), 0);

    // Clicking the tree button on the console's window bar shows the form and builds the tree from
    // the current lists. Each node reads "[index] name".
    bench.workspace.console.WTree.OnClick();
    EXPECT_TRUE(tree.Visible());
    ASSERT_EQ(tree.OTree.NodeCount(), 2);
    EXPECT_EQ(tree.OTree.At(0).text, "[0] a");
    EXPECT_EQ(tree.OTree.At(1).text, "[1] b");
    EXPECT_EQ(tree.Var.Cell(0, 1), "APS_LIST_EXPERIMENT_INDEX");
}

}  // namespace
