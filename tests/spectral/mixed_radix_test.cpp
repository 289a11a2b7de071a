/*
 * Checks the mixed-radix path of FFTComputer in three parts. The first is the factor lists that
 * Factorize produces for powers of two, mixed lengths and primes up to 37. The second is that
 * Factorize and MixedRadixFFT both refuse lengths such as 41, 82, 41 * 41, 129, 0 and -8. The
 * third is the transform of several signals compared with DirectDft. FactorsOf turns the count and
 * fixed array that Factorize returns into a plain vector, so that whole lists can be compared.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "spectral/direct_dft.h"
#include "spectral/fft_computer.h"
#include "support/failure_of.h"
#include "support/text.h"

namespace {

// Factorize fills a fixed array of kMaxFactorCount entries and returns how many it used. Only that
// prefix is copied, so unused zero entries never show up in a list.
std::vector<std::int32_t> FactorsOf(std::int32_t n) {
    std::array<std::int32_t, FFTComputer::kMaxFactorCount> factors{};
    const std::int32_t count = FFTComputer::Factorize(n, factors);
    return {factors.begin(), factors.begin() + count};
}

TEST(MixedRadix, FactorLists) {
    const struct {
        std::int32_t n;
        std::vector<std::int32_t> factors;
    } cases[] = {
        {1, {1}},
        {2, {2}},
        {4, {4}},
        {8, {8}},
        {16, {4, 4}},  // 2 * 8 becomes 4 * 4
        {32, {4, 8}},
        {64, {8, 8}},
        {128, {4, 4, 8}},
        {256, {4, 8, 8}},
        {512, {8, 8, 8}},
        {1024, {4, 4, 8, 8}},
        {2048, {4, 8, 8, 8}},
        {4096, {8, 8, 8, 8}},
        {12, {3, 4}},
        {30, {3, 10}},
        {7, {7}},
        {37, {37}},
        {74, {37, 2}},
        {1000, {10, 10, 10}},
        {1369, {37, 37}},
        {7 * 11 * 13, {13, 11, 7}},
        {7 * 9 * 11, {11, 7, 3, 3}},
    };
    // Lists are compared element by element, so the order in which Factorize emits radices is part
    // of the check: 74 must give 37 then 2, while 12 gives 3 then 4.
    for (const auto& c : cases) EXPECT_EQ(FactorsOf(c.n), c.factors) << c.n;
}

TEST(MixedRadix, LengthsBeyondTheLargestRadixAreRefused) {
    FFTComputer fft;
    // x is large enough for the longest refused length, 2 * 41 * 41. y is filled with -5 so that
    // any write into the output before a refusal would show in the check below.
    std::vector<float> x(2 * 41 * 41, 1.0f), y(x.size(), -5.0f);
    for (const std::int32_t n : {41, 2 * 41, 41 * 41, 3 * 43, 0, -8}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(AsUtf8(FailureOf([&] { FactorsOf(n); })),
                  AsUtf8("FFTComputer: длина преобразования не раскладывается на множители до 37"));
        EXPECT_EQ(AsUtf8(FailureOf(
                      [&] { fft.MixedRadixFFT(n, x.data(), x.data(), y.data(), y.data()); })),
                  AsUtf8("FFTComputer: длина преобразования не раскладывается на множители до 37"));
    }
    // Refused before any work: the output is untouched.
    EXPECT_EQ(y, std::vector<float>(x.size(), -5.0f));
}

// Every radix kernel (2, 3, 4, 5, 8, 10 and the odd primes), with and without
// twiddles between passes, against the direct DFT; one object for all
// lengths, so nothing may carry over from one transform to the next.
TEST(MixedRadix, TransformIsTheDirectDft) {
    // One object serves every signal and length, so a length left over from the previous transform
    // would corrupt the next one.
    FFTComputer fft;
    for (const Signal signal : {Signal::Random, Signal::ImpulseAtOne, Signal::Constant}) {
        for (const std::int32_t n :
             {1, 2, 3, 5, 7, 12, 30, 37, 74, 100, 105, 1000, 1369, 4096, 7 * 11 * 13, 7 * 9 * 11}) {
            const std::size_t size = static_cast<std::size_t>(n);
            if (!WorthChecking(signal, size)) continue;
            SCOPED_TRACE(NameOf(signal) + ", n = " + std::to_string(n));
            const std::vector<float> re = MakeSignal(signal, size, 21);
            // Only the random signal gets a nonzero imaginary part. The impulse and the constant
            // check purely real input.
            const std::vector<float> im = signal == Signal::Random ? MakeSignal(signal, size, 22)
                                                                   : std::vector<float>(size, 0.0f);
            const auto exact = DirectDft(re, im, -1);
            // These copies let the test require that MixedRadixFFT leaves both input arrays
            // unchanged.
            const std::vector<float> reBefore = re, imBefore = im;
            std::vector<float> yRe(size), yIm(size);
            fft.MixedRadixFFT(n, re.data(), im.data(), yRe.data(), yIm.data());
            EXPECT_LT(RelativeError(Bins(yRe, yIm, size), exact), kFloatTolerance);
            EXPECT_EQ(re, reBefore);
            EXPECT_EQ(im, imBefore);
        }
    }
}

}  // namespace
