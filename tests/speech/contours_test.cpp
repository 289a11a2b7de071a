// Energy and level-crossing contours of differentiated samples, without a
// progress window (the computations then report nothing).

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/failure.h"
#include "speech/contour_frames.h"
#include "speech/energy_computer.h"
#include "speech/speech_file.h"
#include "speech/window_generator.h"
#include "speech/zero_cross_computer.h"
#include "support/failure_of.h"
#include "support/text.h"
#include "temp_dir.h"

namespace {

using Floats = std::vector<float>;

// Only the rate and the loaded flag are set and the samples stay empty; every contour below is
// built from the differences passed beside the file.
SpeechFile FileAt(std::int32_t rate) {
    SpeechFile file;
    file.tag.sampleRate = rate;
    file.loaded = true;
    return file;
}

// Every expected history in these tests ends with "d\n", so a match shows the computer wrote its
// own lines ahead of the differences' history.
DiffSpeech Diffs(Floats values) {
    DiffSpeech diff;
    diff.values = std::move(values);
    diff.loaded = true;
    diff.history = "d\n";
    return diff;
}

// 16000 samples per second: a step of 1 (100 us) is one sample; 20000: two.
TEST(EnergyComputer, ContoursByHand) {
    // pseudo picks PseudoEnergy over ShortEnergy, kind and window give the weighting and its
    // length, and the step passed is always 1 (100 us): one sample at 16000 and two at 20000.
    struct Case {
        const char* what;
        bool pseudo;
        std::int32_t rate, kind, window;
        Floats x, contour;
    };
    // First row traced: magnitudes of sliding pairs give 1+1=2, 1+2=3, 2+2=4 and 2+3=5, and the
    // pair 3, 3 gives no frame. With the Hanning weights 0, 1 only the second of each pair counts,
    // so 1, 2, 2, 3. With window 1 the pseudo-energy sets 10 in 0, 10, 3 far above both neighbours
    // to their mean (0+3)/2 = 1.5, while 2 between 1 and 2 stays.
    const Case cases[] = {
        {"sliding pairs, no spike",
         true,
         16000,
         kRectangularWindow,
         2,
         {1, -1, 2, -2, 3, -3},
         {2, 3, 4, 5}},
        {"a peak becomes its neighbours' mean",
         true,
         16000,
         kRectangularWindow,
         1,
         {0, -10, 3, 4},
         {0, 1.5f, 3, 4}},
        {"a dip becomes its neighbours' mean",
         true,
         16000,
         kRectangularWindow,
         1,
         {5, 1, 5, 7},
         {5, 5, 5, 7}},
        {"within the tolerance nothing changes",
         true,
         16000,
         kRectangularWindow,
         1,
         {1, 2, 2, 0},
         {1, 2, 2, 0}},
        {"the last two values are never replaced",
         true,
         16000,
         kRectangularWindow,
         1,
         {0, 10, 3},
         {0, 10, 3}},
        {"weights apply: periodic Hanning of 2 is 0, 1",
         true,
         16000,
         kHanningWindow,
         2,
         {1, -1, 2, -2, 3, -3},
         {1, 2, 2, 3}},
        {"window 0 copies every step's value from 0",
         true,
         20000,
         kRectangularWindow,
         0,
         {0, 9, 10, 9, 3, 9, 4},
         {0, 10, 3, 4}},
        {"window D - 1 with D odd: one frame of all but the last",
         true,
         16000,
         kRectangularWindow,
         4,
         {1, 2, 3, 4, 5},
         {10}},
        {"the tolerance of 1 holds for values beyond float's whole numbers",
         true,
         16000,
         kRectangularWindow,
         1,
         {3e8f, 1, 3e8f, 5},
         {3e8f, 3e8f, 3e8f, 5}},
        {"short-time energy keeps spikes",
         false,
         16000,
         kRectangularWindow,
         1,
         {0, -10, 3, 4},
         {0, 10, 3, 4}},
    };
    // Each row starts from a target holding stale fields, so the checks show the values are
    // overwritten and only the pseudo-energy rewrites the window.
    for (const Case& c : cases) {
        SpeechFile file = FileAt(c.rate);
        const DiffSpeech diff = Diffs(c.x);
        CommonEnergy energy;
        energy.window = 77;
        energy.values = {42};  // left over while not loaded: must not survive
        EnergyComputer computer;
        if (c.pseudo)
            computer.PseudoEnergy(file, diff, energy, c.kind, c.window, 1, nullptr);
        else
            computer.ShortEnergy(file, diff, energy, c.kind, c.window, 1, nullptr);
        EXPECT_EQ(energy.values, c.contour) << c.what;
        EXPECT_TRUE(energy.loaded) << c.what;
        // Expected step in samples: 16000 / 16000 x 1 = 1, and 20000 / 16000 = 1 in integer
        // division, x 2 = 2, the same as rate x 1 / 10000 truncated (1.6 to 1, 2 to 2).
        EXPECT_EQ(energy.step, c.rate / 16000 * (c.rate == 20000 ? 2 : 1)) << c.what;
        // Only the pseudo-energy records its window.
        EXPECT_EQ(energy.window, c.pseudo ? c.window : 77) << c.what;
    }
}

// The step in samples is rate x step / 10000 truncated: whole products keep
// their last sample.
TEST(Contours, StepInSamples) {
    struct Case {
        std::int32_t rate, step;
        std::int64_t samples;
    };
    // Traced: 22050 x 30 / 10000 = 66.15 gives 66, 22050 x 1 gives 2.205 so 2, the three products
    // of 39,690,000 each give exactly 3969, and 8000 x 1 gives 0.8, so 0.
    const Case cases[] = {{22050, 30, 66},     {22050, 1, 2},       {44100, 900, 3969},
                          {22050, 1800, 3969}, {11025, 3600, 3969}, {8000, 1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(contour::StepSamples(c.rate, c.step, 1'000'000), c.samples)
            << c.rate << " " << c.step;
}

// The extra true argument makes the pseudo-energy write its input, window and output to files in
// the working folder; their sizes are checked along with the step and the history.
TEST(EnergyComputer, HistoryStepAndDumps) {
    SpeechFile file = FileAt(22050);
    const DiffSpeech diff = Diffs(Floats(200, 1.0f));
    CommonEnergy energy;
    EnergyComputer computer;
    TempDir dir;
    const std::filesystem::path before = std::filesystem::current_path();
    // The dumps land in the current folder, so it is moved into the temporary one for this call
    // only and restored straight after.
    std::filesystem::current_path(dir.Path());
    computer.PseudoEnergy(file, diff, energy, kRectangularWindow, 2, 30, nullptr, true);
    std::filesystem::current_path(before);
    // 22050 x 30 / 10000 = 66.15, truncated to 66 samples; the history shows the step as 30 x 100
    // = 3000 us.
    EXPECT_EQ(energy.step, 66);
    EXPECT_EQ(energy.values.size(), 3u);  // frames at 1, 67, 133: 199 is past 200 - 1
    EXPECT_EQ(AsUtf8(energy.history),
              AsUtf8("псевдо-энергия:\nокно: 2. Прямоугольное окно 2\nшаг 3000 мкс\nd\n"));
    const auto size = [&](const char* name) { return std::filesystem::file_size(dir / name); };
    // Each dump is 4 bytes plus 4 per value: 200 inputs, 2 window weights and 3 output frames.
    EXPECT_EQ(size("energy_in.dat"), 4u + 4u * 200u);
    EXPECT_EQ(size("energy_window.dat"), 4u + 4u * 2u);
    EXPECT_EQ(size("energy_out.dat"), 4u + 4u * 3u);

    // A second run on the same contour replaces the history rather than adding to it; a step of 1
    // at 22050 is 2.205, so 2 samples.
    computer.ShortEnergy(file, diff, energy, kHammingWindow, 2, 1, nullptr);
    EXPECT_EQ(AsUtf8(energy.history),
              AsUtf8("КВ энергия\nокно: 1. Окно Хэмминга 2\nшаг 100 мкс\nd\n"));
    EXPECT_EQ(energy.step, 2);
}

// Each zero-crossing value is the share of steps between neighbouring differences in the window
// that cross or touch zero. Traced with window 2 on 1, 2, -1, 0, 3, 4, 5: the steps 2 to -1, -1 to
// 0 and 0 to 3 count, so the frames give 1/2, 2/2, 2/2 and 1/2.
TEST(ZeroCrossComputer, SharesByHand) {
    struct Case {
        const char* what;
        std::int32_t rate, window;
        Floats x, contour;
    };
    const Case cases[] = {
        {"alternating signs", 16000, 4, {1, -1, 1, -1, 1, -1, 1, -1}, {1, 1, 1}},
        {"all zero: every step touches zero", 16000, 2, {0, 0, 0, 0, 0}, {1, 1}},
        {"never crosses", 16000, 2, {1, 2, 3, 4, 5}, {0, 0}},
        {"touching zero counts", 16000, 2, {1, 2, -1, 0, 3, 4, 5}, {0.5f, 1, 1, 0.5f}},
        {"window 0 copies every step's value from 1", 20000, 0, {9, 1, 8, 2, 7}, {1, 2}},
    };
    for (const Case& c : cases) {
        SpeechFile file = FileAt(c.rate);
        const DiffSpeech diff = Diffs(c.x);
        ZeroCross zero;
        zero.values = {42};
        ZeroCrossComputer computer;
        computer.ComputeZeroCross(file, diff, zero, c.window, 1, nullptr);
        EXPECT_EQ(zero.values, c.contour) << c.what;
        EXPECT_TRUE(zero.loaded) << c.what;
    }
    // A step of 30 at 22050 comes to 66 samples, as for the energy; the zero-crossing history puts
    // an extra line before the differences' own history.
    SpeechFile file = FileAt(22050);
    ZeroCross zero;
    ZeroCrossComputer().ComputeZeroCross(file, Diffs(Floats(100, 1.0f)), zero, 4, 30, nullptr);
    EXPECT_EQ(zero.step, 66);
    EXPECT_EQ(AsUtf8(zero.history),
              AsUtf8("среднее к-во пересечений 0:\nокно: 4\nшаг 3000 мкс\nдифф.отсчеты:\nd\n"));
}

// Every refusal comes before any change: the contour keeps its old state.
// A step that comes to no whole sample (8000 samples per second, 100 us)
// or to more samples than there are differences is refused rather than
// looping or reading past the values.
TEST(Contours, RefusalsLeaveTheTargetAlone) {
    using Run = std::function<void(const SpeechFile&, const DiffSpeech&, std::int32_t, std::int32_t,
                                   CommonEnergy&, ZeroCross&)>;
    EnergyComputer energyComputer;
    ZeroCrossComputer zeroComputer;
    // Each Run takes both targets but passes only one on, so a single loop can check that neither
    // changes, whichever computation refuses.
    const Run pseudo = [&](const SpeechFile& f, const DiffSpeech& d, std::int32_t w, std::int32_t s,
                           CommonEnergy& e, ZeroCross&) {
        energyComputer.PseudoEnergy(f, d, e, kRectangularWindow, w, s, nullptr);
    };
    const Run shortEnergy = [&](const SpeechFile& f, const DiffSpeech& d, std::int32_t w,
                                std::int32_t s, CommonEnergy& e, ZeroCross&) {
        energyComputer.ShortEnergy(f, d, e, kRectangularWindow, w, s, nullptr);
    };
    const Run crossings = [&](const SpeechFile& f, const DiffSpeech& d, std::int32_t w,
                              std::int32_t s, CommonEnergy&, ZeroCross& z) {
        zeroComputer.ComputeZeroCross(f, d, z, w, s, nullptr);
    };
    struct Case {
        const Run* run;
        std::int32_t rate;
        Floats x;
        bool diffLoaded;
        std::int32_t window, step;
        const char* failure;
    };
    const Floats four{1, 2, 3, 4};
    // Traced: at 8000 per second a step of 1 is 0.8 samples, truncated to 0, and a rate of 0 gives
    // 0 as well; on four values a window of 4 and a step of 5 are refused by all three
    // computations.
    const Case cases[] = {
        {&pseudo, 16000, {}, true, 0, 1, "EnergyComputer: нет отсчетов "},
        {&pseudo, 16000, four, true, -1, 1,
         "EnergyComputer: посмотрите длину окна. разве такая бывает?"},
        {&pseudo, 16000, four, true, 4, 1,
         "EnergyComputer: посмотрите длину окна. разве такая бывает?"},
        {&pseudo, 16000, four, true, 1, 0, "EnergyComputer: шаг странный"},
        {&pseudo, 8000, four, true, 1, 1, "EnergyComputer: шаг странный"},
        {&pseudo, 0, four, true, 1, 1, "EnergyComputer: шаг странный"},
        {&pseudo, 16000, four, true, 1, 5, "EnergyComputer: шаг странный"},
        {&shortEnergy, 16000, four, false, 1, 1,
         "EnergyComputer: не вычислены дифференцированные отсчеты"},
        {&shortEnergy,
         16000,
         {},
         true,
         0,
         1,
         "EnergyComputer: неподходящий тип кодирования отсчетов "},
        {&shortEnergy, 16000, four, true, 4, 1, "EnergyComputer: неправильная ширина окна"},
        {&shortEnergy, 16000, four, true, 1, -3,
         "EnergyComputer: неправильный шаг расчета энергии"},
        {&shortEnergy, 8000, four, true, 1, 1, "EnergyComputer: неправильный шаг расчета энергии"},
        {&crossings, 16000, four, false, 1, 1,
         "ZeroCrossComputer: дифференцированный сигнал не загружен"},
        {&crossings, 16000, {}, true, 0, 1, "ZeroCrossComputer: нет отсчетов "},
        {&crossings, 16000, four, true, 4, 1, "ZeroCrossComputer: неправильная длина окна"},
        {&crossings, 16000, four, true, -1, 1, "ZeroCrossComputer: неправильная длина окна"},
        {&crossings, 16000, four, true, 1, 0, "ZeroCrossComputer: неправильный шаг расчета"},
        {&crossings, 8000, four, true, 1, 1, "ZeroCrossComputer: неправильный шаг расчета"},
        {&crossings, 16000, four, true, 1, 5, "ZeroCrossComputer: неправильный шаг расчета"},
    };
    for (const Case& c : cases) {
        SpeechFile file = FileAt(c.rate);
        DiffSpeech diff = Diffs(c.x);
        // Diffs always marks the differences loaded, so the row's flag is applied afterwards.
        diff.loaded = c.diffLoaded;
        CommonEnergy energy;
        energy.loaded = true;
        energy.values = {7};
        energy.history = "old";
        ZeroCross zero;
        zero.loaded = true;
        zero.values = {7};
        zero.history = "old";
        EXPECT_EQ(FailureText([&] { (*c.run)(file, diff, c.window, c.step, energy, zero); }),
                  AsUtf8(c.failure))
            << c.failure << " " << c.rate << " " << c.window << " " << c.step;
        EXPECT_TRUE(energy.loaded && zero.loaded);
        EXPECT_EQ(energy.values, Floats{7});
        EXPECT_EQ(zero.values, Floats{7});
        EXPECT_EQ(energy.history + zero.history, "oldold");
    }

    // The energy computer's file must be loaded too.
    SpeechFile unloaded = FileAt(16000);
    // An unloaded file with loaded differences gets the same text as unloaded differences.
    unloaded.loaded = false;
    CommonEnergy energy;
    EXPECT_EQ(FailureText([&] {
                  energyComputer.ShortEnergy(unloaded, Diffs(four), energy, 2, 1, 1, nullptr);
              }),
              AsUtf8("EnergyComputer: не вычислены дифференцированные отсчеты"));
}

// The general computation at 1000 samples per second: a step of 10 is one
// sample and a millisecond one difference. The level r is the largest
// magnitude over the noise span, cut to the differences.
TEST(ZeroCrossComputer, LevelCrossingsByHand) {
    // noisePass and noiseTime are in ms, one difference each here, and the contour has one share
    // per frame of window 2.
    struct Case {
        const char* what;
        std::int32_t noisePass, noiseTime;
        Floats contour;
    };
    // Steps 1 to 9 against r = 2: 1, 2, 5, 8 and 9 cross or touch it; 6
    // (2.5 to 2.2) would touch r = 2.5, a span one value too long.
    const Floats x{0, 5, -2, 1, 1.5f, 2.5f, 2.2f, 3, 1, 9};
    // Second row traced: r = 0, and the steps 0 to 5, 5 to -2 and -2 to 1 touch or cross it,
    // giving 2/2, 2/2, 1/2, then 0. The third row's span from 8 is cut to 1 and 9, so r = 9 and no
    // step inside the frames reaches it; the last row's span starts past the 10 differences, so r
    // stays 0.
    const Case cases[] = {
        {"r = 2 from |-2| over differences 2 to 4", 2, 3, {1, 0.5f, 0, 0.5f, 0.5f, 0, 0.5f}},
        {"no noise time: r = 0, the zero crossings", 2, 0, {1, 1, 0.5f, 0, 0, 0, 0}},
        {"a span past the end is cut: r = 9", 8, 100, {0, 0, 0, 0, 0, 0, 0}},
        {"a span beyond the differences: r = 0", 50, 10, {1, 1, 0.5f, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SpeechFile file = FileAt(1000);
        // Eleven samples against ten differences: the general window check uses the sample count.
        file.samples.assign(11, 0.0f);
        ZeroCrossComputer computer;
        // A step of 10 at 1000 per second is 1000 x 10 / 10000 = 1 sample.
        computer.ComputeMean = 2;
        computer.Window = 2;
        computer.Step = 10;
        computer.NoisePass = c.noisePass;
        computer.NoiseTime = c.noiseTime;
        ZeroCross zero;
        zero.values = {42};
        computer.ComputeIntervalParam(file, Diffs(x), zero, nullptr);
        EXPECT_EQ(zero.values, c.contour) << c.what;
        EXPECT_TRUE(zero.loaded) << c.what;
        EXPECT_EQ(zero.step, 1) << c.what;
    }

    // With r = 0 both methods give the same contour, and method 1 is the
    // zero-crossing computation with the computer's window and step.
    Floats wave;
    for (int n = 0; n < 400; ++n) wave.push_back(static_cast<float>((n * 37) % 11) - 5.0f);
    SpeechFile file = FileAt(22050);
    file.samples.assign(402, 0.0f);
    ZeroCrossComputer computer;
    computer.Window = 16;
    computer.Step = 3;
    computer.NoiseTime = 0;
    ZeroCross byZero, byMethod1, byLevel;
    computer.ComputeZeroCross(file, Diffs(wave), byZero, 16, 3, nullptr);
    computer.ComputeIntervalParam(file, Diffs(wave), byMethod1, nullptr);
    // The method changes only after the first interval run, so byMethod1 comes from the method the
    // computer starts with.
    computer.ComputeMean = 2;
    computer.ComputeIntervalParam(file, Diffs(wave), byLevel, nullptr);
    // Step 3 at 22050 is 6.615, so 6 samples; frames at 9, 15, ... 387 make (387 - 9) / 6 + 1 =
    // 64, and 393 would not be below 392.
    ASSERT_EQ(byZero.values.size(), 64u);  // frames every 6 from 9 while below 392
    EXPECT_EQ(byMethod1.values, byZero.values);
    EXPECT_EQ(byLevel.values, byZero.values);
    // Only the level method puts its method line ahead of the history; the rest shows window 16
    // and 3 x 100 = 300 us.
    EXPECT_EQ(byMethod1.history, byZero.history);
    EXPECT_EQ(AsUtf8(byLevel.history),
              AsUtf8("способ расчета: 2. вычисление с пересечения с замеренным положительным "
                     "максимумом на шуме среднее к-во пересечений уровня:\nокно: 16\nшаг 300 "
                     "мкс\nдифф.отсчеты:\nd\n"));
}

// The parameter checks come in their order before the method is looked at;
// then the method's own checks apply. The window is checked against the
// samples (11 here), the zero-crossing computation's against the 10
// differences. Every refusal leaves the contour as it was.
TEST(ZeroCrossComputer, IntervalParamRefusals) {
    // Each row leaves every later parameter invalid, so its message shows which check comes first:
    // noise time, window, step, noise pass, then the method index.
    struct Case {
        std::int32_t mean, noiseTime, window, step, noisePass;
        const char* failure;
    };
    // Traced: window 11 equals the 11 samples and fails the general check, while window 10 passes
    // it but fails method 1's check against the 10 differences; a step of 5 at 1000 per second is
    // 0.5, truncated to 0 samples.
    const Case cases[] = {
        {3, -1, -1, -1, -1, "ZeroCrossComputer: отрицательное время оценки шума"},
        {3, 0, -1, -1, -1, "ZeroCrossComputer: некорректный размер окна расчета"},
        {3, 0, 11, -1, -1, "ZeroCrossComputer: некорректный размер окна расчета"},
        {3, 0, 2, -1, -1, "ZeroCrossComputer: некорректный шаг"},
        {3, 0, 2, 10, -1, "ZeroCrossComputer: отрицательное время пропуска шума"},
        {3, 0, 2, 10, 0, "ZeroCrossComputer: индекс метода в анналах не значится"},
        {0, 0, 2, 10, 0, "ZeroCrossComputer: индекс метода в анналах не значится"},
        {1, 0, 10, 10, 0, "ZeroCrossComputer: неправильная длина окна"},
        {1, 0, 2, 0, 0, "ZeroCrossComputer: неправильный шаг расчета"},
        // A step of 0, or one below a sample, would never move the frames.
        {2, 0, 2, 0, 0, "ZeroCrossComputer: неправильный шаг расчета"},
        {2, 0, 2, 5, 0, "ZeroCrossComputer: неправильный шаг расчета"},
    };
    for (const Case& c : cases) {
        SpeechFile file = FileAt(1000);
        file.samples.assign(11, 0.0f);
        ZeroCrossComputer computer;
        computer.ComputeMean = c.mean;
        computer.NoiseTime = c.noiseTime;
        computer.Window = c.window;
        computer.Step = c.step;
        computer.NoisePass = c.noisePass;
        ZeroCross zero;
        zero.loaded = true;
        zero.values = {7};
        zero.history = "old";
        EXPECT_EQ(FailureText([&] {
                      computer.ComputeIntervalParam(file, Diffs(Floats(10, 1.0f)), zero, nullptr);
                  }),
                  AsUtf8(c.failure))
            << c.mean << " " << c.noiseTime << " " << c.window << " " << c.step << " "
            << c.noisePass;
        EXPECT_TRUE(zero.loaded);
        EXPECT_EQ(zero.values, Floats{7});
        EXPECT_EQ(zero.history, "old");
    }
}

// A bad window kind fails after the contour was unloaded: it is left
// unloaded and empty, its times at 0.
TEST(EnergyComputer, WindowFailuresLeaveTheContourUnloaded) {
    // Unlike the parameter refusals, these start from a loaded contour with nonzero times, so the
    // checks show the failure clears them.
    SpeechFile file = FileAt(16000);
    EnergyComputer computer;
    const std::pair<std::int32_t, const char*> cases[] = {
        {9, "неподдерживаемый тип окна"},
        {kIntegerHanningWindow,
         "WindowGenerator: требуемый размер окна не совпадает со сгенерированным (для МК)"},
    };
    for (const auto& [kind, failure] : cases) {
        CommonEnergy energy;
        energy.loaded = true;
        energy.values = {7};
        energy.computeMs = 5;
        energy.predictedMs = 5;
        EXPECT_EQ(FailureText([&] {
                      computer.PseudoEnergy(file, Diffs({1, 2, 3, 4}), energy, kind, 2, 1, nullptr);
                  }),
                  AsUtf8(failure));
        EXPECT_FALSE(energy.loaded);
        EXPECT_TRUE(energy.values.empty());
        EXPECT_EQ(energy.computeMs + energy.predictedMs, 0);
    }
}

}  // namespace
