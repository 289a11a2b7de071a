#include "texts/structurizer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/failure_of.h"
#include "support/text.h"
#include "texts/text_files.h"

namespace {

using Spans = std::vector<LWord>;

TEST(Structurizer, WordSpansByCharacterClass) {
    struct Case {
        std::string text;
        Spans words;
    };
    const Case cases[] = {
        {"ab  c", {{0, 1, 1}, {3, 3, 4}, {4, 4, 1}}},
        {"a1.", {{0, 0, 1}, {1, 1, 2}, {2, 2, 3}}},
        // A blank that ends a run is in no span; the next one opens blanks.
        {"12 34", {{0, 1, 2}, {3, 4, 2}}},
        {"a \t b", {{0, 0, 1}, {2, 2, 3}, {3, 3, 4}, {4, 4, 1}}},
        {"   ", {{0, 2, 4}}},
        {"x\xB9y", {{0, 0, 1}, {1, 1, 3}, {2, 2, 1}}},
        {"`\x7F\x01\xA8", {{0, 3, 1}}},
        {"\r\n!", {{0, 0, 3}, {1, 1, 3}, {2, 2, 3}}},
        {"", {}},
    };
    Structurizer structurizer;
    for (const Case& c : cases) {
        Tamr_Buffer text;
        SetText(text, c.text);
        structurizer.TagWords(text, nullptr);
        EXPECT_EQ(text.words, c.words) << c.text;
    }
}

TEST(Structurizer, LetterAndDigitRunsMatchAnIndependentCount) {
    // Counted with grep over the same byte classes (tests/data/texts/README.md).
    std::map<std::string, std::size_t> counts;
    std::ifstream in(FixturePath("russian_counts.txt"));
    for (std::string key; in >> key;) in >> counts[key];
    ASSERT_EQ(counts.size(), 2u);

    ScratchDir dir;
    for (const char* name :
         {"russian_1251.txt", "russian_koi8r.txt", "russian_iso88595.txt", "russian_cp866.txt"}) {
        Tamr_Buffer text;
        text.loadFile(FixturePath(name));
        Structurizer().TagWords(text, nullptr);
        std::map<std::int32_t, std::size_t> byType;
        for (const LWord& word : text.words) ++byType[word.Type];
        EXPECT_EQ(byType[Structurizer::kLetters], counts["letter_runs"]) << name;
        EXPECT_EQ(byType[Structurizer::kDigits], counts["digit_runs"]) << name;
    }
}

TEST(Structurizer, Paragraphs) {
    struct Case {
        const char* what;
        std::string text;
        Spans paragraphs;
    };
    const Case cases[] = {
        {"one word ends at its first character", "Слово", {{0, 0, 0}}},
        {"an empty line with CR LF ends at its line feed, which starts the next",
         "Раз.\r\n\r\nДва.",
         {{0, 7, 0}, {7, 11, 0}}},
        {"bare line feeds: two do not end a paragraph", "Раз.\n\nДва.", {{0, 9, 0}}},
        {"bare line feeds: three do", "Раз.\n\n\nДва.", {{0, 6, 0}, {6, 10, 0}}},
        {"a tab starts one", "Раз.\r\n\tДва", {{0, 5, 0}, {6, 7, 0}}},
        {"a dash after a terminator starts one", "Раз.\r\n-Два", {{0, 5, 0}, {6, 7, 0}}},
        {"a dash without a terminator does not", "Раз\r\n-Два", {{0, 6, 0}}},
        {"an indent of three blanks starts one", "Раз.\r\n   Два", {{0, 5, 0}, {6, 9, 0}}},
        {"a number at a line start starts one", "Раз.\r\n2 Два", {{0, 5, 0}, {6, 8, 0}}},
        // Closed by a tab with no end of its own: it ends before the tab.
        {"a heading without a terminator", "Глава\r\n\tТекст.", {{0, 6, 0}, {7, 13, 0}}},
        {"an indented paragraph without a break after a terminator",
         "Раз.\r\n\tДва\r\n\tТри",
         {{0, 5, 0}, {6, 11, 0}, {12, 13, 0}}},
    };
    Structurizer structurizer;
    for (const Case& c : cases) {
        Tamr_Buffer text;
        SetText(text, c.text);
        structurizer.ExtractParagraphs(text, nullptr);
        EXPECT_EQ(text.paragraphs, c.paragraphs) << c.what;
        for (const LWord& paragraph : text.paragraphs) EXPECT_LE(paragraph.First, paragraph.Last);
        EXPECT_FALSE(text.words.empty());
    }
}

TEST(Structurizer, Sentences) {
    struct Case {
        const char* what;
        std::string text;
        Spans sentences;
    };
    const Case cases[] = {
        {"a boundary after a full stop and a blank", "Мир. дом", {{0, 3, 0}, {4, 7, 0}}},
        {"none before a lower-case word", "Мир.дом", {{0, 6, 0}}},
        {"one before a Cyrillic capital", "Мир.Дом", {{0, 3, 0}, {4, 6, 0}}},
        {"none before a Latin capital", "Мир!Home", {{0, 7, 0}}},
        {"question mark", "Да? Нет", {{0, 2, 0}, {3, 6, 0}}},
        {"colons and semicolons end none", "Раз; два: три", {{0, 12, 0}}},
        {"a final terminator ends nothing but its sentence is kept", "Да?", {{0, 2, 0}}},
        {"blanks and line breaks after the last boundary are no sentence",
         "Мир. \r\n",
         {{0, 3, 0}}},
    };
    Structurizer structurizer;
    for (const Case& c : cases) {
        Tamr_Buffer text;
        SetText(text, c.text);
        structurizer.ExtractSentences(text, nullptr);
        EXPECT_EQ(text.sentences, c.sentences) << c.what;
    }
}

TEST(Structurizer, TextsWithoutWordsHaveNoParagraphsOrSentences) {
    Structurizer structurizer;
    Tamr_Buffer text;
    SetText(text, "");
    EXPECT_EQ(FailureOf([&] { structurizer.ExtractParagraphs(text, nullptr); }),
              "no words - unable to determine paragraphs");
    EXPECT_EQ(FailureOf([&] { structurizer.ExtractSentences(text, nullptr); }),
              "no words - unable to determine sentences");
}

TEST(Structurizer, ProgressShowsTheSpanStageCountedInCharacters) {
    Structurizer structurizer;
    Tamr_Buffer text;
    SetText(text, "Раз. Два.");
    structurizer.ExtractParagraphs(text, nullptr);
    EXPECT_EQ(AsUtf8(structurizer.progress.StageNames),
              AsUtf8(std::vector<std::string>{"выделение абзацев", "выделение слов"}));
    EXPECT_EQ(AsUtf8(structurizer.progress.StageUnits), AsUtf8(std::vector<std::string>{"символ"}));
    EXPECT_TRUE(structurizer.progress.Done);
}

}  // namespace
