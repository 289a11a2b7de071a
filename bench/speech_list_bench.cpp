// Saving and restoring a speech-file list of 200 recordings of 5 s each
// (22050 Hz, 16 bits, with their PCM bytes and their converted samples)
// against copying the same file with cp. The benchmark time is the list
// stream's; the counters give cp's time and the ratio of the two.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "console/serializer.h"
#include "speech/speech_file_list.h"

namespace {

constexpr int kFiles = 200;
constexpr int kSamplesPerFile = 22050 * 5;

std::string BenchFile(const char* name) {
    return (std::filesystem::temp_directory_path() /
            (std::string(name) + "_" + std::to_string(getpid()) + ".spl"))
        .string();
}

std::unique_ptr<SpeechFileList> MakeList() {
    auto list = std::make_unique<SpeechFileList>();
    list->name = "bench";
    for (int f = 0; f < kFiles; ++f) {
        auto file = std::make_unique<SpeechFile>();
        file->name = "file" + std::to_string(f);
        file->tag = {16, 22050, 16, 22050, "/data/rec/file" + std::to_string(f) + ".wav"};
        file->loaded = true;
        file->history = "загружен из PCM WAV файла\n";
        file->rawBytes.resize(2 * kSamplesPerFile);
        file->samples.resize(kSamplesPerFile);
        for (int i = 0; i < kSamplesPerFile; ++i) {
            const auto value = static_cast<std::int16_t>((i * 37 + f) % 20000 - 10000);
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

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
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
    const std::string path = BenchFile("speech_list_bench_save");
    const std::string copy = BenchFile("speech_list_bench_save_cp");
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
    const std::string path = BenchFile("speech_list_bench_restore");
    const std::string copy = BenchFile("speech_list_bench_restore_cp");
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

BENCHMARK(BM_SaveSpeechList)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RestoreSpeechList)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
