#include "grammar/command_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/text.h"

namespace {

std::vector<Syntax> Commands() {
    std::vector<Syntax> commands;
    for (std::size_t i = 0; i < kGrammarItemCount; ++i) {
        const GrammarItem& item = kGrammarItems[i];
        if (static_cast<std::size_t>(item.command) > commands.size()) commands.emplace_back();
        commands.back().push_back({item.kind, item.word, item.description});
    }
    return commands;
}

std::size_t KeywordCount(const Syntax& syntax) {
    std::size_t count = 0;
    while (count < syntax.size() && syntax[count].Kind == SyntaxItemKind::Keyword) ++count;
    return count;
}

TEST(CommandTable, RowsStandInCommandOrder) {
    int expected = 1;
    for (std::size_t i = 0; i < kGrammarItemCount; ++i) {
        const int command = kGrammarItems[i].command;
        if (command != expected) {
            ASSERT_EQ(command, expected + 1) << "row " << i;
            ASSERT_EQ(kGrammarItems[i].kind, SyntaxItemKind::Keyword) << "command " << command;
            expected = command;
        }
    }
    EXPECT_EQ(expected, kCommandCount);
    EXPECT_EQ(Commands().size(), 603u);
}

TEST(CommandTable, ItemsByKind) {
    std::map<SyntaxItemKind, int> kinds;
    for (std::size_t i = 0; i < kGrammarItemCount; ++i) ++kinds[kGrammarItems[i].kind];
    EXPECT_EQ(kGrammarItemCount, 3096u);
    EXPECT_EQ(kinds[SyntaxItemKind::Keyword], 1712);
    EXPECT_EQ(kinds[SyntaxItemKind::Integer], 1248);
    EXPECT_EQ(kinds[SyntaxItemKind::String], 113);
    EXPECT_EQ(kinds[SyntaxItemKind::IntegerList], 4);
    EXPECT_EQ(kinds[SyntaxItemKind::StringList], 1);
    EXPECT_EQ(kinds[SyntaxItemKind::Float], 17);
    EXPECT_EQ(kinds[SyntaxItemKind::FloatList], 1);
}

TEST(CommandTable, WordsAndShapes) {
    std::set<std::string> keywords, parameterNames;
    std::vector<std::string> firstWords;
    std::map<std::size_t, int> byKeywords, byParameters;
    std::set<std::vector<std::string>> keywordSequences;
    std::map<std::string, int> byFirstWord;
    for (const Syntax& syntax : Commands()) {
        const std::size_t keywordCount = KeywordCount(syntax);
        ++byKeywords[keywordCount];
        ++byParameters[syntax.size() - keywordCount];
        std::vector<std::string> sequence;
        for (std::size_t k = 0; k < syntax.size(); ++k) {
            const CSyntax& item = syntax[k];
            if (item.Kind == SyntaxItemKind::Keyword) {
                ASSERT_LT(k, keywordCount) << "a keyword after a parameter in " << syntax[0].Word;
                keywords.insert(item.Word);
                sequence.push_back(item.Word);
                if (k > 0) {
                    EXPECT_EQ(AsUtf8(item.Description), AsUtf8("ключевое слово"));
                }
            } else {
                parameterNames.insert(item.Word);
            }
        }
        EXPECT_TRUE(keywordSequences.insert(sequence).second) << "twice: " << syntax[0].Word;
        if (byFirstWord[syntax[0].Word]++ == 0) firstWords.push_back(syntax[0].Word);
    }
    EXPECT_EQ(keywords.size(), 362u);
    EXPECT_EQ(parameterNames.size(), 174u);
    ASSERT_EQ(firstWords.size(), 132u);
    EXPECT_EQ(
        std::vector<std::string>(firstWords.begin(), firstWords.begin() + 6),
        (std::vector<std::string>{"load", "delete", "exit", "restore", "serial", "codetable"}));
    EXPECT_EQ(byKeywords,
              (std::map<std::size_t, int>{{1, 53}, {2, 193}, {3, 188}, {4, 136}, {5, 33}}));
    EXPECT_EQ(byParameters, (std::map<std::size_t, int>{{0, 80},
                                                        {1, 192},
                                                        {2, 124},
                                                        {3, 118},
                                                        {4, 28},
                                                        {5, 13},
                                                        {6, 5},
                                                        {7, 15},
                                                        {8, 14},
                                                        {10, 1},
                                                        {12, 13}}));
    const std::map<std::string, int> families = {
        {"set", 82},       {"show", 44}, {"create", 45},  {"state", 41},  {"diagram", 57},
        {"dismiss", 29},   {"erase", 9}, {"restore", 15}, {"serial", 15}, {"norm", 14},
        {"recognize", 14}, {"load", 3},  {"clean", 9},    {"exit", 1},
    };
    for (const auto& [word, count] : families) EXPECT_EQ(byFirstWord[word], count) << word;
}

// A sample of rows, written out as a user reads them in the help answer.
TEST(CommandTable, SampleRows) {
    struct Row {
        int number;
        std::vector<std::string> items;  // "word[kind] description"
    };
    const auto render = [](const Syntax& syntax) {
        std::vector<std::string> items;
        for (const CSyntax& item : syntax) {
            items.push_back(item.Word + "[" + std::to_string(static_cast<int>(item.Kind)) + "] " +
                            item.Description);
        }
        return items;
    };
    const Row rows[] = {
        {1, {"load[1] загрузить текст", "file[3] путь к файлу"}},
        {3, {"exit[1] завершение работы"}},
        {14,
         {"assign[1] поместить текст или тексты в список текстов", "textlist[1] ключевое слово",
          "list_index[2] индекс списка", "text_index[4] индекс текста или текстов"}},
        {24,
         {"create[1] создать ФИО в  тексте", "human[1] ключевое слово",
          "text_index[2] индекс текста", "human_name[3] имя ФИО"}},
        {51,
         {"serial[1] сохранить текущее состояние консоли", "console[1] ключевое слово",
          "filename[3] имя файла состояния консоли"}},
        {108,
         {"state[1] показать состояние \"дифференцированне отсчет\" из \"речевой файл\"",
          "diff[1] ключевое слово", "of[1] ключевое слово", "speechfile[1] ключевое слово",
          "speechlist_index[2] индекс объекта \"список речевх файлов\"",
          "speechfile_index[2] индекс объекта \"речевой файл\"",
          "diff_index[2] индекс объекта \"дифференцированне отсчет\""}},
        {261,
         {"set2text[1] конвертировать выборку в текст", "from[1] ключевое слово",
          "text[1] ключевое слово", "text_index[2] индекс текста назначения",
          "text_index[2] индекс текста источника", "set_index[2] индекс выборки источника"}},
        {469,
         {"show[1] показать все \"фрактальную размерность\" из \"временная последовательность\"",
          "all[1] ключевое слово", "fracdim[1] ключевое слово", "from[1] ключевое слово",
          "timeseries[1] ключевое слово",
          "timeserieslist_index[2] индекс объекта \"список временнх последовательностей\"",
          "timeseries_index[2] индекс объекта \"временная последовательность\""}},
        {603,
         {"debinarize[1] загрузить последовательность отсчетов из raw файла",
          "speech[1] ключевое слово", "asm[1] ключевое слово",
          "speechfilelist_index[2] индекс списка звуковых файлов",
          "speechfile_index[2] индекс объекта звукового файла",
          "path[3] путь к месту, где будет лежать файл"}},
    };
    const std::vector<Syntax> commands = Commands();
    for (const Row& row : rows) {
        EXPECT_EQ(AsUtf8(render(commands[row.number - 1])), AsUtf8(row.items)) << row.number;
    }
}

TEST(CommandTable, BlanksInTextsAreKept) {
    const std::vector<Syntax> commands = Commands();
    const std::string description435 = commands[434][0].Description;
    EXPECT_EQ(description435.back(), ' ');
    bool trailingBlank354 = false;
    for (const CSyntax& item : commands[353]) {
        if (item.Word == "report_index") trailingBlank354 = item.Description.back() == ' ';
    }
    EXPECT_TRUE(trailingBlank354);
}

}  // namespace
