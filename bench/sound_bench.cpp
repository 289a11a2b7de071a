// Sixty seconds of capture from the file input at real-time pace: the
// worker's turnaround of each buffer, from the device handing it back to the
// worker queuing it again, against the 200 ms that the device takes to fill
// the next one. The worker does what the microphone's does: copies what was
// recorded into a chunk under the lock and gives the buffer back. Also
// checks that the whole file arrived.
//
// 400 plays of a 1.18 s signal typed into `tamr-console --terminal`, played
// into the file output at instant pace (a 20.8 MB WAV), the whole process
// timed, against a plain append of the same bytes (cat of the final header
// and the PCM 400 times) in the same run; the two files must be equal.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "outside_command.h"
#include "sound/ct_thread.h"
#include "sound/sound_device.h"
#include "table_row.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSeconds = 60;
constexpr std::uint32_t kRate = 22050;
constexpr std::uint32_t kBufferBytes = 8820;  // 200 ms
constexpr int kBuffers = 8;

struct Recorder {
    Recorder() {
        worker.SetHandler(kWimData, &Recorder::OnWimData);
        worker.RaisePriority();
    }

    static void OnWimData(void* owner, ThreadMessage& message) {
        auto& recorder = *static_cast<Recorder*>(owner);
        auto* buffer = static_cast<SoundBuffer*>(message.buffer);
        const Clock::time_point handedBack = recorder.handedBack.at(buffer);
        std::lock_guard lock(recorder.mutex);
        recorder.chunks.emplace_back(buffer->data.get(), buffer->data.get() + buffer->recorded);
        recorder.device->Queue(buffer);
        recorder.longest = std::max(
            recorder.longest, std::chrono::duration<double>(Clock::now() - handedBack).count());
    }

    CTThread<Recorder> worker{this};
    std::unique_ptr<SoundDevice> device;
    std::map<SoundBuffer*, Clock::time_point> handedBack;  // written by the device's thread
    std::mutex mutex;
    std::vector<std::vector<std::uint8_t>> chunks;
    double longest = 0;
};

void BM_RealTimeCapture(benchmark::State& state) {
    const std::string wav = BenchFile("sound_bench", ".wav");
    const std::string raw = BenchFile("sound_bench", ".raw");
    if (std::system(("sox -n -r 22050 -b 16 -c 1 " + wav + " synth " + std::to_string(kSeconds) +
                     " whitenoise vol 0.5 && sox " + wav + " -t s16 " + raw)
                        .c_str()) != 0) {
        state.SkipWithError("sox could not make the input");
        return;
    }
    std::ifstream in(raw, std::ios::binary);
    const std::vector<std::uint8_t> pcm{std::istreambuf_iterator<char>(in), {}};
    setenv("TAMR_AUDIO", ("file:in=" + wav + ",pace=realtime").c_str(), 1);
    double longest = 0;
    bool whole = false;
    for (auto _ : state) {
        Recorder recorder;
        std::vector<std::unique_ptr<SoundBuffer>> buffers;
        for (int i = 0; i < kBuffers; ++i) {
            buffers.push_back(std::make_unique<SoundBuffer>());
            buffers.back()->data = std::make_unique<std::uint8_t[]>(kBufferBytes);
            buffers.back()->length = kBufferBytes;
            recorder.handedBack[buffers.back().get()] = {};
        }
        // The map's keys are all there before the device starts: the device's
        // thread only writes the values, each before the worker reads it.
        recorder.device = OpenSoundInput(kRate, [&recorder](SoundBuffer* buffer) {
            recorder.handedBack.at(buffer) = Clock::now();
            recorder.worker.Post(kWimData, buffer);
        });
        if (!recorder.device) {
            state.SkipWithError("no file input");
            return;
        }
        for (auto& buffer : buffers) recorder.device->Queue(buffer.get());
        recorder.device->Start();
        std::this_thread::sleep_for(std::chrono::seconds(kSeconds) +
                                    std::chrono::milliseconds(300));
        recorder.device->Stop();
        recorder.device->Reset();
        recorder.worker.Quit();
        std::vector<std::uint8_t> captured;
        for (const auto& chunk : recorder.chunks)
            captured.insert(captured.end(), chunk.begin(), chunk.end());
        whole = captured == pcm;
        longest = recorder.longest;
        recorder.device.reset();
    }
    unsetenv("TAMR_AUDIO");
    std::filesystem::remove(wav);
    std::filesystem::remove(raw);
    state.counters["longest_turnaround_ms"] = 1000 * longest;
    state.counters["whole_file"] = whole ? 1 : 0;
    char figure[64];
    std::snprintf(figure, sizeof figure, "%.1f ms%s", 1000 * longest,
                  whole ? "" : " (capture incomplete)");
    TableRow("longest worker turnaround of a capture buffer, 60 s real time", figure,
             "buffer period 200 ms", longest / 0.2, "< 0.5 of the period, whole file",
             whole && longest / 0.2 < 0.5);
}

BENCHMARK(BM_RealTimeCapture)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

constexpr int kPlays = 400;
// The same 400-play session, typed from a file into the older build that
// rewrote and flushed the whole WAV after every buffer (commit 37da99a,
// Release), took 3.35 to 6.73 s in three runs, against 0.10 to 0.24 s for
// this build, both writing into /tmp on the ext4 root disk of the 8-core
// AMD EPYC virtual machine, measured once on 2026-12-16. The goal holds the
// best of them.
constexpr double kOlderBuildSeconds = 3.35;

// The seconds of `command` and the bytes that it and its children wrote
// into files; 0 seconds when it failed.
struct Cost {
    double seconds = 0.0;
    double writtenBytes = 0.0;
};

Cost CommandCost(const std::string& command) {
    rusage before{}, after{};
    getrusage(RUSAGE_CHILDREN, &before);
    const auto start = Clock::now();
    const bool ran = std::system(command.c_str()) == 0;
    const double seconds = Seconds(start);
    getrusage(RUSAGE_CHILDREN, &after);
    return {ran ? seconds : 0.0, 512.0 * static_cast<double>(after.ru_oublock - before.ru_oublock)};
}

std::vector<std::uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void BM_FourHundredPlays(benchmark::State& state) {
    const std::string lines = BenchFile("play_bench", "_lines.txt");
    const std::string output = BenchFile("play_bench", ".out");
    const std::string played = BenchFile("play_bench", "_played.wav");
    const std::string header = BenchFile("play_bench", "_header.bin");
    const std::string pcm = BenchFile("play_bench", ".raw");
    const std::string appended = BenchFile("play_bench", "_appended.wav");
    {
        std::ofstream typed(lines);
        typed << "create speechlist l\ncreate speechfile in speechlist 0 a\n"
              << "generate signal sine 0 0 22050 1180 1000 0 10000\n";
        for (int play = 0; play < kPlays; ++play) typed << "play speechfile 0 0\n";
    }
    setenv("TAMR_AUDIO", ("file:out=" + played + ",pace=instant").c_str(), 1);
    const std::string console =
        std::string(TAMR_CONSOLE) + " --terminal < " + lines + " > " + output;
    // The anchor's input: the header and the PCM of one play, from the
    // console's own file.
    std::string append = "cat " + header;
    for (int play = 0; play < kPlays; ++play) append += " " + pcm;
    append += " > " + appended;
    Cost ours{1e9, 0.0}, anchor{1e9, 0.0};
    bool failed = false;
    for (auto _ : state) {
        for (int run = 0; run < 3; ++run) {
            std::filesystem::remove(played);
            const Cost session = CommandCost(console);
            failed = failed || session.seconds <= 0.0 || CompletedCommands(output) != kPlays + 3;
            if (session.seconds > 0.0 && session.seconds < ours.seconds) ours = session;
            const std::vector<std::uint8_t> wav = Bytes(played);
            const std::size_t playBytes = wav.size() < 44 ? 0 : (wav.size() - 44) / kPlays;
            if (playBytes == 0 || wav.size() != 44 + kPlays * playBytes) {
                failed = true;
                break;
            }
            const auto* bytes = reinterpret_cast<const char*>(wav.data());
            std::ofstream(header, std::ios::binary).write(bytes, 44);
            std::ofstream(pcm, std::ios::binary)
                .write(bytes + 44, static_cast<std::streamsize>(playBytes));
            std::filesystem::remove(appended);
            const Cost plain = CommandCost(append);
            failed = failed || plain.seconds <= 0.0 || Bytes(appended) != wav;
            if (plain.seconds > 0.0 && plain.seconds < anchor.seconds) anchor = plain;
        }
        state.SetIterationTime(ours.seconds);
    }
    unsetenv("TAMR_AUDIO");
    for (const std::string& file : {lines, output, played, header, pcm, appended})
        std::filesystem::remove(file);
    if (failed) {
        state.SkipWithError("a session failed, or its file is not the 400 plays");
        return;
    }
    state.counters["written_MB"] = ours.writtenBytes / 1e6;
    state.counters["append_written_MB"] = anchor.writtenBytes / 1e6;
    TableRow("400 plays into the file output, typed, whole process",
             Milliseconds(ours.seconds) + " (best of 3), " +
                 std::to_string(static_cast<long>(ours.writtenBytes / 1e6)) + " MB written",
             "cat of the same bytes " + Milliseconds(anchor.seconds) + ", " +
                 std::to_string(static_cast<long>(anchor.writtenBytes / 1e6)) + " MB written",
             anchor.seconds / ours.seconds,
             "<= 1.2 x the older build (" + Milliseconds(kOlderBuildSeconds) + ")",
             ours.seconds <= 1.2 * kOlderBuildSeconds);
}

BENCHMARK(BM_FourHundredPlays)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
