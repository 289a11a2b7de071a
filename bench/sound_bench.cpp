// Sixty seconds of capture from the file input at real-time pace: the
// worker's turnaround of each buffer, from the device handing it back to the
// worker queuing it again, against the 200 ms that the device takes to fill
// the next one. The worker does what the microphone's does: copies what was
// recorded into a chunk under the lock and gives the buffer back. Also
// checks that the whole file arrived.

#include <benchmark/benchmark.h>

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

}  // namespace

BENCHMARK_MAIN();
