#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/de_reactor.h"
#include "analysis/fractal_dimension_estimator.h"
#include "analysis/time_series.h"
#include "speech/temp_dir.h"
#include "support/text.h"

namespace {

const std::string kReference = std::string(TAMR_TEST_DATA) + "/analysis/reference.py";

bool HaveNumpy() { return std::system("/usr/bin/python3 -c 'import numpy, scipy' 2>/dev/null") == 0; }

// What the reference script prints for `arguments`, as numbers.
std::vector<double> Reference(const std::string& arguments) {
    const std::string command = "/usr/bin/python3 '" + kReference + "' " + arguments;
    FILE* pipe = popen(command.c_str(), "r");
    std::vector<double> numbers;
    if (pipe == nullptr) return numbers;
    std::string text;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << command;
    std::istringstream in(text);
    for (double value; in >> value;) numbers.push_back(value);
    return numbers;
}

std::vector<float> Estimates(std::vector<float> x, std::int32_t window, std::int32_t step) {
    FractalDimensionEstimator estimator;
    estimator.Window = window;
    estimator.Step = step;
    std::vector<float> estimates;
    estimator.EstimateHurst(x, estimates, nullptr);
    return estimates;
}

// Window starts run while below n - w - 1; equal values estimate 0.
TEST(HurstEstimate, CountsOfWindowsAndFlatWindows) {
    std::vector<float> noise(2000);
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<float>((i * 7919) % 101);
    EXPECT_EQ(Estimates(noise, 1024, 50).size(), 20u);  // starts 0, 50, ..., 950
    EXPECT_EQ(Estimates(std::vector<float>(1025, 1.0f), 1024, 50).size(), 0u);
    EXPECT_EQ(Estimates(std::vector<float>(1026, 1.0f), 1024, 50).size(), 1u);
    EXPECT_EQ(Estimates(std::vector<float>(5, 1.0f), 1024, 50).size(), 0u);
    EXPECT_EQ(Estimates(std::vector<float>(3000, 4.5f), 1024, 1000),
              (std::vector<float>{0.0f, 0.0f}));

    std::vector<float> rising(1100);
    for (std::size_t i = 0; i < rising.size(); ++i) rising[i] = static_cast<float>(i + 1);
    const std::vector<float> estimate = Estimates(rising, 1024, 1000);
    ASSERT_EQ(estimate.size(), 1u);
    EXPECT_TRUE(std::isfinite(estimate[0]) && estimate[0] > 0.0f) << estimate[0];
}

// The model's samples against scipy's integration of the same system. The
// Runge-Kutta step of 0.01 keeps within 1e-3 of it over the first 480
// samples; chaos grows the truncation error to 1.34e-3 (z) by sample 500.
TEST(DEReactorIntegrate, FollowsTheLorenzSystemOfScipy) {
    if (!HaveNumpy()) GTEST_SKIP() << "no numpy or scipy";
    const std::vector<double> expected = Reference("lorenz 10 2 28 500");
    ASSERT_EQ(expected.size(), 1500u);
    for (std::int32_t coordinate = 1; coordinate <= 3; ++coordinate) {
        DEReactor reactor;
        reactor.Coord = coordinate;
        TimeSeries series;
        reactor.Integrate(series, nullptr);
        ASSERT_EQ(series.samples.size(), 10000u);
        const auto worstUpTo = [&](std::size_t count) {
            double worst = 0.0;
            for (std::size_t i = 0; i < count; ++i)
                worst = std::max(
                    worst, std::abs(series.samples[i] -
                                    expected[3 * i + static_cast<std::size_t>(coordinate - 1)]));
            return worst;
        };
        EXPECT_LT(worstUpTo(480), 1e-3) << "coordinate " << coordinate;
        EXPECT_LT(worstUpTo(500), 1.5e-3) << "coordinate " << coordinate;
    }
}

// A file written by Python's struct module reads into the stated fields and
// is written back byte for byte.
TEST(TimeSeriesListFile, ReadsAForeignFileAndWritesItBackUnchanged) {
    if (std::system("/usr/bin/python3 -c ''") != 0) GTEST_SKIP() << "no python3";
    TempDir dir;
    const std::string foreign = dir / "foreign.ts";
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + kReference + "' write '" + foreign + "'").c_str()),
              0);
    TimeSeriesList list;
    {
        Serializer stream(foreign, false);
        list.Read(stream);
    }
    EXPECT_EQ(list.name, "ряды");
    ASSERT_EQ(list.series.size(), 2u);
    const TimeSeries& s1 = *list.series[0];
    EXPECT_EQ(s1.name, "s1");
    EXPECT_EQ(s1.samples, (std::vector<float>{1.5f, -2.0f, 3.25f}));
    EXPECT_EQ(s1.algorithm, "a\nb");
    EXPECT_EQ(s1.computeMs, 1);
    EXPECT_EQ(s1.predictedMs, 2);
    EXPECT_EQ(s1.complexityDegree, 0.5f);
    EXPECT_EQ(s1.complexityCoefficient, 0.25f);
    ASSERT_EQ(s1.fracdims.size(), 2u);
    const FractalDimension& f1 = *s1.fracdims[0];
    EXPECT_EQ(f1.name, "f1");
    EXPECT_EQ(f1.values, (std::vector<float>{0.5f, 0.75f}));
    EXPECT_EQ(f1.history, "fa");
    EXPECT_EQ(f1.step, 50);
    EXPECT_EQ(f1.window, 1024);
    EXPECT_EQ(f1.computeMs, 7);
    EXPECT_EQ(f1.complexityCoefficient, 2.5f);
    EXPECT_EQ(list.series[1]->name, "s2");
    EXPECT_TRUE(list.series[1]->samples.empty());

    const std::string again = dir / "again.ts";
    {
        Serializer stream(again, true);
        list.Write(stream);
        stream.Close();
    }
    EXPECT_EQ(FileBytes(again), FileBytes(foreign));
}

TEST(TimeSeriesInfo, StateLinesAndSizes) {
    TimeSeriesList list;
    list.name = "abc";
    auto& series = *list.series.emplace_back(std::make_unique<TimeSeries>());
    series.name = "s";
    series.algorithm = "xy";
    series.samples = {1.0f, 2.0f};
    series.complexityDegree = 1.23456789f;
    auto& fracdim = *series.fracdims.emplace_back(std::make_unique<FractalDimension>());
    fracdim.name = "f";
    fracdim.values = {0.5f};
    // 1 + 4 + 24 for the object; 1 + 2 + 8 + 16 for the series.
    EXPECT_EQ(InfoOf(series),
              AsUtf8(std::vector<std::string>{
                  "объект временной последовательности, имя - s", "алгоритм получения: xy",
                  "загружено 56 байт", "всего 56 байт", "время вычисления: 0 миллисекунд",
                  "предсказанное время вычисления: 0 миллисекунд",
                  "степень полинома сложности: 1.2346", "коэффициент полинома сложности: 0"}));
    EXPECT_EQ(InfoOf(list), AsUtf8(std::vector<std::string>{
                                "объект списка временных последовательностей, имя - abc",
                                "загружено 59 байт", "количество последовательностей: 1",
                                "количество отсчетов: 2"}));
    std::vector<std::string> cells;
    list.GridRow(cells);
    EXPECT_EQ(cells, (std::vector<std::string>{"abc", "1", "2"}));
}

}  // namespace
