#include "platform/cp1251.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// Code points of bytes 0x80 to 0xBF; bytes 0xC0 to 0xFF are U+0410 to U+044F.
// The unassigned byte 0x98 shows as the replacement character U+FFFD.
constexpr std::array<char16_t, 64> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

constexpr char32_t CodePointOf(unsigned char byte) {
    if (byte < 0x80) return byte;
    if (byte >= 0xC0) return 0x0410 + (byte - 0xC0);
    return kUpperHalf[byte - 0x80];
}

// The UTF-8 bytes of a code page 1251 byte, with their count in the last
// place.
using Utf8Bytes = std::array<char, 4>;

constexpr Utf8Bytes EncodeUtf8(char32_t cp) {
    if (cp < 0x80) return {static_cast<char>(cp), 0, 0, 1};
    if (cp < 0x800)
        return {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F)), 0, 2};
    return {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
            static_cast<char>(0x80 | (cp & 0x3F)), 3};
}

constexpr std::array<Utf8Bytes, 256> kUtf8OfByte = [] {
    std::array<Utf8Bytes, 256> table{};
    for (std::size_t byte = 0; byte < table.size(); ++byte)
        table[byte] = EncodeUtf8(CodePointOf(static_cast<unsigned char>(byte)));
    return table;
}();

}  // namespace

char32_t Cp1251ToUnicode(unsigned char byte) { return CodePointOf(byte); }

int UnicodeToCp1251(char32_t codePoint) {
    if (codePoint < 0x80) return static_cast<int>(codePoint);
    if (codePoint >= 0x0410 && codePoint <= 0x044F)
        return static_cast<int>(0xC0 + (codePoint - 0x0410));
    for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
        if (kUpperHalf[i] == codePoint) return static_cast<int>(0x80 + i);
    }
    return -1;
}

void AppendCp1251AsUtf8(std::string& out, std::string_view text) {
    // Every byte's sequence is copied whole, 4 bytes at a time, into room
    // for the longest text; the place moves on by its length only.
    const std::size_t start = out.size();
    out.resize(start + 3 * text.size() + 1);
    char* const first = out.data() + start;
    char* at = first;
    for (const char c : text) {
        const Utf8Bytes& bytes = kUtf8OfByte[static_cast<unsigned char>(c)];
        std::memcpy(at, bytes.data(), bytes.size());
        at += bytes[3];
    }
    out.resize(start + static_cast<std::size_t>(at - first));
}

std::string Cp1251ToUtf8(std::string_view text) {
    std::string out;
    AppendCp1251AsUtf8(out, text);
    return out;
}

namespace {

// The code point of the UTF-8 sequence at `at`, and its length; a length of
// 0 when the bytes there are no well-formed sequence.
std::pair<char32_t, std::size_t> DecodeUtf8(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return {lead, 1};
    const std::size_t length = lead >= 0xC2 && lead < 0xE0   ? 2
                               : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xF0 && lead < 0xF5 ? 4
                                                             : 0;
    if (length == 0 || at + length > text.size()) return {0, 0};
    char32_t cp = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto cont = static_cast<unsigned char>(text[at + k]);
        if ((cont & 0xC0) != 0x80) return {0, 0};
        cp = (cp << 6) | (cont & 0x3F);
    }
    constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool overlong = cp < kShortest[length];
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    if (overlong || surrogate || cp > 0x10FFFF) return {0, 0};
    return {cp, length};
}

}  // namespace

void ConvertUtf8ToCp1251(std::string& text) {
    // ASCII stays as it is. From the first other byte on, each character's
    // bytes are replaced by one byte, written over the text before the place
    // being read.
    const auto ascii = std::find_if(text.begin(), text.end(),
                                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    std::size_t written = static_cast<std::size_t>(ascii - text.begin());
    for (std::size_t i = written; i < text.size();) {
        const auto [cp, length] = DecodeUtf8(text, i);
        if (length == 0) {
            text[written++] = '?';
            ++i;
            continue;
        }
        const int byte = UnicodeToCp1251(cp);
        text[written++] = byte < 0 ? '?' : static_cast<char>(byte);
        i += length;
    }
    text.resize(written);
}

std::string Utf8ToCp1251(std::string_view text) {
    std::string out(text);
    ConvertUtf8ToCp1251(out);
    return out;
}

std::optional<Utf8Obstacle> FirstUnconvertible(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto [cp, length] = DecodeUtf8(text, i);
        if (length == 0) return Utf8Obstacle{i, 1, 0, true};
        if (UnicodeToCp1251(cp) < 0) return Utf8Obstacle{i, length, cp, false};
        i += length;
    }
    return std::nullopt;
}

bool LooksLikeUtf8Cyrillic(std::string_view text) {
    const std::size_t size = std::min<std::size_t>(text.size(), 1 << 16);
    bool cyrillic = false;
    for (std::size_t i = 0; i < size;) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x06 ? 2
                                   : (lead >> 4) == 0x0E ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        if (length == 0) return false;
        if (i + length > size) break;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        cyrillic = cyrillic || (length == 2 && (lead == 0xD0 || lead == 0xD1));
        i += length;
    }
    return cyrillic;
}
