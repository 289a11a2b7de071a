#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "spectral/direct_dft.h"
#include "spectral/fft_computer.h"
#include "support/failure_of.h"
#include "support/text.h"

namespace {

struct ComplexInput {
    std::vector<float> re;
    std::vector<float> im;
};

ComplexInput MakeInput(Signal signal, std::size_t n) {
    ComplexInput input{MakeSignal(signal, n, 7), std::vector<float>(n, 0.0f)};
    if (signal == Signal::Random) input.im = MakeSignal(signal, n, 8);
    return input;
}

// Each complex transform of a power-of-two length against the direct DFT:
// radix 2 over the tables after the bit reversal, decimation in frequency
// with both signs, and the mixed-radix transform.
TEST(FFTTransforms, ComplexTransformsGiveTheDirectDft) {
    FFTComputer fft;
    for (const Signal signal : {Signal::Random, Signal::ImpulseAtOne, Signal::Constant}) {
        for (std::int32_t order = 0; order <= 12; ++order) {
            const std::int32_t n = std::int32_t{1} << order;
            if (!WorthChecking(signal, static_cast<std::size_t>(n))) continue;
            SCOPED_TRACE(NameOf(signal) + ", n = " + std::to_string(n));
            const ComplexInput input = MakeInput(signal, static_cast<std::size_t>(n));
            const auto forward = DirectDft(input.re, input.im, -1);
            const auto backward = Reversed(forward);

            if (order < fft.orderCount) {
                ComplexInput x = input;
                FFTComputer::BitReverse(x.re.data(), x.im.data(), n);
                fft.Radix2Transform(order, x.re.data(), x.im.data());
                EXPECT_LT(RelativeError(Bins(x.re, x.im, x.re.size()), forward), kFloatTolerance)
                    << "radix 2 over tables";
            }

            ComplexInput x = input;
            FFTComputer::Radix2DifFFT(x.re.data(), x.im.data(), n, 1);
            EXPECT_LT(RelativeError(Bins(x.re, x.im, x.re.size()), forward), kFloatTolerance)
                << "decimation in frequency, sign 1";
            x = input;
            FFTComputer::Radix2DifFFT(x.re.data(), x.im.data(), n, -1);
            EXPECT_LT(RelativeError(Bins(x.re, x.im, x.re.size()), backward), kFloatTolerance)
                << "decimation in frequency, sign -1";

            std::vector<float> yRe(input.re.size()), yIm(input.re.size());
            fft.MixedRadixFFT(n, input.re.data(), input.im.data(), yRe.data(), yIm.data());
            EXPECT_LT(RelativeError(Bins(yRe, yIm, yRe.size()), forward), kFloatTolerance)
                << "mixed radix";
        }
    }
}

// Radix 2 of the packed pairs x[2m] + i x[2m+1] and the split give bins 0 ..
// n-1 of the 2n-point real signal, divided by sqrt 2.
TEST(FFTTransforms, SplitGivesTheRealSignalsBinsOverRootTwo) {
    const FFTComputer fft;
    for (const Signal signal : {Signal::Random, Signal::ImpulseAtOne, Signal::Constant}) {
        for (std::int32_t order = 0; order < fft.orderCount; ++order) {
            const std::size_t n = std::size_t{1} << order;
            if (!WorthChecking(signal, 2 * n)) continue;
            SCOPED_TRACE(NameOf(signal) + ", n = " + std::to_string(n));
            const std::vector<float> real = MakeSignal(signal, 2 * n, 11);
            auto exact = DirectDft(real, {}, -1);
            exact.resize(n);
            for (auto& bin : exact) bin /= std::numbers::sqrt2;
            std::vector<float> re(n), im(n);
            for (std::size_t m = 0; m < n; ++m) {
                re[m] = real[2 * m];
                im[m] = real[2 * m + 1];
            }
            FFTComputer::BitReverse(re.data(), im.data(), static_cast<std::int32_t>(n));
            fft.Radix2Transform(order, re.data(), im.data());
            fft.SplitRealSpectrum(order, re.data(), im.data());
            EXPECT_LT(RelativeError(Bins(re, im, n), exact), kFloatTolerance);
            EXPECT_EQ(im[0], 0.0f);
        }
    }
}

// The packed real transform keeps bin 0 in a[0], bin n/2 in a[1] and bins 1 ..
// n/2-1 in the pairs after them, with the imaginary sign of e^(+i...).
TEST(FFTTransforms, PackedRealTransformHoldsTheBinsWithOppositeImaginarySign) {
    for (const Signal signal : {Signal::Random, Signal::ImpulseAtOne, Signal::Constant}) {
        for (std::size_t n = 2; n <= 4096; n *= 2) {
            if (!WorthChecking(signal, n)) continue;
            SCOPED_TRACE(NameOf(signal) + ", n = " + std::to_string(n));
            std::vector<float> a = MakeSignal(signal, n, 13);
            auto exact = DirectDft(a, {}, -1);
            FFTComputer::PackedRealFFT(a.data(), static_cast<std::int32_t>(n));
            std::vector<std::complex<double>> computed(n / 2 + 1);
            computed[0] = {a[0], 0.0};
            computed[n / 2] = {a[1], 0.0};
            for (std::size_t k = 1; k < n / 2; ++k) computed[k] = {a[2 * k], -a[2 * k + 1]};
            exact.resize(n / 2 + 1);
            EXPECT_LT(RelativeError(computed, exact), kFloatTolerance);
        }
    }
}

TEST(FFTTransforms, OrdersWithoutTwiddleTableAreRefused) {
    const FFTComputer fft;
    std::vector<float> re(4096, 1.0f), im(4096, 0.0f);
    const std::string expected =
        AsUtf8("FFTComputer: для окна такой длины нет таблицы поворотных множителей");
    for (const std::int32_t order : {-1, fft.orderCount, fft.orderCount + 5}) {
        SCOPED_TRACE(order);
        EXPECT_EQ(AsUtf8(FailureOf([&] { fft.Radix2Transform(order, re.data(), im.data()); })),
                  expected);
        EXPECT_EQ(AsUtf8(FailureOf([&] { fft.SplitRealSpectrum(order, re.data(), im.data()); })),
                  expected);
    }
    EXPECT_EQ(re, std::vector<float>(4096, 1.0f));
}

// The power-of-two transforms refuse other lengths instead of reading past
// the values.
TEST(FFTTransforms, PowerOfTwoTransformsRefuseOtherLengths) {
    std::vector<float> re(12, 1.0f), im(12, 0.0f);
    const std::string expected = AsUtf8("FFTComputer: длина преобразования не степень двойки");
    for (const std::int32_t n : {0, 6, 12}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(FailureText([&] { FFTComputer::Radix2DifFFT(re.data(), im.data(), n, 1); }),
                  expected);
        // No sample is no work.
        EXPECT_EQ(FailureText([&] { FFTComputer::PackedRealFFT(re.data(), n); }),
                  n == 0 ? "" : expected);
    }
    EXPECT_EQ(re, std::vector<float>(12, 1.0f));
}

TEST(FFTTransforms, BitReversalOfEightValuesSwapsOneFourAndThreeSix) {
    std::vector<float> re{0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, -0.0f};
    std::vector<float> im{10, 11, 12, 13, 14, 15, 16, 17};
    FFTComputer::BitReverse(re.data(), im.data(), 8);
    EXPECT_EQ(re, (std::vector<float>{0.5f, 4.5f, 2.5f, 6.5f, 1.5f, 5.5f, 3.5f, -0.0f}));
    EXPECT_TRUE(std::signbit(re[7]));
    EXPECT_EQ(im, (std::vector<float>{10, 14, 12, 16, 11, 15, 13, 17}));
}

TEST(FFTTransforms, ConvertToComplex) {
    const std::vector<float> frame{9, 1, 2, 3, 4, 5, 6, 7};
    const struct {
        const char* name;
        std::int32_t mean;
        std::int32_t n;
        std::int32_t expectedN;
        std::vector<float> re;
        std::vector<float> im;
    } cases[] = {
        // From offset 1; the buffers start with -1 in every entry.
        {"imaginary zero", kImaginaryZero, 5, 5, {1, 2, 3, 4, 5, -1, -1}, {0, 0, 0, 0, 0, -1, -1}},
        // An odd length uses floor(n/2) pairs; the last sample and the
        // entries past the pairs stay as they were.
        {"packed pairs, odd",
         kPackedPairs,
         7,
         3,
         {1, 3, 5, -1, -1, -1, -1},
         {2, 4, 6, -1, -1, -1, -1}},
        {"packed pairs, even",
         kPackedPairs,
         4,
         2,
         {1, 3, -1, -1, -1, -1, -1},
         {2, 4, -1, -1, -1, -1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> re(7, -1.0f), im(7, -1.0f);
        std::int32_t n = c.n;
        FFTComputer::ConvertToComplex(frame, 1, n, re, im, c.mean);
        EXPECT_EQ(n, c.expectedN);
        EXPECT_EQ(re, c.re);
        EXPECT_EQ(im, c.im);
    }
    for (const std::int32_t mean : {0, 3}) {
        std::vector<float> re(8), im(8);
        std::int32_t n = 8;
        EXPECT_EQ(
            AsUtf8(FailureOf([&] { FFTComputer::ConvertToComplex(frame, 0, n, re, im, mean); })),
            AsUtf8("FFTComputer: неизвестный тип конверсии в комплексную область"));
        EXPECT_EQ(n, 8);
    }
}

TEST(FFTTransforms, MicrocontrollerDftOfSimpleInputs) {
    const FFTComputer fft;
    // One small negative sample: its sine terms, -0.001 * 402 = -0.4, are
    // truncated toward zero to 0 (toward minus infinity they would be -1 and
    // shift to -1); its cosine terms, -32.8, are negative and shift to -1.
    std::vector<float> tinyNegative(256, 0.0f);
    tinyNegative[0] = -0.001f;
    const struct {
        const char* name;
        std::vector<float> x;
        float c0;  // bin 0
        float s0;
        float cOther;  // every other bin
        float sOther;
    } cases[] = {
        // 256 * 32764 * 1000 >> 23 and 256 * 402 * 1000 >> 23.
        {"constant 1000", std::vector<float>(256, 1000.0f), 999.0f, 12.0f, 0.0f, 0.0f},
        {"constant 1", std::vector<float>(256, 1.0f), 0.0f, 0.0f, 0.0f, 0.0f},
        {"tiny negative sample", tinyNegative, -1.0f, 0.0f, -1.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The results are appended after what the vectors hold.
        std::vector<float> cosines{-7.0f}, sines{-8.0f};
        fft.ComputeHxDFT(c.x, cosines, sines);
        ASSERT_EQ(cosines.size(), 257u);
        ASSERT_EQ(sines.size(), 257u);
        EXPECT_EQ(cosines[0], -7.0f);
        EXPECT_EQ(sines[0], -8.0f);
        EXPECT_EQ(cosines[1], c.c0);
        EXPECT_EQ(sines[1], c.s0);
        for (std::size_t k = 2; k < 257; ++k) {
            EXPECT_EQ(cosines[k], c.cOther) << k;
            EXPECT_EQ(sines[k], c.sOther) << k;
        }
    }
}

// Whole-number samples make every product and sum exact, so the device's
// result follows from integer sums: bits 23 to 38, wrapped to 16 bits.
TEST(FFTTransforms, MicrocontrollerDftOfWholeSamplesIsTheWrappedIntegerSum) {
    const FFTComputer fft;
    const auto sineQ15 = [](std::size_t index) {
        const double angle =
            2.0 * std::numbers::pi * (static_cast<double>(index % 256) + 0.5) / 256.0;
        return static_cast<std::int64_t>(std::trunc(32767.0 * std::sin(angle)));
    };
    const auto toDevice = [](std::int64_t sum) {
        std::int64_t bits = sum / (std::int64_t{1} << 23);
        if (sum < 0 && sum % (std::int64_t{1} << 23) != 0) --bits;  // the shift rounds down
        std::int64_t low = bits % 65536;
        if (low < 0) low += 65536;
        return static_cast<float>(low >= 32768 ? low - 65536 : low);
    };
    std::mt19937 random(5);
    std::uniform_int_distribution<int> sample(-32768, 32767);
    std::vector<std::int64_t> whole(256);
    for (auto& v : whole) v = sample(random);
    // The 16-bit extremes following the sign of bin 1's sines: the largest
    // sum a 16-bit frame can give.
    std::vector<std::int64_t> extremes(256);
    for (std::size_t j = 0; j < 256; ++j) extremes[j] = sineQ15(j) >= 0 ? 32767 : -32768;
    // Random samples, and loud constants whose bin 0 passes 16 bits.
    const struct {
        const char* name;
        std::vector<std::int64_t> samples;
    } cases[] = {
        {"random", whole},
        {"16-bit extremes", extremes},
        {"constant 32767", std::vector<std::int64_t>(256, 32767)},    // bin 0 is 32763
        {"constant 65534", std::vector<std::int64_t>(256, 65534)},    // 65526 wraps to -10
        {"constant -65534", std::vector<std::int64_t>(256, -65534)},  // -65526 wraps to 10
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> x(c.samples.begin(), c.samples.end());
        std::vector<float> cosines, sines;
        fft.ComputeHxDFT(x, cosines, sines);
        ASSERT_EQ(cosines.size(), 256u);
        for (std::size_t k = 0; k < 256; ++k) {
            std::int64_t sinSum = 0;
            std::int64_t cosSum = 0;
            for (std::size_t j = 0; j < 256; ++j) {
                sinSum += c.samples[j] * sineQ15(j * k);
                cosSum += c.samples[j] * sineQ15(j * k + 64);
            }
            EXPECT_EQ(sines[k], toDevice(sinSum)) << k;
            EXPECT_EQ(cosines[k], toDevice(cosSum)) << k;
        }
    }
}

// Fractional samples (any window but the integer one makes them) as the
// device sums them: each product added in extended precision and the sum
// truncated toward zero, so a run of fractions can keep a sum below a step
// of 2^23 that the exact sum passes.
TEST(FFTTransforms, MicrocontrollerDftOfFractionalSamplesTruncatesEverySum) {
    const FFTComputer fft;
    const auto device = [&](const std::vector<float>& x, std::size_t k, std::size_t shift) {
        std::int64_t sum = 0;
        for (std::size_t j = 0; j < 256; ++j)
            sum = static_cast<std::int64_t>(
                std::trunc(static_cast<long double>(x[j]) * fft.sineQ15[(j * k + shift) % 256] +
                           static_cast<long double>(sum)));
        const auto bits =
            static_cast<std::uint16_t>(static_cast<std::uint64_t>(sum >> 23) & 0xFFFFu);
        return static_cast<float>(static_cast<std::int16_t>(bits));
    };
    std::mt19937 random(11);
    std::uniform_int_distribution<int> sample(-32768, 32767);
    std::vector<std::vector<float>> frames;
    for (int f = 0; f < 20; ++f) {
        std::vector<float> x(256);
        for (std::size_t j = 0; j < 256; ++j)
            x[j] = static_cast<float>(
                sample(random) *
                (0.54 - 0.46 * std::cos(2.0 * std::numbers::pi * static_cast<double>(j) / 256.0)));
        frames.push_back(x);
    }
    // Bin 0 of the sines is 402 times the sum of the samples: products of
    // 32768.5 and 32767.6 sum to 2^23 + 12.8, truncated they stay 128 short
    // of it, and the same below zero.
    std::vector<float> nearStep(256);
    for (std::size_t j = 0; j < 256; ++j)
        nearStep[j] = static_cast<float>((j % 2 == 0 ? 32768.5 : 32767.6) / 402.0);
    frames.push_back(nearStep);
    for (float& v : nearStep) v = -v;
    frames.push_back(nearStep);
    // A sample beyond 2^24.
    frames.push_back(frames[0]);
    frames.back()[7] = 3.0e7f + 0.5f;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        SCOPED_TRACE(f);
        std::vector<float> cosines, sines;
        fft.ComputeHxDFT(frames[f], cosines, sines);
        ASSERT_EQ(cosines.size(), 256u);
        ASSERT_EQ(sines.size(), 256u);
        for (std::size_t k = 0; k < 256; ++k) {
            EXPECT_EQ(sines[k], device(frames[f], k, 0)) << k;
            EXPECT_EQ(cosines[k], device(frames[f], k, 64)) << k;
        }
    }
    EXPECT_EQ(device(frames[20], 0, 0), 0.0f) << "truncated, the sum stays below 2^23";
    EXPECT_EQ(device(frames[21], 0, 0), -1.0f);
}

TEST(FFTTransforms, MicrocontrollerDftNeedsExactly256Samples) {
    const FFTComputer fft;
    for (const std::size_t size : {0u, 255u, 257u, 512u}) {
        std::vector<float> cosines, sines;
        EXPECT_EQ(AsUtf8(FailureOf(
                      [&] { fft.ComputeHxDFT(std::vector<float>(size, 1.0f), cosines, sines); })),
                  AsUtf8("FFTComputer: некорректный размер окна преобразования для HxDFT"))
            << size;
        EXPECT_TRUE(cosines.empty());
        EXPECT_TRUE(sines.empty());
    }
}

}  // namespace
