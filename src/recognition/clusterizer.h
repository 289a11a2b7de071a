#pragma once

#include <cstdint>

#include "console/progress.h"

// Clusters the feature vectors of the words of a speech-file list into an
// acoustic-phonetic codebook by kernel weights, through the clustering
// library loaded at run time. "set cluster nuclearparam" sets the five
// parameters together, in this order; the clustering checks them when it
// runs.
class Clusterizer {
  public:
    std::int32_t StartRadius = 15;   // initial radius of the clusters
    std::int32_t PrimaryCount = 10;  // number of primary clusters
    std::int32_t MinW = 100;         // smallest weight a cluster may keep
    std::int32_t CenterIter = 10;    // centring iterations
    std::int32_t NeSigma = 10;       // neighbours for the sigma estimate

    AProgress progress{"кластеризация ВП", 2};
};
