#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace ui {
class Application;
}
class TConsole;
class TProgress;

// The progress of one run of an algorithm, and its cost statistics. Each
// processing object that runs a long algorithm holds one and reuses it for
// every run; the algorithm hands it to the ProgressController to be shown.
struct AProgress {
    AProgress() = default;
    // A record for an algorithm named `name` with `stageCount` stages, each
    // without sub-stages.
    AProgress(std::string name, int stageCount);

    // Starts a run: no stages yet, not done, at the first stage.
    void Begin();
    // Appends a stage named `name`, counted in `unit`.
    void AddStage(std::string name, std::string unit);
    // Counts the current stage from 0 to `total`, reporting every 1 % of it.
    void StartCount(std::int32_t total);

    std::vector<std::string> StageNames;
    std::int32_t Stage = 0;
    std::vector<std::string> StageUnits;
    std::vector<std::vector<std::string>> SubStageNames;
    std::vector<std::vector<std::string>> SubStageUnits;
    std::int32_t SubStage = 0;
    std::int32_t Total = 0;
    std::int32_t Current = 0;
    float Step = 0.0f;  // units between two reports
    std::int32_t SubTotal = 0;
    std::int32_t SubCurrent = 0;
    std::string Name;
    bool Done = true;  // no run in progress
    std::int32_t ElapsedMs = 0;
    std::int32_t PredictedMs = 0;
    float Degree = 0.0f;
    float Coefficient = 0.0f;
};

// One performance hypothesis of an algorithm.
struct Complexity {
    float Order = 0.0f;
    float K = 0.0f;
    std::int32_t Hits = 0;
    std::int32_t Misses = 0;
    std::int32_t Best = 0;
};

// Shows the progress of the running algorithm in the progress window and
// lets the windows process their pending events meanwhile. Stop asks the
// console's running command to stop: the next report of an unfinished run
// then fails with kStoppedText. The window stays up while a batch runs the
// commands of its files one after another, and hides when the outermost
// command has ended.
class ProgressController {
  public:
    static constexpr const char* kStoppedText = "выполнение остановлено пользователем";

    // Takes the window's Stop button and the console's end-of-command event
    // for as long as it lives.
    ProgressController(TProgress& window, ui::Application& application, TConsole& console);
    ~ProgressController();
    ProgressController(const ProgressController&) = delete;
    ProgressController& operator=(const ProgressController&) = delete;

    void Update(const AProgress& progress);
    // A batch starts its file `number` (from 1) of `total`.
    void ShowBatchFile(std::int32_t number, std::int32_t total);

    // One line per algorithm with performance hypotheses.
    void ListAlgorithms(std::vector<std::string>& lines) const;
    // The hypotheses of the algorithm at `algorithmIndex` in the listing.
    void ListHypotheses(std::vector<std::string>& lines, std::int32_t algorithmIndex) const;

    std::map<std::string, std::vector<Complexity>> Hypotheses;
    bool StopRequested = false;

  private:
    void HideWindow();

    TProgress& window_;
    ui::Application& application_;
    TConsole& console_;
};

// Reports the run at `position` when it lies at least one update step past
// the last report. `controller` may be null.
void ReportProgress(AProgress& progress, std::int64_t position, ProgressController* controller);

// Adds a run's milliseconds to an object's total. A total read from a file
// may stand anywhere in the int32's range; the sum stops at its ends.
inline void AddRunMs(std::int32_t& total, std::int32_t ms) {
    total = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t{total} + ms, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()));
}

// Closes a run: the final report, then the run's cost into `target` (an object
// with the four cost fields). `controller` may be null.
template <class Target>
void FinishRun(AProgress& progress, Target& target, ProgressController* controller) {
    progress.Done = true;
    if (controller != nullptr) controller->Update(progress);
    AddRunMs(target.computeMs, progress.ElapsedMs);
    AddRunMs(target.predictedMs, progress.PredictedMs);
    target.complexityDegree = progress.Degree;
    target.complexityCoefficient = progress.Coefficient;
}
