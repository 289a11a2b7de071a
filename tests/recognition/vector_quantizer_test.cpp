#include "recognition/vector_quantizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "recognition/codebooks.h"
#include "support/failure_of.h"
#include "support/text.h"

namespace {

FloatTable Diagonal(const std::vector<float>& variances) {
    FloatTable table(variances.size(), std::vector<float>(variances.size(), 0.0f));
    for (std::size_t i = 0; i < variances.size(); ++i) table[i][i] = variances[i];
    return table;
}

Gaussian Component(std::vector<float> centre, const std::vector<float>& variances, float weight) {
    return Gaussian{std::move(centre), Diagonal(variances), weight};
}

GaussMix Codebook(std::vector<std::vector<Gaussian>> mixtures) {
    GaussMix codebook;
    codebook.mixtures = std::move(mixtures);
    return codebook;
}

TEST(VectorQuantizerTest, StatedValues) {
    VectorQuantizer quantizer;
    const GaussMix one = Codebook({{Component({0}, {1}, 1.0f)}});
    EXPECT_NEAR(quantizer.LogLikelihood(one, 0, {0}), -0.918939, 1e-6);
    EXPECT_NEAR(quantizer.LogLikelihood(one, 0, {1}), -1.418939, 1e-6);
    const GaussMix halves = Codebook({{Component({0}, {1}, 0.5f), Component({0}, {1}, 0.5f)}});
    EXPECT_NEAR(quantizer.LogLikelihood(halves, 0, {0}), -0.918939, 1e-6);
    quantizer.ExpStrategy = 2;
    EXPECT_NEAR(quantizer.LogLikelihood(halves, 0, {0}), -1.612086, 1e-6);
    quantizer.ExpStrategy = 1;
    const GaussMix two = Codebook({{Component({0, 0}, {1, 4}, 1.0f)}});
    EXPECT_NEAR(quantizer.LogLikelihood(two, 0, {1, 2}), -3.531024, 1e-6);
}

TEST(VectorQuantizerTest, InvalidInputIsRefusedInTheStatedOrder) {
    const char* centre = "VectorQuantizer: неверный размер вектора центра";
    const char* covariance = "VectorQuantizer: неверный размер матрицы ковариации";
    const char* observation = "VectorQuantizer: неверный размер вектора наблюдения";
    Gaussian longRow = Component({0, 0}, {1, 1}, 1.0f);
    longRow.covariance[0].push_back(0.0f);
    Gaussian shortSecondRow = Component({0, 0}, {1, 1}, 1.0f);
    shortSecondRow.covariance[1].pop_back();
    const struct {
        const char* name;
        GaussMix codebook;
        std::int32_t mixture;
        std::vector<float> x;
        std::int32_t matrixType;
        std::int32_t strategy;
        const char* failure;
    } cases[] = {
        {"index = count",
         Codebook({{Component({0}, {1}, 1)}}),
         1,
         {0},
         1,
         1,
         "VectorQuantizer: неверный индекс кластера"},
        {"negative index",
         Codebook({{Component({0}, {1}, 1)}}),
         -1,
         {0},
         1,
         1,
         "VectorQuantizer: неверный индекс кластера"},
        {"observation too long",
         Codebook({{Component({0}, {1}, 1)}}),
         0,
         {0, 0},
         1,
         1,
         observation},
        {"empty centre", Codebook({{Gaussian{{}, Diagonal({1}), 1}}}), 0, {}, 1, 1, centre},
        {"3x3 covariance, 2 values",
         Codebook({{Gaussian{{0, 0}, Diagonal({1, 1, 1}), 1}}}),
         0,
         {0, 0},
         1,
         1,
         covariance},
        {"first row too long", Codebook({{longRow}}), 0, {0, 0}, 1, 1, covariance},
        {"second row short",
         Codebook({{Component({0, 0}, {1, 1}, 1), shortSecondRow}}),
         0,
         {0, 0},
         1,
         1,
         covariance},
        {"second centre short",
         Codebook({{Component({0, 0}, {1, 1}, 1), Component({0}, {1}, 1)}}),
         0,
         {0, 0},
         1,
         1,
         centre},
        {"empty mixture, one value", Codebook({{}}), 0, {0}, 1, 1, observation},
        {"matrix type 2",
         Codebook({{Component({0}, {1}, 1)}}),
         0,
         {0},
         2,
         1,
         "VectorQuantizer: неизвестно, как считать обратную к такой матрицеs"},
        {"strategy 3",
         Codebook({{Component({0}, {1}, 1)}}),
         0,
         {0},
         1,
         3,
         "VectorQuantizer: неизвестная стратегия работы с экспонентами"},
        // The shapes come before the matrix type.
        {"matrix type 0, observation short",
         Codebook({{Component({0}, {1}, 1)}}),
         0,
         {},
         0,
         1,
         observation},
        {"variance 0",
         Codebook({{Component({0, 0}, {1, 0}, 1)}}),
         0,
         {0, 0},
         1,
         1,
         "VectorQuantizer: дисперсия должна быть положительной"},
        {"variance -1",
         Codebook({{Component({0}, {-1}, 1)}}),
         0,
         {0},
         1,
         1,
         "VectorQuantizer: дисперсия должна быть положительной"},
    };
    for (const auto& c : cases) {
        VectorQuantizer quantizer;
        quantizer.MatrixType = c.matrixType;
        quantizer.ExpStrategy = c.strategy;
        EXPECT_EQ(FailureText([&] { quantizer.LogLikelihood(c.codebook, c.mixture, c.x); }),
                  AsUtf8(c.failure))
            << c.name;
    }
    // An empty mixture and an empty observation: the logarithm of 0.
    EXPECT_EQ(VectorQuantizer().LogLikelihood(Codebook({{}}), 0, {}), -INFINITY);
}

// One quantiser keeps the terms of the mixtures it scored; every change of a
// codebook's values or shapes, and another codebook, must be scored as a
// fresh quantiser scores it.
TEST(VectorQuantizerTest, KeptTermsFollowTheCodebook) {
    const std::vector<float> x = {0.5f, -1.0f, 2.0f};
    GaussMix codebook = Codebook(
        {{Component({0, 0, 0}, {1, 1, 1}, 1)},
         {Component({1, 0, 0}, {2, 1, 1}, 0.25f), Component({0, 1, 0}, {1, 3, 1}, 0.75f)}});
    const GaussMix other =
        Codebook({{Component({2, 2, 2}, {1, 1, 1}, 1)}, {Component({1, 1, 1}, {4, 4, 4}, 1)}});
    const struct {
        const char* name;
        std::function<void(GaussMix&)> change;
    } changes[] = {
        {"a variance", [](GaussMix& g) { g.mixtures[1][1].covariance[2][2] = 5.0f; }},
        {"a centre value", [](GaussMix& g) { g.mixtures[1][0].centre[1] = -3.0f; }},
        {"a weight", [](GaussMix& g) { g.mixtures[1][0].weight = 0.5f; }},
        {"a weight of 0", [](GaussMix& g) { g.mixtures[1][0].weight = 0.0f; }},
        {"a component more",
         [](GaussMix& g) {
             g.mixtures[1].push_back(Component({0, 0, 1}, {1, 1, 2}, 0.5f));
         }},
        {"a component less", [](GaussMix& g) { g.mixtures[1].pop_back(); }},
        {"mixtures swapped", [](GaussMix& g) { std::swap(g.mixtures[0], g.mixtures[1]); }},
        {"an off-diagonal value (not read)",
         [](GaussMix& g) { g.mixtures[1][0].covariance[0][1] = 7.0f; }},
    };
    VectorQuantizer kept;
    for (const auto& c : changes) {
        for (std::int32_t m = 0; m < 2; ++m) kept.LogLikelihood(codebook, m, x);
        c.change(codebook);
        for (std::int32_t m = 0; m < 2; ++m)
            EXPECT_EQ(kept.LogLikelihood(codebook, m, x),
                      VectorQuantizer().LogLikelihood(codebook, m, x))
                << c.name << ", mixture " << m;
        EXPECT_EQ(kept.LogLikelihood(other, 1, x), VectorQuantizer().LogLikelihood(other, 1, x))
            << c.name;
    }
    // A changed shape fails as it would at once, and so does a variance
    // that is no longer positive (mixture 0 holds two components now).
    kept.LogLikelihood(codebook, 0, x);
    codebook.mixtures[0][1].centre.push_back(0.0f);
    EXPECT_EQ(FailureText([&] { kept.LogLikelihood(codebook, 0, x); }),
              AsUtf8("VectorQuantizer: неверный размер вектора центра"));
    codebook.mixtures[0][1].centre.pop_back();
    codebook.mixtures[0][1].covariance[0][0] = 0.0f;
    EXPECT_EQ(FailureText([&] { kept.LogLikelihood(codebook, 0, x); }),
              AsUtf8("VectorQuantizer: дисперсия должна быть положительной"));
}

// Random mixtures of up to 39 dimensions and 11 components with variances of
// 10 to 100, some observed far from every mean, against SciPy's values
// (tests/data/codebooks/make_vq_reference.py).
TEST(VectorQuantizerTest, AgreesWithSciPyOnRandomDiagonalMixtures) {
    std::ifstream in(std::string(TAMR_TEST_DATA) + "/codebooks/vq_reference.txt");
    ASSERT_TRUE(in);
    std::string word;
    int cases = 0;
    while (in >> word) {
        ASSERT_EQ(word, "case");
        std::size_t dimension = 0;
        std::size_t count = 0;
        in >> dimension >> count;
        const auto values = [&in](std::size_t n) {
            std::vector<float> read(n);
            for (float& value : read) in >> value;
            return read;
        };
        const std::vector<float> weights = values(count);
        std::vector<std::vector<float>> means;
        for (std::size_t k = 0; k < count; ++k) means.push_back(values(dimension));
        std::vector<Gaussian> mixture;
        for (std::size_t k = 0; k < count; ++k)
            mixture.push_back(Component(means[k], values(dimension), weights[k]));
        const std::vector<float> observation = values(dimension);
        double all = 0.0;
        double largest = 0.0;
        in >> all >> largest;
        ASSERT_TRUE(in);
        const GaussMix codebook = Codebook({{}, mixture});
        VectorQuantizer quantizer;
        EXPECT_NEAR(quantizer.LogLikelihood(codebook, 1, observation), all, 1e-9 * std::fabs(all))
            << "case " << cases;
        quantizer.ExpStrategy = 2;
        EXPECT_NEAR(quantizer.LogLikelihood(codebook, 1, observation), largest,
                    1e-9 * std::fabs(largest))
            << "case " << cases;
        ++cases;
    }
    EXPECT_EQ(cases, 9);
}

}  // namespace
