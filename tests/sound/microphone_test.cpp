#include "speech/microphone.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "sound/sound_files.h"
#include "support/failure_of.h"

namespace {

using namespace std::chrono_literals;

constexpr std::size_t kBufferBytes = 8820;

class MicrophoneTest : public ::testing::Test {
  protected:
    // Capture from a 1.3 s noise WAV (six whole buffers and a part).
    std::string Audio(const char* pace) {
        wav = NoiseWav(dir, "in.wav", 1.3);
        pcm = SoxPcm(dir, wav);
        return std::string("file:in=") + wav + ",pace=" + pace;
    }

    TempDir dir;
    std::string wav;
    std::vector<std::uint8_t> pcm;
};

TEST_F(MicrophoneTest, CapturesAWholeFileAtOnce) {
    ScopedAudio audio(Audio("instant"));
    ASSERT_EQ(pcm.size(), 2u * 28665);
    Microphone microphone;
    microphone.Open();
    EXPECT_EQ(microphone.bufferBytes, static_cast<std::int32_t>(kBufferBytes));
    EXPECT_EQ(microphone.queued, 8);
    microphone.Start();
    // The file ends inside the seventh buffer: the six whole ones come back
    // on their own, the seventh at the stop with what it holds.
    microphone.Stop();
    EXPECT_EQ(microphone.Collect(), pcm);
    EXPECT_EQ(microphone.queued, 8);
    microphone.Close();
    EXPECT_EQ(microphone.queued, 0);
    EXPECT_FALSE(microphone.opened);
}

TEST_F(MicrophoneTest, AStopInsideABufferAddsWhatWasRecorded) {
    ScopedAudio audio(Audio("realtime"));
    Microphone microphone;
    microphone.Start();  // opens first
    const auto started = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(300ms);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    microphone.Stop();
    std::vector<std::uint8_t> first = microphone.Collect();
    // At least what was recorded until Stop: a whole buffer and the part of
    // the next that the stop cut short.
    EXPECT_GT(first.size(), kBufferBytes);
    EXPECT_GE(first.size() + 2, static_cast<std::size_t>(seconds * 44100));
    EXPECT_EQ(first, std::vector<std::uint8_t>(pcm.begin(), pcm.begin() + first.size()));
    // The same buffers record on from where the stop left off.
    microphone.Start();
    std::this_thread::sleep_for(100ms);
    microphone.Stop();
    const std::vector<std::uint8_t> second = microphone.Collect();
    EXPECT_GT(second.size(), 0u);
    first.insert(first.end(), second.begin(), second.end());
    EXPECT_EQ(first, std::vector<std::uint8_t>(pcm.begin(), pcm.begin() + first.size()));
    EXPECT_EQ(microphone.queued, 8);
}

TEST_F(MicrophoneTest, OpenOnAnOpenMicrophoneKeepsItsDeviceAndBuffers) {
    ScopedAudio audio(Audio("instant"));
    Microphone microphone;
    for (int word = 0; word < 3; ++word) microphone.Open();
    EXPECT_EQ(microphone.queued, 8);
    microphone.Start();
    microphone.Stop();
    microphone.Open();
    EXPECT_EQ(microphone.Collect(), pcm);
}

TEST_F(MicrophoneTest, CollectAndCloseWithNothingCaptured) {
    ScopedAudio audio(Audio("instant"));
    Microphone microphone;
    EXPECT_TRUE(microphone.Collect().empty());
    EXPECT_TRUE(microphone.Collect().empty());
    microphone.Stop();  // never opened: only raises the flag
    EXPECT_TRUE(microphone.stopping);
    EXPECT_FALSE(microphone.opened);
    microphone.Close();
    EXPECT_FALSE(microphone.opened);
    EXPECT_EQ(microphone.queued, 0);
}

TEST(MicrophoneDeviceTest, WithoutADeviceStartFailsAndDoesNotStart) {
    TempDir dir;
    const std::string wrongRate = NoiseWav(dir, "8000.wav", 0.2, 8000);
    // A format chunk and then, at the very end, a chunk of odd length
    // without its pad byte: no data chunk, and nothing to read past the end.
    const std::string unpadded = dir / "unpadded.wav";
    WriteBytes(unpadded, {'R', 'I', 'F', 'F', 41, 0,    0,   0,   'W', 'A', 'V', 'E', 'f',
                          'm', 't', ' ', 16,  0,  0,    0,   1,   0,   1,   0,   0x22, 0x56,
                          0,   0,   0x44, 0xAC, 0, 0,   2,   0,   16,  0,   'L', 'I', 'S',
                          'T', 5,   0,   0,   0,  'a',  'b', 'c', 'd', 'e'});
    for (const std::string& setting :
         {"file:in=" + dir / "missing.wav", "file:in=" + wrongRate, "file:in=" + unpadded,
          std::string("file:out=x.wav"), std::string("bogus")}) {
        ScopedAudio audio(setting);
        Microphone microphone;
        EXPECT_EQ(FailureOf([&] { microphone.Start(); }),
                  "не получается открыть устройство ввода звука по умолчанию")
            << setting;
        EXPECT_FALSE(microphone.opened);
        EXPECT_EQ(microphone.queued, 0);
    }
}

}  // namespace
