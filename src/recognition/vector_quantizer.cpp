#include "recognition/vector_quantizer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <numbers>

#include "console/failure.h"
#include "recognition/codebooks.h"
#include "spectral/vector_clones.h"

namespace {

constexpr std::int32_t kDiagonalMatrix = 1;
constexpr std::int32_t kSumOfTerms = 1;
constexpr std::int32_t kLargestTerm = 2;

const char* const kCentreSize = "VectorQuantizer: неверный размер вектора центра";
const char* const kCovarianceSize = "VectorQuantizer: неверный размер матрицы ковариации";

// The shapes of a mixture's components: every centre of D values, every
// covariance of D rows of at least D values (the first exactly D).
void CheckShapes(const std::vector<Gaussian>& mixture, std::size_t& dimension) {
    dimension = 0;
    if (mixture.empty()) return;
    const Gaussian& first = mixture.front();
    dimension = first.centre.size();
    if (dimension == 0) throw Failure(kCentreSize);
    const std::size_t rows = first.covariance.size();
    if (rows == 0) throw Failure(kCovarianceSize);
    const std::size_t columns = first.covariance.front().size();
    if (rows != columns || rows != dimension) throw Failure(kCovarianceSize);
    for (const Gaussian& component : mixture) {
        if (component.centre.size() != dimension) throw Failure(kCentreSize);
        if (component.covariance.size() != rows) throw Failure(kCovarianceSize);
        if (component.covariance.front().size() != columns) throw Failure(kCovarianceSize);
        for (const auto& row : component.covariance)
            if (row.size() < dimension) throw Failure(kCovarianceSize);
    }
}

// Components scored side by side: eight doubles, two AVX registers, so that
// two chains of additions run at once.
constexpr std::size_t kLanes = 8;

constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();

bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Whether `prepared` was taken from these components, value for value.
bool TakenFrom(const VectorQuantizer::Mixture& prepared, const std::vector<Gaussian>& components,
               std::size_t dimension) {
    if (prepared.components != components.size() || prepared.dimension != dimension) return false;
    const float* at = prepared.source.data();
    for (const Gaussian& component : components) {
        if (!SameBits(*at++, component.weight) ||
            std::memcmp(at, component.centre.data(), dimension * sizeof(float)) != 0)
            return false;
        at += dimension;
        for (std::size_t i = 0; i < dimension; ++i)
            if (!SameBits(*at++, component.covariance[i][i])) return false;
    }
    return true;
}

// Takes the terms of `components`, whose shapes are checked, into `prepared`.
void Take(VectorQuantizer::Mixture& prepared, const std::vector<Gaussian>& components,
          std::size_t dimension) {
    const std::size_t count = components.size();
    const std::size_t groups = (count + kLanes - 1) / kLanes;
    prepared.components = count;
    prepared.dimension = dimension;
    prepared.positive = true;
    prepared.source.clear();
    prepared.constants.clear();
    prepared.centres.assign(groups * dimension * kLanes, 0.0);
    prepared.precisions.assign(groups * dimension * kLanes, 0.0);
    const double logTwoPi = std::log(2.0 * std::numbers::pi);
    for (std::size_t k = 0; k < count; ++k) {
        const Gaussian& component = components[k];
        prepared.source.push_back(component.weight);
        prepared.source.insert(prepared.source.end(), component.centre.begin(),
                               component.centre.end());
        double logVariances = 0.0;
        const std::size_t lanes = (k / kLanes) * dimension * kLanes + k % kLanes;
        for (std::size_t i = 0; i < dimension; ++i) {
            const double variance = component.covariance[i][i];
            prepared.source.push_back(component.covariance[i][i]);
            if (!(variance > 0.0)) prepared.positive = false;
            logVariances += std::log(variance);
            prepared.centres[lanes + i * kLanes] = component.centre[i];
            prepared.precisions[lanes + i * kLanes] = 1.0 / variance;
        }
        // A weight of 0 or less adds nothing to the density.
        const double weight = component.weight;
        prepared.constants.push_back(
            weight > 0.0 ? std::log(weight) -
                               0.5 * (static_cast<double>(dimension) * logTwoPi + logVariances)
                         : kMinusInfinity);
    }
}

// The quadratic forms at `x` of `groups` groups of kLanes components laid
// out as in VectorQuantizer::Mixture, into `forms`: per component the sum
// over the dimensions of the squared distance times the inverse variance.
TAMR_VECTOR_CLONES void QuadraticForms(std::size_t groups, std::size_t dimension,
                                       const float* __restrict x, const double* __restrict centres,
                                       const double* __restrict precisions,
                                       double* __restrict forms) {
    for (std::size_t g = 0; g < groups; ++g) {
        double sums[kLanes] = {};
        for (std::size_t i = 0; i < dimension; ++i) {
            const double value = x[i];
            for (std::size_t l = 0; l < kLanes; ++l) {
                const double difference = value - centres[l];
                sums[l] += difference * difference * precisions[l];
            }
            centres += kLanes;
            precisions += kLanes;
        }
        for (std::size_t l = 0; l < kLanes; ++l) forms[g * kLanes + l] = sums[l];
    }
}

}  // namespace

void VectorQuantizer::CheckSettings() const {
    if (MatrixType != kDiagonalMatrix)
        throw Failure("VectorQuantizer: неизвестно, как считать обратную к такой матрицеs");
    if (ExpStrategy != kSumOfTerms && ExpStrategy != kLargestTerm)
        throw Failure("VectorQuantizer: неизвестная стратегия работы с экспонентами");
}

double VectorQuantizer::LogLikelihood(const GaussMix& codebook, std::int32_t mixture,
                                      std::span<const float> observation) {
    return LogLikelihood(Prepare(codebook, mixture), observation);
}

const VectorQuantizer::Mixture& VectorQuantizer::Prepare(const GaussMix& codebook,
                                                         std::int32_t mixture) {
    if (mixture < 0 || static_cast<std::size_t>(mixture) >= codebook.mixtures.size())
        throw Failure("VectorQuantizer: неверный индекс кластера");
    const auto index = static_cast<std::size_t>(mixture);
    const std::vector<Gaussian>& components = codebook.mixtures[index];
    std::size_t dimension = 0;
    CheckShapes(components, dimension);
    if (prepared_.size() <= index) prepared_.resize(index + 1);
    Mixture& prepared = prepared_[index];
    if (!TakenFrom(prepared, components, dimension)) Take(prepared, components, dimension);
    return prepared;
}

double VectorQuantizer::LogLikelihood(const Mixture& mixture, std::span<const float> observation) {
    if (observation.size() != mixture.dimension)
        throw Failure("VectorQuantizer: неверный размер вектора наблюдения");
    const std::size_t count = mixture.components;
    if (count == 0) return kMinusInfinity;
    CheckSettings();
    if (!mixture.positive) throw Failure("VectorQuantizer: дисперсия должна быть положительной");

    const std::size_t groups = (count + kLanes - 1) / kLanes;
    if (terms_.size() < groups * kLanes) terms_.resize(groups * kLanes);
    double* terms = terms_.data();
    QuadraticForms(groups, mixture.dimension, observation.data(), mixture.centres.data(),
                   mixture.precisions.data(), terms);
    for (std::size_t k = 0; k < count; ++k) {
        const double constant = mixture.constants[k];
        terms[k] = constant == kMinusInfinity ? kMinusInfinity : constant - 0.5 * terms[k];
    }
    const double largest = *std::max_element(terms, terms + count);
    if (ExpStrategy == kLargestTerm || std::isinf(largest)) return largest;
    double sum = 0.0;
    for (std::size_t k = 0; k < count; ++k) sum += std::exp(terms[k] - largest);
    return largest + std::log(sum);
}
