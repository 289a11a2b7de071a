#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// BMP files built byte by byte for the cases that ImageMagick does not make.

inline void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline std::uint32_t Get32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// The headers, then `palette` (4 bytes per colour: blue, green, red, 0) and
// `rows` as given; the size field holds the whole length.
inline std::vector<std::uint8_t> Bmp(std::int32_t width, std::int32_t height, std::uint16_t bits,
                                     std::uint32_t coloursUsed,
                                     const std::vector<std::uint8_t>& palette,
                                     const std::vector<std::uint8_t>& rows) {
    std::vector<std::uint8_t> bytes(54 + palette.size() + rows.size(), 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(bytes, 10, static_cast<std::uint32_t>(54 + palette.size()));
    Put32(bytes, 14, 40);
    Put32(bytes, 18, static_cast<std::uint32_t>(width));
    Put32(bytes, 22, static_cast<std::uint32_t>(height));
    bytes[26] = 1;
    bytes[28] = static_cast<std::uint8_t>(bits);
    bytes[29] = static_cast<std::uint8_t>(bits >> 8);
    Put32(bytes, 46, coloursUsed);
    const auto rowsAt = std::copy(palette.begin(), palette.end(), bytes.begin() + 54);
    std::copy(rows.begin(), rows.end(), rowsAt);
    Put32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    return bytes;
}

// The same bytes with `count` bytes appended and the size field kept true.
inline std::vector<std::uint8_t> Grown(std::vector<std::uint8_t> bytes, std::size_t count) {
    bytes.resize(bytes.size() + count, 0);
    Put32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    return bytes;
}
