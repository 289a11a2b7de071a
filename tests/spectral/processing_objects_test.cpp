/*
 * Builds each spectral processing object with its default constructor and checks its starting
 * state. That covers the start value of every tunable parameter, the four empty text settings of
 * BandFilterEvaluator and FFTComputer's logarithm tables. It also checks, through
 * ExpectFreshProgress, each object's progress record and the stage name it carries.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "spectral/band_filter_evaluator.h"
#include "spectral/feature_converter.h"
#include "spectral/feature_normalizer.h"
#include "spectral/fft_computer.h"
#include "spectral/metrics_computer.h"
#include "spectral/spectrum_converter.h"
#include "spectral/spectrum_normalizer.h"
#include "support/processing_object_checks.h"
#include "support/text.h"

namespace {

TEST(SpectralProcessingObjects, ParametersStartAtTheirDefaults) {
    const FFTComputer fft;
    const BandFilterEvaluator evaluator;
    const FeatureNormalizer normalizer;
    const MetricsComputer metrics;
    // Each entry pairs a member's name with its actual and expected value, whether the member is
    // an integer, a bool or a float.
    const StartValue cases[] = {
        {"FFTComputer::orderCount", fft.orderCount, 12},
        {"FFTComputer::intConv", fft.intConv, 0},
        {"FFTComputer::logCount", fft.logCount, 0},
        {"BandFilterEvaluator::economic", evaluator.economic, 0},
        {"BandFilterEvaluator::evalint", evaluator.evalint, 0},
        {"BandFilterEvaluator::lowerbound", evaluator.lowerbound, 0},
        {"FeatureNormalizer::type", normalizer.type, 3},
        {"FeatureNormalizer::bindex", normalizer.bindex, -1},
        {"FeatureNormalizer::metric", normalizer.metric, 2},
        {"FeatureNormalizer::isrenorm", normalizer.isrenorm, 0},
        {"FeatureNormalizer::renorm", normalizer.renorm, 1},
        {"FeatureNormalizer::tozero", normalizer.tozero, false},
        {"FeatureNormalizer::normint", normalizer.normint, false},
        {"MetricsComputer::alfa", metrics.alfa, 1.0},
    };
    for (const StartValue& c : cases) EXPECT_EQ(c.actual, c.expected) << c.member;

    // The strings are visited through pointers, so each one is checked in place without being
    // copied.
    for (const std::string* text :
         {&evaluator.snormdomain, &evaluator.snormsource, &evaluator.fsource, &evaluator.fnorm}) {
        EXPECT_EQ(*text, "");
    }
    // The logarithm table has its full capacity and no record yet.
    const std::vector<std::int32_t> zeros(FFTComputer::kLogCapacity);
    // ranges::equal also compares lengths, so each table must be exactly kLogCapacity long as well
    // as all zero.
    EXPECT_TRUE(std::ranges::equal(fft.logPower, zeros));
    EXPECT_TRUE(std::ranges::equal(fft.logValue, zeros));
}

TEST(SpectralProcessingObjects, ProgressRecordsAreNamedAndFinished) {
    const FFTComputer fft;
    const SpectrumConverter spectrumConverter;
    const SpectrumNormalizer spectrumNormalizer;
    const BandFilterEvaluator evaluator;
    const FeatureNormalizer featureNormalizer;
    const FeatureConverter featureConverter;
    ExpectFreshProgress({
        {fft.progress, "вычисление FFT и IFFT", 2},
        {spectrumConverter.progress, "конвертирование типов спектров", 2},
        {spectrumNormalizer.progress, "нормирование спектра", 2},
        {evaluator.progress, "вычисление выхода гребенки полосовых фильтров", 2},
        {featureNormalizer.progress, "нормирование ВП", 2},
        {featureConverter.progress, "конвертирование типов ВП", 2},
    });
}

}  // namespace
