/*
 * Turns an AProgress record into the captions and bars of the progress window, and lists the
 * recorded performance hypotheses. An algorithm prepares its record with Begin, AddStage and
 * StartCount, then calls ReportProgress at each position; ReportProgress passes the record to
 * Update only once the position has moved at least Step units, and FinishRun sets Done before one
 * last Update. Update lets window events through, so a Stop click asks the console to stop, and
 * the next Update of an unfinished run throws kStoppedText.
 */
#include "console/progress.h"

#include <cstdio>

#include "console/console_window.h"
#include "console/failure.h"
#include "console/progress_window.h"
#include "ui/application.h"

namespace {

// Percent of `done` in `total`, truncated; a total of 0 shows an empty bar.
int Percent(std::int32_t done, std::int32_t total) {
    if (total <= 0) return 0;
    // Truncation toward zero: 37 done of 40 gives 92.5, shown as 92.
    return static_cast<int>(static_cast<double>(done) / total * 100.0);
}

// The entry at `index`, or the empty text when the algorithm reported an
// index it does not have.
const std::string& At(const std::vector<std::string>& texts, std::int32_t index) {
    // Static, so the returned reference stays valid after the call.
    static const std::string none;
    return index >= 0 && static_cast<std::size_t>(index) < texts.size() ? texts[index] : none;
}

std::string General(float value) {
    char text[32];
    // Five significant digits, so 1234567 prints as "1.2346e+06".
    std::snprintf(text, sizeof text, "%.5g", static_cast<double>(value));
    return text;
}

}  // namespace

AProgress::AProgress(std::string name, int stageCount)
    : SubStageNames(stageCount), SubStageUnits(stageCount), Name(std::move(name)) {}

void AProgress::Begin() {
    StageNames.clear();
    StageUnits.clear();
    Done = false;
    Stage = 0;
}

void AProgress::AddStage(std::string name, std::string unit) {
    StageNames.push_back(std::move(name));
    StageUnits.push_back(std::move(unit));
}

void AProgress::StartCount(std::int32_t total) {
    Total = total;
    // One percent of the total: a total of 250 gives a Step of 2.5; a total of 0 gives 0, so every
    // report is shown.
    Step = 0.01f * static_cast<float>(total);
    Current = 0;
}

void ReportProgress(AProgress& progress, std::int64_t position, ProgressController* controller) {
    // With Current 100 and Step 2.5, position 102 is skipped, while 103 is shown and becomes the
    // new Current.
    if (static_cast<float>(position - progress.Current) >= progress.Step) {
        progress.Current = static_cast<std::int32_t>(position);
        if (controller != nullptr) controller->Update(progress);
    }
}

ProgressController::ProgressController(TProgress& window, ui::Application& application,
                                       TConsole& console)
    : window_(window), application_(application), console_(console) {
    // Both handlers capture this, which is why the destructor resets them before the controller
    // goes away.
    window_.StopB.OnClick = [this] {
        StopRequested = true;
        console_.RequestStop();
    };
    console_.OnCommandsEnded = [this] { HideWindow(); };
}

ProgressController::~ProgressController() {
    window_.StopB.OnClick = nullptr;
    console_.OnCommandsEnded = nullptr;
}

void ProgressController::HideWindow() {
    window_.Hide();
    // Cleared so that a later run does not show the texts of the previous one.
    for (ui::Label* label : {&window_.AName, &window_.AStage, &window_.AUStage, &window_.Prediction})
        label->SetCaption({});
}

void ProgressController::ShowBatchFile(std::int32_t number, std::int32_t total) {
    window_.Prediction.SetCaption("файл " + std::to_string(number) + " из " +
                                  std::to_string(total));
}

void ProgressController::Update(const AProgress& progress) {
    window_.Show();
    window_.AName.SetCaption(progress.Name);
    window_.AStage.SetCaption(
        At(progress.StageNames, progress.Stage) + ", " + At(progress.StageUnits, progress.Stage) +
        " " + std::to_string(progress.Current) + " из " + std::to_string(progress.Total));
    window_.SProgress.SetPosition(Percent(progress.Current, progress.Total));

    // SubStageNames is sized by the constructor's stageCount while stages come from AddStage, so
    // Stage may lie past either list; a default-constructed record has none.
    const bool knownStage =
        progress.Stage >= 0 &&
        static_cast<std::size_t>(progress.Stage) < progress.SubStageNames.size() &&
        static_cast<std::size_t>(progress.Stage) < progress.SubStageUnits.size();
    // A stage without sub-stages greys out the sub-stage line and bar but keeps their last caption
    // and position.
    if (!knownStage || progress.SubStageNames[progress.Stage].empty()) {
        window_.AUStage.SetEnabled(false);
        window_.USProgress.SetEnabled(false);
    } else {
        window_.AUStage.SetEnabled(true);
        window_.USProgress.SetEnabled(true);
        window_.AUStage.SetCaption(
            At(progress.SubStageNames[progress.Stage], progress.SubStage) + ", " +
            At(progress.SubStageUnits[progress.Stage], progress.SubStage) +
            std::to_string(progress.SubCurrent) + " из " + std::to_string(progress.SubTotal));
        window_.USProgress.SetPosition(Percent(progress.SubCurrent, progress.SubTotal));
    }

    // A run inside a batch leaves the window up for the batch's next file.
    if (progress.Done && console_.RunningCommands() <= 1) HideWindow();
    // At the pump's pace, not at every report.
    application_.ProcessEventsPaced();
    // The Stop button, or a close of the console, during this report or an
    // earlier one; a finished run keeps its result.
    if (console_.StopRequested() && !progress.Done) throw Failure(kStoppedText);
}

void ProgressController::ListAlgorithms(std::vector<std::string>& lines) const {
    int position = 0;
    for (const auto& entry : Hypotheses)
        lines.push_back(std::to_string(position++) + ". " + entry.first);
}

void ProgressController::ListHypotheses(std::vector<std::string>& lines,
                                        std::int32_t algorithmIndex) const {
    // The map lists algorithms in key order, so this index matches the numbering from 0 that
    // ListAlgorithms prints.
    if (algorithmIndex < 0 || static_cast<std::size_t>(algorithmIndex) >= Hypotheses.size()) {
        throw Failure("некорректный номер алгоритма");
    }
    auto entry = Hypotheses.begin();
    // Map iterators only step one by one, so reaching the entry takes algorithmIndex steps.
    std::advance(entry, algorithmIndex);
    for (const Complexity& hypothesis : entry->second) {
        lines.push_back("порядок: " + General(hypothesis.Order) + " к: " + General(hypothesis.K) +
                        " лучший: " + std::to_string(hypothesis.Best) +
                        " попаданий: " + std::to_string(hypothesis.Hits) +
                        " промахов: " + std::to_string(hypothesis.Misses));
    }
}
