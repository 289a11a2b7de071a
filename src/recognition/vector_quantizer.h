#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <span>
#include <vector>

#include "console/progress.h"

class GaussMix;
struct Gaussian;

// Scores an observation vector against a mixture of a Gauss-mixture
// codebook.
class VectorQuantizer {
  public:
    // What a mixture's component terms hold that no observation changes:
    // per component ln w - (D ln 2pi + sum of ln variances) / 2, the centres
    // and the inverse variances, with the codebook values they were taken
    // from.
    struct Mixture {
        std::size_t components = 0;
        std::size_t dimension = 0;
        bool positive = true;           // every variance above 0
        std::vector<float> source;      // per component: weight, centre, diagonal
        std::vector<double> constants;  // per component; -infinity for a weight of 0 or less
        // Per group of eight components, per dimension, per component of the
        // group; the places after the last component hold 0.
        std::vector<double> centres;
        std::vector<double> precisions;  // 1 / variance
    };

    // The natural logarithm of the density of mixture `mixture` of
    // `codebook` at `observation`, under diagonal covariances. Each
    // component's term is taken in the log domain, ln w - (D ln 2pi +
    // sum of ln variances + the quadratic form) / 2, and the terms are
    // combined by log-sum-exp (strategy 1) or by the largest alone (strategy
    // 2), so that many dimensions or far observations never give the
    // logarithm of an underflowed 0. Throws a "VectorQuantizer: " text on
    // invalid input.
    double LogLikelihood(const GaussMix& codebook, std::int32_t mixture,
                         std::span<const float> observation);
    double LogLikelihood(const GaussMix& codebook, std::int32_t mixture,
                         std::initializer_list<float> observation) {
        return LogLikelihood(codebook, mixture,
                             std::span<const float>(observation.begin(), observation.size()));
    }

    // LogLikelihood in two steps, for scoring many observations against the
    // same mixtures: Prepare checks the index and the shapes and gives the
    // mixture's terms, taken once and kept until the mixture's values
    // change; the second form scores an observation with them. A prepared
    // mixture stays valid while this quantiser lives, holding the values of
    // the last codebook it was prepared from.
    const Mixture& Prepare(const GaussMix& codebook, std::int32_t mixture);
    double LogLikelihood(const Mixture& mixture, std::span<const float> observation);

    // Throws the "VectorQuantizer: " text of a matrix type or a strategy
    // that no mixture can be scored with.
    void CheckSettings() const;

    std::int32_t MatrixType = 1;   // covariance matrix kind, a MatrixTypes code
    std::int32_t ExpStrategy = 1;  // combining of the mixture's terms, an ExpStrategyTypes code

    AProgress progress{"операции с кластеризованными АФП", 2};

  private:
    // The prepared mixtures by their index in the codebook; a deque, so that
    // preparing one never moves another.
    std::deque<Mixture> prepared_;
    std::vector<double> terms_;  // one per component of the mixture being scored
};
