#pragma once

#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <string>
#include <system_error>

#include "speech/speech_file.h"
#include "speech/speech_file_loader.h"

// Recordings written into a fresh directory, removed with it: `files` WAV
// files of `seconds` seconds at `rate` Hz, 16 bits, named rec100.wav on.
// Each holds `bursts` tone bursts 0.6 s long, one a second from `firstBurst`
// seconds on, whose frequency differs from file to file, in noise at 0.01 of
// full scale.
class ToneRecordings {
  public:
    ToneRecordings(const char* name, int files, int rate, int seconds, double firstBurst,
                   int bursts) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(name) + "_XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) return;
        directory_ = pattern;
        std::uint32_t noise = 12345;
        for (int f = 0; f < files; ++f) {
            SpeechFile file;
            file.tag.bitsPerSample = 16;
            file.tag.sampleRate = rate;
            const double frequency = 300.0 + 7.0 * f;
            file.samples.resize(static_cast<std::size_t>(rate) * seconds);
            for (std::size_t i = 0; i < file.samples.size(); ++i) {
                noise = noise * 1664525u + 1013904223u;
                double value = (static_cast<double>(noise >> 16) / 65536.0 - 0.5) * 655.0;
                const double t = static_cast<double>(i) / rate;
                const double phase = t - firstBurst - std::floor(t - firstBurst);
                if (t >= firstBurst && t < firstBurst + bursts && phase < 0.6)
                    value += 16384.0 * std::sin(2.0 * std::numbers::pi * frequency * t);
                file.samples[i] = static_cast<float>(std::lround(value));
            }
            SpeechFileLoader().SaveWav(directory_ + "/rec" + std::to_string(100 + f) + ".wav",
                                       file);
        }
    }
    ~ToneRecordings() {
        std::error_code ignored;
        if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
    }
    ToneRecordings(const ToneRecordings&) = delete;
    ToneRecordings& operator=(const ToneRecordings&) = delete;

    const std::string& Directory() const { return directory_; }

  private:
    std::string directory_;
};
