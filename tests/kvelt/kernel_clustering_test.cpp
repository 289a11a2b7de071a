// The clustering library's method: its k-d tree answers as a search of
// every point would, and five well-separated clouds give back their centres.

#include "kvelt/kernel_clustering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "kvelt/kd_tree.h"

namespace {

double SquaredDistance(const float* a, const float* b, std::size_t dimension) {
    double sum = 0.0;
    for (std::size_t i = 0; i < dimension; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
    return sum;
}

TEST(KdTreeTest, AnswersAsTheSearchOfEveryPoint) {
    constexpr std::size_t kDimension = 4;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(0, 9);  // coarse, so that values repeat
    std::vector<float> points(500 * kDimension);
    for (float& value : points) value = static_cast<float>(coordinate(random));
    const std::size_t count = points.size() / kDimension;
    const kvelt::KdTree tree(points.data(), count, kDimension);

    for (std::size_t q = 0; q < 20; ++q) {
        const float* query = points.data() + q * 17 * kDimension;
        std::vector<std::pair<double, std::size_t>> all;
        for (std::size_t p = 0; p < count; ++p)
            all.emplace_back(SquaredDistance(query, points.data() + p * kDimension, kDimension), p);
        std::sort(all.begin(), all.end());

        const auto nearest = tree.Nearest(query, 7);
        ASSERT_EQ(nearest.size(), 7u);
        for (std::size_t k = 0; k < 7; ++k) EXPECT_EQ(nearest[k].first, all[k].first) << q;

        std::vector<std::size_t> within, expected;
        tree.ForEachWithin(query, 3.5, [&](std::size_t p, double) { within.push_back(p); });
        for (const auto& [distance2, p] : all)
            if (distance2 < 3.5 * 3.5) expected.push_back(p);
        std::sort(within.begin(), within.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(within, expected) << q;
    }
    EXPECT_EQ(tree.Nearest(points.data(), 1000).size(), count);
}

TEST(KernelClusteringTest, FindsTheCentresOfWellSeparatedClouds) {
    constexpr std::size_t kDimension = 20, kClouds = 5, kPerCloud = 4000;
    std::mt19937 random(11);
    std::normal_distribution<float> noise(0.0f, 0.5f);
    std::vector<std::vector<float>> truth(kClouds, std::vector<float>(kDimension));
    for (std::size_t c = 0; c < kClouds; ++c)
        for (std::size_t a = 0; a < kDimension; ++a) truth[c][a] = a % kClouds == c ? 10.0f : 0.0f;
    std::vector<float> vectors;
    for (std::size_t i = 0; i < kClouds * kPerCloud; ++i)
        for (std::size_t a = 0; a < kDimension; ++a)
            vectors.push_back(truth[i % kClouds][a] + noise(random));

    kvelt::Parameters parameters;
    parameters.startRadius = 5;
    const kvelt::Clusters found =
        kvelt::Cluster(vectors.data(), kClouds * kPerCloud, kDimension, parameters);

    ASSERT_EQ(found.count, kClouds);
    for (std::size_t k = 0; k < kClouds; ++k) {
        const float* centre = found.centres.data() + k * kDimension;
        double closest = 1e9;
        for (const auto& t : truth)
            closest = std::min(closest, std::sqrt(SquaredDistance(centre, t.data(), kDimension)));
        EXPECT_LT(closest, 0.1) << k;
        EXPECT_EQ(found.weights[k], kPerCloud) << k;
        // Ten nearest vectors of a cloud of spread 0.5 in 20 dimensions.
        EXPECT_GT(found.sigmas[k], 0.5f) << k;
        EXPECT_LT(found.sigmas[k], 0.5f * std::sqrt(20.0f)) << k;
        for (std::size_t j = 0; j < kClouds; ++j)
            EXPECT_NEAR(found.matrix[k * kClouds + j], j == k ? 0.0 : std::sqrt(800.0), 0.2);
    }
}

TEST(KernelClusteringTest, ClustersLighterThanTheMinimumWeightAreDropped) {
    // Two far clouds of 30 and 5 equal vectors in one dimension.
    std::vector<float> vectors(30, 0.0f);
    vectors.insert(vectors.end(), 5, 100.0f);
    kvelt::Parameters parameters;
    parameters.startRadius = 1;
    parameters.minWeight = 6;
    kvelt::Clusters found = kvelt::Cluster(vectors.data(), vectors.size(), 1, parameters);
    ASSERT_EQ(found.count, 1u);
    EXPECT_EQ(found.weights, std::vector<float>{35.0f});
    EXPECT_FLOAT_EQ(found.centres[0], 500.0f / 35.0f);

    parameters.minWeight = 5;
    found = kvelt::Cluster(vectors.data(), vectors.size(), 1, parameters);
    EXPECT_EQ(found.weights, (std::vector<float>{30.0f, 5.0f}));

    parameters.minWeight = 36;
    EXPECT_EQ(kvelt::Cluster(vectors.data(), vectors.size(), 1, parameters).count, 0u);
    EXPECT_EQ(kvelt::Cluster(vectors.data(), 0, 1, parameters).count, 0u);
}

}  // namespace
