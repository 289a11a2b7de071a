// The whole noisy word set (tests/data/noisy_words/make_words.sh: 24 Russian
// words by three espeak-ng voices, white noise 15 dB below each word) through
// the three feature chains of its test, typed as a user types them: the words
// of the first voice are the patterns, the 48 of the other two are recognised
// by full dynamic time warping. Each chain's rate is a row beside that of the
// plain numpy baseline on the same files (numpy_dtw.py: 20 mel bands, full
// DTW). The test runs the first 8 words; this is the set at its full size.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "console/workspace.h"
#include "dispatch/noisy_words.h"
#include "dispatch/workbench.h"
#include "outside_command.h"
#include "table_row.h"

namespace {

constexpr std::size_t kWords = 24;

// The rate numpy_dtw.py prints for `folder` ("97.9 % of 48 words"), in per
// cent; negative when it did not run.
double NumpyRate(const std::string& folder) {
    const std::string command =
        "/usr/bin/python3 '" TAMR_TEST_DATA "/noisy_words/numpy_dtw.py' '" + folder + "'";
    double rate = -1.0;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        if (std::fscanf(pipe, "%lf", &rate) != 1) rate = -1.0;
        if (pclose(pipe) != 0) rate = -1.0;
    }
    return rate;
}

void BM_NoisyWords(benchmark::State& state) {
    const std::string folder = BenchFile("noisy_words_bench");
    std::filesystem::create_directories(folder);
    const std::string make = "'" TAMR_TEST_DATA "/noisy_words/make_words.sh' '" + folder + "'";
    if (std::system(make.c_str()) != 0) {
        std::filesystem::remove_all(folder);
        state.SkipWithError("no word set: espeak-ng, sox and numpy (scripts/setup.sh)");
        return;
    }
    double rates[noisy_words::kChains] = {};
    std::size_t right[noisy_words::kChains] = {};
    bool complete = true;
    for (auto _ : state) {
        auto bench = std::make_unique<Workbench>();
        bench->Start();
        Workspace& workspace = bench->workspace;
        const auto start = std::chrono::steady_clock::now();
        const char* masks[] = {"ref_*.wav", "[ab]_*.wav"};
        for (const std::string l : {"0", "1"}) {
            IssueCommand(workspace, ">create speechlist " + l);
            IssueCommand(workspace,
                         ">multiload speech " + folder + " " + masks[l == "1"] + " " + l);
            for (const std::string& line : noisy_words::WordLines(l))
                IssueCommand(workspace, ">" + line);
        }
        const SpeechFileList& tests = *workspace.speechFileLists.at(1);
        complete = workspace.speechFileLists.at(0)->files.size() == kWords &&
                   tests.files.size() == 2 * kWords;
        for (int chain = 0; chain < noisy_words::kChains && complete; ++chain) {
            for (const std::string l : {"0", "1"})
                for (const std::string& line : noisy_words::FeatureLines(l, chain))
                    IssueCommand(workspace, ">" + line);
            const std::string p = std::to_string(chain);
            IssueCommand(workspace, ">create patternlist p" + p);
            const std::string make = noisy_words::MakePatternsLine(chain, "0", p);
            const std::string recognise = noisy_words::RecogniseLine(chain, "1", p);
            IssueCommand(workspace, ">" + make);
            IssueCommand(workspace, ">" + recognise);
            right[chain] = noisy_words::RightWords(tests);
            rates[chain] = 100.0 * static_cast<double>(right[chain]) / (2.0 * kWords);
        }
        state.SetIterationTime(Seconds(start));
    }
    const double numpy = NumpyRate(folder);
    std::filesystem::remove_all(folder);
    if (!complete) {
        state.SkipWithError("the word set did not load");
        return;
    }
    if (numpy < 0.0) {
        state.SkipWithError("numpy_dtw.py did not run (python3-numpy)");
        return;
    }
    for (int chain = 0; chain < noisy_words::kChains; ++chain) {
        state.counters["rate_" + std::to_string(chain)] = rates[chain];
        char figure[64];
        std::snprintf(figure, sizeof figure, "%.1f %% (%zu of %zu)", rates[chain], right[chain],
                      2 * kWords);
        char anchor[64];
        std::snprintf(anchor, sizeof anchor, "numpy mel-band DTW %.1f %%", numpy);
        TableRow(
            "noisy words, 24 words by 2 voices, " + std::string(noisy_words::kChainNames[chain]),
            figure, anchor, rates[chain] / numpy, "above chance (1 in 24)",
            rates[chain] > 100.0 / kWords);
    }
}
BENCHMARK(BM_NoisyWords)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
