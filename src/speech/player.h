#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "sound/ct_thread.h"
#include "sound/sound_device.h"
#include "speech/wave_format.h"

class SpeechFile;

// Plays signals through the default output device, each in one buffer of
// 16-bit mono PCM at its own sample rate, without holding up the console.
// The device is chosen as the microphone's is (TAMR_AUDIO, see README); one
// device serves every play at its rate, and a play at another rate opens a
// new one, which sounds once those opened before it have played out.
class Player {
  public:
    // Throws "невозможно создать нить" when the worker cannot be started.
    Player();
    // Stops what is sounding, drops what waits, and ends the worker.
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Plays `samples` at `samplesPerSec`: each truncated toward zero and
    // clipped to 16 bits. Returns at once; a signal given while another
    // sounds plays in full after it. Throws "не получается открыть
    // устройство вывода звука по умолчанию" when there is no device, and
    // the device's failure when it cannot take the signal (the file
    // device: "операция записи провалилась" and why).
    void Play(std::span<const float> samples, std::uint32_t samplesPerSec);

    // The worker's handler of kWomDone: the buffer has been played.
    static void OnWomDone(void* owner, ThreadMessage& message);

    bool opened = false;  // a device has been opened
    // Buffers handed to the device and not yet released.
    std::atomic<std::int32_t> queued{0};
    WaveFormat format = kConsoleSoundFormat;
    std::unique_ptr<std::int16_t[]> data;  // the signal being played, or none
    std::int32_t dataBytes = 0;            // length of data, 2 per sample
    std::int32_t position = 0;             // bytes of data handed to the device so far

  private:
    // A device and the buffers at it, in the order queued.
    struct Output {
        std::unique_ptr<SoundDevice> device;
        std::uint32_t samplesPerSec = 0;
        std::deque<std::unique_ptr<SoundBuffer>> buffers;
    };

    // Under the lock: opens a device at `samplesPerSec` behind the others,
    // stopped while one of them has buffers still to play, and closes those
    // that have played out. Throws when there is none.
    void OpenDevice(std::uint32_t samplesPerSec);

    CTThread<Player> worker{this};
    std::mutex mutex;  // guards everything below, data, dataBytes and position
    // The devices in the order opened: the first sounds, those behind it
    // wait stopped, and the last takes every signal at its rate. A device
    // that has played out closes when the next one takes over.
    std::deque<Output> outputs;
    bool closing = false;
};

// Plays `samples`, the file's own or derived from them, at the file's rate
// (22050 when it has none).
void PlayAtRateOf(Player& player, std::span<const float> samples, const SpeechFile& file);
// Plays the WAV at `path` as it is on the disk.
void PlayWavFile(Player& player, const std::string& path);
