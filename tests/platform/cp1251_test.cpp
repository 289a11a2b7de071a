#include "platform/cp1251.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string UpperHalfWithout98() {
    std::string bytes;
    for (int b = 0x80; b <= 0xFF; ++b) {
        if (b != 0x98) bytes += static_cast<char>(b);
    }
    return bytes;
}

// Made once with: bytes 0x80..0xFF without 0x98 | iconv -f CP1251 -t UTF-8
TEST(Cp1251, UpperHalfMatchesIconv) {
    const std::string expected = ReadFile(std::string(TAMR_TEST_DATA) + "/platform/cp1251_upper_half.utf8");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Cp1251ToUtf8(UpperHalfWithout98()), expected);
    EXPECT_EQ(Utf8ToCp1251(expected), UpperHalfWithout98());
}

// Byte 0x98 is no character of the code page: it shows as the replacement
// character, not as the C1 control U+0098, and converts back.
TEST(Cp1251, TheUnassignedByteShowsAsTheReplacementCharacter) {
    EXPECT_EQ(Cp1251ToUnicode(0x98), U'\xFFFD');
    EXPECT_EQ(Cp1251ToUtf8("a\x98z"), "a\xEF\xBF\xBDz");
    EXPECT_EQ(Utf8ToCp1251("\xEF\xBF\xBD"), "\x98");
}

TEST(Cp1251, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 0; b <= 0xFF; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
}

TEST(Cp1251, RussianLiteralsAreCompiledToTheCodePage) {
    EXPECT_EQ(std::string("Ая"), std::string("\xC0\xFF"));
    EXPECT_EQ(Cp1251ToUtf8("Привет, мир!"),
              "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, "
              "\xD0\xBC\xD0\xB8\xD1\x80!");
}

TEST(Cp1251, WhatTheCodePageLacksBecomesAQuestionMark) {
    struct Case {
        const char* utf8;
        const char* cp1251;
    };
    const Case cases[] = {
        {"\xE4\xB8\xAD", "?"},                 // a CJK character
        {"a\xF0\x9F\x98\x80z", "a?z"},         // a four-byte sequence
        {"\xFF", "?"},                         // not UTF-8 at all
        {"\xD0", "?"},                         // cut short at the end
        {"\xE0\x80\x80", "???"},               // an overlong NUL
        {"\xF8\x88\x80\x80\x80", "?????"},     // no such lead byte
        {"\xED\xA0\x80", "???"},               // a surrogate
        {"\xC3\xA9x", "?x"},                   // e with acute: not in the code page
        {"\xD0\x81\xE2\x84\x96", "\xA8\xB9"},  // YO and the numero sign
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251) << c.utf8;
}

// What stops a typed line from converting exactly: the first such piece.
TEST(Cp1251, FirstUnconvertibleNamesTheFirstPieceThatWouldChange) {
    struct Case {
        const char* utf8;
        std::size_t offset;
        std::size_t length;
        char32_t codePoint;
        bool malformed;
    };
    const Case cases[] = {
        {"ab \xE4\xB8\xAD \xFF", 3, 3, 0x4E2D, false},  // a CJK character, before a bad byte
        {"\xD0\x81\xC3\xA9", 2, 2, 0x00E9, false},      // YO converts, e with acute does not
        {"x\xF0\x9F\x98\x80", 1, 4, 0x1F600, false},    // a four-byte sequence
        {"\xCC\x81", 0, 2, 0x0301, false},              // a combining accent
        {"\xD1\x8F\xFF", 2, 1, 0, true},                // not UTF-8 at all
        {"ok\xD0", 2, 1, 0, true},                      // cut short at the end
        {"\xC0\xAF", 0, 1, 0, true},                    // an overlong slash
        {"\xED\xA0\x80", 0, 1, 0, true},                // a surrogate
    };
    for (const Case& c : cases) {
        const std::optional<Utf8Obstacle> obstacle = FirstUnconvertible(c.utf8);
        ASSERT_TRUE(obstacle.has_value()) << c.utf8;
        EXPECT_EQ(obstacle->offset, c.offset) << c.utf8;
        EXPECT_EQ(obstacle->length, c.length) << c.utf8;
        EXPECT_EQ(obstacle->codePoint, c.codePoint) << c.utf8;
        EXPECT_EQ(obstacle->malformed, c.malformed) << c.utf8;
    }
    // Every character of the code page converts, the unassigned byte 0x98
    // included, as it does in the other direction.
    std::string all;
    for (int b = 0; b <= 0xFF; ++b) all += static_cast<char>(b);
    EXPECT_FALSE(FirstUnconvertible(Cp1251ToUtf8(all)).has_value());
    EXPECT_FALSE(FirstUnconvertible("").has_value());
}

}  // namespace
