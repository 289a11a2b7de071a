// Recognition beyond the full warping scheme.
//
// BM_Viterbi (first, so that its first command is the process's first
// decoding): "recognize speech viterbi" on one word of 1000 frames under 100
// word models against a numpy decoder of the same file (below).
//
// BM_LocalSearch: the six local searches (DP schemes 2 to 7) against the
// full scheme on the spoken digits (tests/data/digits: the words of the
// second voice against patterns made from the first, with the chain of the
// digit recognition test). The counters give the time of one word-pattern
// comparison and how many of the ten words keep the full scheme's best
// pattern first.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "console/workspace.h"
#include "dispatch/workbench.h"
#include "outside_command.h"
#include "recognition/codebooks.h"
#include "recognition/dynamic_time_warping.h"
#include "recognition/fv_pattern.h"
#include "recognition/hmm.h"
#include "spectral/metrics_computer.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"
#include "table_row.h"

namespace {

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

// The sizes of the Viterbi task.
constexpr std::int32_t kFrames = 1000;
constexpr std::int32_t kDimension = 39;
constexpr std::int32_t kModels = 100;
constexpr std::int32_t kStates = 5;  // an entry, three emitting states, an exit
constexpr std::int32_t kComponents = 8;
constexpr std::int32_t kMixtures = kModels * (kStates - 2);
constexpr std::int32_t kFrameStep = 160;

// The task as the file both sides read: the int32 header frames,
// dimension, models, states, components, mixtures; the frames (float32,
// row by row); each model's state mixtures (int32, -1 for the entry and the
// exit) and transitions (float32, row = from-state); then the weights, the
// centres and the diagonal variances of every mixture's components.
void WriteViterbiTask(const std::string& path) {
    Values values;
    std::vector<std::int32_t> header = {kFrames, kDimension,  kModels,
                                        kStates, kComponents, kMixtures};
    std::vector<float> frames(static_cast<std::size_t>(kFrames * kDimension));
    for (float& value : frames) value = values.Next(-5.0f, 5.0f);
    std::vector<std::int32_t> states;
    std::vector<float> transitions;
    // Left to right: in by the first emitting state, then each emitting
    // state stays (0.6) or moves on (0.4).
    std::vector<float> model(kStates * kStates, 0.0f);
    model[1] = 1.0f;
    for (std::int32_t s = 1; s < kStates - 1; ++s) {
        model[static_cast<std::size_t>(s * kStates + s)] = 0.6f;
        model[static_cast<std::size_t>(s * kStates + s + 1)] = 0.4f;
    }
    for (std::int32_t m = 0; m < kModels; ++m) {
        states.insert(states.end(), {-1, 3 * m, 3 * m + 1, 3 * m + 2, -1});
        transitions.insert(transitions.end(), model.begin(), model.end());
    }
    const auto count = static_cast<std::size_t>(kMixtures * kComponents * kDimension);
    std::vector<float> weights(static_cast<std::size_t>(kMixtures * kComponents),
                               1.0f / kComponents);
    std::vector<float> centres(count);
    std::vector<float> variances(count);
    for (float& value : centres) value = values.Next(-5.0f, 5.0f);
    for (float& value : variances) value = values.Next(0.5f, 4.0f);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const auto put = [file](const auto& items) {
        using Item = typename std::decay_t<decltype(items)>::value_type;
        if (std::fwrite(items.data(), sizeof(Item), items.size(), file) != items.size())
            std::abort();
    };
    if (file == nullptr) std::abort();
    put(header);
    put(frames);
    put(states);
    put(transitions);
    put(weights);
    put(centres);
    put(variances);
    std::fclose(file);
}

// Reads the task file into a console session: file 0 of list 0 holds the
// frames as its feature with one word over all of them, pattern list 0 the
// models, codebook list 0 the Gauss mixture; the decoder is set to rank
// every model of the word.
void ReadViterbiTask(const std::string& path, Workbench& bench) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) std::abort();
    const auto take = [file]<class Item>(std::vector<Item>& items, std::size_t count) {
        items.resize(count);
        if (std::fread(items.data(), sizeof(Item), count, file) != count) std::abort();
    };
    std::vector<std::int32_t> header;
    std::vector<float> frames, transitions, weights, centres, variances;
    std::vector<std::int32_t> states;
    take(header, 6);
    const auto [t, d, m, s, k, n] = std::array<std::size_t, 6>{
        static_cast<std::size_t>(header[0]), static_cast<std::size_t>(header[1]),
        static_cast<std::size_t>(header[2]), static_cast<std::size_t>(header[3]),
        static_cast<std::size_t>(header[4]), static_cast<std::size_t>(header[5])};
    take(frames, t * d);
    take(states, m * s);
    take(transitions, m * s * s);
    take(weights, n * k);
    take(centres, n * k * d);
    take(variances, n * k * d);
    std::fclose(file);

    Workspace& w = bench.workspace;
    for (const char* line :
         {">create speechlist l", ">create speechfile in speechlist 0 f",
          ">create feature in speechfile 0 0 v", ">create borders in speechfile 0 0 b",
          ">create hypothesys in speechfile 0 0 h", ">create patternlist models",
          ">create APSlist cb", ">create gaussmix in APSlist 0 g"})
        IssueCommand(w, line);
    SpeechFile& speech = *w.speechFileLists[0]->files[0];
    Feature& feature = *speech.features[0];
    feature.loaded = true;
    feature.step = kFrameStep;
    for (std::size_t f = 0; f < t; ++f) {
        const std::span<float> row = feature.vectors.AddRow(d);
        std::copy_n(frames.begin() + static_cast<std::ptrdiff_t>(f * d), d, row.begin());
    }
    speech.borders[0]->loaded = true;
    speech.borders[0]->wordBorders = {{0, static_cast<std::int32_t>(t - 1) * kFrameStep}};
    for (std::size_t model = 0; model < m; ++model) {
        auto hmm = std::make_unique<HMM>();
        hmm->name = "m";
        hmm->name += std::to_string(model);
        hmm->states.assign(states.begin() + static_cast<std::ptrdiff_t>(model * s),
                           states.begin() + static_cast<std::ptrdiff_t>((model + 1) * s));
        for (std::size_t from = 0; from < s; ++from) {
            const auto row =
                transitions.begin() + static_cast<std::ptrdiff_t>((model * s + from) * s);
            hmm->transitions.emplace_back(row, row + static_cast<std::ptrdiff_t>(s));
        }
        w.patternLists[0]->models.push_back(std::move(hmm));
    }
    GaussMix& codebook = *w.apsLists[0]->gaussMixes[0];
    for (std::size_t mixture = 0; mixture < n; ++mixture) {
        std::vector<Gaussian>& components = codebook.mixtures.emplace_back();
        for (std::size_t c = 0; c < k; ++c) {
            const std::size_t at = (mixture * k + c) * d;
            Gaussian& g = components.emplace_back();
            g.weight = weights[mixture * k + c];
            g.centre.assign(centres.begin() + static_cast<std::ptrdiff_t>(at),
                            centres.begin() + static_cast<std::ptrdiff_t>(at + d));
            g.covariance.assign(d, std::vector<float>(d, 0.0f));
            for (std::size_t i = 0; i < d; ++i) g.covariance[i][i] = variances[at + i];
        }
    }
    for (const std::string& line : std::vector<std::string>{
             "index 0", "sindex 0", "findex 0", "bindex 0", "hindex 0", "plindex 0", "apslindex 0",
             "gindex 0", "algorithm 1", "src 1", "outs " + std::to_string(m)})
        IssueCommand(w, ">set viterbi " + line);
}

// The numpy anchor: the same decoder in the log domain, its emissions
// computed as scikit-learn's diagonal Gaussian mixture computes them (the
// quadratic forms by matrix products), the Viterbi steps vectorised over the
// models. Prints the seconds of the decoding (after the file is read) and
// of the whole script after the interpreter and numpy have started, and
// writes the models' scores.
const char* const kNumpyViterbi = R"python(import sys
import time

import numpy as np

LOG_ZERO = -999999.0
start = time.perf_counter()
T, D, M, S, K, N = (int(v) for v in np.fromfile(sys.argv[1], dtype="<i4", count=6))
data = np.fromfile(sys.argv[1], dtype="<f4", offset=24)
at = 0


def take(count, shape):
    global at
    at += count
    return data[at - count:at].reshape(shape)


frames = take(T * D, (T, D)).astype(np.float64)
states = take(M * S, (M, S)).view("<i4")
transitions = take(M * S * S, (M, S, S)).astype(np.float64)
weights = take(N * K, (N, K)).astype(np.float64)
centres = take(N * K * D, (N * K, D)).astype(np.float64)
variances = take(N * K * D, (N * K, D)).astype(np.float64)
read = time.perf_counter()

precisions = 1.0 / variances
constants = (np.log(weights).reshape(-1)
             - 0.5 * (D * np.log(2 * np.pi) + np.log(variances).sum(axis=1)))
quadratic = (frames ** 2 @ precisions.T - 2.0 * frames @ (centres * precisions).T
             + (centres ** 2 * precisions).sum(axis=1))
terms = (constants - 0.5 * quadratic).reshape(T, N, K)
largest = terms.max(axis=2)
emissions = largest + np.log(np.exp(terms - largest[:, :, None]).sum(axis=2))

inner = states[:, 1:S - 1]
assert (states[:, 0] == -1).all() and (states[:, -1] == -1).all() and (inner >= 0).all()
with np.errstate(divide="ignore"):
    log_a = np.where(transitions > 0, np.log(np.where(transitions > 0, transitions, 1.0)), LOG_ZERO)
a = log_a[:, 1:S - 1, 1:S - 1]
e = emissions[:, inner]
delta = log_a[:, 0, 1:S - 1] + e[0]
for t in range(1, T):
    delta = np.maximum(LOG_ZERO, (delta[:, :, None] + a).max(axis=1)) + e[t]
scores = np.maximum(LOG_ZERO, (delta + log_a[:, 1:S - 1, S - 1]).max(axis=1))
done = time.perf_counter()
np.savetxt(sys.argv[2], scores, fmt="%.17g")
print(done - read, time.perf_counter() - start)
)python";

// Whether every model's score in the hypotheses agrees with numpy's.
bool SameScores(const Hypothesis& hypothesis, const std::vector<double>& numpy) {
    if (hypothesis.wordHypotheses.size() != 1 ||
        hypothesis.wordHypotheses[0].size() != numpy.size())
        return false;
    for (const Assumpt& assumpt : hypothesis.wordHypotheses[0]) {
        const double expected = numpy.at(static_cast<std::size_t>(assumpt.patternIndex));
        if (std::fabs(assumpt.weight - expected) > 1e-6 * std::fabs(expected)) return false;
    }
    return true;
}

// "recognize speech viterbi": one word of 1000 frames of 39 values under 100
// word models of 3 emitting states, whose mixtures have 8 diagonal
// components; the first typed command of the process is the figure, the best
// of five later ones stands beside it. The numpy decoder runs on the same
// file in the same run (first run of its process; its decoding time, the
// file already read).
void BM_Viterbi(benchmark::State& state) {
    const std::string task = BenchFile("viterbi_bench", ".bin");
    const std::string script = BenchFile("viterbi_bench", ".py");
    const std::string scores = BenchFile("viterbi_bench", ".txt");
    const std::string times = BenchFile("viterbi_bench", ".times");
    const auto removeFiles = [&] {
        for (const std::string& file : {task, script, scores, times}) std::filesystem::remove(file);
    };
    WriteViterbiTask(task);
    std::ofstream(script) << kNumpyViterbi;
    Workbench bench;
    bench.Start();
    ReadViterbiTask(task, bench);
    const Hypothesis& hypothesis = *bench.workspace.speechFileLists[0]->files[0]->hypotheses[0];
    double first = 0.0;
    double warm = 1e9;
    for (auto _ : state) {
        for (int run = 0; run < 6; ++run) {
            const auto start = std::chrono::steady_clock::now();
            if (!IssueCommand(bench.workspace, ">recognize speech viterbi")) {
                removeFiles();
                state.SkipWithError("recognize speech viterbi failed");
                return;
            }
            const double seconds = Seconds(start);
            if (run == 0)
                first = seconds;
            else
                warm = std::min(warm, seconds);
        }
    }
    const auto start = std::chrono::steady_clock::now();
    const bool ran = std::system(("/usr/bin/python3 '" + script + "' '" + task + "' '" + scores +
                                  "' > '" + times + "'")
                                     .c_str()) == 0;
    const double process = Seconds(start);
    double decoding = 0.0;
    double inScript = 0.0;
    std::ifstream(times) >> decoding >> inScript;
    std::vector<double> numpy;
    std::ifstream in(scores);
    for (double score = 0.0; in >> score;) numpy.push_back(score);
    removeFiles();
    if (!ran || decoding <= 0.0) {
        state.SkipWithError("the numpy decoder did not run");
        return;
    }
    if (!SameScores(hypothesis, numpy)) {
        state.SkipWithError("the scores differ from numpy's");
        return;
    }
    state.counters["first_ms"] = first * 1e3;
    state.counters["warm_ms"] = warm * 1e3;
    state.counters["numpy_ms"] = decoding * 1e3;
    state.counters["numpy_process_ms"] = process * 1e3;
    TableRow("Viterbi, 1000 frames x 100 models (3 states x 8 components x 39), recognize command",
             Milliseconds(first) + " first command (best of 5 later: " + Milliseconds(warm) + ")",
             "numpy log domain " + Milliseconds(decoding) + " (with reading the file " +
                 Milliseconds(inScript) + ", whole process " + Milliseconds(process) + ")",
             decoding / first, ">= 1 (numpy time / ours)", first < decoding);
}
BENCHMARK(BM_Viterbi)->Iterations(1)->Unit(benchmark::kMillisecond);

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

}  // namespace
