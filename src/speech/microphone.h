#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "sound/ct_thread.h"
#include "sound/sound_device.h"
#include "speech/wave_format.h"

// Records 16-bit mono PCM at 22050 samples per second from the default input
// device into a list of chunks, one per filled buffer, while the console goes
// on: eight buffers of 200 ms stay queued at the device, and the worker
// thread copies each filled one and hands it back.
//
// Use: Open (again for every word is fine: an open microphone keeps its
// device and buffers), Start, Stop, Collect, Clear; Close when done.
//
// The device is chosen by the environment variable TAMR_AUDIO (see README):
//     TAMR_AUDIO=file:in=/path/in.wav,out=/path/out.wav,pace=realtime|instant
// records from a 22050 Hz 16-bit mono WAV, a buffer every 200 ms or at once;
// unset, the system's default input device through PortAudio.
class Microphone {
  public:
    // Throws "невозможно создать нить" when the worker cannot be started.
    Microphone();
    // Hands every buffer back and ends the worker once it has released them.
    ~Microphone();
    Microphone(const Microphone&) = delete;
    Microphone& operator=(const Microphone&) = delete;

    // Opens the default input device and queues the buffers; on an open
    // microphone, does nothing. Throws "не получается открыть устройство
    // ввода звука по умолчанию" when there is no device.
    void Open();
    // Opens when closed, then records.
    void Start();
    // Stops recording; returns once the buffer being filled has been added
    // with the bytes recorded into it.
    void Stop();
    // The chunks joined in capture order; the chunks are emptied.
    std::vector<std::uint8_t> Collect();
    void Clear();
    // Clears, hands back the buffers and closes the device.
    void Close();

    // The worker's handler of kWimData: a buffer has come back.
    static void OnWimData(void* owner, ThreadMessage& message);

    // Buffers handed to the device and not yet released.
    std::atomic<std::int32_t> queued{0};
    bool opened = false;  // the device is open and its buffers are queued
    // Buffers that come back are released instead of collected. Up until the
    // first start: nothing is being recorded.
    std::atomic<bool> stopping{true};
    std::int32_t bufferBytes = 0;  // length of one buffer, computed when the device opens
    WaveFormat format = kConsoleSoundFormat;
    std::int32_t bufferMs = 200;  // duration of one buffer
    std::int32_t bufferCount = 8;
    // When set, every buffer that comes back while recording is handed to it
    // on the worker instead of being collected, with the bytes recorded into
    // it (the buffer cut short by Stop: only those), in the order the device
    // hands them back; the buffer then goes back to the device. It must not
    // throw. Set it before the first Open.
    std::function<void(const std::uint8_t* bytes, std::size_t count)> onBuffer;

  private:
    void ReleaseBuffer(SoundBuffer* buffer);
    // Returns once the worker has handled every message posted before.
    void WaitForWorker();
    // Hands every buffer back and closes the device.
    void CloseDevice();

    CTThread<Microphone> worker{this};
    std::unique_ptr<SoundDevice> device;
    std::vector<std::unique_ptr<SoundBuffer>> buffers;  // owned while queued

    // Shared with the worker: the chunks, the released count, the worker's
    // turn marker. One copy of each filled buffer, in the order they came
    // back; a chunk's length is its size.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::vector<std::uint8_t>> chunks;
    std::uint64_t syncsPosted = 0;
    std::uint64_t syncsHandled = 0;
};
