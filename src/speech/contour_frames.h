#pragma once

// Shared steps of the frame contours (energy, level crossings): the frame
// step in samples and the progress record of one run.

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
    const long double samples =
        std::trunc(static_cast<long double>(rate) * static_cast<long double>(0.0001) *
                   static_cast<long double>(step));
    if (!(samples > 0.0L)) return 0;
    if (samples > static_cast<long double>(limit)) return limit + 1;
    return static_cast<std::int64_t>(samples);
}

// Clears the record for a run of one stage named `stage`, counted in samples.
inline void BeginStage(AProgress& progress, const std::string& stage, std::int64_t total) {
    progress.Begin();
    progress.AddStage(stage, "отсчет");
    progress.StartCount(static_cast<std::int32_t>(total));
}

}  // namespace contour
