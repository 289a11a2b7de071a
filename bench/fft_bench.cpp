// The transforms of the FFT engine against FFTW (single precision), each as
// a user pays for it: the typed spectrum command over a 60-second recording,
// Hamming frames of N = 256, 512, 1024 and 4096 samples every 10 ms, with the
// conversion each transform is meant for. FFTW runs the same job in the same
// process (the frames windowed, a measured real-to-complex plan, the bins
// scaled into one frames x bins array), and so does the engine's real-frame
// kernel alone; after the run a table gives each time over FFTW's, the
// fastest of the repetitions (--benchmark_repetitions) of each. The microcontroller DFT has only
// its 256 points and is timed alone.
//
// Then band features over a 60-second recording: the bark filter bank of 20
// bands over the 512-point amplitude spectra of every 10 ms, through the
// console command, as a real-time factor (processing time over recorded
// time).

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "console/workspace.h"
#include "dispatch/workbench.h"
#include "spectral/fft_computer.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"
#include "table_row.h"

namespace {

constexpr std::int32_t kRate = 22050;
constexpr std::int32_t kSeconds = 60;
constexpr std::size_t kStepSamples = 220;  // 10 ms, as the command computes it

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

// FFTW on the command's job: per frame the windowed samples, the transform,
// bins 0 .. N/2 - 1 divided by N into one array.
void BM_FFTW(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::vector<float> x = Samples(static_cast<std::size_t>(kRate) * kSeconds);
    const std::vector<float> window = Hamming(n);
    const std::size_t half = n / 2;
    const std::size_t frames = (x.size() - n) / kStepSamples + 1;
    float* in = fftwf_alloc_real(n);
    fftwf_complex* out = fftwf_alloc_complex(half + 1);
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(static_cast<int>(n), in, out, FFTW_MEASURE);
    std::vector<float> re(frames * half);
    std::vector<float> im(frames * half);
    const auto divisor = static_cast<float>(n);
    for (auto _ : state) {
        for (std::size_t f = 0; f < frames; ++f) {
            const float* samples = x.data() + f * kStepSamples;
            for (std::size_t m = 0; m < n; ++m) in[m] = window[m] * samples[m];
            fftwf_execute(plan);
            for (std::size_t k = 0; k < half; ++k) {
                re[f * half + k] = out[k][0] / divisor;
                im[f * half + k] = out[k][1] / divisor;
            }
        }
        benchmark::DoNotOptimize(re.data());
        benchmark::DoNotOptimize(im.data());
    }
    fftwf_destroy_plan(plan);
    fftwf_free(out);
    fftwf_free(in);
    state.counters["frames"] = static_cast<double>(frames);
}

// The engine's real-frame kernel on FFTW's job, into the same array: what
// the command pays beyond it is its frames' memory.
void BM_Kernel(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::vector<float> x = Samples(static_cast<std::size_t>(kRate) * kSeconds);
    const std::vector<float> window = Hamming(n);
    const std::size_t half = n / 2;
    const std::size_t frames = (x.size() - n) / kStepSamples + 1;
    RealFrameTransform transform(Order(state.range(0)));
    std::vector<float> re(frames * half);
    std::vector<float> im(frames * half);
    const auto divisor = static_cast<float>(n);
    for (auto _ : state) {
        for (std::size_t f = 0; f < frames; ++f)
            transform.Spectrum(x.data() + f * kStepSamples, window.data(), 1.0f, 1.0f, divisor,
                               half, re.data() + f * half, im.data() + f * half);
        benchmark::DoNotOptimize(re.data());
        benchmark::DoNotOptimize(im.data());
    }
}

// The typed command "compute spectrumex" with the given conversion and
// transform, the bins divided by N.
void SpectrumCommand(benchmark::State& state, std::int32_t conversion, std::int32_t method) {
    SpectrumSession session(Samples(static_cast<std::size_t>(kRate) * kSeconds));
    const std::string line = ">compute spectrumex 0 0 0 0 1 " +
                             std::to_string(Order(state.range(0))) + " 100 " +
                             std::to_string(conversion) + " 2 " + std::to_string(method);
    for (auto _ : state) {
        IssueCommand(session.bench.workspace, line);
        benchmark::DoNotOptimize(session.spectrum().complexFrames.real.values().data());
    }
    if (session.spectrum().complexFrames.empty()) state.SkipWithError("no frames");
    state.counters["frames"] = static_cast<double>(session.spectrum().complexFrames.size());
}

void BM_MicrocontrollerDft(benchmark::State& state) {
    const FFTComputer fft;
    const std::vector<float> samples = Samples(256);
    std::vector<float> cosines;
    std::vector<float> sines;
    for (auto _ : state) {
        cosines.clear();
        sines.clear();
        fft.ComputeHxDFT(samples, cosines, sines);
        benchmark::DoNotOptimize(cosines.data());
    }
}

#define SIZES Arg(256)->Arg(512)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_FFTW)->SIZES;
BENCHMARK(BM_Kernel)->SIZES;
BENCHMARK_CAPTURE(SpectrumCommand, Radix2Tables, kPackedPairs, kRadix2Tables)->SIZES;
BENCHMARK_CAPTURE(SpectrumCommand, MixedRadix, kImaginaryZero, kMixedRadix)->SIZES;
BENCHMARK_CAPTURE(SpectrumCommand, Radix2Dif, kImaginaryZero, kRadix2Dif)->SIZES;
BENCHMARK_CAPTURE(SpectrumCommand, PackedReal, kImaginaryZero, kPackedReal)->SIZES;
BENCHMARK(BM_MicrocontrollerDft);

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
    Spectrum& spectrum = session.spectrum();
    for (const ComplexFrame& frame : spectrum.complexFrames) {
        std::vector<float> magnitude;
        for (std::size_t k = 0; k < frame.real.size(); ++k)
            magnitude.push_back(std::hypot(frame.real[k], frame.imaginary[k]));
        spectrum.amplitudeFrames.push_back(magnitude);
    }
    spectrum.types.insert(2);
    IssueCommand(w, ">create feature in speechfile 0 0 v");
    if (spectrum.amplitudeFrames.empty()) state.SkipWithError("no spectrum");
    for (auto _ : state) {
        IssueCommand(w, ">feature filterband 0 0 0 0 20 1 1");
        benchmark::DoNotOptimize(file.features[0]->vectors.values().data());
    }
    state.counters["realtime_factor"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["frames"] = static_cast<double>(spectrum.amplitudeFrames.size());
}
BENCHMARK(BM_BandFeatures60s)->Unit(benchmark::kMillisecond);

// A time in the reporter's unit, milliseconds.
std::string Milliseconds(double time) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g ms", time);
    return text;
}

// Keeps each run's time so that the ratios to FFTW can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // With repetitions the fastest counts: on a loaded machine the others
    // measure the load.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            const auto [place, added] =
                times_.try_emplace(run.run_name.str(), run.GetAdjustedRealTime());
            if (!added) place->second = std::min(place->second, run.GetAdjustedRealTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const {
        std::printf("\nspectrum command time over FFTW's on the same frames (single precision)\n");
        std::printf("%-30s %8s %8s %8s %8s\n", "transform", "256", "512", "1024", "4096");
        for (const std::string name :
             {"SpectrumCommand/Radix2Tables", "SpectrumCommand/MixedRadix",
              "SpectrumCommand/Radix2Dif", "SpectrumCommand/PackedReal", "BM_Kernel"}) {
            std::printf("%-30s", name.c_str());
            for (const char* size : {"256", "512", "1024", "4096"}) {
                const auto ours = times_.find(name + "/" + size);
                const auto fftw = times_.find(std::string("BM_FFTW/") + size);
                if (ours == times_.end() || fftw == times_.end() || fftw->second <= 0.0) {
                    std::printf(" %8s", "-");
                    continue;
                }
                const double ratio = ours->second / fftw->second;
                std::printf(" %8.2f", ratio);
                if (name != "BM_Kernel")
                    TableRow(name.substr(name.find('/') + 1) + " spectra, N = " + size +
                                 ", every 10 ms of 60 s",
                             Milliseconds(ours->second), "FFTW " + Milliseconds(fftw->second),
                             ratio, "<= 2");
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
