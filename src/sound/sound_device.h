#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// A block of 16-bit mono PCM that a sound device fills or plays, with the
// number of bytes recorded into it. The owner allocates it and keeps it
// until the device has handed it back.
struct SoundBuffer {
    std::unique_ptr<std::uint8_t[]> data;
    std::uint32_t length = 0;    // bytes of data
    std::uint32_t recorded = 0;  // bytes the input device has filled, the output device played
};

// Called by a device, on a thread of its own, for each buffer it hands back:
// filled (or cut short by Stop or Reset) for input, played for output.
using BufferDone = std::function<void(SoundBuffer*)>;

// The default input or output device, 16-bit mono PCM at a given rate.
// Buffers are taken in the order queued. Destroying the device closes it;
// the buffers still queued are then forgotten, not handed back.
class SoundDevice {
  public:
    virtual ~SoundDevice() = default;
    // Input: a buffer to fill. Output: a buffer to play. Throws Failure,
    // and keeps nothing, when the device cannot take it (the file device:
    // no room in its file).
    virtual void Queue(SoundBuffer* buffer) = 0;
    // Input: records into the queued buffers. An output device plays as soon
    // as it is open; Start resumes it after Stop.
    virtual void Start() = 0;
    // Input: stops recording and hands back the buffer being filled with the
    // bytes recorded so far; the other buffers stay queued. Output: pauses.
    // Every notice of the call is delivered before it returns.
    virtual void Stop() = 0;
    // Stops and hands back every queued buffer; returns after the last.
    // Output: what has played by then has sounded (the file device has
    // written it), the rest of the buffers never sounds.
    virtual void Reset() = 0;
};

// The default devices. TAMR_AUDIO chooses the file devices (see README):
//     TAMR_AUDIO=file:in=<wav>,out=<wav>,pace=realtime|instant
// capture reads a 22050 Hz 16-bit mono WAV; playback writes what it plays to
// a WAV whose header is right after every buffer and after Stop and Reset. Without TAMR_AUDIO the
// system's default devices are used through PortAudio. Both return null
// when there is no such device; the output throws FileFailure when its file
// cannot be started.
std::unique_ptr<SoundDevice> OpenSoundInput(std::uint32_t samplesPerSec, BufferDone done);
std::unique_ptr<SoundDevice> OpenSoundOutput(std::uint32_t samplesPerSec, BufferDone done);
