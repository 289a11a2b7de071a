#pragma once

#include <string>
#include <string_view>

// Code page 1251 is the programs' own text encoding. These are the edges where
// it meets Unicode: the terminal (UTF-8), the window toolkit, file names.

// The Unicode code point of a code page 1251 byte. Byte 0x98, unassigned in
// the code page, maps to U+0098 so that every byte survives a round trip.
char32_t Cp1251ToUnicode(unsigned char byte);

// The code page 1251 byte of a code point, or -1 when the code page lacks it.
int UnicodeToCp1251(char32_t codePoint);

std::string Cp1251ToUtf8(std::string_view text);

// Characters the code page lacks, and malformed UTF-8 sequences, become '?'.
std::string Utf8ToCp1251(std::string_view text);
