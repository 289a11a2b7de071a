#include "recognition/vector_quantizer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>

#include "console/failure.h"
#include "recognition/codebooks.h"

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

}  // namespace

void VectorQuantizer::CheckSettings() const {
    if (MatrixType != kDiagonalMatrix)
        throw Failure("VectorQuantizer: неизвестно, как считать обратную к такой матрицеs");
    if (ExpStrategy != kSumOfTerms && ExpStrategy != kLargestTerm)
        throw Failure("VectorQuantizer: неизвестная стратегия работы с экспонентами");
}

double VectorQuantizer::LogLikelihood(const GaussMix& codebook, std::int32_t mixture,
                                      std::span<const float> observation) const {
    if (mixture < 0 || static_cast<std::size_t>(mixture) >= codebook.mixtures.size())
        throw Failure("VectorQuantizer: неверный индекс кластера");
    const std::vector<Gaussian>& components = codebook.mixtures[static_cast<std::size_t>(mixture)];
    std::size_t dimension = 0;
    CheckShapes(components, dimension);
    if (observation.size() != dimension)
        throw Failure("VectorQuantizer: неверный размер вектора наблюдения");
    if (!components.empty()) CheckSettings();

    const double logTwoPi = std::log(2.0 * std::numbers::pi);
    std::vector<double> terms;
    terms.reserve(components.size());
    for (const Gaussian& component : components) {
        double sum = static_cast<double>(dimension) * logTwoPi;
        for (std::size_t i = 0; i < dimension; ++i) {
            const double variance = component.covariance[i][i];
            if (!(variance > 0.0))
                throw Failure("VectorQuantizer: дисперсия должна быть положительной");
            const double difference = static_cast<double>(observation[i]) - component.centre[i];
            sum += std::log(variance) + difference * difference / variance;
        }
        // A weight of 0 or less adds nothing to the density.
        const double weight = component.weight;
        terms.push_back(weight > 0.0 ? std::log(weight) - 0.5 * sum
                                     : -std::numeric_limits<double>::infinity());
    }
    if (terms.empty()) return -std::numeric_limits<double>::infinity();
    const double largest = *std::max_element(terms.begin(), terms.end());
    if (ExpStrategy == kLargestTerm || std::isinf(largest)) return largest;
    double sum = 0.0;
    for (const double term : terms) sum += std::exp(term - largest);
    return largest + std::log(sum);
}
