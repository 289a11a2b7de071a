#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "speech/temp_dir.h"

// Chooses the sound devices for one test through TAMR_AUDIO and puts back
// what was there before.
class ScopedAudio {
  public:
    explicit ScopedAudio(const std::string& value) {
        if (const char* before = std::getenv("TAMR_AUDIO")) before_ = before;
        setenv("TAMR_AUDIO", value.c_str(), 1);
    }
    ~ScopedAudio() {
        if (before_)
            setenv("TAMR_AUDIO", before_->c_str(), 1);
        else
            unsetenv("TAMR_AUDIO");
    }
    ScopedAudio(const ScopedAudio&) = delete;
    ScopedAudio& operator=(const ScopedAudio&) = delete;

  private:
    std::optional<std::string> before_;
};

// Runs a shell command; true when it succeeded.
inline bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

// A WAV of white noise made by sox: 16-bit mono at `rate`, `seconds` long.
inline std::string NoiseWav(const TempDir& dir, const std::string& name, double seconds,
                            int rate = 22050) {
    const std::string path = dir / name;
    Run("sox -n -r " + std::to_string(rate) + " -b 16 -c 1 " + path + " synth " +
        std::to_string(seconds) + " whitenoise vol 0.5");
    return path;
}

// The PCM of a WAV as sox reads it: 16-bit signed samples.
inline std::vector<std::uint8_t> SoxPcm(const TempDir& dir, const std::string& wav) {
    const std::string raw = dir / "sox.raw";
    Run("sox " + wav + " -t s16 " + raw);
    return FileBytes(raw);
}

// What soxi says of a WAV: "-r" the rate, "-s" the number of samples.
inline std::string Soxi(const std::string& option, const std::string& wav) {
    std::string text;
    if (FILE* pipe = popen(("soxi " + option + " " + wav).c_str(), "r")) {
        char line[128];
        while (std::fgets(line, sizeof line, pipe)) text += line;
        pclose(pipe);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}
