// The choice between the file devices and PortAudio.

#include "sound/sound_device.h"

#include <cstdlib>

#include "sound/file_devices.h"

namespace {

// TAMR_AUDIO's settings; none when it is unset. A value of another form
// gives no device at all rather than a real one the user did not ask for.
std::optional<FileAudio> FromEnvironment(bool& set) {
    const char* text = std::getenv("TAMR_AUDIO");
    set = text != nullptr;
    if (!set) return std::nullopt;
    return ParseFileAudio(text);
}

}  // namespace

std::unique_ptr<SoundDevice> OpenSoundInput(std::uint32_t samplesPerSec, BufferDone done) {
    bool set = false;
    const std::optional<FileAudio> audio = FromEnvironment(set);
    if (!set) return OpenPortAudioInput(samplesPerSec, std::move(done));
    return audio ? OpenFileInput(*audio, samplesPerSec, std::move(done)) : nullptr;
}

std::unique_ptr<SoundDevice> OpenSoundOutput(std::uint32_t samplesPerSec, BufferDone done) {
    bool set = false;
    const std::optional<FileAudio> audio = FromEnvironment(set);
    if (!set) return OpenPortAudioOutput(samplesPerSec, std::move(done));
    return audio ? OpenFileOutput(*audio, samplesPerSec, std::move(done)) : nullptr;
}
