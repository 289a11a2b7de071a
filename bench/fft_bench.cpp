// The transforms of the spectrum command against FFTW (single precision), as
// a user pays for them: the first run of the typed command "compute
// spectrumex" in a fresh process, over a 60-second recording, Hamming frames
// of N = 256, 512, 1024 and 4096 samples every 10 ms. Every transform runs
// with the conversion it is meant for, and the radix-2 tables also with
// imaginary-zero input (refused at 4096, which would need a table of order
// 12); the microcontroller DFT has only its 256 points.
//
// FFTW does the same job in a fresh process of its own: the frames windowed,
// a real-to-complex plan, the bins divided by N into one frames x bins array
// of real and one of imaginary parts, in memory that the command's frame
// tables would get; its planning is part of its first run. Each side's first
// run is the best of five fresh processes; the warm best of five runs in the
// same process stands beside it. The goal, within 2x FFTW, is judged on both.
//
// The program runs itself for the fresh processes (first argument
// --first-run). Then band features over a 60-second recording, as a
// real-time factor of the warm command.

#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "console/frame_table.h"
#include "console/workspace.h"
#include "dispatch/workbench.h"
#include "outside_command.h"
#include "spectral/fft_computer.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"
#include "table_row.h"

namespace {

constexpr std::int32_t kRate = 22050;
constexpr std::int32_t kSeconds = 60;
constexpr std::size_t kStepSamples = 220;  // 10 ms, as the command computes it
constexpr int kWarmRuns = 5;

// Speech-like 16-bit samples: three partials and some noise.
std::vector<float> Samples(std::size_t n) {
    std::vector<float> x(n);
    std::uint32_t noise = 12345;
    for (std::size_t i = 0; i < n; ++i) {
        noise = noise * 1664525u + 1013904223u;
        const double t = static_cast<double>(i) / kRate;
        x[i] = static_cast<float>(
            std::round(8000.0 * std::sin(2.0 * std::numbers::pi * 220.0 * t) +
                       3000.0 * std::sin(2.0 * std::numbers::pi * 1300.0 * t) +
                       1000.0 * std::sin(2.0 * std::numbers::pi * 3100.0 * t) +
                       (static_cast<double>(noise >> 16) / 65536.0 - 0.5) * 500.0));
    }
    return x;
}

std::int32_t Order(std::int64_t n) {
    std::int32_t q = 0;
    while ((std::int64_t{1} << q) < n) ++q;
    return q;
}

// The periodic Hamming window of the spectrum commands.
std::vector<float> Hamming(std::size_t n) {
    std::vector<float> w(n);
    for (std::size_t m = 0; m < n; ++m)
        w[m] = static_cast<float>(0.54 -
                                  0.46 * std::cos(2.0 * std::numbers::pi * static_cast<double>(m) /
                                                  static_cast<double>(n)));
    return w;
}

// A console session with one file whose differentiated signal holds
// `samples` at 22,050 Hz, and an empty spectrum object.
struct SpectrumSession {
    explicit SpectrumSession(std::vector<float> samples) {
        bench.Start();
        Workspace& w = bench.workspace;
        IssueCommand(w, ">create speechlist l");
        IssueCommand(w, ">create speechfile in speechlist 0 f");
        SpeechFile& file = *w.speechFileLists[0]->files[0];
        file.loaded = true;
        file.tag.bitsPerSample = 16;
        file.tag.sampleRate = kRate;
        IssueCommand(w, ">create diff in speechfile 0 0 d");
        file.diffs[0]->loaded = true;
        file.diffs[0]->values = std::move(samples);
        IssueCommand(w, ">create spectrum in speechfile 0 0 s");
    }
    SpeechFile& file() { return *bench.workspace.speechFileLists[0]->files[0]; }
    Spectrum& spectrum() { return *file().spectra[0]; }

    Workbench bench;
};

// What a fresh process measured: its first run and the best warm run after
// it, in seconds; 0 when it failed.
struct Runs {
    double first = 0.0;
    double warm = 0.0;
};

// The command with the given codes in this process: the first run, then
// the warm ones. Its frames must be as many as FFTW's.
Runs RunCommand(std::int32_t conversion, std::int32_t method, std::int64_t n) {
    const std::vector<float> x = Samples(static_cast<std::size_t>(kRate) * kSeconds);
    const std::size_t frames = (x.size() - static_cast<std::size_t>(n)) / kStepSamples + 1;
    SpectrumSession session(x);
    const std::string line = ">compute spectrumex 0 0 0 0 1 " + std::to_string(Order(n)) + " 100 " +
                             std::to_string(conversion) + " 2 " + std::to_string(method);
    Runs runs{0.0, 1e9};
    for (int run = 0; run <= kWarmRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        IssueCommand(session.bench.workspace, line);
        const double seconds = Seconds(start);
        if (session.spectrum().complexFrames.size() != frames) return {};
        if (run == 0) {
            runs.first = seconds;
        } else {
            runs.warm = std::min(runs.warm, seconds);
        }
    }
    return runs;
}

// FFTW on the command's job in this process: fresh output tables, per frame
// the windowed samples, the transform, bins 0 .. N/2 - 1 divided by N. The
// first run plans with FFTW_ESTIMATE, whose planning costs next to nothing
// (FFTW_MEASURE's alone takes longer than the run); the warm runs take a
// measured plan, FFTW's fastest.
Runs RunFftw(std::int64_t length) {
    const auto n = static_cast<std::size_t>(length);
    const std::vector<float> x = Samples(static_cast<std::size_t>(kRate) * kSeconds);
    const std::vector<float> window = Hamming(n);
    const std::size_t half = n / 2;
    const std::size_t frames = (x.size() - n) / kStepSamples + 1;
    const auto divisor = static_cast<float>(n);
    Runs runs{0.0, 1e9};
    const auto start = std::chrono::steady_clock::now();
    float* in = fftwf_alloc_real(n);
    fftwf_complex* out = fftwf_alloc_complex(half + 1);
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(static_cast<int>(n), in, out, FFTW_ESTIMATE);
    FrameAllocator<float> allocator;
    float* re = allocator.allocate(frames * half);
    float* im = allocator.allocate(frames * half);
    for (int run = 0; run <= kWarmRuns; ++run) {
        if (run == 1) {
            fftwf_destroy_plan(plan);
            plan = fftwf_plan_dft_r2c_1d(static_cast<int>(n), in, out, FFTW_MEASURE);
        }
        const auto begin = run == 0 ? start : std::chrono::steady_clock::now();
        for (std::size_t f = 0; f < frames; ++f) {
            const float* samples = x.data() + f * kStepSamples;
            for (std::size_t m = 0; m < n; ++m) in[m] = window[m] * samples[m];
            fftwf_execute(plan);
            for (std::size_t k = 0; k < half; ++k) {
                re[f * half + k] = out[k][0] / divisor;
                im[f * half + k] = out[k][1] / divisor;
            }
        }
        benchmark::DoNotOptimize(re);
        benchmark::DoNotOptimize(im);
        const double seconds = Seconds(begin);
        if (run == 0) {
            runs.first = seconds;
        } else {
            runs.warm = std::min(runs.warm, seconds);
        }
    }
    allocator.deallocate(im, frames * half);
    allocator.deallocate(re, frames * half);
    fftwf_destroy_plan(plan);
    fftwf_free(out);
    fftwf_free(in);
    return runs;
}

// The child's side: `--first-run ours <conversion> <method> <N>` or
// `--first-run fftw <N>`; prints "first warm".
int FirstRun(int argc, char** argv) {
    Runs runs;
    if (argc == 6 && std::strcmp(argv[2], "ours") == 0) {
        runs = RunCommand(std::atoi(argv[3]), std::atoi(argv[4]), std::atoll(argv[5]));
    } else if (argc == 4 && std::strcmp(argv[2], "fftw") == 0) {
        runs = RunFftw(std::atoll(argv[3]));
    } else {
        return 2;
    }
    if (runs.first <= 0.0) return 1;
    std::printf("%.9f %.9f\n", runs.first, runs.warm);
    return 0;
}

std::string self;  // this program, for the fresh processes

// A fresh process of `--first-run <arguments>`; {} when it failed.
Runs FreshProcess(const std::string& arguments) {
    FILE* out = popen((self + " --first-run " + arguments).c_str(), "r");
    if (out == nullptr) return {};
    Runs runs;
    const bool read = std::fscanf(out, "%lf %lf", &runs.first, &runs.warm) == 2;
    if (pclose(out) != 0 || !read) return {};
    return runs;
}

std::string Ms(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g ms", seconds * 1e3);
    return text;
}

constexpr int kProcesses = 5;

// One row: the command with the given codes at N = state.range(0) against
// FFTW, each side's best of five fresh processes, taken in turns so that
// both meet the same load.
void FirstRunRow(benchmark::State& state, const char* name, std::int32_t conversion,
                 std::int32_t method) {
    const std::string n = std::to_string(state.range(0));
    Runs ours{1e9, 1e9};
    Runs fftw{1e9, 1e9};
    bool failed = false;
    for (auto _ : state) {
        for (int process = 0; process < kProcesses && !failed; ++process) {
            const Runs mine = FreshProcess("ours " + std::to_string(conversion) + " " +
                                           std::to_string(method) + " " + n);
            const Runs theirs = FreshProcess("fftw " + n);
            failed = mine.first <= 0.0 || theirs.first <= 0.0;
            ours = {std::min(ours.first, mine.first), std::min(ours.warm, mine.warm)};
            fftw = {std::min(fftw.first, theirs.first), std::min(fftw.warm, theirs.warm)};
        }
        state.SetIterationTime(failed ? 1e-9 : ours.first);
    }
    if (failed) {
        state.SkipWithError("the command or FFTW failed");
        return;
    }
    const double first = ours.first / fftw.first;
    const double warm = ours.warm / fftw.warm;
    state.counters["first_ms"] = ours.first * 1e3;
    state.counters["warm_ms"] = ours.warm * 1e3;
    state.counters["fftw_first_ms"] = fftw.first * 1e3;
    state.counters["fftw_warm_ms"] = fftw.warm * 1e3;
    state.counters["first_ratio"] = first;
    state.counters["warm_ratio"] = warm;
    char ratios[64];
    std::snprintf(ratios, sizeof ratios, " (warm %.2f)", warm);
    TableRow(std::string(name) + " spectra, N = " + n +
                 ", every 10 ms of 60 s, first run in a fresh process",
             Ms(ours.first) + "; warm " + Ms(ours.warm),
             "FFTW " + Ms(fftw.first) + "; warm " + Ms(fftw.warm) + ratios, first,
             "<= 2 first and warm", first <= 2.0 && warm <= 2.0);
}

#define FIRST_RUN Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond)
#define SIZES Arg(256)->Arg(512)->Arg(1024)->Arg(4096)->FIRST_RUN
BENCHMARK_CAPTURE(FirstRunRow, Radix2TablesPackedPairs, "radix-2 tables, packed pairs",
                  kPackedPairs, kRadix2Tables)
    ->SIZES;
// At 4096 imaginary-zero input needs a table of order 12, which is refused.
BENCHMARK_CAPTURE(FirstRunRow, Radix2TablesImaginaryZero, "radix-2 tables, imaginary zero",
                  kImaginaryZero, kRadix2Tables)
    ->Arg(256)
    ->Arg(512)
    ->Arg(1024)
    ->FIRST_RUN;
BENCHMARK_CAPTURE(FirstRunRow, MixedRadix, "mixed radix", kImaginaryZero, kMixedRadix)->SIZES;
BENCHMARK_CAPTURE(FirstRunRow, Radix2Dif, "radix-2 DIF", kImaginaryZero, kRadix2Dif)->SIZES;
BENCHMARK_CAPTURE(FirstRunRow, PackedReal, "packed real", kImaginaryZero, kPackedReal)->SIZES;
BENCHMARK_CAPTURE(FirstRunRow, Microcontroller, "microcontroller DFT", kImaginaryZero,
                  kMicrocontroller)
    ->Arg(256)
    ->FIRST_RUN;

// One frame of the microcontroller DFT: whole samples (the integer window)
// and Hamming-windowed ones.
void BM_MicrocontrollerDft(benchmark::State& state) {
    const FFTComputer fft;
    std::vector<float> samples = Samples(256);
    if (state.range(0) == 1) {
        const std::vector<float> window = Hamming(256);
        for (std::size_t m = 0; m < 256; ++m) samples[m] *= window[m];
    }
    std::vector<float> cosines;
    std::vector<float> sines;
    for (auto _ : state) {
        cosines.clear();
        sines.clear();
        fft.ComputeHxDFT(samples, cosines, sines);
        benchmark::DoNotOptimize(cosines.data());
    }
}
BENCHMARK(BM_MicrocontrollerDft)->Arg(0)->Arg(1);

// Band features of 60 s of a tone sweep; the spectrum is made once, outside
// the timing.
void BM_BandFeatures60s(benchmark::State& state) {
    std::vector<float> sweep(static_cast<std::size_t>(kRate) * kSeconds);
    for (std::size_t i = 0; i < sweep.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        sweep[i] =
            static_cast<float>(8000.0 * std::sin(2.0 * std::numbers::pi * (200.0 + 50.0 * t) * t));
    }
    SpectrumSession session(std::move(sweep));
    Workspace& w = session.bench.workspace;
    SpeechFile& file = session.file();
    IssueCommand(w, ">compute spectrum 0 0 0 0 1 9 100");
    IssueCommand(w, ">convert spectrum 0 0 0 1 2");
    IssueCommand(w, ">create feature in speechfile 0 0 v");
    if (session.spectrum().amplitudeFrames.empty()) state.SkipWithError("no spectrum");
    for (auto _ : state) {
        IssueCommand(w, ">feature filterband 0 0 0 0 20 1 1");
        benchmark::DoNotOptimize(file.features[0]->vectors.values().data());
    }
    state.counters["realtime_factor"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["frames"] = static_cast<double>(session.spectrum().amplitudeFrames.size());
}
BENCHMARK(BM_BandFeatures60s)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--first-run") == 0) return FirstRun(argc, argv);
    self = std::filesystem::read_symlink("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
