#pragma once

#include <cstddef>
#include <cstdint>

// Whether a word on the frames first .. last (first <= last, its border's
// samples divided by the frame step) has any of the `count` frames of a
// feature buffer; if so, a last frame beyond them becomes the last frame
// there is. Features stop about a window short of the recording's end,
// while a word border may end on the recording's last sample.
inline bool FitWordFrames(std::int32_t first, std::int32_t& last, std::size_t count) {
    if (first < 0 || static_cast<std::size_t>(first) >= count) return false;
    if (static_cast<std::size_t>(last) >= count) last = static_cast<std::int32_t>(count - 1);
    return true;
}
