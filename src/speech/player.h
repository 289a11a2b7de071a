#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "speech/wave_format.h"

// Plays a vector of samples through the default output device in one buffer,
// without holding up the console.
class Player {
  public:
    bool opened = false;  // a device has been opened
    // Buffers that come back are released instead of refilled. Raised and
    // lowered by the console thread, read by the worker. Up until the first
    // play: nothing is sounding.
    std::atomic<bool> paused{true};
    // Buffers handed to the device and not yet released.
    std::atomic<std::int32_t> queued{0};
    WaveFormat format = kConsoleSoundFormat;
    std::unique_ptr<std::int16_t[]> data;  // the signal being played, or none
    std::int32_t dataBytes = 0;            // length of data, 2 per sample
    std::int32_t position = 0;             // bytes of data handed to the device so far
};
