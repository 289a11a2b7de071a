#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "../speech/temp_dir.h"
#include "console/serializer.h"
#include "spectral/band_filter_evaluator.h"
#include "spectral/freq_bands_generator.h"
#include "spectral/freq_filter_generator.h"
#include "speech/speech_file.h"
#include "speech/stage_objects.h"
#include "support/failure_of.h"
#include "support/frame_rows.h"
#include "support/text.h"

namespace {

using Frame = std::vector<float>;

// A loaded recording at 22050 Hz with one spectrum of a 512-point FFT (43 Hz
// per value), whose slices the tests fill, and a feature to evaluate into.
class BandFilterTest : public ::testing::Test {
  public:
    BandFilterTest() {
        file.loaded = true;
        file.tag.sampleRate = 22050;
        spectrum.loaded = true;
        spectrum.complexFrames.resize(1);
        spectrum.windowPower = 9;
        spectrum.step = 220;
        spectrum.history = "спектр Фурье\n";
    }

    // `frames` as the amplitude slice (type 2).
    void Amplitudes(const FloatTable& frames) {
        spectrum.amplitudeFrames = frames;
        spectrum.types.insert(2);
    }

    void Filterband(std::int32_t dimension, std::int32_t scale, std::int32_t filter,
                    std::int32_t source, bool dump = false) {
        evaluator.Filterband(file, spectrum, feature, bands, filters, dimension, scale, filter,
                             source, nullptr, dump);
    }
    void FilterbandLog(std::int32_t dimension, std::int32_t scale, std::int32_t filter,
                       std::int32_t source) {
        evaluator.FilterbandLog(file, spectrum, feature, bands, filters, dimension, scale, filter,
                                source, nullptr, false);
    }

    SpeechFile file;
    Spectrum spectrum;
    Feature feature;
    FreqBandsGenerator bands;
    FreqFilterGenerator filters;
    BandFilterEvaluator evaluator;
};

// 20 log10(sum + 1) of each band: at 6400 Hz and a 128-point FFT a value is
// 50 Hz, so mel bands 0 and 1 cover values 1 to 3 and 3 to 5.
TEST_F(BandFilterTest, FilterbandStoresTheLogarithmOfEachBandSum) {
    file.tag.sampleRate = 6400;
    spectrum.windowPower = 7;
    Amplitudes({{7, 0, 0, 0, 4, 5, 7, 7}, {0, 1, 1, 1, 0, 0, 0, 0}});
    Filterband(2, kMelScale, kRectangularFilter, kAmplitudeSource);
    ASSERT_EQ(feature.vectors.size(), 2u);
    EXPECT_EQ(RowOf(feature.vectors[0]), (Frame{0.0f, 20.0f}));
    EXPECT_FLOAT_EQ(feature.vectors[1][0], static_cast<float>(20 * std::log10(4.0)));
    EXPECT_FLOAT_EQ(feature.vectors[1][1], static_cast<float>(20 * std::log10(2.0)));

    // Normalised slices may hold sums of -1 and below, which have no
    // logarithm: they give 0.
    spectrum.normMaxFrames = {{7, -1, -1, -1, 0.5f, 0, 7, 7}};
    spectrum.types.insert(10);
    Filterband(2, kMelScale, kRectangularFilter, kNormMaxSource);
    EXPECT_EQ(feature.vectors, (FloatTable{{0.0f, static_cast<float>(20 * std::log10(0.5))}}));
}

TEST_F(BandFilterTest, FilterbandLogDividesTheSumByTheBandSpan) {
    // Bark band 0, rectangular at 43 Hz, covers values 0 to 2: 6 / 2.
    spectrum.logFrames = {{1, 2, 3, 100}};
    spectrum.types.insert(5);
    FilterbandLog(1, kBarkScale, kRectangularFilter, kLogSource);
    EXPECT_EQ(feature.vectors, (FloatTable{{3.0f}}));

    // The sum is rounded to float after each addition: 2^24 + 1 rounds back
    // to 2^24 twice, where a double sum would reach 2^24 + 2.
    spectrum.logFrames = {{16777216.0f, 1, 1, 100}};
    FilterbandLog(1, kBarkScale, kRectangularFilter, kLogSource);
    EXPECT_EQ(feature.vectors, (FloatTable{{8388608.0f}}));

    // A band of one value divides by 1: at 200 Hz per value (6400 Hz, a
    // 32-point FFT) mel band 0 covers value 0 alone.
    file.tag.sampleRate = 6400;
    spectrum.windowPower = 5;
    spectrum.logFrames = {{1, 2, 3, 100}};
    FilterbandLog(1, kMelScale, kRectangularFilter, kLogSource);
    EXPECT_EQ(feature.vectors, (FloatTable{{1.0f}}));
}

// Frames are summed several at a time: each keeps its own bands, the last
// ones too when they do not fill a group.
TEST_F(BandFilterTest, EachFrameGetsItsOwnBands) {
    FloatTable frames;
    for (int m = 0; m < 11; ++m) frames.push_back(Frame(4, static_cast<float>(m + 1)));
    spectrum.logFrames = frames;
    spectrum.types.insert(5);
    FilterbandLog(1, kBarkScale, kRectangularFilter, kLogSource);
    ASSERT_EQ(feature.vectors.size(), 11u);
    for (std::size_t m = 0; m < 11; ++m)
        EXPECT_EQ(RowOf(feature.vectors[m]), Frame{1.5f * static_cast<float>(m + 1)}) << m;
}

TEST_F(BandFilterTest, IntegerModeShiftsTheTruncatedSumBy16Bits) {
    evaluator.evalint = 1;
    const struct {
        std::int32_t source;
        float value;
        float expected;
    } cases[] = {
        {kAmplitudeSource, 3e9f, -19760.0f},  // wraps to a negative int32 first
        {kLogSource, 3e9f, 45776.0f},         // taken in 64 bits
        {kLogSource, 131072.7f, 2.0f},
        {kLogSource, -1.5f, -1.0f},      // the arithmetic shift of -1
        {kNormMaxSource, 3e9f, 1.5e9f},  // normalised slices divide as ever
    };
    for (const auto& c : cases) {
        spectrum.amplitudeFrames = spectrum.logFrames = spectrum.normMaxFrames = {{c.value, 0, 0}};
        spectrum.types = {2, 5, 3};
        FilterbandLog(1, kBarkScale, kRectangularFilter, c.source);
        EXPECT_EQ(feature.vectors, (FloatTable{{c.expected}})) << c.source << ' ' << c.value;
    }
}

TEST_F(BandFilterTest, FeatureRecordsItsSourceAndTheRun) {
    Amplitudes({Frame(256, 1.0f), Frame(256, 1.0f), Frame(256, 1.0f)});
    feature.vectors = {{9, 9}};
    feature.normMaxVectors = {{9}};
    feature.types = {7};
    feature.computeMs = 500;
    feature.name = "f";
    Filterband(2, kBarkScale, kRectangularFilter, kAmplitudeSource);
    EXPECT_TRUE(feature.loaded);
    EXPECT_EQ(feature.types, (std::set<std::int32_t>{kBarkScale}));
    EXPECT_EQ(feature.step, 220);
    EXPECT_EQ(feature.vectors.size(), 3u);
    EXPECT_TRUE(feature.normMaxVectors.empty());
    EXPECT_EQ(feature.computeMs, 0);
    EXPECT_EQ(feature.name, "f");
    // The display names keep their trailing blanks.
    EXPECT_EQ(AsUtf8(feature.history),
              AsUtf8("ВП:\nлогарифмированная полосовая фильтрация действительного спектра\n"
                     "полосовые фильтры FFT, полос 2 начиная с 0\nтип 1. шкала барк \n"
                     "фильтр 2. полосовой прямоугольный фильтр \nспектр Фурье\n"));
    EXPECT_TRUE(evaluator.progress.Done);
    EXPECT_EQ(AsUtf8(evaluator.progress.StageNames),
              AsUtf8(std::vector<std::string>{"расчет выходов полосовых фильтров FFT"}));
    EXPECT_EQ(AsUtf8(evaluator.progress.StageUnits), AsUtf8(std::vector<std::string>{"спектр"}));
    EXPECT_EQ(evaluator.progress.Total, 3);

    // The log variant: scale code + 2, its own heading and stage. A file not
    // loaded does not matter to it.
    file.loaded = false;
    evaluator.lowerbound = 1;
    FilterbandLog(2, kMelScale, kHermanskyFilter, kAmplitudeSource);
    EXPECT_EQ(feature.types, (std::set<std::int32_t>{kMelScale + 2}));
    EXPECT_EQ(AsUtf8(feature.history),
              AsUtf8("ВП\nполосовая фильтрация логарифмированного спектра\n"
                     "полосовые фильтры FFT, полос 2 начиная с 1\nтип 2. шкала мел \n"
                     "фильтр 1. полосовой фильтр по Германски \nспектр Фурье\n"));
    EXPECT_EQ(
        AsUtf8(evaluator.progress.StageNames),
        AsUtf8(std::vector<std::string>{"расчет выходов полосовых фильтров FFT log спектра"}));
}

// The run reports every 1 % of its frames: the last report is at the last
// frame that lies a whole step past the one before.
TEST_F(BandFilterTest, ReportsProgressOverTheFrames) {
    const struct {
        std::size_t frames;
        std::int32_t lastReport;
    } cases[] = {{100, 99}, {1000, 990}};
    for (const auto& c : cases) {
        Amplitudes(FloatTable(c.frames, Frame(8, 1.0f)));
        Filterband(1, kBarkScale, kRectangularFilter, kAmplitudeSource);
        ASSERT_EQ(feature.vectors.size(), c.frames);
        EXPECT_EQ(evaluator.progress.Total, static_cast<std::int32_t>(c.frames));
        EXPECT_EQ(evaluator.progress.Current, c.lastReport) << c.frames;
    }
}

TEST_F(BandFilterTest, LowerBoundDropsTheFirstBandsButTheFilterDumpListsThemAll) {
    Frame frame(256);
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<float>(i % 7);
    Amplitudes({frame, Frame(256, 1.0f)});
    Filterband(20, kBarkScale, kHermanskyFilter, kAmplitudeSource);
    const FloatTable all = feature.vectors.Rows();
    ASSERT_EQ(all.size(), 2u);
    ASSERT_EQ(all[0].size(), 20u);

    evaluator.lowerbound = 5;
    TempDir dir;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    Filterband(20, kBarkScale, kHermanskyFilter, kAmplitudeSource, true);
    std::filesystem::current_path(before);
    ASSERT_EQ(feature.vectors.size(), 2u);
    for (std::size_t m = 0; m < 2; ++m)
        EXPECT_EQ(RowOf(feature.vectors[m]), Frame(all[m].begin() + 5, all[m].end())) << m;

    FloatTable table;
    Serializer in(dir / "feature_in.dat", false);
    in.ReadFloatTable(table);
    EXPECT_EQ(table, spectrum.amplitudeFrames);
    Serializer out(dir / "feature_out.dat", false);
    out.ReadFloatTable(table);
    EXPECT_EQ(table, feature.vectors);

    Serializer filter(dir / "feature_filter.dat", false);
    std::int32_t count = 0;
    filter.ReadInt(count);
    ASSERT_EQ(count, 20);
    std::vector<std::int32_t> firsts(20);
    std::vector<std::int32_t> lasts(20);
    for (std::size_t z = 0; z < 20; ++z) {
        filter.ReadInt(firsts[z]);
        filter.ReadInt(lasts[z]);
    }
    EXPECT_EQ(firsts[0], 0);  // bark band 0
    EXPECT_EQ(lasts[0], 6);
    EXPECT_EQ(firsts[8], 18);  // bark band 8
    EXPECT_EQ(lasts[8], 32);
    filter.ReadFloatTable(table);
    ASSERT_EQ(table.size(), 20u);
    for (std::size_t z = 0; z < 20; ++z)
        EXPECT_EQ(table[z].size(), static_cast<std::size_t>(lasts[z] - firsts[z] + 1)) << z;
}

TEST_F(BandFilterTest, BandsMustStayBelowHalfTheSampleRate) {
    Amplitudes({Frame(256, 1.0f)});
    // Bark band 21 ends at 8500 + 900 = 9400 Hz, band 22 at 11750.
    Filterband(22, kBarkScale, kRectangularFilter, kAmplitudeSource);
    EXPECT_EQ(feature.vectors[0].size(), 22u);
    for (const std::int32_t dimension : {23, 24}) {
        EXPECT_EQ(FailureText([&] {
                      Filterband(dimension, kBarkScale, kRectangularFilter, kAmplitudeSource);
                  }),
                  AsUtf8("BandFilterEvaluator: частотного разрешения сигнала не хватит, чтобы "
                         "получить столько признаков"))
            << dimension;
    }
}

TEST_F(BandFilterTest, RefusalsLeaveTheFeatureUntouched) {
    const std::string outside = "FreqFilterGenerator: полоса выходит за пределы спектра";
    struct Case {
        const char* label;
        std::function<void(BandFilterTest&)> prepare;
        bool log;
        std::int32_t dimension;
        std::int32_t scale;
        std::int32_t filter;
        std::int32_t source;
        std::string failure;
    };
    const auto none = [](BandFilterTest&) {};
    const Case cases[] = {
        {"file not loaded", [](BandFilterTest& t) { t.file.loaded = false; }, false, 2, 1, 2, 1,
         "BandFilterEvaluator: спектр или сигнал не загружен"},
        {"spectrum not loaded", [](BandFilterTest& t) { t.spectrum.loaded = false; }, false, 2, 1,
         2, 1, "BandFilterEvaluator: спектр или сигнал не загружен"},
        {"no complex frames", [](BandFilterTest& t) { t.spectrum.complexFrames.clear(); }, true, 2,
         1, 2, 1, "BandFilterEvaluator: в спектре нет данных"},
        {"empty slice", [](BandFilterTest& t) { t.spectrum.amplitudeFrames.clear(); }, true, 2, 1,
         2, 1, "BandFilterEvaluator: в спектре нет данных"},
        {"no amplitudes", [](BandFilterTest& t) { t.spectrum.types = {5}; }, false, 2, 1, 2, 1,
         "BandFilterEvaluator: в спектре нет срезов действительного спектра"},
        {"no log", none, true, 2, 1, 2, 2,
         "BandFilterEvaluator: в спектре нет срезов логарифмированного спектра"},
        {"no normmax", none, true, 2, 1, 2, 3,
         "BandFilterEvaluator: в спектре нет срезов спектра, нормированного к максимуму"},
        {"no normword",
         [](BandFilterTest& t) {
             t.spectrum.types = {2, 3, 6, 8, 10};
         },
         false, 2, 1, 2, 4,
         "BandFilterEvaluator: в спектре нет срезов спектра, нормированного к максимуму в слове"},
        {"log source of Filterband", [](BandFilterTest& t) { t.spectrum.types.insert(5); }, false,
         2, 1, 2, 2, "BandFilterEvaluator: такой тип спектра не поддерживается для расчета ВП"},
        {"source 5", none, true, 2, 1, 2, 5,
         "BandFilterEvaluator: такой тип спектра не поддерживается для расчета ВП"},
        {"dimension 0", none, false, 0, 1, 2, 1,
         "BandFilterEvaluator: неправильная размерность ВП"},
        {"lowerbound -1", [](BandFilterTest& t) { t.evaluator.lowerbound = -1; }, false, 2, 1, 2, 1,
         "BandFilterEvaluator: неправильный номер первой полосы"},
        {"lowerbound = dimension", [](BandFilterTest& t) { t.evaluator.lowerbound = 2; }, true, 2,
         1, 2, 1, "BandFilterEvaluator: неправильный номер первой полосы"},
        {"scale 4", none, false, 2, 4, 2, 1,
         "FreqBandsGenerator: неподдерживаемая шкала полос частот"},
        {"filter 4", none, true, 2, 1, 4, 1, "FreqFilterGenerator: неизвестный тип фильтра"},
        // Bark band 8's upper skirt reaches value 32 of a 32-value frame.
        {"short frame", [](BandFilterTest& t) { t.spectrum.amplitudeFrames = {Frame(32)}; }, false,
         9, 1, 1, 1, outside},
        // Microcontroller band 1 reads up to value 7.
        {"microcontroller", [](BandFilterTest& t) { t.spectrum.amplitudeFrames = {Frame(7)}; },
         true, 2, 3, 3, 1, outside},
        // A later frame shorter than the first.
        {"ragged frames",
         [](BandFilterTest& t) {
             t.spectrum.amplitudeFrames = {Frame(256), Frame(2)};
         },
         false, 1, 1, 2, 1, outside},
    };
    for (const Case& c : cases) {
        file.loaded = true;
        spectrum.loaded = true;
        spectrum.complexFrames.resize(1);
        spectrum.types = {2};
        spectrum.amplitudeFrames = {Frame(256, 1.0f)};
        evaluator.lowerbound = 0;
        feature.loaded = true;
        feature.vectors = {{1, 2}};
        feature.types = {7};
        feature.step = 3;
        feature.history = "old";
        feature.computeMs = 11;
        c.prepare(*this);
        const auto run = [&] {
            if (c.log) {
                FilterbandLog(c.dimension, c.scale, c.filter, c.source);
            } else {
                Filterband(c.dimension, c.scale, c.filter, c.source);
            }
        };
        EXPECT_EQ(FailureText(run), AsUtf8(c.failure)) << c.label;
        EXPECT_TRUE(feature.loaded) << c.label;
        EXPECT_EQ(feature.vectors, (FloatTable{{1, 2}})) << c.label;
        EXPECT_EQ(feature.types, (std::set<std::int32_t>{7})) << c.label;
        EXPECT_EQ(feature.step, 3) << c.label;
        EXPECT_EQ(feature.history, "old") << c.label;
        EXPECT_EQ(feature.computeMs, 11) << c.label;
    }
}

TEST_F(BandFilterTest, AnyNormalisedTypeOpensItsSlice) {
    spectrum.normMaxFrames = {Frame(256, 1.0f)};
    spectrum.normWordFrames = {Frame(256, 2.0f)};
    for (const std::int32_t type : {3, 6, 8, 10}) {
        spectrum.types = {type};
        FilterbandLog(1, kBarkScale, kRectangularFilter, kNormMaxSource);
        EXPECT_EQ(feature.vectors, (FloatTable{{1.5f}})) << type;  // 3 / 2
    }
    for (const std::int32_t type : {4, 7, 9, 11}) {
        spectrum.types = {type};
        Filterband(1, kBarkScale, kRectangularFilter, kNormWordSource);
        EXPECT_EQ(feature.vectors, (FloatTable{{static_cast<float>(20 * std::log10(7.0))}}))
            << type;
    }
}

}  // namespace
