// Loading, detecting, converting and structurising a 10 MB Russian text.
// The conversion benchmarks also time iconv on the same file, run as a
// program as a user would, and report the ratio of our time to its time.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "console/progress.h"
#include "console/console_window.h"
#include "console/progress_window.h"
#include "texts/structurizer.h"
#include "texts/tamr_buffer.h"
#include "texts/tamr_code_pager.h"
#include "ui/application.h"

#include "outside_command.h"

namespace {

constexpr std::size_t kTextBytes = 10'000'000;

// The 1251 fixture repeated to 10 MB, written once per run.
const std::string& TextFile() {
    static const std::string path = [] {
        std::ifstream in(std::string(TAMR_TEST_DATA) + "/texts/russian_1251.txt", std::ios::binary);
        const std::string sample{std::istreambuf_iterator<char>(in), {}};
        std::string text;
        text.reserve(kTextBytes);
        while (text.size() < kTextBytes) text += sample;
        text.resize(kTextBytes);
        const std::string file = BenchFile("text_bench", ".txt");
        std::ofstream(file, std::ios::binary)
            .write(text.data(), static_cast<std::streamsize>(text.size()));
        std::atexit([] { std::filesystem::remove(BenchFile("text_bench", ".txt")); });
        return file;
    }();
    return path;
}

// The best of three runs of iconv converting the text file from 1251 to
// KOI8-R into another file.
double IconvSeconds() {
    static const double best = [] {
        const std::string out = BenchFile("text_bench_iconv", ".txt");
        return BestOfThreeSeconds("iconv -f CP1251 -t KOI8-R '" + TextFile() + "' > '" + out + "'",
                                  out);
    }();
    return best;
}

void ReportAgainstIconv(benchmark::State& state, double ourSeconds) {
    const double iconv = IconvSeconds();
    state.counters["iconv_ms"] = iconv * 1000.0;
    state.counters["ratio_to_iconv"] = iconv > 0.0 ? ourSeconds / iconv : 0.0;
}

void BM_Load(benchmark::State& state) {
    for (auto _ : state) {
        Tamr_Buffer text;
        text.loadFile(TextFile());
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTextBytes));
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

void BM_Detect(benchmark::State& state) {
    Tamr_Buffer text;
    text.loadFile(TextFile());
    Tamr_CodePager pager;
    for (auto _ : state) benchmark::DoNotOptimize(pager.DetectCodepage(text, nullptr));
}
BENCHMARK(BM_Detect)->Unit(benchmark::kMicrosecond);

// The conversion step alone: the loaded window converted in memory.
void BM_Recode(benchmark::State& state) {
    Tamr_Buffer text;
    text.loadFile(TextFile());
    Tamr_CodePager pager;
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pager.Recode(kWindows1251, kKoi8R, text, nullptr);
        total += Seconds(start);
        state.PauseTiming();
        pager.Recode(kKoi8R, kWindows1251, text, nullptr);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTextBytes));
    ReportAgainstIconv(state, total / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Recode)->Unit(benchmark::kMillisecond);

// The same with the progress window's controller, which the console uses.
void BM_RecodeWithProgress(benchmark::State& state) {
    Tamr_Buffer text;
    text.loadFile(TextFile());
    Tamr_CodePager pager;
    ui::Application application;
    TProgress window;
    TConsole console;
    ProgressController reporter(window, application, console);
    for (auto _ : state) pager.Recode(kWindows1251, kWindows1251, text, &reporter);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTextBytes));
}
BENCHMARK(BM_RecodeWithProgress)->Unit(benchmark::kMillisecond);

// What iconv does, file to file: load, detect, convert, save.
void BM_ConvertFile(benchmark::State& state) {
    const std::string out = BenchFile("text_bench_out");
    Tamr_CodePager pager;
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Tamr_Buffer text;
        text.loadFile(TextFile());
        pager.Recode(pager.DetectCodepage(text, nullptr), kKoi8R, text, nullptr);
        text.SaveText(out);
        total += Seconds(start);
    }
    std::filesystem::remove(out);
    ReportAgainstIconv(state, total / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ConvertFile)->Unit(benchmark::kMillisecond);

void BM_Iconv(benchmark::State& state) {
    const std::string command = "iconv -f CP1251 -t KOI8-R '" + TextFile() + "' > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("iconv failed");
}
BENCHMARK(BM_Iconv)->Unit(benchmark::kMillisecond);

void BM_TagWords(benchmark::State& state) {
    Tamr_Buffer text;
    text.loadFile(TextFile());
    Structurizer structurizer;
    for (auto _ : state) structurizer.TagWords(text, nullptr);
    state.counters["spans"] = static_cast<double>(text.words.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTextBytes));
}
BENCHMARK(BM_TagWords)->Unit(benchmark::kMillisecond);

void BM_Paragraphs(benchmark::State& state) {
    Tamr_Buffer text;
    text.loadFile(TextFile());
    Structurizer structurizer;
    for (auto _ : state) structurizer.ExtractParagraphs(text, nullptr);
    state.counters["paragraphs"] = static_cast<double>(text.paragraphs.size());
}
BENCHMARK(BM_Paragraphs)->Unit(benchmark::kMillisecond);

void BM_Sentences(benchmark::State& state) {
    Tamr_Buffer text;
    text.loadFile(TextFile());
    Structurizer structurizer;
    for (auto _ : state) structurizer.ExtractSentences(text, nullptr);
    state.counters["sentences"] = static_cast<double>(text.sentences.size());
}
BENCHMARK(BM_Sentences)->Unit(benchmark::kMillisecond);

// The whole road of a text: load, detect, convert, split into words,
// paragraphs and sentences.
void BM_Pipeline(benchmark::State& state) {
    Tamr_CodePager pager;
    Structurizer structurizer;
    for (auto _ : state) {
        Tamr_Buffer text;
        text.loadFile(TextFile());
        pager.Recode(pager.DetectCodepage(text, nullptr), kKoi8R, text, nullptr);
        structurizer.ExtractWords(text, nullptr);
        structurizer.ExtractParagraphs(text, nullptr);
        structurizer.ExtractSentences(text, nullptr);
        benchmark::DoNotOptimize(text.sentences.data());
    }
}
BENCHMARK(BM_Pipeline)->Unit(benchmark::kMillisecond);

}  // namespace
