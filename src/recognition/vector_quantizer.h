#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "console/progress.h"

class GaussMix;

// Scores an observation vector against a mixture of a Gauss-mixture
// codebook.
class VectorQuantizer {
  public:
    // The natural logarithm of the density of mixture `mixture` of
    // `codebook` at `observation`, under diagonal covariances. Each
    // component's term is taken in the log domain, ln w - (D ln 2pi +
    // sum of ln variances + the quadratic form) / 2, and the terms are
    // combined by log-sum-exp (strategy 1) or by the largest alone (strategy
    // 2), so that many dimensions or far observations never give the
    // logarithm of an underflowed 0. Throws a "VectorQuantizer: " text on
    // invalid input.
    double LogLikelihood(const GaussMix& codebook, std::int32_t mixture,
                         std::span<const float> observation) const;
    double LogLikelihood(const GaussMix& codebook, std::int32_t mixture,
                         std::initializer_list<float> observation) const {
        return LogLikelihood(codebook, mixture,
                             std::span<const float>(observation.begin(), observation.size()));
    }

    // Throws the "VectorQuantizer: " text of a matrix type or a strategy
    // that no mixture can be scored with.
    void CheckSettings() const;

    std::int32_t MatrixType = 1;   // covariance matrix kind, a MatrixTypes code
    std::int32_t ExpStrategy = 1;  // combining of the mixture's terms, an ExpStrategyTypes code

    AProgress progress{"операции с кластеризованными АФП", 2};
};
