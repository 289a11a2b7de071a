#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "console/failure.h"
#include "support/failure_of.h"
#include "support/text.h"
#include "texts/tamr_code_pager.h"
#include "texts/text_files.h"

namespace {

// The fixtures are one text in the four code pages, each made with iconv
// (tests/data/texts/README.md), in code order.
const std::pair<std::int32_t, const char*> kFixtures[] = {
    {kWindows1251, "russian_1251.txt"},
    {kKoi8R, "russian_koi8r.txt"},
    {kIso88595, "russian_iso88595.txt"},
    {kGostAlternative, "russian_cp866.txt"},
};

std::string Repeated(const std::string& bytes, std::size_t atLeast) {
    std::string text;
    while (text.size() < atLeast) text += bytes;
    return text;
}

TEST(CodePager, LettersOfEveryCodePageAreDistinctAndTheWindowsRowIsTheProgramsOwnTable) {
    const Tamr_CodePager pager;
    for (int row = 0; row < Tamr_CodePager::kLetterPages; ++row)
        for (int letter = 0; letter < Tamr_CodePager::kLetterCount; ++letter)
            EXPECT_EQ(pager.codeToLetter[row][pager.letters[row][letter]], letter)
                << "row " << row << " letter " << letter;
    std::string windows(pager.letters[0].begin(), pager.letters[0].end());
    EXPECT_EQ(AsUtf8(windows),
              AsUtf8("абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"));
}

TEST(CodePager, ConversionBetweenEveryPairEqualsIconv) {
    Tamr_CodePager pager;
    for (const auto& [from, fromFile] : kFixtures) {
        for (const auto& [to, toFile] : kFixtures) {
            SCOPED_TRACE(std::string(fromFile) + " -> " + toFile);
            Tamr_Buffer text;
            SetText(text, Fixture(fromFile));
            pager.Recode(from, to, text, nullptr);
            EXPECT_TRUE(WindowBytes(text) == Fixture(toFile));
        }
    }
}

TEST(CodePager, DetectionFindsTheCodePageOfEachFixtureAt5And100Kilobytes) {
    Tamr_CodePager pager;
    for (const auto& [code, file] : kFixtures) {
        const std::string bytes = Fixture(file);
        for (const std::string& sample : {bytes, Repeated(bytes, 100'000)}) {
            Tamr_Buffer text;
            SetText(text, sample);
            EXPECT_EQ(pager.DetectCodepage(text, nullptr), code)
                << file << " of " << sample.size() << " bytes";
        }
    }
}

// Builds a window of `size` bytes: `high` bytes of 0xE0 (a 1251 letter that
// counts for no rule), the given special bytes, printable ASCII to fill.
std::string Window(std::size_t size, std::size_t high, const std::string& special) {
    std::string bytes(high, '\xE0');
    bytes += special;
    bytes.resize(size, 'a');
    return bytes;
}

TEST(CodePager, DetectionRules) {
    struct Case {
        const char* what;
        std::string window;
        std::int32_t code;
    };
    const Case cases[] = {
        {"ASCII prose", "The quick brown fox jumps over the lazy dog.", kEnglish},
        {"A0 A1 A2 win over everything",
         Window(10'000, 6'000, "\xA0\xA1\xA2" + std::string(30, '\xB0') + std::string(30, '\xC9')),
         kGostAlternative},
        {"11 ISO bytes over T = 10", Window(10'000, 6'000, std::string(11, '\xB0')), kIso88595},
        {"10 ISO bytes fall through",
         Window(10'000, 6'000, std::string(10, '\xB0') + std::string(10, '\xC9')), kWindows1251},
        {"B8 B9 BB are not counted",
         Window(10'000, 6'000,
                std::string(20, '\xB8') + std::string(20, '\xB9') + std::string(20, '\xBB')),
         kWindows1251},
        {"11 C9 over T = 10", Window(10'000, 6'000, std::string(11, '\xC9')), kKoi8R},
        {"T = 0 below 1,000 bytes: one ISO byte", Window(900, 600, "\xB5"), kIso88595},
        {"T = 0 below 1,000 bytes: one C9", Window(900, 600, "\xC9"), kKoi8R},
        {"0x80 is not above 0x80", Window(100, 0, std::string(60, '\x80')), kEnglish},
    };
    Tamr_CodePager pager;
    for (const Case& c : cases) {
        Tamr_Buffer text;
        SetText(text, c.window);
        EXPECT_EQ(pager.DetectCodepage(text, nullptr), c.code) << c.what;
    }
}

TEST(CodePager, Failures) {
    Tamr_CodePager pager;
    Tamr_Buffer empty;
    EXPECT_EQ(FailureOf([&] { pager.DetectCodepage(empty, nullptr); }),
              "wrong buffer to determine codepage");
    SetText(empty, "");
    EXPECT_EQ(FailureOf([&] { pager.DetectCodepage(empty, nullptr); }),
              "wrong buffer to determine codepage");

    Tamr_Buffer english;
    SetText(english, "plain English text");
    const std::int32_t code = pager.DetectCodepage(english, nullptr);
    EXPECT_EQ(FailureOf([&] { pager.Recode(code, kWindows1251, english, nullptr); }),
              "wrong codepage in recode call");
    EXPECT_EQ(FailureOf([&] { pager.Recode(kWindows1251, 0, english, nullptr); }),
              "wrong codepage in recode call");
    EXPECT_EQ(WindowBytes(english), "plain English text");
}

}  // namespace
