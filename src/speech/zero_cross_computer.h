#pragma once

#include <cstdint>
#include <string>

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

    // As ComputeZeroCross with Window and Step, but a step counts when it
    // crosses or touches the level r: the largest magnitude of the
    // differences over NoiseTime ms after the first NoisePass ms (the span is
    // cut to the differences; r is 0 when it holds none). Makes no checks of
    // its own but the step's: ComputeIntervalParam checks the parameters.
    void ComputeLevelCross(const SpeechFile& file, const DiffSpeech& source, ZeroCross& result,
                           ProgressController* controller, bool dump = false);

    // Checks this computer's parameters, then runs the method of
    // ComputeMean: 1 ComputeZeroCross with Window and Step, 2
    // ComputeLevelCross.
    void ComputeIntervalParam(const SpeechFile& file, const DiffSpeech& source, ZeroCross& result,
                              ProgressController* controller, bool dump = false);

    // For every speech file of the list, issues the commands that create a
    // crossing contour and compute it from the file's last differentiated
    // samples.
    void MultiZeroCross(Workspace& workspace, const SpeechFileList& list, std::int32_t listIndex,
                        std::int32_t window, std::int32_t step);

    // The same with the general computation, ComputeIntervalParam.
    void MultiIntervalParam(Workspace& workspace, const SpeechFileList& list,
                            std::int32_t listIndex);

    std::int32_t ComputeMean = 1;  // counting method, a ZCMeans code
    std::int32_t NoiseTime = 100;  // length of the noise measurement, ms
    std::int32_t Window = 128;     // window length, samples
    std::int32_t Step = 30;        // frame step, units of 100 us
    std::int32_t NoisePass = 100;  // transient skipped before the noise measurement, ms

    AProgress progress{"расчет пересечений уровня", 1};

  private:
    // The frame loop of both contours: per frame of `window` differences
    // taken every `stepSamples`, the share of sample steps that cross or
    // touch `level`.
    void CountCrossings(const DiffSpeech& source, ZeroCross& result, std::int32_t window,
                        std::int64_t stepSamples, float level, const std::string& stage,
                        std::string history, ProgressController* controller, bool dump);
};
