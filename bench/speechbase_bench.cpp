// The experiment report of a large recognition run: 500 loaded files of ten
// words, each word with ten hypotheses drawn from a vocabulary of 100 words,
// gathered and written for experiment type 1 (every field) as command 351
// does, then rendered as command 167 does. Time per report.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "console/workspace.h"
#include "speech/speech_file_list.h"
#include "speechbase/report_rendering.h"
#include "speechbase/reporter.h"
#include "speechbase/speech_list_statistics.h"

namespace {

constexpr int kFiles = 500;
constexpr int kWords = 10;
constexpr int kHypotheses = 10;
constexpr int kVocabulary = 100;

std::string Word(int n) { return "слово" + std::to_string(n % kVocabulary); }

SpeechFileList Realisations() {
    SpeechFileList list;
    for (int f = 0; f < kFiles; ++f) {
        auto file = std::make_unique<SpeechFile>();
        file->loaded = true;
        file->tag.attachedFile =
            "/data/speaker" + std::to_string(f % 7) + "/file" + std::to_string(f) + ".wav";
        file->tag.sampleRate = 16000;
        file->samples.assign(16000, 0.0f);
        file->dictor = "speaker" + std::to_string(f % 7);
        auto hypothesis = std::make_unique<Hypothesis>();
        hypothesis->loaded = true;
        hypothesis->history = "dtw";
        for (int w = 0; w < kWords; ++w) {
            file->words.push_back(Word(f * kWords + w));
            auto& row = hypothesis->wordHypotheses.emplace_back();
            for (int h = 0; h < kHypotheses; ++h) {
                Assumpt assumpt;
                assumpt.word = Word(f * kWords + w + h * 3);
                assumpt.weight = 0.25f * static_cast<float>(h + 1);
                row.push_back(assumpt);
            }
        }
        file->hypotheses.push_back(std::move(hypothesis));
        list.files.push_back(std::move(file));
    }
    return list;
}

void ReportAndRender(benchmark::State& state) {
    Workspace workspace;
    workspace.Create();
    workspace.speechListStatistics = MakeOwned<SpeechListStatistics>();
    const SpeechFileList realisations = Realisations();
    Reporter reporter;
    std::size_t lines = 0;
    for (auto _ : state) {
        Report report;
        reporter.ReportExperiment(workspace, report, realisations, realisations, 1, "bench");
        FormatReportTable(report);
        lines = report.lines.size();
        benchmark::DoNotOptimize(report.lines.data());
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(ReportAndRender)->Unit(benchmark::kMillisecond);

}  // namespace
