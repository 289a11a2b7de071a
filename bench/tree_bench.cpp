// Rebuilding the object tree window, which happens after every command while
// the window is shown: the model alone, and the model with its Qt view.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <memory>
#include <sstream>
#include <string>

#include "console/terminal_console.h"
#include "dispatch/workbench.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"
#include "ui/qt/control_views.h"

namespace {

template <class T>
std::unique_ptr<T> Named(std::string name) {
    auto object = std::make_unique<T>();
    object->name = std::move(name);
    return object;
}

// `lists` speech-file lists of 100 files, each file with nine stage objects:
// 1,001 objects per list.
void FillSpeechLists(Workspace& workspace, int lists) {
    for (int l = 0; l < lists; ++l) {
        auto list = MakeOwned<SpeechFileList>();
        list->name = "list " + std::to_string(l);
        for (int f = 0; f < 100; ++f) {
            auto file = Named<SpeechFile>("recording_" + std::to_string(f) + ".wav");
            file->diffs.push_back(Named<DiffSpeech>("diff"));
            file->energies.push_back(Named<CommonEnergy>("energy"));
            file->zeroCrosses.push_back(Named<ZeroCross>("zero cross"));
            file->borders.push_back(Named<WordBorders>("borders"));
            file->spectra.push_back(Named<Spectrum>("fft spectrum"));
            file->features.push_back(Named<Feature>("mfcc"));
            file->hypotheses.push_back(Named<Hypothesis>("dtw hypotheses"));
            file->fracdims.push_back(Named<FractalDimension>("fractal"));
            file->transcriptions.push_back(Named<TranscriptionPattern>("transcription"));
            list->files.push_back(std::move(file));
        }
        workspace.speechFileLists.push_back(std::move(list));
    }
}

void BM_RebuildTree(benchmark::State& state) {
    Workbench bench;
    bench.Start();
    FillSpeechLists(bench.workspace, static_cast<int>(state.range(0)));
    TTreeForm& tree = bench.workspace.treeForm;
    for (auto _ : state) {
        tree.RebuildTree();
        benchmark::DoNotOptimize(tree.OTree.NodeCount());
    }
    state.counters["nodes"] = tree.OTree.NodeCount();
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * tree.OTree.NodeCount());
}
BENCHMARK(BM_RebuildTree)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// The same with the tree's Qt view shown on the offscreen platform: the
// rebuild and the view's refresh that follows it.
void BM_RebuildTreeWithView(benchmark::State& state) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tree_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    (void)application;

    Workbench bench;
    bench.Start();
    FillSpeechLists(bench.workspace, static_cast<int>(state.range(0)));
    TTreeForm& tree = bench.workspace.treeForm;
    std::unique_ptr<QWidget> view(ui::qt::CreateControlView(tree.OTree));
    view->resize(367, 353);
    view->show();
    for (auto _ : state) {
        tree.RebuildTree();
        QCoreApplication::processEvents();
    }
    state.counters["nodes"] = tree.OTree.NodeCount();
}
BENCHMARK(BM_RebuildTreeWithView)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// Typed lines on the terminal with 50 lists of 100 speech files held (5,000
// files, 50,050 objects): no window shows the tree there, so a command costs
// what the command itself does. A run is 100 lines.
void BM_TypedLineOnTerminal(benchmark::State& state) {
    constexpr int kLines = 100;
    std::string typed;
    for (int i = 0; i < kLines; ++i) typed += "set var x " + std::to_string(i) + "\n";
    Workbench bench;
    std::istringstream in;
    std::ostream out(nullptr);  // the written session is not kept
    TerminalConsole terminal(bench.workspace, in, out, true);
    bench.Start();
    FillSpeechLists(bench.workspace, 50);
    ui::Memo& memo = bench.workspace.console.Console;
    for (auto _ : state) {
        state.PauseTiming();
        memo.Clear();
        memo.AppendLine(">");
        in.clear();
        in.str(typed);
        state.ResumeTiming();
        terminal.Run();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kLines);
}
BENCHMARK(BM_TypedLineOnTerminal)->Unit(benchmark::kMillisecond);

}  // namespace
