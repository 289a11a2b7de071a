#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "sound/sound_device.h"

// The file devices that TAMR_AUDIO chooses, for tests and headless runs.
struct FileAudio {
    std::string in;        // the WAV that capture reads, UTF-8 as in the environment
    std::string out;       // the WAV that playback writes
    bool realtime = true;  // pace=realtime: as a device would; pace=instant: at once
};

// The settings in TAMR_AUDIO's text "file:in=...,out=...,pace=...", or none
// when the text is not of that form.
std::optional<FileAudio> ParseFileAudio(const std::string& text);

// Capture from `in`: fills each queued buffer from the WAV's PCM, a buffer
// whenever its time has passed (realtime) or at once, until the PCM ends.
// Null when `in` is no 16-bit mono PCM WAV at `samplesPerSec`.
std::unique_ptr<SoundDevice> OpenFileInput(const FileAudio& audio, std::uint32_t samplesPerSec,
                                           BufferDone done);
// Playback into `out`: the device starts a file of its own there, with
// nothing in it, and appends what it plays, mending the header each time:
// at real-time pace every 200 ms of sound as its time passes, at instant
// pace every buffer, and on Stop and Reset what has played of the front
// one (the whole of every queued buffer at instant pace). The room for a
// buffer is taken when it is queued: Queue throws FileFailure when there is
// none, or when a write has failed since the last buffer came. The file goes
// to the disk when the device closes. Null when there is no `out`; throws
// FileFailure when the file cannot be started.
std::unique_ptr<SoundDevice> OpenFileOutput(const FileAudio& audio, std::uint32_t samplesPerSec,
                                            BufferDone done);

// The default devices through PortAudio; null when there is none.
std::unique_ptr<SoundDevice> OpenPortAudioInput(std::uint32_t samplesPerSec, BufferDone done);
std::unique_ptr<SoundDevice> OpenPortAudioOutput(std::uint32_t samplesPerSec, BufferDone done);
