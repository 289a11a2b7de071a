#pragma once

#include <cstdint>

#include "console/progress.h"

class DiffSpeech;
class ProgressController;
class SpeechFile;
class SpeechFileList;
class Workspace;

// Computes the symmetric difference of a chosen order of a speech file's
// samples.
class Differentiator {
  public:
    // Fills `result` with the difference of order `order` of the file's
    // samples: value k belongs to sample k + order. With `dump` set, the
    // samples and the result are also written to "diff_in.dat" and
    // "diff_out.dat" in the current directory. `controller` may be null.
    void Differentiate(SpeechFile& file, DiffSpeech& result, std::int32_t order,
                       ProgressController* controller, bool dump = false);

    // For every speech file of the list, issues the commands that create a
    // differentiated-samples object, convert the PCM bytes into samples and
    // differentiate them.
    void MultiDiff(Workspace& workspace, const SpeechFileList& list, std::int32_t listIndex,
                   std::int32_t order);

    std::int32_t Order = 0;  // order of the last run; the feature-origin file records it

    AProgress progress{"дифференцирование сигнала", 1};
};
