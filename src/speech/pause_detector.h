#pragma once

#include <cstdint>

#include "console/progress.h"

class CommonEnergy;
class ProgressController;
class SpeechFile;
class SpeechFileList;
class WordBorders;
class Workspace;
class ZeroCross;

// Finds the word borders of a speech file from its energy and level-crossing
// contours. The parameters below are the ones the "set borderdetect" commands
// change; the general detection takes them from here.
class PauseDetector {
  public:
    // Threshold detection on the energy alone: a word opens where the energy
    // rises above `threshold` times the noise level measured over the first
    // `noiseMs`, and closes where it falls below it. Words shorter than
    // `minWordMs` are dropped, then words apart by less than `minPauseMs` are
    // joined. A word still open at the end of the recording ends at its last
    // sample. With `dump` set the contour and the borders are written to
    // "borderin.dat" and "borderout.dat". `controller` may be null.
    void EstimateByEnergy(const SpeechFile& file, const CommonEnergy& energy, WordBorders& result,
                          float threshold, std::int32_t minWordMs, std::int32_t minPauseMs,
                          std::int32_t noiseMs, ProgressController* controller, bool dump = false);

    // Threshold detection on the energy and the level crossings with this
    // detector's parameters: segments open where either contour reaches its
    // threshold; a segment longer than the minimum word makes a word, which
    // takes in the segments that follow within the longest closure and is
    // widened on both sides. A word still open or pending at the end of the
    // recording is kept.
    void EstimateByEnergyAndCrossings(const SpeechFile& file, const CommonEnergy& energy,
                                      WordBorders& result, const ZeroCross& crossings,
                                      ProgressController* controller, bool dump = false);

    // Runs the method of DetectMean on the contours at EIndex and ZIndex.
    void EstimateGeneral(const SpeechFile& file, WordBorders& result,
                         ProgressController* controller, bool dump = false);

    // For every speech file of the list, issues the commands that create a
    // borders object and fill it from the file's last energy contour.
    void MultiEstimateByEnergy(Workspace& workspace, const SpeechFileList& list,
                               std::int32_t listIndex, float threshold, std::int32_t minWordMs,
                               std::int32_t minPauseMs, std::int32_t noiseMs);

    // The same with the general detection, EstimateGeneral.
    void MultiEstimateGeneral(Workspace& workspace, const SpeechFileList& list,
                              std::int32_t listIndex);

    float ETreshold = 2.0f;          // trigger threshold, a multiple of the noise level
    std::int32_t MinWordLen = 100;   // shortest speech segment that counts as a word, ms
    std::int32_t MaxPauseLen = 200;  // longest closure inside a word, ms
    std::int32_t NoiseETime = 100;   // length of the noise estimate, ms
    std::int32_t NoisePass = 100;    // noise skipped before the estimate, ms
    float ZeroTresh = 90.0f;         // level-crossing threshold
    std::int32_t DetectMean = 2;     // detection method, a DBMeans code
    std::int32_t EIndex = -1;        // energy contour of the file to use; -1 none chosen
    std::int32_t ZIndex = -1;        // level-crossing contour of the file to use; -1 none chosen
    std::int32_t ExtLen = 30;        // widening of a word on both sides, ms

    AProgress progress{"расчет границ слов", 1};
};
