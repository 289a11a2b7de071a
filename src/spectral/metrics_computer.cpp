#include "spectral/metrics_computer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "console/failure.h"
#include "spectral/vector_clones.h"
#include "spectral/wide_euclidean.h"
#include "speech/number_text.h"

namespace {

const char* const kUnknownMetric = "MetricsComputer: неизвестная метрика";

// The similarities a / (a + d) of the distances d in out[0 .. count).
void Similarities(float alfa, std::size_t count, float* out) {
    for (std::size_t x = 0; x < count; ++x) {
        const float denominator = alfa + out[x];
        if (denominator == 0.0f)
            throw Failure("MetricsComputer: параметр метрики обращает знаменатель в 0");
        out[x] = alfa / denominator;
    }
}

// Every vector's running value over its elements, kWidth vectors at a time
// so that the values stay in registers: element i of vector x is
// element(i, x), and add(value, element) the metric's step.
// Of the kWidth values the first `kept` are stored.
template <std::size_t kWidth, class Element, class Add>
[[gnu::always_inline]] inline void Accumulate(std::size_t first, std::size_t kept,
                                              std::size_t dimension, Element element, Add add,
                                              float* out) {
    float values[kWidth] = {};
    for (std::size_t i = 0; i < dimension; ++i)
        for (std::size_t k = 0; k < kWidth; ++k) values[k] = add(values[k], element(i, first + k));
    std::copy_n(values, kept, out + first);
}

// The metric of `count` vectors at once into out[0 .. count): element i of
// vector x is element(i, x), a float. Each vector's elements are taken in
// order and its sum is rounded to float after every addition done in double,
// whatever the count, so a vector's result does not depend on its company;
// the loops across the vectors are the ones the compiler vectorises. With
// `padded`, element(i, x) may be read up to the next multiple of
// kColumnBlock, so that the last vectors need no loop of their own.
template <class Element>
[[gnu::always_inline]] inline void Measure(std::int32_t metric, float alfa, std::size_t dimension,
                                           std::size_t count, bool padded, Element element,
                                           float* out) {
    if (metric < kHammingMetric || metric > kSimilarityMetric) throw Failure(kUnknownMetric);
    // Two blocks at a time where there are two: more sums in flight hide
    // the latency of each one's additions and conversions.
    const auto accumulate = [&](auto add) {
        constexpr std::size_t kWidth = MetricsComputer::kColumnBlock;
        std::size_t x = 0;
        while (x < count) {
            const std::size_t left = count - x;
            if (left >= 2 * kWidth || (padded && left > kWidth)) {
                Accumulate<2 * kWidth>(x, std::min(left, 2 * kWidth), dimension, element, add, out);
                x += 2 * kWidth;
            } else if (left >= kWidth || padded) {
                Accumulate<kWidth>(x, std::min(left, kWidth), dimension, element, add, out);
                x += kWidth;
            } else {
                Accumulate<1>(x, 1, dimension, element, add, out);
                ++x;
            }
        }
    };
    switch (metric) {
        case kHammingMetric:
            accumulate([](float sum, float e) {
                return static_cast<float>(static_cast<double>(sum) +
                                          std::fabs(static_cast<double>(e)));
            });
            break;
        case kMaximumMetric:
            accumulate([](float largest, float e) {
                const double term = std::fabs(static_cast<double>(e));
                return term > largest ? static_cast<float>(term) : largest;
            });
            break;
        default:
            accumulate([](float sum, float e) {
                const auto d = static_cast<double>(e);
                return static_cast<float>(static_cast<double>(sum) + d * d);
            });
            break;
    }
    if (metric == kEuclideanMetric || metric == kSimilarityMetric) {
        for (std::size_t x = 0; x < count; ++x)
            out[x] = static_cast<float>(std::sqrt(static_cast<double>(out[x])));
    }
    if (metric == kSimilarityMetric) Similarities(alfa, count, out);
}

}  // namespace

float MetricsComputer::Norm(std::int32_t metric, std::span<const float> vector) const {
    float result = 0.0f;
    Measure(
        metric, alfa, vector.size(), 1, false,
        [&](std::size_t i, std::size_t) { return vector[i]; }, &result);
    return result;
}

float MetricsComputer::Distance(std::int32_t metric, std::span<const float> first,
                                std::span<const float> second) const {
    if (first.size() != second.size()) throw Failure(kUnequalDimensionsText);
    // The difference is taken of the float elements, in float.
    float result = 0.0f;
    Measure(
        metric, alfa, first.size(), 1, false,
        [&](std::size_t i, std::size_t) { return first[i] - second[i]; }, &result);
    return result;
}

namespace {

// The distances of many frames, compiled also for the wider vectors of the
// processors that have them, chosen when the program starts.
TAMR_VECTOR_CLONES void ColumnDistances(std::int32_t metric, float alfa, const float* frame,
                                        std::size_t dimension, const float* columns,
                                        std::size_t stride, std::size_t count, float* out) {
    Measure(
        metric, alfa, dimension, count, true,
        [&](std::size_t i, std::size_t x) { return columns[i * stride + x] - frame[i]; }, out);
}

}  // namespace

void MetricsComputer::Distances(std::int32_t metric, const float* const* frames,
                                std::size_t frameCount, std::size_t dimension, const float* columns,
                                std::size_t stride, std::size_t count, float* out) const {
    if (metric < kHammingMetric || metric > kSimilarityMetric) throw Failure(kUnknownMetric);
    // The Euclidean distance and the similarity, which the comparisons of
    // words use, go through the widest registers there are.
    static const EuclideanFunction wideEuclidean = [] {
        const std::vector<EuclideanFunction> versions = WideEuclideanVersions();
        return versions.empty() ? nullptr : versions.front();
    }();
    if (wideEuclidean != nullptr && (metric == kEuclideanMetric || metric == kSimilarityMetric)) {
        wideEuclidean(frames, frameCount, dimension, columns, stride, count, out);
        if (metric == kSimilarityMetric) Similarities(alfa, frameCount * count, out);
        return;
    }
    for (std::size_t f = 0; f < frameCount; ++f)
        ColumnDistances(metric, alfa, frames[f], dimension, columns, stride, count,
                        out + f * count);
}

void MetricsComputer::Describe(std::int32_t metric, std::string& text) const {
    switch (metric) {
        case kHammingMetric:
            text = "хемминга";
            break;
        case kEuclideanMetric:
            text = "евклидова";
            break;
        case kMaximumMetric:
            text = "максимум";
            break;
        case kSimilarityMetric:
            text = "описанная в [17]книги Брамсова, параметр: " +
                   GeneralText(static_cast<double>(alfa), 10);
            break;
        default:
            throw Failure(kUnknownMetric);
    }
}
