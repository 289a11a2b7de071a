#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

// `MetricsTypes` codes.
inline constexpr std::int32_t kHammingMetric = 1;
inline constexpr std::int32_t kEuclideanMetric = 2;
inline constexpr std::int32_t kMaximumMetric = 3;
inline constexpr std::int32_t kSimilarityMetric = 4;

inline constexpr const char* kUnequalDimensionsText =
    "MetricsComputer: размерности векторов не равны";

// Lengths of feature vectors and distances between them under one of four
// metrics: the sum of absolute values, the Euclidean length, the largest
// absolute value, and the similarity a / (a + Euclidean length). Sums are
// kept in float and rounded after every addition, as the recogniser's
// distances expect.
class MetricsComputer {
  public:
    // The length of `vector` under `metric`. An unknown metric throws.
    float Norm(std::int32_t metric, std::span<const float> vector) const;
    float Norm(std::int32_t metric, std::initializer_list<float> vector) const {
        return Norm(metric, std::span<const float>(vector.begin(), vector.size()));
    }
    // The length of first - second under `metric`. Vectors of different
    // sizes throw whatever the metric; then an unknown metric throws.
    float Distance(std::int32_t metric, std::span<const float> first,
                   std::span<const float> second) const;
    float Distance(std::int32_t metric, std::initializer_list<float> first,
                   std::initializer_list<float> second) const {
        return Distance(metric, std::span<const float>(first.begin(), first.size()),
                        std::span<const float>(second.begin(), second.size()));
    }
    // The distances from each of `frameCount` frames (`dimension` values
    // each) to `count` frames held element by element, element i of frame x
    // at columns[i stride + x], into out[f count + x] for frames[f]: each bit
    // for bit what Distance gives for the frame pair (frame x first).
    // `stride` is `count` rounded up to a multiple of kColumnBlock; the
    // columns past `count` are read (their values need only be finite) and
    // give no distance. An unknown metric throws.
    void Distances(std::int32_t metric, const float* const* frames, std::size_t frameCount,
                   std::size_t dimension, const float* columns, std::size_t stride,
                   std::size_t count, float* out) const;

    // The frames Distances takes at a time.
    static constexpr std::size_t kColumnBlock = 16;
    // Replaces `text` with the metric's name; an unknown metric throws and
    // leaves it as it was.
    void Describe(std::int32_t metric, std::string& text) const;

    float alfa = 1.0f;  // parameter a of the similarity a / (a + L2), metric 4
};
