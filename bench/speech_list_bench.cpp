// Saving and restoring a speech-file list of 200 recordings of 5 s each
// (22050 Hz, 16 bits, with their PCM bytes and their converted samples)
// against copying the same file with cp. The benchmark time is the list
// stream's; the counters give cp's time and the ratio of the two. A table
// row gives the restore of a 476 MB list against numpy's fromfile of the
// same bytes.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "console/serializer.h"
#include "outside_command.h"
#include "speech/speech_file_list.h"

namespace {

constexpr int kFiles = 200;
constexpr int kSamplesPerFile = 22050 * 5;

// The sample at `i` of the file at `f` of a list made here.
std::int16_t Sample(int f, int i) {
    return static_cast<std::int16_t>((i * 37 + f) % 20000 - 10000);
}

std::unique_ptr<SpeechFileList> MakeList(int files = kFiles, int samplesPerFile = kSamplesPerFile) {
    auto list = std::make_unique<SpeechFileList>();
    list->name = "bench";
    for (int f = 0; f < files; ++f) {
        auto file = std::make_unique<SpeechFile>();
        file->name = "file" + std::to_string(f);
        file->tag = {16, 22050, 16, 22050, "/data/rec/file" + std::to_string(f) + ".wav"};
        file->loaded = true;
        file->history = "загружен из PCM WAV файла\n";
        file->rawBytes.resize(2 * static_cast<std::size_t>(samplesPerFile));
        file->samples.resize(static_cast<std::size_t>(samplesPerFile));
        for (int i = 0; i < samplesPerFile; ++i) {
            const std::int16_t value = Sample(f, i);
            file->rawBytes[2 * i] = static_cast<std::uint8_t>(value);
            file->rawBytes[2 * i + 1] = static_cast<std::uint8_t>(value >> 8);
            file->samples[i] = value;
        }
        file->formats = {1, 2};
        file->words = {"да", "нет"};
        list->files.push_back(std::move(file));
    }
    return list;
}

// cp of the saved file, once per iteration.
double CopySeconds(const std::string& from, const std::string& to) {
    const std::string command = "cp '" + from + "' '" + to + "'";
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) return 0.0;
    return Seconds(start);
}

void Report(benchmark::State& state, double copySeconds, double streamSeconds,
            const std::string& path) {
    state.counters["cp_ms"] =
        benchmark::Counter(copySeconds * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["ratio_to_cp"] = copySeconds > 0.0 ? streamSeconds / copySeconds : 0.0;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

void BM_SaveSpeechList(benchmark::State& state) {
    const auto list = MakeList();
    const std::string path = BenchFile("speech_list_bench_save", ".spl");
    const std::string copy = BenchFile("speech_list_bench_save_cp", ".spl");
    double stream = 0.0;
    double copying = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Serializer out(path, true);
        list->Write(out);
        out.Close();
        stream += Seconds(start);
        state.PauseTiming();
        copying += CopySeconds(path, copy);
        state.ResumeTiming();
    }
    Report(state, copying, stream, path);
    std::filesystem::remove(path);
    std::filesystem::remove(copy);
}

void BM_RestoreSpeechList(benchmark::State& state) {
    const std::string path = BenchFile("speech_list_bench_restore", ".spl");
    const std::string copy = BenchFile("speech_list_bench_restore_cp", ".spl");
    {
        const auto list = MakeList();
        Serializer out(path, true);
        list->Write(out);
        out.Close();
    }
    double stream = 0.0;
    double copying = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto list = std::make_unique<SpeechFileList>();
        Serializer in(path, false);
        list->Read(in);
        stream += Seconds(start);
        benchmark::DoNotOptimize(list->files.size());
        state.PauseTiming();
        list.reset();
        copying += CopySeconds(path, copy);
        state.ResumeTiming();
    }
    Report(state, copying, stream, path);
    std::filesystem::remove(path);
    std::filesystem::remove(copy);
}

// The restore of a list of 360 recordings of 10 s (476 MB: PCM bytes and
// samples), as `restore speechlist` reads it (into a fresh list, to the
// file's end, in a fresh process), against numpy's fromfile of the file's
// bytes timed inside python3. Both read from the page cache. The figures are
// CPU times of the reading thread, each the median of seven runs taken in
// turn, the best beside it.
void BM_RestoreLongSpeechList(benchmark::State& state) {
    constexpr int kLongFiles = 360;
    constexpr int kLongSamples = 22050 * 10;
    const std::string path = BenchFile("speech_list_bench_long", ".spl");
    {
        const auto list = MakeList(kLongFiles, kLongSamples);
        Serializer out(path, true);
        list->Write(out);
        out.Close();
    }
    const std::uint64_t bytes = std::filesystem::file_size(path);
    const auto restore = [&path] {
        return InFreshProcess([&path] {
            const double start = ThreadCpuSeconds();
            auto list = std::make_unique<SpeechFileList>();
            Serializer in(path, false);
            list->Read(in);
            in.ReadEnd();
            const double seconds = ThreadCpuSeconds() - start;
            const bool whole = list->files.size() == kLongFiles &&
                               list->files.back()->rawBytes.size() == 2 * kLongSamples &&
                               list->files.back()->samples.back() ==
                                   Sample(kLongFiles - 1, kLongSamples - 1);
            return whole ? seconds : -1.0;
        });
    };
    RestoreAgainstFromfile(state, restore, path, "u1", 0, bytes,
                           "speech-file list, restore of 360 recordings of 10 s (" +
                               std::to_string(bytes / 1000000) + " MB) into a fresh list",
                           "numpy fromfile of the bytes");
    std::filesystem::remove(path);
}

BENCHMARK(BM_SaveSpeechList)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RestoreSpeechList)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RestoreLongSpeechList)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
