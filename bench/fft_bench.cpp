// The transforms of the FFT engine against FFTW (single precision), each on
// the job a spectrum command gives it: the spectrum of a frame of N real
// samples, N = 256, 512, 1024 and 4096. FFTW runs the same job (a measured
// real-to-complex plan) in the same process; after the run a table gives each
// transform's time over FFTW's. The microcontroller DFT has only its 256
// points.
//
// Then band features over a 60-second recording: the bark filter bank of 20
// bands over the 512-point amplitude spectra of every 10 ms, through the
// console command, as a real-time factor (processing time over recorded
// time).

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "console/workspace.h"
#include "dispatch/workbench.h"
#include "spectral/fft_computer.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"

namespace {

// A frame of speech-like 16-bit samples: three partials and some noise.
std::vector<float> Frame(std::int32_t n) {
    std::vector<float> x(static_cast<std::size_t>(n));
    std::uint32_t noise = 12345;
    for (std::int32_t i = 0; i < n; ++i) {
        noise = noise * 1664525u + 1013904223u;
        const double t = static_cast<double>(i) / 22050.0;
        x[static_cast<std::size_t>(i)] = static_cast<float>(
            std::round(8000.0 * std::sin(2.0 * std::numbers::pi * 220.0 * t) +
                       3000.0 * std::sin(2.0 * std::numbers::pi * 1300.0 * t) +
                       1000.0 * std::sin(2.0 * std::numbers::pi * 3100.0 * t) +
                       (static_cast<double>(noise >> 16) / 65536.0 - 0.5) * 500.0));
    }
    return x;
}

std::int32_t Order(std::int32_t n) {
    std::int32_t q = 0;
    while ((1 << q) < n) ++q;
    return q;
}

void BM_FFTW(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    std::vector<float> in = Frame(n);
    std::vector<float> work(in.size());
    auto* out = fftwf_alloc_complex(static_cast<std::size_t>(n / 2 + 1));
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(n, work.data(), out, FFTW_MEASURE);
    for (auto _ : state) {
        work = in;
        fftwf_execute(plan);
        benchmark::DoNotOptimize(out);
    }
    fftwf_destroy_plan(plan);
    fftwf_free(out);
}

// Radix 2 over the twiddle tables: N samples packed into N/2 complex values,
// then the real split.
void BM_Radix2Tables(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    FFTComputer fft;
    const std::vector<float> in = Frame(n);
    std::vector<float> re(in.size());
    std::vector<float> im(in.size());
    for (auto _ : state) {
        std::int32_t half = n;
        FFTComputer::ConvertToComplex(in, 0, half, re, im, kPackedPairs);
        FFTComputer::BitReverse(re.data(), im.data(), half);
        fft.Radix2Transform(Order(half), re.data(), im.data());
        fft.SplitRealSpectrum(Order(half), re.data(), im.data());
        benchmark::DoNotOptimize(re.data());
    }
}

void BM_MixedRadix(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    FFTComputer fft;
    const std::vector<float> in = Frame(n);
    std::vector<float> re(in.size());
    std::vector<float> im(in.size());
    std::vector<float> yRe(in.size());
    std::vector<float> yIm(in.size());
    for (auto _ : state) {
        std::int32_t length = n;
        FFTComputer::ConvertToComplex(in, 0, length, re, im, kImaginaryZero);
        fft.MixedRadixFFT(length, re.data(), im.data(), yRe.data(), yIm.data());
        benchmark::DoNotOptimize(yRe.data());
    }
}

void BM_Radix2Dif(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    const std::vector<float> in = Frame(n);
    std::vector<float> re(in.size());
    std::vector<float> im(in.size());
    for (auto _ : state) {
        std::int32_t length = n;
        FFTComputer::ConvertToComplex(in, 0, length, re, im, kImaginaryZero);
        FFTComputer::Radix2DifFFT(re.data(), im.data(), length, 1);
        benchmark::DoNotOptimize(re.data());
    }
}

void BM_PackedReal(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    const std::vector<float> in = Frame(n);
    std::vector<float> a(in.size());
    for (auto _ : state) {
        a = in;
        FFTComputer::PackedRealFFT(a.data(), n);
        benchmark::DoNotOptimize(a.data());
    }
}

void BM_MicrocontrollerDft(benchmark::State& state) {
    const FFTComputer fft;
    const std::vector<float> in = Frame(256);
    std::vector<float> cosines;
    std::vector<float> sines;
    for (auto _ : state) {
        cosines.clear();
        sines.clear();
        fft.ComputeHxDFT(in, cosines, sines);
        benchmark::DoNotOptimize(cosines.data());
    }
}

#define SIZES Arg(256)->Arg(512)->Arg(1024)->Arg(4096)
BENCHMARK(BM_FFTW)->SIZES;
BENCHMARK(BM_Radix2Tables)->SIZES;
BENCHMARK(BM_MixedRadix)->SIZES;
BENCHMARK(BM_Radix2Dif)->SIZES;
BENCHMARK(BM_PackedReal)->SIZES;
BENCHMARK(BM_MicrocontrollerDft)->Arg(256);

// Band features of 60 s of a tone sweep; the spectrum is made once, outside
// the timing.
void BM_BandFeatures60s(benchmark::State& state) {
    constexpr std::int32_t kRate = 22050;
    constexpr std::int32_t kSeconds = 60;
    Workbench bench;
    bench.Start();
    Workspace& w = bench.workspace;
    IssueCommand(w, ">create speechlist l");
    IssueCommand(w, ">create speechfile in speechlist 0 f");
    SpeechFile& file = *w.speechFileLists[0]->files[0];
    file.loaded = true;
    file.tag.bitsPerSample = 16;
    file.tag.sampleRate = kRate;
    IssueCommand(w, ">create diff in speechfile 0 0 d");
    DiffSpeech& diff = *file.diffs[0];
    diff.loaded = true;
    for (std::int32_t i = 0; i < kRate * kSeconds; ++i) {
        const double t = static_cast<double>(i) / kRate;
        diff.values.push_back(
            static_cast<float>(8000.0 * std::sin(2.0 * std::numbers::pi * (200.0 + 50.0 * t) * t)));
    }
    IssueCommand(w, ">create spectrum in speechfile 0 0 s");
    IssueCommand(w, ">compute spectrum 0 0 0 0 1 9 100");
    Spectrum& spectrum = *file.spectra[0];
    for (const ComplexFrame& frame : spectrum.complexFrames) {
        std::vector<float> magnitude;
        for (std::size_t k = 0; k < frame.real.size(); ++k)
            magnitude.push_back(std::hypot(frame.real[k], frame.imaginary[k]));
        spectrum.amplitudeFrames.push_back(std::move(magnitude));
    }
    spectrum.types.insert(2);
    IssueCommand(w, ">create feature in speechfile 0 0 v");
    if (spectrum.amplitudeFrames.empty()) state.SkipWithError("no spectrum");
    for (auto _ : state) {
        IssueCommand(w, ">feature filterband 0 0 0 0 20 1 1");
        benchmark::DoNotOptimize(file.features[0]->vectors.data());
    }
    state.counters["realtime_factor"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["frames"] = static_cast<double>(spectrum.amplitudeFrames.size());
}
BENCHMARK(BM_BandFeatures60s)->Unit(benchmark::kMillisecond);

// Keeps each run's time so that the ratios to FFTW can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const {
        std::printf("\ntime over FFTW's (real-to-complex, single precision, measured plan)\n");
        std::printf("%-24s %8s %8s %8s %8s\n", "transform", "256", "512", "1024", "4096");
        for (const char* name : {"BM_Radix2Tables", "BM_MixedRadix", "BM_Radix2Dif",
                                 "BM_PackedReal", "BM_MicrocontrollerDft"}) {
            std::printf("%-24s", name + 3);
            for (const char* size : {"256", "512", "1024", "4096"}) {
                const auto ours = times_.find(std::string(name) + "/" + size);
                const auto fftw = times_.find(std::string("BM_FFTW/") + size);
                if (ours == times_.end() || fftw == times_.end() || fftw->second <= 0.0)
                    std::printf(" %8s", "-");
                else
                    std::printf(" %8.2f", ours->second / fftw->second);
            }
            std::printf("\n");
        }
    }

  private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
