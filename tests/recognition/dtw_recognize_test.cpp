#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "recognition/dynamic_time_warping.h"
#include "recognition/fv_pattern.h"
#include "spectral/metrics_computer.h"
#include "speech/stage_objects.h"
#include "support/failure_of.h"
#include "support/text.h"

namespace {

FloatTable Frames(const std::vector<float>& values) {
    FloatTable frames;
    for (const float value : values) frames.push_back({value});
    return frames;
}

// One recognition: a feature object of seven one-dimensional frames with a
// step of 10 samples, word 0 on frames 0..3 ({1, 2, 3, 4}) and word 1 on the
// last frames 4..6 ({10, 10, 10}), and five patterns, one of them empty.
// The hypothesis object holds an earlier result, so that a refusal can be
// seen to leave it alone.
struct Recognition {
    Recognition() {
        feature.loaded = true;
        feature.step = 10;
        feature.vectors = Frames({1, 2, 3, 4, 10, 10, 10});
        feature.normMaxVectors = feature.vectors;
        feature.normWordVectors = feature.vectors;
        feature.history = "история ВП";
        borders.loaded = true;
        borders.wordBorders = {{0, 39}, {40, 69}};
        borders.history = "история границ\n";
        patterns.name = "эталоны";
        Add("один", {1, 3, 4});
        Add("пустое", {});
        Add("два", {1, 2, 3, 4});
        Add("три", {1, 3, 4});
        Add("десять", {10});
        hypothesis.history = "прежнее";
        hypothesis.step = 77;
        Assumpt earlier;
        earlier.word = "старое";
        hypothesis.wordHypotheses = {{earlier}};
        parameters.hypothesisCount = 10;
        parameters.metric = kHammingMetric;
        parameters.alfa = 0.5f;
        parameters.boundType = kNoCorridor;
        parameters.tiltBoundType = kNoSlopeLimit;
        parameters.direction = kFromWordStart;
        parameters.errorNorm = kBySumOfLengths;
    }

    void Add(const std::string& word, const std::vector<float>& values) {
        auto pattern = std::make_unique<FVPattern>();
        pattern->loaded = true;
        pattern->word = word;
        pattern->speaker = "диктор " + word;
        pattern->file = word + ".wav";
        pattern->algorithm = "алгоритм " + word;
        pattern->vectors = Frames(values);
        patterns.patterns.push_back(std::move(pattern));
    }

    std::vector<std::string> Recognize() {
        return dtw.Recognize(feature, borders, patterns, hypothesis, metrics, nullptr, parameters);
    }

    // Pattern indices and weights of word `w`'s hypotheses.
    std::vector<std::int32_t> Indices(std::size_t w) const {
        std::vector<std::int32_t> indices;
        for (const Assumpt& assumpt : hypothesis.wordHypotheses.at(w))
            indices.push_back(assumpt.patternIndex);
        return indices;
    }
    std::vector<float> Weights(std::size_t w) const {
        std::vector<float> weights;
        for (const Assumpt& assumpt : hypothesis.wordHypotheses.at(w))
            weights.push_back(assumpt.weight);
        return weights;
    }

    // Nothing of the run's targets has changed.
    void ExpectUntouched(const std::string& name) const {
        EXPECT_FALSE(hypothesis.loaded) << name;
        EXPECT_EQ(hypothesis.history, "прежнее") << name;
        EXPECT_EQ(hypothesis.step, 77) << name;
        ASSERT_EQ(hypothesis.wordHypotheses.size(), 1u) << name;
        EXPECT_EQ(hypothesis.wordHypotheses[0].at(0).word, "старое") << name;
        EXPECT_EQ(metrics.alfa, 1.0f) << name;
        EXPECT_EQ(dtw.metric, 0) << name;
        EXPECT_EQ(dtw.hypothesisCount, 0) << name;
        EXPECT_TRUE(dtw.progress.StageNames.empty()) << name;
    }

    Feature feature;
    WordBorders borders;
    FVPatternList patterns;
    Hypothesis hypothesis;
    MetricsComputer metrics;
    DynamicTimeWarping dtw;
    DtwParameters parameters;
};

// The checks in the order they are made; each fault is applied on top of the
// faults of all later checks, so its text proves that it comes first.
TEST(DtwRecognize, ChecksInOrderBeforeAnythingChanges) {
    const struct {
        const char* failure;
        std::function<void(Recognition&)> fault;
    } checks[] = {
        {"DynamicTimeWarping: входные данные не загружены",
         [](Recognition& r) { r.borders.loaded = false; }},
        {"DynamicTimeWarping: границ слов нет в буфере",
         [](Recognition& r) { r.borders.wordBorders.clear(); }},
        {"DynamicTimeWarping: эталонов маловато будет",
         [](Recognition& r) { r.patterns.patterns.clear(); }},
        {"DynamicTimeWarping: неизвестный тип входного буфера",
         [](Recognition& r) { r.parameters.source = 4; }},
        {"DynamicTimeWarping: неверное количество отбираемых гипотез",
         [](Recognition& r) { r.parameters.hypothesisCount = 0; }},
        {"DynamicTimeWarping: неподдерживаемый тип ДП",
         [](Recognition& r) { r.parameters.scheme = 8; }},
        {"DynamicTimeWarping: неправдоподобное значение диагонального множителя",
         [](Recognition& r) { r.parameters.diagonalFactor = -0.5f; }},
        {"DynamicTimeWarping: неподдерживаемый тип области границ",
         [](Recognition& r) { r.parameters.boundType = 4; }},
        {"DynamicTimeWarping: неподдерживаемый тип ограничения наклона",
         [](Recognition& r) { r.parameters.tiltBoundType = 3; }},
        {"DynamicTimeWarping: неподдерживаемый способ прохода по времени",
         [](Recognition& r) { r.parameters.direction = 3; }},
        {"DynamicTimeWarping: неподдерживаемый способ нормализации ошибки",
         [](Recognition& r) { r.parameters.errorNorm = 0; }},
        {"DynamicTimeWarping: механизм уточнения работает только с полным ДП",
         [](Recognition& r) {
             r.dtw.refining = true;
             r.parameters.scheme = 2;
         }},
        {"DynamicTimeWarping: неверный номер способа выбора гипотез для механизма уточнения",
         [](Recognition& r) { r.dtw.refineHypChoose = 2; }},
        {"DynamicTimeWarping: неверный номер механизма уточнения для механизма уточнения",
         [](Recognition& r) { r.dtw.refineMechanism = 0; }},
        {"DynamicTimeWarping: неверный номер способа выбора участков для механизма уточнения",
         [](Recognition& r) { r.dtw.refineAreaChoose = 2; }},
        {"DynamicTimeWarping: неверный номер способа выбора порога для механизма уточнения",
         [](Recognition& r) { r.dtw.refineThresholdDef = 5; }},
        {"MetricsComputer: неизвестная метрика", [](Recognition& r) { r.parameters.metric = 5; }},
        {"DynamicalTimeWarping: неправильное смещение полосы по оси реализации",
         [](Recognition& r) { r.parameters.offsetR = -1; }},
        {"DynamicalTimeWarping: неправильное смещение полосы по оси эталона",
         [](Recognition& r) { r.parameters.offsetS = -1; }},
        {"DynamicTimeWarping: неправдоподобные значения ограничения наклона",
         [](Recognition& r) {
             r.parameters.tiltBoundType = kSlopeLimit;
             r.parameters.tiltT = 0;
         }},
        {"DynamicTimeWarping: шаг ВП равен 0", [](Recognition& r) { r.feature.step = 0; }},
        // Frames 5 .. 4.
        {"DynamicTimeWarping: конец слова начинается раньше начала",
         [](Recognition& r) {
             r.borders.wordBorders[0] = {50, 40};
         }},
        // The first frame, 7, equals the number of frames.
        {"DynamicTimeWarping: границы слов ссылаются на несуществующие ВП",
         [](Recognition& r) {
             r.borders.wordBorders[1] = {70, 79};
         }},
        {"DynamicTimeWarping: размерность ВП эталона 2 не совпадает с размерностью ВП слов",
         [](Recognition& r) {
             r.patterns.patterns[2]->vectors[1] = {3, 3};
         }},
        // Pattern 4 has one frame; all words are longer than the half width.
        {"DynamicTimeWarping: эталон 4 короче полосы ограничения по оси эталона",
         [](Recognition& r) {
             r.parameters.boundType = kParallelogram;
             r.parameters.offsetR = 0;
             r.parameters.offsetS = 1;
         }},
    };
    Recognition run;
    for (auto check = std::rbegin(checks); check != std::rend(checks); ++check) {
        check->fault(run);
        EXPECT_EQ(FailureText([&] { run.Recognize(); }), AsUtf8(check->failure));
        run.ExpectUntouched(AsUtf8(check->failure));
    }
    // The feature's own flag is checked with the borders'.
    Recognition features;
    features.feature.loaded = false;
    EXPECT_EQ(FailureText([&] { features.Recognize(); }),
              AsUtf8("DynamicTimeWarping: входные данные не загружены"));
}

TEST(DtwRecognize, RefusesFaultsThatExcludeEachOther) {
    const struct {
        const char* name;
        const char* failure;
        std::function<void(Recognition&)> fault;
    } cases[] = {
        {"raw buffer empty", "DynamicTimeWarping: входной буфер (ВП) пуст",
         [](Recognition& r) { r.feature.vectors.clear(); }},
        {"global buffer empty, raw full",
         "DynamicTimeWarping: входной буфер (норм. к макс. ВП) пуст",
         [](Recognition& r) {
             r.parameters.source = kGlobalMaxSource;
             r.feature.normMaxVectors.clear();
         }},
        {"word buffer empty", "DynamicTimeWarping: входной буфер (норм. к макс. ВП в слове) пуст",
         [](Recognition& r) {
             r.parameters.source = kWordMaxSource;
             r.feature.normWordVectors.clear();
         }},
        {"rhombus slopes",
         "DynamicalTimeWarping: неправильные коэффициенты прямых у сторон ромба ограничения",
         [](Recognition& r) {
             r.parameters.boundType = kRhombus;
             r.parameters.kStartU = 0.25f;
         }},
        {"f = -1", "DynamicTimeWarping: неправдоподобные значения ограничения наклона",
         [](Recognition& r) {
             r.parameters.tiltBoundType = kSlopeLimit;
             r.parameters.tiltF = -1;
         }},
        // Frame -1 .. 3 would read before the buffer; so would -10 / 10 = -1 .. 0.
        {"negative start", "DynamicTimeWarping: границы слов ссылаются на несуществующие ВП",
         [](Recognition& r) {
             r.borders.wordBorders[0] = {-5, 39};
         }},
        {"negative end", "DynamicTimeWarping: границы слов ссылаются на несуществующие ВП",
         [](Recognition& r) {
             r.borders.wordBorders[1] = {5, -3};
         }},
        // The lowest border over a step of -1 would overflow the division.
        {"negative step", "DynamicTimeWarping: шаг ВП отрицателен",
         [](Recognition& r) {
             r.feature.step = -1;
             r.borders.wordBorders[0] = {INT32_MIN, 39};
         }},
        // Frame 5 lies inside word 1; only its comparisons would fail.
        {"uneven word frames", "DynamicTimeWarping: размерности ВП слов не равны",
         [](Recognition& r) {
             FloatTable vectors = r.feature.vectors.Rows();
             vectors[5] = {10, 10};
             r.feature.vectors = vectors;
         }},
        {"similarity with a = 0", "MetricsComputer: параметр метрики обращает знаменатель в 0",
         [](Recognition& r) {
             r.parameters.metric = kSimilarityMetric;
             r.parameters.alfa = 0.0f;
         }},
    };
    for (const auto& c : cases) {
        Recognition run;
        c.fault(run);
        EXPECT_EQ(FailureText([&] { run.Recognize(); }), AsUtf8(c.failure)) << c.name;
        run.ExpectUntouched(c.name);
    }
}

TEST(DtwRecognize, DescribesTheRun) {
    Recognition run;
    run.parameters.hypothesisCount = 2;
    run.parameters.source = kGlobalMaxSource;
    run.parameters.metric = kSimilarityMetric;
    run.parameters.alfa = 0.25f;
    run.parameters.diagonalFactor = 1.2345678f;
    run.parameters.boundType = kRhombus;
    run.parameters.offsetR = 3;
    run.parameters.offsetS = 1;
    run.parameters.kStartU = 2.0f;
    run.parameters.kStartL = 0.5f;
    run.parameters.kFinishU = 0.25f;
    run.parameters.kFinishL = 0.75f;
    run.parameters.tiltBoundType = kSlopeLimit;
    run.parameters.tiltT = 4;
    run.parameters.tiltF = 1;
    run.parameters.direction = kFromWordEnd;
    run.parameters.errorNorm = kByPathLength;
    run.hypothesis.computeMs = 500;
    run.hypothesis.predictedMs = 600;
    EXPECT_TRUE(run.Recognize().empty());

    EXPECT_EQ(AsUtf8(run.hypothesis.history),
              AsUtf8("\nДП:\nтип 1. полнопроходное ДП с возвратом "
                     "\n выходных гипотез: 2"
                     "\n тип входного буфера: нормированный к глобальному max"
                     "\n метрика: описанная в [17]книги Брамсова, параметр: 0.25"
                     "\n дополнительный множитель к диагональным переходам: 1.234568"
                     "\n тип границ траектории: 2. ромб"
                     "\n тип ограничения наклона траектории: 2. если траектория движется "
                     "гор./верт. t раз, то она должна идти по диагонали p"
                     "\n тип прохода по времени: 2. начиная с конца слова"
                     "\n тип нормализации ошибки: 2. ошибка делится на длину траектории"
                     "\n отступ по реализации и эталону: 3 1"
                     "\n коэффициенты ограничивающих прямых: 2 0.5 0.25 0.75"
                     "\n параметры наклона t и f: 4 1"
                     "\nистория ВП\nистория границ\nимя эталонов: эталоны"));
    EXPECT_TRUE(run.hypothesis.loaded);
    EXPECT_EQ(run.hypothesis.step, 10);
    EXPECT_EQ(run.hypothesis.wordHypotheses.size(), 2u);
    // The run's cost replaces the earlier one (no controller measures any).
    EXPECT_EQ(run.hypothesis.computeMs, 0);
    EXPECT_EQ(run.hypothesis.predictedMs, 0);
    EXPECT_EQ(run.metrics.alfa, 0.25f);
    EXPECT_EQ(run.dtw.metric, kSimilarityMetric);
    EXPECT_EQ(run.dtw.boundType, kRhombus);
    EXPECT_EQ(run.dtw.tiltBoundType, kSlopeLimit);
    EXPECT_EQ(run.dtw.direction, kFromWordEnd);
    EXPECT_EQ(run.dtw.errorNorm, kByPathLength);
    EXPECT_EQ(run.dtw.hypothesisCount, 2);
    // The parameter fields are the commands' business, not the run's.
    EXPECT_EQ(run.dtw.offsetR, 10);
    EXPECT_EQ(run.dtw.kFinishL, 0.5f);

    EXPECT_EQ(run.dtw.progress.StageNames, std::vector<std::string>{"полное ДП"});
    EXPECT_EQ(run.dtw.progress.StageUnits, std::vector<std::string>{"эталон"});
    EXPECT_EQ(run.dtw.progress.Total, 10);  // 2 words x 5 patterns
    // Reported at every comparison (a step of 0.1) but the empty pattern's,
    // counted on across the words: the last report is at comparison 7.
    EXPECT_EQ(run.dtw.progress.Current, 7);
    EXPECT_TRUE(run.dtw.progress.Done);
}

// Errors under metric 1, normalised by L + P, worked out by hand:
// word 0 {1,2,3,4}: pattern 0 and 3 {1,3,4} 3/7 (sum 1+1+1+0 along the
// diagonals and one left step), pattern 2 itself 0, pattern 4 {10} the row
// 30+24+17+9 = 80 over 5 = 16.
// word 1 {10,10,10}: pattern 4 0, patterns 0 and 3 22+16+9 = 47 over 6,
// pattern 2 30+24+17+9 = 80 over 7.
TEST(DtwRecognize, RanksPatternsByErrorKeepingEqualErrorsInOrder) {
    const struct {
        std::int32_t count;
        std::vector<std::int32_t> first;
        std::vector<std::int32_t> second;
    } cases[] = {
        // More than the four non-empty patterns: one hypothesis each.
        {10, {2, 0, 3, 4}, {4, 0, 3, 2}},
        // Patterns 0 and 3 share an error; the count may cut between them.
        {2, {2, 0}, {4, 0}},
        {3, {2, 0, 3}, {4, 0, 3}},
        {1, {2}, {4}},
    };
    for (const auto& c : cases) {
        Recognition run;
        run.parameters.hypothesisCount = c.count;
        EXPECT_TRUE(run.Recognize().empty());
        ASSERT_EQ(run.hypothesis.wordHypotheses.size(), 2u);
        EXPECT_EQ(run.Indices(0), c.first) << c.count;
        EXPECT_EQ(run.Indices(1), c.second) << c.count;
    }

    Recognition run;
    run.Recognize();
    const std::vector<float> first = {0.0f, 3.0f / 7.0f, 3.0f / 7.0f, 16.0f};
    const std::vector<float> second = {0.0f, 47.0f / 6.0f, 47.0f / 6.0f, 80.0f / 7.0f};
    EXPECT_EQ(run.Weights(0), first);
    EXPECT_EQ(run.Weights(1), second);
    // Each hypothesis describes its pattern and the word's borders.
    const Assumpt& best = run.hypothesis.wordHypotheses[1][0];
    EXPECT_EQ(best.word, "десять");
    EXPECT_EQ(best.dictor, "диктор десять");
    EXPECT_EQ(best.file, "десять.wav");
    EXPECT_EQ(best.patternHistory, "алгоритм десять");
    EXPECT_EQ(best.wordBegin, 40);
    EXPECT_EQ(best.wordEnd, 69);
    EXPECT_EQ(run.hypothesis.wordHypotheses[0][1].wordBegin, 0);
    EXPECT_EQ(run.hypothesis.wordHypotheses[0][1].wordEnd, 39);
    // Nothing is kept for pictures without visualisation.
    EXPECT_TRUE(best.trajectory.empty());
    EXPECT_TRUE(best.distanceMatrix.empty());
    EXPECT_TRUE(best.dtwMatrix.empty());
}

// Every metric ranks the most alike pattern first: the similarity (metric 4)
// as much as the distances, under the full scheme (the cost table) and the
// local searches that find these short words' paths (cell by cell). Word 0
// is pattern 2 frame for frame and word 1 pattern 4 stretched, so both cost
// nothing.
TEST(DtwRecognize, EveryMetricRanksTheMostAlikePatternFirst) {
    for (const std::int32_t metric :
         {kHammingMetric, kEuclideanMetric, kMaximumMetric, kSimilarityMetric}) {
        for (const std::int32_t scheme :
             {kFullDp, kLocalSearchIII, kLocalSearchI, kLocalSearchII}) {
            const std::string name = std::to_string(metric) + " " + std::to_string(scheme);
            Recognition run;
            run.parameters.metric = metric;
            run.parameters.scheme = scheme;
            EXPECT_TRUE(run.Recognize().empty()) << name;
            ASSERT_EQ(run.hypothesis.wordHypotheses.size(), 2u) << name;
            EXPECT_EQ(run.Indices(0).at(0), 2) << name;
            EXPECT_EQ(run.Weights(0).at(0), 0.0f) << name;
            EXPECT_EQ(run.Indices(1).at(0), 4) << name;
            EXPECT_EQ(run.Weights(1).at(0), 0.0f) << name;
            if (scheme == kFullDp) {
                EXPECT_EQ(run.Indices(0), (std::vector<std::int32_t>{2, 0, 3, 4})) << name;
                EXPECT_EQ(run.Indices(1), (std::vector<std::int32_t>{4, 0, 3, 2})) << name;
            }
        }
    }
}

// An error that is NaN or infinite ranks after every finite one, whatever
// its sign, in comparison order; finite errors rank by value, ties in
// comparison order.
TEST(DtwRecognize, NonFiniteErrorsRankLastInComparisonOrder) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        std::vector<float> errors;
        std::vector<std::size_t> order;
    } cases[] = {
        {{nan, 2.0f, inf, 1.0f, -inf, 2.0f, nan}, {3, 1, 5, 0, 2, 4, 6}},
        {{nan, nan, 0.5f}, {2, 0, 1}},
        {{-inf, 0.0f, -0.0f}, {1, 2, 0}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        std::vector<PatternError> errors;
        for (std::size_t i = 0; i < c.errors.size(); ++i) errors.push_back({i, c.errors[i]});
        RankByError(errors);
        std::vector<std::size_t> order;
        for (const PatternError& ranked : errors) order.push_back(ranked.pattern);
        EXPECT_EQ(order, c.order) << c.errors.size();
    }

    // A pattern whose values make the error NaN comes last for every word,
    // after the patterns ranked as before.
    Recognition run;
    run.Add("нечисло", {nan});
    run.Recognize();
    EXPECT_EQ(run.Indices(0), (std::vector<std::int32_t>{2, 0, 3, 4, 5}));
    EXPECT_EQ(run.Indices(1), (std::vector<std::int32_t>{4, 0, 3, 2, 5}));
    EXPECT_TRUE(std::isnan(run.Weights(0).back()));
}

// A word that ends past the last frame (frame 7 of 7, or far beyond) is
// compared up to the last frame and keeps its borders.
TEST(DtwRecognize, AWordEndingPastTheFramesEndsOnTheLastFrame) {
    Recognition within;
    within.Recognize();
    for (const std::int32_t end : {70, 100000}) {
        Recognition run;
        run.borders.wordBorders[1] = {40, end};
        EXPECT_TRUE(run.Recognize().empty()) << end;
        ASSERT_EQ(run.hypothesis.wordHypotheses.size(), 2u) << end;
        EXPECT_EQ(run.Indices(1), within.Indices(1)) << end;
        EXPECT_EQ(run.Weights(1), within.Weights(1)) << end;
        EXPECT_EQ(run.hypothesis.wordHypotheses[1][0].wordEnd, end);
    }
}

TEST(DtwRecognize, DiagonalFactorZeroIsAccepted) {
    Recognition run;
    run.parameters.diagonalFactor = 0.0f;
    EXPECT_TRUE(run.Recognize().empty());
    // Word 1 {10,10,10} against {1,3,4}: diagonals add nothing, so T[1][1] = 9 and
    // T[2][2] = 9; the path is the diagonal, 9 + 9 + 9 = 27 over 6.
    // Against {1,2,3,4} the table ends in T[3][2] = 15 and the path back
    // (2,3) (2,2) (1,1) (0,0) sums 15 + 9 + 9 + 9 = 42, over 7.
    EXPECT_EQ(run.Weights(1), (std::vector<float>{0.0f, 4.5f, 4.5f, 6.0f}));
    EXPECT_EQ(run.Indices(1), (std::vector<std::int32_t>{4, 0, 3, 2}));
}

TEST(DtwRecognize, VisualisingKeepsMatricesOfPatternByWordFrames) {
    Recognition run;
    run.parameters.visualise = true;
    EXPECT_TRUE(run.Recognize().empty());
    const std::size_t lengths[] = {4, 3};
    for (std::size_t w = 0; w < 2; ++w) {
        ASSERT_EQ(run.hypothesis.wordHypotheses[w].size(), 4u);
        for (const Assumpt& assumpt : run.hypothesis.wordHypotheses[w]) {
            const std::size_t frames =
                run.patterns.patterns[static_cast<std::size_t>(assumpt.patternIndex)]
                    ->vectors.size();
            const std::string name = std::to_string(w) + " " + std::to_string(assumpt.patternIndex);
            ASSERT_EQ(assumpt.distanceMatrix.size(), frames) << name;
            ASSERT_EQ(assumpt.dtwMatrix.size(), frames) << name;
            for (std::size_t y = 0; y < frames; ++y) {
                EXPECT_EQ(assumpt.distanceMatrix[y].size(), lengths[w]) << name;
                EXPECT_EQ(assumpt.dtwMatrix[y].size(), lengths[w]) << name;
            }
            // The trace ends at the first frames; word frames count from the word's start.
            ASSERT_FALSE(assumpt.trajectory.empty()) << name;
            EXPECT_EQ(assumpt.trajectory.back().row, 0) << name;
            EXPECT_EQ(assumpt.trajectory.back().column, 0) << name;
        }
    }
    // Word 1 {10,10,10} against pattern 4 {10}: all distances 0, two steps left.
    const Assumpt& ten = run.hypothesis.wordHypotheses[1][0];
    EXPECT_EQ(ten.distanceMatrix, (FloatTable{{0, 0, 0}}));
    EXPECT_EQ(ten.trajectory.size(), 2u);
    // Word 0 against pattern 4 {10}: distances 9 8 7 6.
    const Assumpt& far = run.hypothesis.wordHypotheses[0][3];
    EXPECT_EQ(far.patternIndex, 4);
    EXPECT_EQ(far.distanceMatrix, (FloatTable{{9, 8, 7, 6}}));
    EXPECT_EQ(far.dtwMatrix, (FloatTable{{9, 17.0f / 2, 24.0f / 3, 30.0f / 4}}));
}

TEST(DtwRecognize, WordShorterThanTheBandFailsAlone) {
    Recognition run;
    run.parameters.boundType = kParallelogram;
    run.parameters.offsetR = 3;  // word 0 has 4 frames, word 1 only 3
    run.parameters.offsetS = 0;
    EXPECT_EQ(AsUtf8(run.Recognize()),
              AsUtf8(std::vector<std::string>{"DynamicTimeWarping: слово 1 короче полосы "
                                              "ограничения по оси реализации, гипотез нет"}));
    ASSERT_EQ(run.hypothesis.wordHypotheses.size(), 2u);
    EXPECT_EQ(run.Indices(0).size(), 4u);
    EXPECT_TRUE(run.hypothesis.wordHypotheses[1].empty());
    EXPECT_TRUE(run.hypothesis.loaded);

    // The failing word may come first; the words after it are still recognised.
    run.borders.wordBorders = {{40, 69}, {0, 39}};
    EXPECT_EQ(run.Recognize().size(), 1u);
    EXPECT_TRUE(run.hypothesis.wordHypotheses[0].empty());
    EXPECT_EQ(run.Indices(1).size(), 4u);
}

TEST(DtwRecognize, ReplacesHypothesesLeftInAnUnloadedObject) {
    Recognition run;
    // The object is not marked loaded but still holds a list of one word.
    EXPECT_TRUE(run.Recognize().empty());
    EXPECT_EQ(run.hypothesis.wordHypotheses.size(), 2u);
    EXPECT_EQ(run.Indices(0).at(0), 2);
}

}  // namespace
