#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "sound/sound_files.h"
#include "speech/microphone.h"
#include "speech/player.h"

namespace {

using namespace std::chrono_literals;

// Points ALSA at a configuration of the test's own, by HOME, and puts HOME
// back afterwards.
class ScopedHome {
  public:
    explicit ScopedHome(const std::string& home) {
        if (const char* before = std::getenv("HOME")) before_ = before;
        setenv("HOME", home.c_str(), 1);
    }
    ~ScopedHome() { setenv("HOME", before_.c_str(), 1); }

  private:
    std::string before_;
};

std::vector<std::int16_t> RawSamples(const std::string& path) {
    const std::vector<std::uint8_t> bytes = FileBytes(path);
    std::vector<std::int16_t> samples(bytes.size() / 2);
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), 2 * samples.size());
    return samples;
}

// The real output path: the player through PortAudio to ALSA's default
// device, here ALSA's file plugin in front of its null device, which keeps
// what is played in a raw file.
TEST(PortAudioTest, PlayedSamplesReachTheDefaultAlsaDevice) {
    if (!std::filesystem::exists("/usr/share/alsa/alsa.conf"))
        GTEST_SKIP() << "no ALSA configuration on this machine";
    TempDir dir;
    const std::string raw = dir / "played.raw";
    std::ofstream(dir / ".asoundrc") << "pcm.!default {\n  type file\n  slave.pcm \"null\"\n"
                                     << "  file \"" << raw << "\"\n  format \"raw\"\n}\n";
    ScopedHome home(dir.Path());
    unsetenv("TAMR_AUDIO");
    std::vector<float> signal;
    for (int i = 0; i < 2205; ++i) signal.push_back(static_cast<float>(1 + i % 100 * 37));
    {
        Player player;
        try {
            player.Play(signal, 22050);
        } catch (const Failure&) {
            GTEST_SKIP() << "PortAudio finds no ALSA output device";
        }
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < end && player.queued > 0)
            std::this_thread::sleep_for(10ms);
    }
    // The device played silence before and after the signal.
    const std::vector<std::int16_t> played = RawSamples(raw);
    const std::vector<std::int16_t> expected(signal.begin(), signal.end());
    EXPECT_NE(std::search(played.begin(), played.end(), expected.begin(), expected.end()),
              played.end())
        << played.size() << " samples reached " << raw;
}

// The capture path: ALSA's file plugin reads what the default device
// records from a raw file.
TEST(PortAudioTest, TheMicrophoneRecordsFromTheDefaultAlsaDevice) {
    if (!std::filesystem::exists("/usr/share/alsa/alsa.conf"))
        GTEST_SKIP() << "no ALSA configuration on this machine";
    TempDir dir;
    const std::string wav = NoiseWav(dir, "in.wav", 2.0);
    const std::vector<std::uint8_t> pcm = SoxPcm(dir, wav);
    WriteBytes(dir / "in.raw", pcm);
    std::ofstream(dir / ".asoundrc") << "pcm.!default {\n  type file\n  slave.pcm \"null\"\n"
                                     << "  file \"/dev/null\"\n  infile \"" << dir / "in.raw"
                                     << "\"\n  format \"raw\"\n}\n";
    ScopedHome home(dir.Path());
    unsetenv("TAMR_AUDIO");
    Microphone microphone;
    try {
        microphone.Start();
    } catch (const Failure&) {
        GTEST_SKIP() << "PortAudio finds no ALSA input device";
    }
    std::this_thread::sleep_for(100ms);
    microphone.Stop();
    const std::vector<std::uint8_t> captured = microphone.Collect();
    // ALSA's null device keeps no time: the file comes as fast as it is
    // read, and silence after it.
    const std::size_t compared = std::min(captured.size(), pcm.size());
    ASSERT_GT(compared, 0u);
    EXPECT_EQ(std::vector<std::uint8_t>(captured.begin(), captured.begin() + compared),
              std::vector<std::uint8_t>(pcm.begin(), pcm.begin() + compared));
    microphone.Close();
    EXPECT_EQ(microphone.queued, 0);
}

}  // namespace
