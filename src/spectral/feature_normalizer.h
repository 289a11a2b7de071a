#pragma once

#include <cstdint>

#include "console/progress.h"
#include "console/serializer.h"

class Feature;
class MetricsComputer;
class ProgressController;
class SpeechFile;
class SpeechFileList;
class WordBorders;
class Workspace;

// Normalises the band-filter vectors of a feature. The parameters below are
// the ones the "set featurenorm" commands change; the general normalisation
// takes them from here and checks them when it runs.
class FeatureNormalizer {
  public:
    // Fills the normmax vectors with the vectors divided by their largest
    // element (kind 1) or vector length (kind 2). `dump`: write the debug
    // files. Every refusal comes before the feature is touched.
    void NormalizeGlobal(Feature& feature, std::int32_t kind, ProgressController* controller,
                         bool dump);
    // The same within each word of `borders`, into the normword vectors.
    void NormalizeInWord(Feature& feature, const WordBorders& borders, std::int32_t kind,
                         ProgressController* controller, bool dump);
    // The normalisation `type` of `feature` of `file`, noted in its history
    // and scaled by renorm when isrenorm is set.
    void Normalize(const SpeechFile& file, Feature& feature, const MetricsComputer& metrics,
                   ProgressController* controller, bool dump);
    // Divides every vector inside the speech segments of the words of the
    // file's borders `bindex` by its own length under `metric`.
    void NormalizeUnitLength(const SpeechFile& file, Feature& feature,
                             const MetricsComputer& metrics, ProgressController* controller);
    // Multiplies every element by renorm when isrenorm is set.
    void Scale(FrameTable& frames) const;
    // Issue the single-file commands for the last feature of every file of
    // `list`; the in-word form uses the attached borders, else the last
    // ones, and skips a file without borders.
    void NormalizeGlobalList(Workspace& workspace, const SpeechFileList& list,
                             std::int32_t listIndex, std::int32_t kind);
    void NormalizeInWordList(Workspace& workspace, const SpeechFileList& list,
                             std::int32_t listIndex, std::int32_t kind);
    // Per file "set featurenorm bindex" with its last borders, then the
    // general normalisation of its last feature.
    void NormalizeGeneralList(Workspace& workspace, const SpeechFileList& list,
                              std::int32_t listIndex);

    std::int32_t type = 3;      // normalisation, a FeatureNormTypes code
    std::int32_t bindex = -1;   // word borders of the file to normalise within; -1 none chosen
    std::int32_t metric = 2;    // MetricsTypes code measuring a vector for unit length
    std::int32_t isrenorm = 0;  // not 0: the result is multiplied by renorm
    std::int32_t renorm = 1;    // re-normalisation factor
    bool tozero = false;        // unit length zeroes the vectors outside the speech segments
    bool normint = false;       // unit length computes in integers

    AProgress progress{"нормирование ВП", 2};
};
