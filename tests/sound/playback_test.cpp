#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <limits>
#include <span>
#include <thread>

#include "dispatch/console_session.h"
#include "sound/sound_files.h"
#include "speech/player.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"
#include "speech/voice_file_data.h"
#include "support/failure_of.h"
#include "support/full_folder.h"

namespace {

using namespace std::chrono_literals;

// The samples of a 16-bit WAV written by the file output, once it holds at
// least `count` of them (or after ten seconds, whatever it holds then).
std::vector<std::int16_t> PlayedSamples(const std::string& wav, std::size_t count) {
    std::vector<std::uint8_t> bytes;
    for (const auto end = std::chrono::steady_clock::now() + 10s;
         std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(5ms)) {
        bytes = FileBytes(wav);
        if (bytes.size() >= 44 + 2 * count) break;
    }
    std::vector<std::int16_t> samples(bytes.size() < 44 ? 0 : (bytes.size() - 44) / 2);
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data() + 44, 2 * samples.size());
    return samples;
}

// What the file output's WAV says it holds: its rate and the samples of its
// data chunk, as a reader that trusts the header takes them.
struct PlayedWav {
    std::uint32_t rate = 0;
    std::vector<std::int16_t> samples;
};

PlayedWav ReadPlayedWav(const std::string& wav) {
    const std::vector<std::uint8_t> bytes = FileBytes(wav);
    PlayedWav played;
    if (bytes.size() < 44) return played;
    std::uint32_t dataBytes = 0;
    std::memcpy(&played.rate, bytes.data() + 24, 4);
    std::memcpy(&dataBytes, bytes.data() + 40, 4);
    played.samples.resize(std::min<std::size_t>(dataBytes, bytes.size() - 44) / 2);
    if (!played.samples.empty())
        std::memcpy(played.samples.data(), bytes.data() + 44, 2 * played.samples.size());
    return played;
}

// The file output's WAV once its header tells at least `count` samples (or
// after thirty seconds, whatever it tells then).
PlayedWav PlayedWavHolding(const std::string& wav, std::size_t count) {
    PlayedWav played;
    for (const auto end = std::chrono::steady_clock::now() + 30s;
         std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(5ms)) {
        played = ReadPlayedWav(wav);
        if (played.samples.size() >= count) break;
    }
    return played;
}

// The samples as the player sounds them: truncated, held to 16 bits.
std::vector<std::int16_t> Clipped(std::span<const float> values) {
    std::vector<std::int16_t> samples;
    for (float value : values)
        samples.push_back(static_cast<std::int16_t>(
            std::clamp(std::trunc(static_cast<double>(value)), -32768.0, 32767.0)));
    return samples;
}

std::vector<std::int16_t> AsSamples(const std::vector<std::uint8_t>& pcm) {
    std::vector<std::int16_t> samples(pcm.size() / 2);
    std::memcpy(samples.data(), pcm.data(), 2 * samples.size());
    return samples;
}

TEST(PlayerTest, PlaysEachSampleTruncatedAndClippedTo16Bits) {
    TempDir dir;
    ScopedAudio audio("file:out=" + dir / "out.wav" + ",pace=instant");
    const std::vector<float> given{
        32767.9f, -0.5f, 32768.0f, -40000.0f, 1.7f, -1.7f, std::numeric_limits<float>::quiet_NaN()};
    const std::vector<std::int16_t> played{32767, 0, 32767, -32768, 1, -1, 0};
    Player player;
    player.Play(given, 22050);
    EXPECT_EQ(PlayedSamples(dir / "out.wav", played.size()), played);
    EXPECT_EQ(Soxi("-r", dir / "out.wav"), "22050");
}

TEST(PlayerTest, APlayWhileAnotherSoundsFollowsItInFull) {
    TempDir dir;
    // Real-time pace: the first signal (50 ms) still sounds when the second
    // and third are given.
    ScopedAudio audio("file:out=" + dir / "out.wav" + ",pace=realtime");
    const std::vector<float> first(1102, 1000.0f), second(300, -2000.0f), third(5, 7.0f);
    Player player;
    player.Play(first, 22050);
    player.Play(second, 22050);
    player.Play(third, 22050);
    std::vector<std::int16_t> expected(first.begin(), first.end());
    expected.insert(expected.end(), second.begin(), second.end());
    expected.insert(expected.end(), third.begin(), third.end());
    EXPECT_EQ(PlayedSamples(dir / "out.wav", expected.size()), expected);
}

// The end of the program destroys the player: the file then holds what has
// played by then, with a header that says so; at instant pace that is every
// signal given, at real-time pace the beginning of the one sounding.
TEST(PlayerTest, DestroyingThePlayerLeavesWhatHasPlayed) {
    TempDir dir;
    const std::vector<float> first(2 * 22050, 1000.0f), second(300, -2000.0f);
    {
        ScopedAudio audio("file:out=" + dir / "instant.wav" + ",pace=instant");
        Player player;
        player.Play(first, 22050);
        player.Play(second, 22050);
    }
    std::vector<std::int16_t> expected(first.begin(), first.end());
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(PlayedSamples(dir / "instant.wav", 0), expected);
    EXPECT_EQ(Soxi("-s", dir / "instant.wav"), std::to_string(expected.size()));
    {
        ScopedAudio audio("file:out=" + dir / "realtime.wav" + ",pace=realtime");
        Player player;
        player.Play(first, 22050);
        std::this_thread::sleep_for(200ms);
    }
    const std::vector<std::int16_t> played = PlayedSamples(dir / "realtime.wav", 0);
    EXPECT_GE(played.size(), 22050u / 10);
    EXPECT_LT(played.size(), first.size());
    EXPECT_EQ(played, std::vector<std::int16_t>(played.size(), 1000));
    EXPECT_EQ(Soxi("-s", dir / "realtime.wav"), std::to_string(played.size()));
}

// The header tells the samples played so far while the sound goes on, not
// only once the whole signal is due: a second into a six-second play the
// file holds part of it.
TEST(PlayerTest, AtRealTimePaceTheFileFillsAsTheSignalPlays) {
    TempDir dir;
    ScopedAudio audio("file:out=" + dir / "out.wav" + ",pace=realtime");
    std::vector<float> signal(6 * 22050);
    for (std::size_t i = 0; i < signal.size(); ++i) signal[i] = static_cast<float>(i % 30000);
    Player player;
    player.Play(signal, 22050);
    const PlayedWav played = PlayedWavHolding(dir / "out.wav", 22050);
    EXPECT_GE(played.samples.size(), 22050u);
    EXPECT_LT(played.samples.size(), signal.size());
    const std::vector<std::int16_t> expected = Clipped(signal);
    EXPECT_TRUE(std::equal(played.samples.begin(), played.samples.end(), expected.begin()));
}

// A play at another rate opens a device of its own, which starts the file
// anew: it holds the last device's play every time, whether the program
// ends at once (instant pace: everything given has played) or after both
// have sounded one after the other (real-time pace).
TEST(PlayerTest, AfterPlaysAtTwoRatesTheFileHoldsTheLast) {
    TempDir dir;
    const std::vector<float> first(441, 1000.0f), second(441, -2000.0f);
    const std::vector<std::int16_t> expected(second.size(), -2000);
    for (const std::string pace : {"instant", "realtime"}) {
        ScopedAudio audio("file:out=" + dir / "out.wav" + ",pace=" + pace);
        for (int run = 0; run < 30; ++run) {
            {
                Player player;
                player.Play(first, 44100);
                player.Play(second, 22050);
                for (const auto end = std::chrono::steady_clock::now() + 10s;
                     pace == "realtime" && std::chrono::steady_clock::now() < end &&
                     ReadPlayedWav(dir / "out.wav").samples.size() < expected.size();
                     std::this_thread::sleep_for(2ms)) {
                }
            }
            const PlayedWav played = ReadPlayedWav(dir / "out.wav");
            EXPECT_EQ(played.rate, 22050u) << pace << " run " << run;
            EXPECT_EQ(played.samples, expected) << pace << " run " << run;
        }
    }
}

TEST(PlayerTest, WithoutAnOutputDeviceThePlayFails) {
    const std::string noDevice = "не получается открыть устройство вывода звука по умолчанию";
    const std::pair<const char*, std::string> cases[] = {
        {"file:in=x.wav", noDevice},
        {"file:out=/nonexistent-folder/out.wav", noDevice + "\nнет такой папки"},
        {"bogus", noDevice},
    };
    for (const auto& [setting, failure] : cases) {
        ScopedAudio audio(setting);
        Player player;
        EXPECT_EQ(FailureOf([&] { player.Play(std::vector<float>{1.0f}, 22050); }), failure)
            << setting;
        EXPECT_FALSE(player.opened);
    }
}

class PlayCommandsTest : public ConsoleSessionTest {
  protected:
    TempDir dir;
};

TEST_F(PlayCommandsTest, PlaySpeechfileWritesTheFilesSamplesAtItsRate) {
    ScopedAudio audio("file:out=" + dir / "out.wav" + ",pace=instant");
    const std::string wav = NoiseWav(dir, "in.wav", 0.3);
    Run("create speechlist l");
    Run("create speechfile in speechlist 0 a");
    Run("load speech " + wav + " 0 0");
    Run("convert speech 0 0 1 2");
    EXPECT_EQ(Run("play speechfile 0 0"), std::vector<std::string>{});
    const std::vector<std::int16_t> pcm = AsSamples(SoxPcm(dir, wav));
    EXPECT_EQ(PlayedSamples(dir / "out.wav", pcm.size()), pcm);
    EXPECT_EQ(Soxi("-r", dir / "out.wav"), "22050");
}

TEST_F(PlayCommandsTest, AnEightKilohertzFilePlaysAtEightKilohertz) {
    ScopedAudio audio("file:out=" + dir / "out.wav" + ",pace=instant");
    Run("create speechlist l");
    Run("create speechfile in speechlist 0 a");
    Run("generate signal sine 0 0 8000 10 1000 0 10000");
    Run("play speechfile 0 0");
    EXPECT_EQ(PlayedSamples(dir / "out.wav", 80).size(), 80u);
    EXPECT_EQ(Soxi("-r", dir / "out.wav"), "8000");
    EXPECT_EQ(Soxi("-s", dir / "out.wav"), "80");
}

TEST_F(PlayCommandsTest, PlayDiffsWritesTheDifferencesClipped) {
    ScopedAudio audio("file:out=" + dir / "out.wav" + ",pace=instant");
    MakeThreeFileList();
    const std::vector<std::int16_t> expected =
        Clipped(bench.workspace.speechFileLists[0]->files[2]->diffs[0]->values);
    EXPECT_EQ(Run("play diffs 0 2 0"), std::vector<std::string>{});
    EXPECT_EQ(PlayedSamples(dir / "out.wav", expected.size()), expected);
}

TEST_F(PlayCommandsTest, TwoQuickPlaysSoundInFullOneAfterTheOther) {
    ScopedAudio audio("file:out=" + dir / "out.wav" + ",pace=realtime");
    Run("create speechlist l");
    Run("create speechfile in speechlist 0 a");
    Run("create speechfile in speechlist 0 b");
    Run("generate signal sine 0 0 22050 100 1000 0 10000");
    Run("generate signal sine 0 1 22050 30 3000 0 20000");
    // The console takes the second line while the first file sounds.
    Run("play speechfile 0 0");
    Run("play speechfile 0 1");
    const auto& files = bench.workspace.speechFileLists[0]->files;
    std::vector<std::int16_t> expected = Clipped(files[0]->samples);
    const std::vector<std::int16_t> second = Clipped(files[1]->samples);
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(PlayedSamples(dir / "out.wav", expected.size()), expected);
}

// A full disk fails the play that meets it, with the reason: when the
// device would start its file, and when the file has no room for the signal.
// A device that failed to start leaves the file to the one before, and a
// play after room is made works again.
TEST_F(PlayCommandsTest, APlayIntoAFullFileSystemFails) {
    FullFolder folder;
    if (!folder.Ready()) GTEST_SKIP() << folder.Why();
    ScopedAudio audio("file:out=" + folder / "out.wav" + ",pace=instant");
    Run("create speechlist l");
    Run("create speechfile in speechlist 0 a");
    Run("create speechfile in speechlist 0 b");
    Run("generate signal sine 0 0 22050 100 1000 0 10000");
    Run("generate signal sine 0 1 44100 1000 1000 0 10000");
    const std::vector<std::int16_t> first =
        Clipped(bench.workspace.speechFileLists[0]->files[0]->samples);

    EXPECT_EQ(Run("play speechfile 0 0"), std::vector<std::string>{});
    folder.Fill();
    EXPECT_EQ(Fail("play speechfile 0 0"),
              AsUtf8("операция записи провалилась\nна диске нет места"));
    EXPECT_EQ(Fail("play speechfile 0 1"),
              AsUtf8("не получается открыть устройство вывода звука по умолчанию\n"
                     "на диске нет места"));

    std::filesystem::remove(folder / "filler");
    EXPECT_EQ(Run("play speechfile 0 0"), std::vector<std::string>{});
    bench.workspace.player.reset();
    std::vector<std::int16_t> twice = first;
    twice.insert(twice.end(), first.begin(), first.end());
    const PlayedWav played = ReadPlayedWav(folder / "out.wav");
    EXPECT_EQ(played.rate, 22050u);
    EXPECT_EQ(played.samples, twice);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"out.wav"});
}

// A console killed while a signal plays at real-time pace leaves a WAV of
// what had played: its header tells no more samples than the file holds,
// and those are the signal's first.
TEST_F(PlayCommandsTest, AKilledConsoleLeavesWhatHasPlayed) {
    ScopedAudio audio("file:out=" + dir / "out.wav" + ",pace=realtime");
    // A six-second sine, made here too to know its samples.
    std::string lines;
    for (const char* line : {"create speechlist l", "create speechfile in speechlist 0 a",
                             "generate signal sine 0 0 22050 6000 1000 0 10000"}) {
        Run(line);
        lines += std::string(line) + "\n";
    }
    const std::vector<std::int16_t> signal =
        Clipped(bench.workspace.speechFileLists[0]->files[0]->samples);

    int typed[2];
    ASSERT_EQ(pipe2(typed, O_CLOEXEC), 0);
    const std::string output = dir / "console.out";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, typed[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const char* argv[] = {TAMR_CONSOLE, "--terminal", nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, TAMR_CONSOLE, &actions, nullptr,
                                    const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(typed[0]);
    ASSERT_EQ(spawned, 0);
    // The input stays open, so the console waits for more until killed.
    const std::string play = lines + "play speechfile 0 0\n";
    EXPECT_EQ(write(typed[1], play.data(), play.size()), static_cast<ssize_t>(play.size()));
    const std::size_t seen = PlayedWavHolding(dir / "out.wav", 22050).samples.size();
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(typed[1]);

    EXPECT_GE(seen, 22050u) << FileText(output);
    const std::vector<std::uint8_t> bytes = FileBytes(dir / "out.wav");
    ASSERT_GE(bytes.size(), 44u);
    std::uint32_t riffBytes = 0, dataBytes = 0;
    std::memcpy(&riffBytes, bytes.data() + 4, 4);
    std::memcpy(&dataBytes, bytes.data() + 40, 4);
    EXPECT_EQ(riffBytes, 36 + dataBytes);
    EXPECT_LE(dataBytes, bytes.size() - 44);
    const PlayedWav played = ReadPlayedWav(dir / "out.wav");
    EXPECT_GE(played.samples.size(), seen);
    EXPECT_LT(played.samples.size(), signal.size());
    EXPECT_TRUE(std::equal(played.samples.begin(), played.samples.end(), signal.begin()));
    EXPECT_EQ(Soxi("-s", dir / "out.wav"), std::to_string(played.samples.size()));
}

TEST_F(PlayCommandsTest, BadIndicesAndAMissingDeviceFailTheCommand) {
    MakeThreeFileList();
    {
        ScopedAudio audio("file:in=x.wav");
        EXPECT_EQ(Fail("play speechfile 0 0"),
                  AsUtf8("не получается открыть устройство вывода звука по умолчанию"));
    }
    ScopedAudio audio("file:out=" + dir / "out.wav" + ",pace=instant");
    const std::pair<const char*, const char*> cases[] = {
        {"play speechfile 1 0", "неверный индекс списка файлов"},
        {"play speechfile 0 3", "неверный индекс объекта файла"},
        {"play diffs 0 0 1", "неверный индекс объекта дифференцированных отсчетов"},
        {"play diffs 0 1 0", "неверный индекс объекта дифференцированных отсчетов"},
    };
    for (const auto& [line, failure] : cases) EXPECT_EQ(Fail(line), AsUtf8(failure)) << line;
    EXPECT_FALSE(bench.workspace.player->opened);
}

}  // namespace

namespace {

// "Воспроизвести" in the attachment window plays the recording as it is on
// the disk, at its own rate.
TEST_F(PlayCommandsTest, ThePlayButtonPlaysTheRecordingsFile) {
    ScopedAudio audio("file:out=" + dir / "out.wav" + ",pace=instant");
    const std::string wav = NoiseWav(dir, "in.wav", 0.2, 16000);
    TVoiceFileData& form = *bench.workspace.voiceFileData;
    form.wavPath = wav;
    form.Play.Click();
    const std::vector<std::int16_t> pcm = AsSamples(SoxPcm(dir, wav));
    EXPECT_EQ(PlayedSamples(dir / "out.wav", pcm.size()), pcm);
    EXPECT_EQ(Soxi("-r", dir / "out.wav"), "16000");
}

}  // namespace
