#pragma once

#include <cstdint>

#include "console/progress.h"

// Scores an observation vector against a mixture of a Gauss-mixture
// codebook.
class VectorQuantizer {
  public:
    std::int32_t MatrixType = 1;   // covariance matrix kind, a MatrixTypes code
    std::int32_t ExpStrategy = 1;  // combining of the mixture's terms, an ExpStrategyTypes code

    AProgress progress{"операции с кластеризованными АФП", 2};
};
