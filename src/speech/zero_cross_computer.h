#pragma once

#include <cstdint>

#include "console/progress.h"

class DiffSpeech;
class ProgressController;
class SpeechFile;
class SpeechFileList;
class Workspace;
class ZeroCross;

// Computes the level-crossing contour of differentiated samples. The
// parameters below are the ones the "set zerocompute" commands change; the
// general computation takes them from here.
class ZeroCrossComputer {
  public:
    // Fills `result` with, per frame of `window` samples taken every `step`
    // × 100 us, the share of sample steps that cross or touch zero. A window
    // of 0 copies every frame's difference value. With `dump` set the input
    // and the contour are written to "zero_cross_in.dat" and
    // "zero_cross_out.dat" in the current directory. `controller` may be
    // null.
    void ComputeZeroCross(const SpeechFile& file, const DiffSpeech& source, ZeroCross& result,
                          std::int32_t window, std::int32_t step, ProgressController* controller,
                          bool dump = false);

    // For every speech file of the list, issues the commands that create a
    // crossing contour and compute it from the file's last differentiated
    // samples.
    void MultiZeroCross(Workspace& workspace, const SpeechFileList& list, std::int32_t listIndex,
                        std::int32_t window, std::int32_t step);

    std::int32_t ComputeMean = 1;  // counting method, a ZCMeans code
    std::int32_t NoiseTime = 100;  // length of the noise measurement, ms
    std::int32_t Window = 128;     // window length, samples
    std::int32_t Step = 30;        // frame step, units of 100 us
    std::int32_t NoisePass = 100;  // transient skipped before the noise measurement, ms

    AProgress progress{"расчет пересечений уровня", 1};
};
