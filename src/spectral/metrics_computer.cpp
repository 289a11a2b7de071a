#include "spectral/metrics_computer.h"

#include <cmath>
#include <cstddef>

#include "console/failure.h"
#include "speech/number_text.h"

namespace {

const char* const kUnknownMetric = "MetricsComputer: неизвестная метрика";

// The metric over the n elements that `element(i)` gives, each in double.
template <class Element>
float Measure(std::int32_t metric, float alfa, std::size_t n, Element element) {
    if (metric < kHammingMetric || metric > kSimilarityMetric) throw Failure(kUnknownMetric);
    float result = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = element(i);
        if (metric == kMaximumMetric) {
            const double term = std::fabs(x);
            if (term > result) result = static_cast<float>(term);
        } else {
            const double term = metric == kHammingMetric ? std::fabs(x) : x * x;
            result = static_cast<float>(static_cast<double>(result) + term);
        }
    }
    if (metric == kEuclideanMetric || metric == kSimilarityMetric)
        result = static_cast<float>(std::sqrt(static_cast<double>(result)));
    if (metric == kSimilarityMetric) {
        const float denominator = alfa + result;
        if (denominator == 0.0f)
            throw Failure("MetricsComputer: параметр метрики обращает знаменатель в 0");
        result = alfa / denominator;
    }
    return result;
}

}  // namespace

float MetricsComputer::Norm(std::int32_t metric, const std::vector<float>& vector) const {
    return Measure(metric, alfa, vector.size(),
                   [&](std::size_t i) { return static_cast<double>(vector[i]); });
}

float MetricsComputer::Distance(std::int32_t metric, const std::vector<float>& first,
                                const std::vector<float>& second) const {
    if (first.size() != second.size())
        throw Failure("MetricsComputer: размерности векторов не равны");
    // The difference is taken of the float elements, in float.
    return Measure(metric, alfa, first.size(),
                   [&](std::size_t i) { return static_cast<double>(first[i] - second[i]); });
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
