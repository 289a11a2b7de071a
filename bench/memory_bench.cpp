// Peak memory of the band-feature chain over 60 minutes of espeak-ng speech
// (22050 Hz, 16 bits, mono), typed as band_chain_bench types it: the peak
// resident size of this process (getrusage), which runs the chain and
// nothing else, against the bytes that the session's objects hold at the
// end (the file's bytes and samples, the differences, the spectrum's frames
// and the feature vectors, counted from the objects). The process runs this
// one benchmark once, so that no earlier work sets the peak.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "band_chain.h"
#include "console/workspace.h"
#include "dispatch/workbench.h"
#include "outside_command.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"
#include "table_row.h"

namespace {

constexpr int kSeconds = 3600;

double PeakBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) * 1024.0;  // kilobytes on Linux
}

template <class Rows>
std::uint64_t ValueCount(const Rows& rows) {
    std::uint64_t count = 0;
    for (const auto& row : rows) count += row.size();
    return count;
}

// The element bytes of what the chain leaves in the file.
std::uint64_t HeldBytes(const SpeechFile& file) {
    std::uint64_t floats = file.samples.size();
    for (const auto& diff : file.diffs) floats += diff->values.size();
    for (const auto& spectrum : file.spectra) {
        for (const auto& frame : spectrum->complexFrames)
            floats += frame.real.size() + frame.imaginary.size();
        floats += ValueCount(spectrum->amplitudeFrames) + ValueCount(spectrum->logFrames) +
                  ValueCount(spectrum->normMaxFrames) + ValueCount(spectrum->normWordFrames);
    }
    for (const auto& feature : file.features)
        floats += ValueCount(feature->vectors) + ValueCount(feature->normMaxVectors) +
                  ValueCount(feature->normWordVectors);
    return file.rawBytes.size() + sizeof(float) * floats;
}

std::string Megabytes(double bytes) {
    return std::to_string(static_cast<long>(bytes / (1024.0 * 1024.0))) + " MB";
}

void BM_ChainPeakMemory(benchmark::State& state) {
    const std::string wav = BenchFile("memory_bench", ".wav");
    if (!MakeSpeechRecording(wav, kSeconds, "memory_bench")) {
        state.SkipWithError("no recording: espeak-ng and sox (scripts/setup.sh --bench)");
        return;
    }
    double held = 0.0;
    double seconds = 0.0;
    const double before = PeakBytes();
    for (auto _ : state) {
        auto bench = std::make_unique<Workbench>();
        bench->Start();
        const auto start = std::chrono::steady_clock::now();
        for (const ChainStep& step : BandChain(wav)) IssueCommand(bench->workspace, step.line);
        seconds = Seconds(start);
        const SpeechFile& file = *bench->workspace.speechFileLists.at(0)->files.at(0);
        if (file.features.size() != 1 || file.features[0]->vectors.empty()) {
            state.SkipWithError("the chain did not make the feature");
            break;
        }
        held = static_cast<double>(HeldBytes(file));
    }
    const double peak = PeakBytes();
    std::filesystem::remove(wav);
    if (held == 0.0) return;
    state.counters["peak_MB"] = peak / (1024.0 * 1024.0);
    state.counters["held_MB"] = held / (1024.0 * 1024.0);
    state.counters["start_MB"] = before / (1024.0 * 1024.0);
    state.counters["peak_over_held"] = peak / held;
    state.counters["times_real_time"] = kSeconds / seconds;
    TableRow("peak memory, band-feature chain over 60 min of speech", Megabytes(peak),
             "bytes held " + Megabytes(held), peak / held, "<= 1.3x", peak / held <= 1.3);
}
BENCHMARK(BM_ChainPeakMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
