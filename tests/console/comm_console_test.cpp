/*
 * Checks the console as the shared ConsoleTest fixture builds it. It covers the four startup
 * lines, the syntax table and the variables, the index of syntaxes by first word, how Print breaks
 * text into memo lines, and how the tokenizer splits the command line at the end of the memo. Each
 * test reaches the console, the memo and the workspace through the fixture.
 */
#include "console_fixture.h"

namespace {

using CommConsoleTest = ConsoleTest;

TEST_F(CommConsoleTest, StartsWithTheGreetingTheGrammarAndTheVariables) {
    EXPECT_EQ(AsUtf8(memo().Lines()),
              AsUtf8(std::vector<std::string>{"Привет, мир!", "Команды тщательно заучены",
                                              "Системные переменные подготовлены",
                                              "Инициализация завершена успешно."}));
    EXPECT_EQ(console().Syntaxes().size(), 603u);
    EXPECT_EQ(console().IntVars,
              (std::map<std::string, std::int32_t>{
                  {"TIMER", 0}, {"OUTDATA", 0}, {"APS_LIST_EXPERIMENT_INDEX", -1}}));
    EXPECT_EQ(console().StrVars, (std::map<std::string, std::string>{{"TIME", "hh:mm:ss:msec"},
                                                                     {"DATE", "dd.mm.yyyy"}}));
    EXPECT_EQ(workspace.views.shownTextIndex, -1);
    EXPECT_EQ(workspace.views.shownReportIndex, -1);

    workspace.Show();
    EXPECT_EQ(memo().LastLine(), ">");
    EXPECT_EQ(memo().CaretPosition().line, 4u);
    EXPECT_EQ(memo().CaretPosition().column, 1u);
}

TEST_F(CommConsoleTest, FirstWordIndexFilesSyntaxesInNumberOrder) {
    const auto& index = console().FirstWordIndex();
    EXPECT_EQ(index.size(), 132u);
    // The index holds zero-based positions in Syntaxes(). The parser reports these same three load
    // syntaxes as numbers 1, 104 and 142.
    EXPECT_EQ(index.at("load"), (std::vector<std::int32_t>{0, 103, 141}));
    const std::vector<std::int32_t>& set = index.at("set");
    ASSERT_EQ(set.size(), 82u);
    EXPECT_EQ(set.front(), 299);
    EXPECT_EQ(set.back(), 596);
    EXPECT_TRUE(std::is_sorted(set.begin(), set.end()));
}

TEST_F(CommConsoleTest, PrintSplitsAtLineFeeds) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a\n\nb", {"a", "b"}},  // no empty line between
        {"a\n", {"a", ""}},      // but one at the end
        {"", {""}},
        {"a\r\nb", {"a\r", "b"}},
        {"\nx", {"x"}},
    };
    // Each case compares only the tail of the memo, as many lines as it expects. The Printed count
    // then shows that exactly those lines were added, so an empty text still adds one empty line.
    for (const Case& c : cases) {
        Type("");
        console().Print(c.text);
        EXPECT_EQ(LinesFrom(memo().Lines(), memo().LineCount() - c.lines.size()), c.lines)
            << c.text;
        EXPECT_EQ(Printed().size(), c.lines.size()) << c.text;
    }
}

TEST_F(CommConsoleTest, TokenizerReadsTheCommandLineAtTheEndOfTheMemo) {
    struct Case {
        std::vector<std::string> lastLines;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {{">load  speech x"}, {"load", "speech", "x"}},
        {{">"}, {}},
        {{""}, {}},
        {{"text", "xcodetable"}, {"codetable"}},  // a stray letter in place of the prompt
        {{">show text", "list 0"}, {"show", "text", "list", "0"}},  // wrapped inside a word
        {{">show ", "textlist 0"}, {"show", "textlist", "0"}},      // wrapped at a blank
        {{">a\tb c"}, {"a\tb", "c"}},
        {{">first", ">second one"}, {"second", "one"}},
    };
    // Lines pile up in the memo from case to case, so each expectation rests on that case's own
    // last lines. A tab stays inside a word, doubled blanks yield no empty word, and of two prompt
    // lines only the later one is read.
    for (const Case& c : cases) {
        for (const std::string& line : c.lastLines) memo().AppendLine(line);
        std::vector<std::string> words;
        console().TokenizeLine(words);
        EXPECT_EQ(words, c.words) << c.lastLines.back();
    }
}

}  // namespace
