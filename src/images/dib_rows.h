#pragma once

#include <cstdint>

// The palette indices of one stored row of 1, 4 or 8 bits per pixel, left
// to right: `put(index)` for each of the row's `width` pixels. The leftmost
// pixel of a byte stands in its highest bits; the padding bits after the
// last pixel are skipped.
template <class Put>
void ForEachPaletteIndex(const std::uint8_t* row, std::int32_t width, std::int32_t bits, Put put) {
    for (std::int32_t x = 0; x < width; ++x) {
        const std::uint8_t byte = row[(static_cast<std::int64_t>(x) * bits) / 8];
        if (bits == 1)
            put((byte >> (7 - x % 8)) & 1u);
        else if (bits == 4)
            put(x % 2 == 0 ? byte >> 4 : byte & 15u);
        else
            put(byte);
    }
}

// What a pixel whose index lies beyond the palette is refused with.
inline constexpr const char* kIndexBeyondPalette = "индекс цвета пиксела за пределами палитры";
