#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "spectral/metrics_computer.h"
#include "spectral/wide_euclidean.h"
#include "support/failure_of.h"
#include "support/text.h"

namespace {

using Vector = std::vector<float>;

const std::string kUnknown = "MetricsComputer: неизвестная метрика";

TEST(MetricsComputer, NormsAndDistancesUnderTheFourMetrics) {
    const MetricsComputer metrics;
    const struct {
        std::int32_t metric;
        float norm;      // of (3, -4)
        float distance;  // between (1, 2) and itself
        float negative;  // norm of (-1, -7, -2)
        float empty;     // norm of no elements
    } cases[] = {
        {kHammingMetric, 7.0f, 0.0f, 10.0f, 0.0f},
        {kEuclideanMetric, 5.0f, 0.0f, 7.3484692f, 0.0f},
        {kMaximumMetric, 4.0f, 0.0f, 7.0f, 0.0f},
        {kSimilarityMetric, 1.0f / 6.0f, 1.0f, 1.0f / 8.3484692f, 1.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(metrics.Norm(c.metric, {3, -4}), c.norm) << c.metric;
        EXPECT_FLOAT_EQ(metrics.Distance(c.metric, {1, 2}, {1, 2}), c.distance) << c.metric;
        EXPECT_FLOAT_EQ(metrics.Norm(c.metric, {-1, -7, -2}), c.negative) << c.metric;
        EXPECT_FLOAT_EQ(metrics.Norm(c.metric, {}), c.empty) << c.metric;
        // The distance is the norm of the difference, whichever way round.
        EXPECT_FLOAT_EQ(metrics.Distance(c.metric, {4, 1}, {1, 5}), c.norm) << c.metric;
        EXPECT_FLOAT_EQ(metrics.Distance(c.metric, {1, 5}, {4, 1}), c.norm) << c.metric;
    }
}

TEST(MetricsComputer, SumsAreRoundedToFloatAfterEveryAddition) {
    const MetricsComputer metrics;
    // 2^24 + 1 is not a float: each 1 added to 2^24 is lost again.
    const Vector v = {16777216.0f, 1.0f, 1.0f};
    EXPECT_EQ(metrics.Norm(kHammingMetric, v), 16777216.0f);
}

TEST(MetricsComputer, RefusesUnknownMetricsAndUnequalSizes) {
    MetricsComputer metrics;
    const Vector three(3);
    const Vector four(4);
    // The sizes are checked before the metric.
    EXPECT_EQ(FailureText([&] { metrics.Distance(7, three, four); }),
              AsUtf8("MetricsComputer: размерности векторов не равны"));
    for (const std::int32_t metric : {0, 5}) {
        EXPECT_EQ(FailureText([&] { metrics.Norm(metric, three); }), AsUtf8(kUnknown)) << metric;
        EXPECT_EQ(FailureText([&] { metrics.Distance(metric, three, three); }), AsUtf8(kUnknown))
            << metric;
    }
    // A parameter that makes the similarity's denominator 0.
    metrics.alfa = 0.0f;
    EXPECT_EQ(FailureText([&] { metrics.Distance(kSimilarityMetric, three, three); }),
              AsUtf8("MetricsComputer: параметр метрики обращает знаменатель в 0"));
    metrics.alfa = -5.0f;
    EXPECT_EQ(FailureText([&] {
                  metrics.Norm(kSimilarityMetric, {3, -4});
              }),
              AsUtf8("MetricsComputer: параметр метрики обращает знаменатель в 0"));
    metrics.alfa = 0.0f;
    EXPECT_EQ(metrics.Norm(kSimilarityMetric, {3, -4}), 0.0f);
}

TEST(MetricsComputer, DescribesTheMetric) {
    MetricsComputer metrics;
    const std::string prefix = "описанная в [17]книги Брамсова, параметр: ";
    std::string text = "old";
    const struct {
        float alfa;
        std::int32_t metric;
        std::string expected;
    } cases[] = {
        {1.0f, kHammingMetric, "хемминга"},
        {1.0f, kEuclideanMetric, "евклидова"},
        {1.0f, kMaximumMetric, "максимум"},
        {1.0f, kSimilarityMetric, prefix + "1"},
        {0.5f, kSimilarityMetric, prefix + "0.5"},
        {0.1f, kSimilarityMetric, prefix + "0.1000000015"},  // the float's own value
        {-3e20f, kSimilarityMetric, prefix + "-3.00000006e+20"},
    };
    for (const auto& c : cases) {
        metrics.alfa = c.alfa;
        metrics.Describe(c.metric, text);
        EXPECT_EQ(AsUtf8(text), AsUtf8(c.expected)) << c.metric << ' ' << c.alfa;
    }
    text = "kept";
    EXPECT_EQ(FailureText([&] { metrics.Describe(0, text); }), AsUtf8(kUnknown));
    EXPECT_EQ(text, "kept");
}

// Three frames of 20 values and `count` others laid out element by element
// as Distances takes them (element i of other x at columns[i stride + x],
// the padding 7), the values of many magnitudes: 2^low to 2^high.
struct FrameSet {
    static constexpr std::size_t kDimension = 20;
    static constexpr std::size_t kRows = 3;
    std::vector<Vector> frames;
    const float* rows[kRows];
    std::vector<Vector> others;
    Vector columns;

    FrameSet(unsigned seed, int low, int high, std::size_t count, std::size_t stride)
        : frames(kRows, Vector(kDimension)),
          others(count, Vector(kDimension)),
          columns(kDimension * stride, 7.0f) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> mantissa(-1.0f, 1.0f);
        std::uniform_int_distribution<int> exponent(low, high);
        const auto value = [&] { return std::ldexp(mantissa(random), exponent(random)); };
        for (std::size_t f = 0; f < kRows; ++f) {
            for (float& v : frames[f]) v = value();
            rows[f] = frames[f].data();
        }
        for (std::size_t x = 0; x < count; ++x)
            for (std::size_t i = 0; i < kDimension; ++i)
                columns[i * stride + x] = others[x][i] = value();
    }
};

// Many frames at once give each pair's distance bit for bit as Distance
// would: every element in order, each sum rounded to float after an
// addition in double. The reference below is that rule written out; three
// frames meet the others (two together and one alone), the count of others
// ends in a part block and the values span many magnitudes, so whole and
// part blocks both meet sums that the rounding changes.
TEST(MetricsComputer, DistancesOfManyFramesAreEachPairsBitForBit) {
    MetricsComputer metrics;
    metrics.alfa = 0.75f;
    constexpr std::size_t kDimension = FrameSet::kDimension;
    constexpr std::size_t kRows = FrameSet::kRows;
    constexpr std::size_t kFrames = 37;
    // Padded to 48 columns, whose last 11 give no distance.
    constexpr std::size_t kStride = 48;
    const FrameSet set(3, -12, 14, kFrames, kStride);
    const auto& [frames, rows, others, columns] = set;
    const auto reference = [&](std::int32_t metric, const Vector& other, const Vector& frame) {
        float result = 0.0f;
        for (std::size_t i = 0; i < kDimension; ++i) {
            const double e = static_cast<double>(other[i] - frame[i]);
            if (metric == kMaximumMetric) {
                if (std::fabs(e) > result) result = static_cast<float>(std::fabs(e));
            } else {
                const double term = metric == kHammingMetric ? std::fabs(e) : e * e;
                result = static_cast<float>(static_cast<double>(result) + term);
            }
        }
        if (metric == kEuclideanMetric || metric == kSimilarityMetric)
            result = static_cast<float>(std::sqrt(static_cast<double>(result)));
        return metric == kSimilarityMetric ? metrics.alfa / (metrics.alfa + result) : result;
    };
    for (const std::int32_t metric :
         {kHammingMetric, kEuclideanMetric, kMaximumMetric, kSimilarityMetric}) {
        Vector distances(kRows * kFrames + 1, -1.0f);
        metrics.Distances(metric, rows, kRows, kDimension, columns.data(), kStride, kFrames,
                          distances.data());
        EXPECT_EQ(distances[kRows * kFrames], -1.0f);
        for (std::size_t f = 0; f < kRows; ++f)
            for (std::size_t x = 0; x < kFrames; ++x) {
                const float expected = reference(metric, others[x], frames[f]);
                EXPECT_EQ(std::bit_cast<std::uint32_t>(distances[f * kFrames + x]),
                          std::bit_cast<std::uint32_t>(expected))
                    << "metric " << metric << ", frame " << f << ", other " << x;
                EXPECT_EQ(
                    std::bit_cast<std::uint32_t>(metrics.Distance(metric, others[x], frames[f])),
                    std::bit_cast<std::uint32_t>(expected))
                    << "metric " << metric << ", frame " << f << ", other " << x;
            }
    }
    Vector distances(kRows * kFrames);
    EXPECT_EQ(FailureText([&] {
                  metrics.Distances(5, rows, kRows, kDimension, columns.data(), kStride, kFrames,
                                    distances.data());
              }),
              AsUtf8(kUnknown));
    // Also when there is no frame to measure.
    EXPECT_EQ(FailureText([&] {
                  metrics.Distances(5, rows, 0, kDimension, columns.data(), kStride, kFrames,
                                    distances.data());
              }),
              AsUtf8(kUnknown));
}

// Every version of the wide Euclidean distances this processor runs (the
// widest serves the comparisons; the others would on other processors)
// gives each pair's distance bit for bit as Distance does, for one, two and
// three frames against every count of others up to two whole blocks of the
// widest and a part block.
TEST(MetricsComputer, EveryWideVersionGivesThePairsDistancesBitForBit) {
    const MetricsComputer metrics;
    constexpr std::size_t kDimension = FrameSet::kDimension;
    constexpr std::size_t kRows = FrameSet::kRows;
    constexpr std::size_t kFrames = 101;
    constexpr std::size_t kStride = 112;
    const FrameSet set(5, -20, 20, kFrames, kStride);
    const auto& [frames, rows, others, columns] = set;
    const std::vector<EuclideanFunction> versions = WideEuclideanVersions();
    for (std::size_t v = 0; v < versions.size(); ++v)
        for (std::size_t rowCount = 1; rowCount <= kRows; ++rowCount)
            for (std::size_t count = 1; count <= kFrames; ++count) {
                Vector distances(rowCount * count + 1, -1.0f);
                versions[v](rows, rowCount, kDimension, columns.data(), kStride, count,
                            distances.data());
                const auto where = [&](std::size_t f) {
                    return "version " + std::to_string(v) + ", frames " + std::to_string(rowCount) +
                           ", count " + std::to_string(count) + ", frame " + std::to_string(f);
                };
                EXPECT_EQ(distances[rowCount * count], -1.0f) << where(0);
                for (std::size_t f = 0; f < rowCount; ++f)
                    for (std::size_t x = 0; x < count; ++x)
                        ASSERT_EQ(std::bit_cast<std::uint32_t>(distances[f * count + x]),
                                  std::bit_cast<std::uint32_t>(
                                      metrics.Distance(kEuclideanMetric, others[x], frames[f])))
                            << where(f) << ", other " << x;
            }
}

}  // namespace
