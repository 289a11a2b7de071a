#pragma once

#include <cstdint>

// The format of a sound device's PCM stream, field for field the wave format
// record the devices are opened with.
struct WaveFormat {
    std::uint16_t formatTag = 0;  // 1: PCM
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint32_t avgBytesPerSec = 0;  // samplesPerSec * blockAlign
    std::uint16_t blockAlign = 0;      // bytes of one sample of all channels
    std::uint16_t bitsPerSample = 0;
    std::uint16_t extraSize = 0;  // bytes of format data beyond these fields
};

// Both sound devices of the console capture and play 16-bit mono PCM at
// 22050 samples per second.
inline constexpr WaveFormat kConsoleSoundFormat{1, 1, 22050, 44100, 2, 16, 0};
