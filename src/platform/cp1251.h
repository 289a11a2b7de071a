#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Code page 1251 is the programs' own text encoding. These are the edges where
// it meets Unicode: the terminal (UTF-8), the window toolkit, file names.

// The Unicode code point of a code page 1251 byte. Byte 0x98 is no character
// of the code page: it is shown as U+FFFD, the replacement character that
// stands for such a byte (as a C1 control, U+0098 would reach a terminal as a
// control code), and U+FFFD converts back to 0x98, so every byte survives a
// round trip.
char32_t Cp1251ToUnicode(unsigned char byte);

// The code page 1251 byte of a code point, or -1 when the code page lacks it.
int UnicodeToCp1251(char32_t codePoint);

std::string Cp1251ToUtf8(std::string_view text);
// The same, appended to `out`: a caller converting many lines reuses one buffer.
void AppendCp1251AsUtf8(std::string& out, std::string_view text);

// Characters the code page lacks, and malformed UTF-8 sequences, become '?'.
std::string Utf8ToCp1251(std::string_view text);
// The same in place: a line read is converted without a copy.
void ConvertUtf8ToCp1251(std::string& text);

// The first piece of a UTF-8 text that would not convert exactly: a
// character the code page lacks (its code point and bytes), or a byte that
// begins no well-formed sequence (`malformed`, `length` 1).
struct Utf8Obstacle {
    std::size_t offset = 0;
    std::size_t length = 0;
    char32_t codePoint = 0;
    bool malformed = false;
};
std::optional<Utf8Obstacle> FirstUnconvertible(std::string_view text);

// Whether a text reads as UTF-8 with Cyrillic letters, which every code page
// the programs read would show garbled. A text in one of those code pages is
// practically never well-formed UTF-8. Only the first 64 KiB are examined;
// a character cut by that limit or by the end does not count against it.
bool LooksLikeUtf8Cyrillic(std::string_view text);

// The advice printed with the warning about such a text.
inline constexpr char kRecodeUtf8Advice[] =
    "перекодируйте его, например: iconv -f UTF-8 -t CP1251 старый.txt > новый.txt";
