#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/text.h"
#include "texts/bl_associator.h"
#include "texts/ml_associative.h"
#include "texts/structurizer.h"
#include "texts/tamr_buffer.h"
#include "texts/tamr_names_detector.h"
#include "texts/tamr_transport_detector.h"
#include "texts/text_files.h"
#include "texts/word_dict.h"
#include "texts/word_set.h"

namespace {

// A text of the bytes, split into words and paragraphs (empty lines).
void Structured(Tamr_Buffer& text, const std::string& bytes) {
    SetText(text, bytes);
    Structurizer structurizer;
    structurizer.ExtractParagraphs(text, nullptr);
}

// Paragraphs without a single function word on either side: every quotient
// has nothing to divide by, yet the distances are numbers and the
// paragraphs pair in order.
TEST(BLAssociator, TextsWithoutFunctionWordsStillPairInOrder) {
    Tamr_Buffer english, russian;
    Structured(english, "Cats sleep.\r\n\r\nDogs bark loudly.\r\n\r\nBirds sing.\r\n");
    Structured(russian, "Кошки спят.\r\n\r\nСобаки громко лают.\r\n\r\nПтицы поют.\r\n");
    ASSERT_EQ(english.paragraphs.size(), 3u);
    ASSERT_EQ(russian.paragraphs.size(), 3u);
    BLAssociator associator;
    EXPECT_EQ(associator.ParagraphDifference(english, russian, 0, 0, 0, 0), 0.0L);
    std::vector<std::string> lines;
    associator.CheckParagraphs(english, russian, lines, nullptr);
    EXPECT_TRUE(lines.empty());
    MLAssociativeDict dict;
    IntTable eng, rus;
    associator.Associate(english, russian, dict, eng, rus, nullptr);
    EXPECT_EQ(eng, (IntTable{{0}, {1}, {2}}));
    EXPECT_EQ(rus, (IntTable{{0}, {1}, {2}}));
}

// 13 against 7 function words: 6/20 in extended precision lies above the
// double 0.3; 3 against 1 is 0.5.
TEST(BLAssociator, TheCheckComparesInExtendedPrecision) {
    std::string englishBytes, russianBytes;
    for (int i = 0; i < 13; ++i) englishBytes += "the ";
    for (int i = 0; i < 7; ++i) russianBytes += "не ";
    Tamr_Buffer english, russian;
    Structured(english, englishBytes + "end.\r\n\r\nthe a of x.\r\n");
    Structured(russian, russianBytes + "конец.\r\n\r\nне y.\r\n");
    BLAssociator associator;
    std::vector<std::string> lines;
    associator.CheckParagraphs(english, russian, lines, nullptr);
    EXPECT_EQ(AsUtf8(lines), AsUtf8(std::vector<std::string>{
                                 "существенно различаются абзацы под номером 0",
                                 "существенно различаются абзацы под номером 1"}));
    EXPECT_EQ(associator.ParagraphDifference(english, russian, 1, 1, 1, 1), 0.5L);
}

// The word test of people: equal words, or an initial that begins the other.
TEST(NamesDetector, AWordAgreesWithTheSameNameOrItsInitial) {
    const struct {
        const char* stored;
        const char* word;
        bool same;
    } cases[] = {{"Иван", "Иван", true}, {"И", "Иван", true},  {"Иван", "И", true},
                 {"И", "И", true},       {"П", "Иван", false}, {"Иван", "Ивана", false},
                 {"Иван", "иван", false}};
    for (const auto& c : cases)
        EXPECT_EQ(Tamr_names_detector::SameName(c.stored, c.word), c.same)
            << AsUtf8(std::string(c.stored)) << " " << AsUtf8(std::string(c.word));
}

// Number spans, and a kind of two words recognised across one blank at its
// first span; a number may start at the first span of the text.
TEST(TransportDetector, NumbersAtTheStartAndKindsOfTwoWords) {
    const struct {
        const char* text;
        bool number;
    } tokens[] = {{"123", true}, {"АВ", true}, {"AB", true}, {"Ав", false}, {"-", false},
                  {"", false},   {"1а", false}};
    for (const auto& t : tokens)
        EXPECT_EQ(Tamr_transport_detector::IsNumberToken(t.text), t.number) << t.text;

    Tamr_Buffer text;
    SetText(text, "А123ВС, грузовой автомобиль.");
    Structurizer().TagWords(text, nullptr);
    WordDict kinds, makes;
    kinds.words = {"грузовой автомобиль", "автомобиль"};
    WordSet marks;
    Tamr_transport_detector().DetectTransportIds(text, marks, kinds, makes);
    EXPECT_EQ(marks.entries.at("А123ВС"), (wordInfo{kVehicleNumberWord, 0, {{0, 2}}}));
    const std::int32_t first = marks.entries.at("грузовой автомобиль").positions.front().first;
    std::string word;
    text.wordText(first, word);
    EXPECT_EQ(AsUtf8(word), AsUtf8("грузовой"));
    EXPECT_EQ(marks.entries.at("автомобиль").category, kVehicleKindWord);
}

}  // namespace
