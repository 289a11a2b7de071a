#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "analysis/de_reactor.h"
#include "analysis/fractal_dimension_estimator.h"
#include "analysis/operation_analysis.h"
#include "support/processing_object_checks.h"
#include "support/text.h"

namespace {

// What a run uses until a "set" command changes it.
TEST(AnalysisProcessors, ParametersStartAtTheirDefaults) {
    const FractalDimensionEstimator estimator;
    const DEReactor reactor;
    struct IntCase {
        const char* parameter;
        std::int32_t value;
        std::int32_t expected;
    };
    const IntCase intCases[] = {
        {"FracDimType", estimator.FracDimType, 1},
        {"FracDimSrc", estimator.FracDimSrc, 1},
        {"Window", estimator.Window, 1024},
        {"Step", estimator.Step, 50},
        {"Type", reactor.Type, 1},
        {"Coord", reactor.Coord, 1},
    };
    for (const IntCase& c : intCases) EXPECT_EQ(c.value, c.expected) << c.parameter;
    struct FloatCase {
        const char* parameter;
        float value;
        float expected;
    };
    const FloatCase floatCases[] = {
        {"Sigma", reactor.Sigma, 10.0f},
        {"B", reactor.B, 2.0f},
        {"R", reactor.R, 28.0f},
    };
    for (const FloatCase& c : floatCases) EXPECT_EQ(c.value, c.expected) << c.parameter;
}

TEST(AnalysisProcessors, ProgressRecordsCarryTheAlgorithmNamesAndOneEntryPerStage) {
    const FractalDimensionEstimator estimator;
    const DEReactor reactor;
    const OperationAnalysis operationAnalysis;
    ExpectFreshProgress({
        {estimator.progress, "вычисление фрактальной размерности", 2},
        {reactor.progress, "моделирование систем", 2},
        {operationAnalysis.progress, "вычисление операторов и функционалов", 2},
    });
}

}  // namespace
