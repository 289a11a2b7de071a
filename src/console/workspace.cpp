#include "console/workspace.h"

#include <chrono>
#include <cstdlib>
#include <ctime>

namespace {

// Deletes the objects of a list in list order, then empties it.
template <class T>
void DeleteAll(ObjectList<T>& list) {
    for (Owned<T>& object : list) object.reset();
    list.clear();
}

}  // namespace

void Workspace::Create(const std::function<void(Workspace&)>& createProcessingObjects) {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    views = ViewIndices{.shownAmlRussian = views.shownAmlRussian,
                        .shownNormedAmlRussian = views.shownNormedAmlRussian};
    commConsole = std::make_unique<CommConsole>(
        console.Console, CommConsole::HelpWindows{helpForm.Out, commands, commands.CList});
    if (createProcessingObjects) createProcessingObjects(*this);

    commConsole->IntVars["TIMER"] = 0;
    commConsole->StrVars["TIME"] = "hh:mm:ss:msec";
    commConsole->StrVars["DATE"] = "dd.mm.yyyy";
    commConsole->IntVars["OUTDATA"] = 0;
    commConsole->IntVars["APS_LIST_EXPERIMENT_INDEX"] = -1;
    commConsole->Print("Системные переменные подготовлены");
    commConsole->Print("Инициализация завершена успешно.");
}

Workspace::~Workspace() {
    ClearAllLists();
    commConsole.reset();
    workTextList.reset();
    DestroyProcessingObjects();
    progressController.reset();
}

void Workspace::DestroyProcessingObjects() {
    codePager.reset();
    namesDetector.reset();
    structurizer.reset();
    associator.reset();
    transportDetector.reset();
    metaCodeGenerator.reset();
    speechFileLoader.reset();
    sampleConverter.reset();
    differentiator.reset();
    windowGenerator.reset();
    energyComputer.reset();
    zeroCrossComputer.reset();
    imageLoader.reset();
    pixelConverter.reset();
    fftComputer.reset();
    spectrumConverter.reset();
    spectrumNormalizer.reset();
    freqBandsGenerator.reset();
    bandFilterEvaluator.reset();
    freqFilterGenerator.reset();
    featureNormalizer.reset();
    featureConverter.reset();
    pauseDetector.reset();
    waveGenerator.reset();
    excludeFilter.reset();
    patternExtractor.reset();
    metricsComputer.reset();
    dynamicTimeWarping.reset();
    stampFormer.reset();
    clusterizer.reset();
    microphone.reset();
    reporter.reset();
    speechListStatistics.reset();
    steppingStarter.reset();
    waveletTransform.reset();
    player.reset();
    fractalDimensionEstimator.reset();
    scorbot.reset();
    deReactor.reset();
    fuzzyController.reset();
    peripheralParser.reset();
    vectorQuantizer.reset();
    viterbiDecoder.reset();
    operationAnalysis.reset();
}

void Workspace::ClearAllLists() {
    textViewLineStarts.clear();
    engViewLineStarts.clear();
    rusViewLineStarts.clear();
    engParagraphMatches.clear();
    rusParagraphMatches.clear();
    // In this order; the forests survive a state load.
    DeleteAll(textLists);
    DeleteAll(wordDicts);
    DeleteAll(amlDicts);
    DeleteAll(compatibilityDicts);
    DeleteAll(scripts);
    DeleteAll(metaCodes);
    DeleteAll(speechFileLists);
    DeleteAll(imageLists);
    DeleteAll(apsLists);
    DeleteAll(patternLists);
    DeleteAll(speechDictLists);
    DeleteAll(speakerLists);
    DeleteAll(timeSeriesLists);
    console.Console.Clear();
    if (clearWorkTextList) clearWorkTextList();
}

Workspace::Workspace() {
    console.SetApplication(application);
    wordForm.Connect([this] { return fileDialogs; },
                     [this](const std::string& line) {
                         if (commConsole) commConsole->Print(line);
                     },
                     [this](const std::string& text) {
                         if (commConsole) PrintFailure(*this, text);
                     });
}

void Workspace::Show() {
    if (!progressController)
        progressController = std::make_unique<ProgressController>(progress, application, console);
    console.Show();
    PrintPrompt(*this);
}

void PrintPrompt(Workspace& workspace) {
    workspace.commConsole->Print(">");
    workspace.console.Console.MoveCaretToEnd();
}

void PrintFailure(Workspace& workspace, const std::string& text) {
    workspace.commConsole->Print("что-то не вышло");
    workspace.commConsole->Print(text);
    PrintPrompt(workspace);
}

std::optional<std::int32_t> IssueCommand(Workspace& workspace, std::string_view line) {
    // Between the lines of a batch the windows repaint and take a close or a
    // Stop, also in batches that report no progress: at the pump's pace, not
    // at every line, whose repaint of the console would slow such a batch
    // down several times.
    if (workspace.console.CommandRunning()) {
        workspace.application.ProcessEventsPaced();
    }
    // A stopped batch or script issues nothing more.
    if (workspace.console.StopRequested()) return std::nullopt;
    workspace.resultIndexStack.Push();
    workspace.commConsole->Print(line);
    char enter = TConsole::kEnter;
    workspace.console.ConsoleKeyPress(enter);
    if (workspace.resultIndexStack.Empty()) return std::nullopt;
    const std::int32_t created = workspace.resultIndexStack.Top();
    workspace.resultIndexStack.Pop();
    return created;
}

bool BatchItemDone(const Workspace& workspace, const std::optional<std::int32_t>& lastLine) {
    return lastLine.has_value() || !workspace.console.StopRequested();
}

bool IssueLines(Workspace& workspace, const std::vector<std::string>& lines) {
    std::optional<std::int32_t> last = -1;  // no line: nothing to cut short
    for (const std::string& line : lines) last = IssueCommand(workspace, line);
    return BatchItemDone(workspace, last);
}
