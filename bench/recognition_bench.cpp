// Recognition beyond the full warping scheme.
//
// BM_LocalSearch: the six local searches (DP schemes 2 to 7) against the
// full scheme on the spoken digits (tests/data/digits: the words of the
// second voice against patterns made from the first, with the chain of the
// digit recognition test). The counters give the time of one word-pattern
// comparison and how many of the ten words keep the full scheme's best
// pattern first.
//
// BM_Viterbi: the Viterbi score of 1000 frames under 100 word models of 5
// states (3 emitting) whose mixtures have 8 diagonal components of 39
// dimensions; the counters give the milliseconds of the whole run and the
// frames scored per second (frames times models).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "console/workspace.h"
#include "dispatch/workbench.h"
#include "recognition/codebooks.h"
#include "recognition/dynamic_time_warping.h"
#include "recognition/fv_pattern.h"
#include "recognition/hmm.h"
#include "recognition/vector_quantizer.h"
#include "recognition/viterbi_decoder.h"
#include "spectral/metrics_computer.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"

namespace {

const std::string kDigits = std::string(TAMR_TEST_DATA) + "/digits/";

// A workbench holding the digits: list 0 the first voice, list 1 the
// second, each with its features and word borders; pattern list 0 the words
// of the first voice. Null when the chain did not give ten words each.
std::unique_ptr<Workbench> Digits() {
    auto bench = std::make_unique<Workbench>();
    bench->Start();
    Workspace& w = bench->workspace;
    const char* names[] = {"reference", "test"};
    for (int list = 0; list < 2; ++list) {
        const std::string l = std::to_string(list);
        IssueCommand(w, std::string(">create speechlist ") + names[list]);
        IssueCommand(w, ">create speechfile in speechlist " + l + " f");
        if (!IssueCommand(w, ">load speech " + kDigits + names[list] + "_voice.wav " + l + " 0"))
            return nullptr;
        for (const std::string& line :
             {"multiconvert speech " + l + " 1 2", "multidiff speech " + l + " 2",
              "multipseudoenergy speech " + l + " 2 256 100",
              "multiestimate speech borders pseudoenergy " + l + " 3 50 250 200",
              "create spectrum in speechfile " + l + " 0 s",
              "compute spectrumex " + l + " 0 0 0 2 8 160 1 1 5",
              "create feature in speechfile " + l + " 0 f",
              "feature filterband " + l + " 0 0 0 20 1 1"})
            if (!IssueCommand(w, ">" + line)) {
                std::fprintf(stderr, "failed: %s\n", line.c_str());
                return nullptr;
            }
        const SpeechFile& file = *w.speechFileLists.at(static_cast<std::size_t>(list))->files[0];
        if (file.borders.empty() || file.borders[0]->wordBorders.size() != 10) return nullptr;
    }
    IssueCommand(w, ">create patternlist digits");
    IssueCommand(w, ">multimake speech pattern feature 0 0");
    if (w.patternLists.at(0)->patterns.size() != 10) return nullptr;
    return bench;
}

// The best pattern of each word of the second voice under `scheme`, and the
// seconds all comparisons took.
std::vector<std::size_t> BestPatterns(const Workspace& w, std::int32_t scheme, double& seconds) {
    const SpeechFile& file = *w.speechFileLists[1]->files[0];
    const Feature& feature = *file.features[0];
    const FVPatternList& patterns = *w.patternLists[0];
    DynamicTimeWarping dtw;
    const MetricsComputer metrics;
    DtwParameters parameters;
    parameters.scheme = scheme;
    parameters.metric = kEuclideanMetric;
    parameters.boundType = kNoCorridor;
    parameters.tiltBoundType = kNoSlopeLimit;
    std::vector<std::size_t> best;
    const auto start = std::chrono::steady_clock::now();
    for (const auto& [begin, end] : file.borders[0]->wordBorders) {
        const std::int32_t first = begin / feature.step;
        const std::int32_t length = end / feature.step - first + 1;
        std::vector<PatternError> errors;
        for (std::size_t p = 0; p < patterns.patterns.size(); ++p)
            errors.push_back({p, dtw.Compare(metrics, feature.vectors, first, length,
                                             patterns.patterns[p]->vectors, parameters, nullptr)});
        RankByError(errors);
        best.push_back(errors.front().pattern);
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return best;
}

void BM_LocalSearch(benchmark::State& state) {
    static const std::unique_ptr<Workbench> bench = Digits();
    if (!bench) {
        state.SkipWithError("the digit chain did not give ten words per voice");
        return;
    }
    const auto scheme = static_cast<std::int32_t>(state.range(0));
    double unused = 0.0;
    const std::vector<std::size_t> full = BestPatterns(bench->workspace, kFullDp, unused);
    double seconds = 0.0;
    std::vector<std::size_t> best;
    for (auto _ : state) {
        best = BestPatterns(bench->workspace, scheme, seconds);
        benchmark::DoNotOptimize(best.data());
    }
    int kept = 0;
    for (std::size_t w = 0; w < best.size(); ++w)
        if (best[w] == full[w]) ++kept;
    const double comparisons = static_cast<double>(state.iterations()) * 100.0;
    state.counters["us_per_comparison"] = seconds / comparisons * 1e6;
    state.counters["words_keeping_full_best"] = kept;
}
BENCHMARK(BM_LocalSearch)
    ->ArgName("scheme")
    ->DenseRange(kFullDp, kLocalSearchV)
    ->Unit(benchmark::kMillisecond);

// Deterministic values in [low, high).
class Values {
  public:
    float Next(float low, float high) {
        state_ = state_ * 6364136223846793005u + 1442695040888963407u;
        return low + (high - low) * static_cast<float>(state_ >> 40) / 16777216.0f;
    }

  private:
    std::uint64_t state_ = 20261214u;
};

void BM_Viterbi(benchmark::State& state) {
    constexpr std::size_t kFrames = 1000;
    constexpr std::size_t kModels = 100;
    constexpr std::size_t kDimension = 39;
    constexpr std::size_t kComponents = 8;
    Values values;
    GaussMix codebook;
    FrameTable frames;
    for (std::size_t f = 0; f < kFrames; ++f)
        for (float& value : frames.AddRow(kDimension)) value = values.Next(-5.0f, 5.0f);
    std::vector<HMM> models(kModels);
    for (HMM& model : models) {
        model.states = {-1};
        for (int s = 0; s < 3; ++s) {
            model.states.push_back(static_cast<std::int32_t>(codebook.mixtures.size()));
            std::vector<Gaussian> mixture;
            for (std::size_t c = 0; c < kComponents; ++c) {
                Gaussian g{std::vector<float>(kDimension),
                           FloatTable(kDimension, std::vector<float>(kDimension, 0.0f)),
                           1.0f / kComponents};
                for (std::size_t i = 0; i < kDimension; ++i) {
                    g.centre[i] = values.Next(-5.0f, 5.0f);
                    g.covariance[i][i] = values.Next(0.5f, 4.0f);
                }
                mixture.push_back(std::move(g));
            }
            codebook.mixtures.push_back(std::move(mixture));
        }
        model.states.push_back(-1);
        model.transitions = {{0, 1, 0, 0, 0},
                             {0, 0.6f, 0.4f, 0, 0},
                             {0, 0, 0.6f, 0.4f, 0},
                             {0, 0, 0, 0.6f, 0.4f},
                             {0, 0, 0, 0, 0}};
    }
    const VectorQuantizer quantizer;
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const HMM& model : models)
            benchmark::DoNotOptimize(ViterbiDecoder::Score(
                quantizer, frames, 0, static_cast<std::int32_t>(kFrames - 1), model, codebook));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["ms_per_run"] = seconds / runs * 1e3;
    state.counters["frames_per_second"] = runs * kFrames * kModels / seconds;
}
BENCHMARK(BM_Viterbi)->Unit(benchmark::kMillisecond);

}  // namespace
