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
    const std::string expected = ReadFile(TAMR_TEST_DATA "/platform/cp1251_upper_half.utf8");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Cp1251ToUtf8(UpperHalfWithout98()), expected);
    EXPECT_EQ(Utf8ToCp1251(expected), UpperHalfWithout98());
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

}  // namespace
