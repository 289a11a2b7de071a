#pragma once

#include <cstdint>
#include <string>

#include "console/progress.h"

class APS;
class SpeechFileList;

// `Clusterizer` sources: the feature vectors of a `Feature` object as
// computed, normalised to their maximum, normalised within each word.
inline constexpr std::int32_t kClusterUnnormalised = 1;
inline constexpr std::int32_t kClusterNormGlobal = 2;
inline constexpr std::int32_t kClusterNormWord = 3;

// Clusters the feature vectors of the words of a speech-file list into an
// acoustic-phonetic codebook by kernel weights, through the clustering
// library loaded at run time. "set cluster nuclearparam" sets the five
// parameters together, in this order; the clustering checks them when it
// runs.
class Clusterizer {
  public:
    std::int32_t StartRadius = 15;    // initial radius of the clusters
    std::int32_t PrimaryCount = 100;  // number of primary clusters
    std::int32_t MinW = 10;           // smallest weight a cluster may keep
    std::int32_t CenterIter = 10;     // centring iterations
    std::int32_t NeSigma = 10;        // neighbours for the sigma estimate

    AProgress progress{"кластеризация ВП", 2};

    // The clustering library's file in the program's folder; it is loaded by
    // that absolute path only, never looked up elsewhere.
    std::string libraryFile = "libkvelt.so";

    // Fills `codebook` with the clusters of the vectors inside the word
    // borders of every file of `list`, taken from the source `source` of
    // each file's last feature object. The codebook changes only once the
    // input and the parameters passed their checks and the library is bound;
    // failures are texts beginning with "Clusterizer: ".
    void ClusterNuclear(const SpeechFileList& list, APS& codebook, std::int32_t source,
                        std::int32_t startRadius, std::int32_t minW, std::int32_t primaryCount,
                        std::int32_t centerIter, std::int32_t neSigma,
                        ProgressController* controller);
};
