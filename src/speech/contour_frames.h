#pragma once

// Shared steps of the frame contours (energy, level crossings): the frame
// step in samples, the progress record of one run and its closing report.

#include <cmath>
#include <cstdint>
#include <string>

#include "console/progress.h"

namespace contour {

// The frame step `step` × 100 us in samples at `rate` samples per second,
// truncated toward zero; 0 when it comes to no whole sample. Steps beyond
// `limit` samples are answered as `limit` + 1, so the caller can refuse them
// without overflowing.
inline std::int64_t StepSamples(std::int32_t rate, std::int32_t step, std::int64_t limit) {
    // The factor is the double 0.0001 widened, not 0.0001L: with the latter
    // exact products such as 44100 x 900 x 0.0001 fall just below their whole
    // value and lose a sample.
    const long double samples = std::trunc(static_cast<long double>(rate) *
                                           static_cast<long double>(0.0001) *
                                           static_cast<long double>(step));
    if (!(samples > 0.0L)) return 0;
    if (samples > static_cast<long double>(limit)) return limit + 1;
    return static_cast<std::int64_t>(samples);
}

// Clears the record for a run of one stage named `stage`, counted in samples.
inline void BeginStage(AProgress& progress, const std::string& stage, std::int64_t total) {
    progress.StageNames.clear();
    progress.StageUnits.clear();
    progress.Done = false;
    progress.Stage = 0;
    progress.StageNames.push_back(stage);
    progress.StageUnits.push_back("отсчет");
    progress.Total = static_cast<std::int32_t>(total);
    progress.Step = 0.01f * static_cast<float>(total);
    progress.Current = 0;
}

// Reports the frame at `position` when it lies at least one update step past
// the last report.
inline void Advance(AProgress& progress, std::int64_t position, ProgressController* controller) {
    if (static_cast<float>(position - progress.Current) >= progress.Step) {
        progress.Current = static_cast<std::int32_t>(position);
        if (controller != nullptr) controller->Update(progress);
    }
}

// Closes the run: the final report, then its cost into `target`.
template <class Target>
void Finish(AProgress& progress, Target& target, ProgressController* controller) {
    progress.Done = true;
    if (controller != nullptr) controller->Update(progress);
    target.computeMs += progress.ElapsedMs;
    target.predictedMs += progress.PredictedMs;
    target.complexityDegree = progress.Degree;
    target.complexityCoefficient = progress.Coefficient;
}

}  // namespace contour
