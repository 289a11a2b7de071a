#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "speech/wave_format.h"

// Records from the default input device into a list of chunks, one per
// filled buffer, while the console goes on.
class Microphone {
  public:
    // Buffers handed to the device and not yet released. The worker releases
    // them while the console thread waits for the count to reach 0.
    std::atomic<std::int32_t> queued{0};
    bool opened = false;  // the device is open and its buffers are queued
    // Buffers that come back are released instead of collected. Up until the
    // first start: nothing is being recorded.
    std::atomic<bool> stopping{true};
    std::int32_t bufferBytes = 0;  // length of one buffer, computed when the device opens
    WaveFormat format = kConsoleSoundFormat;
    std::int32_t bufferMs = 200;  // duration of one buffer
    std::int32_t bufferCount = 8;
    // One copy of each filled buffer in the order they came back, with the
    // length of each, index for index.
    std::vector<std::unique_ptr<std::uint8_t[]>> chunks;
    std::vector<std::int32_t> chunkLengths;
};
