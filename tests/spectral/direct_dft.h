#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <random>
#include <string>
#include <vector>

// The reference the transforms are measured against: the discrete Fourier
// transform by its definition, in double precision.
// X[k] = sum of x[m] e^(sign 2 pi i k m / n).
inline std::vector<std::complex<double>> DirectDft(const std::vector<float>& re,
                                                   const std::vector<float>& im, int sign) {
    const std::size_t n = re.size();
    std::vector<double> rootRe(n), rootIm(n);
    for (std::size_t j = 0; j < n; ++j) {
        const double angle =
            sign * 2.0 * std::numbers::pi * static_cast<double>(j) / static_cast<double>(n);
        rootRe[j] = std::cos(angle);
        rootIm[j] = std::sin(angle);
    }
    std::vector<std::complex<double>> out(n);
    for (std::size_t k = 0; k < n; ++k) {
        double sumRe = 0.0;
        double sumIm = 0.0;
        std::size_t index = 0;  // k m mod n
        for (std::size_t m = 0; m < n; ++m) {
            const double xRe = re[m];
            const double xIm = im.empty() ? 0.0 : im[m];
            sumRe += xRe * rootRe[index] - xIm * rootIm[index];
            sumIm += xRe * rootIm[index] + xIm * rootRe[index];
            index += k;
            if (index >= n) index -= n;
        }
        out[k] = {sumRe, sumIm};
    }
    return out;
}

// The bins of the opposite sign: X+[k] = X-[(n - k) mod n].
inline std::vector<std::complex<double>> Reversed(const std::vector<std::complex<double>>& bins) {
    std::vector<std::complex<double>> out(bins.size());
    for (std::size_t k = 0; k < bins.size(); ++k) out[k] = bins[(bins.size() - k) % bins.size()];
    return out;
}

// What single precision allows the transforms here: their twiddles come from
// float tables or float recurrences, good to about 2e-5 over 4096 points. A
// wrong twiddle or bin shows as an error of order 1.
inline constexpr double kFloatTolerance = 1e-4;

// The largest distance between computed and exact bins, relative to the
// largest exact bin (or absolute when every exact bin is below 1).
inline double RelativeError(const std::vector<std::complex<double>>& computed,
                            const std::vector<std::complex<double>>& exact) {
    double worst = 0.0;
    double peak = 1.0;
    for (std::size_t k = 0; k < exact.size(); ++k) {
        worst = std::max(worst, std::abs(computed[k] - exact[k]));
        peak = std::max(peak, std::abs(exact[k]));
    }
    return worst / peak;
}

inline std::vector<std::complex<double>> Bins(const std::vector<float>& re,
                                              const std::vector<float>& im, std::size_t count) {
    std::vector<std::complex<double>> out(count);
    for (std::size_t k = 0; k < count; ++k) out[k] = {re[k], im[k]};
    return out;
}

// Inputs of n values: random, a unit impulse at position 1 (bins
// e^(-2 pi i k / n)), and a constant (everything in bin 0).
enum class Signal { Random, ImpulseAtOne, Constant };

inline std::string NameOf(Signal signal) {
    switch (signal) {
        case Signal::Random:
            return "random";
        case Signal::ImpulseAtOne:
            return "impulse at 1";
        case Signal::Constant:
            return "constant";
    }
    return "";
}

// The structured inputs show a wrong bin or sign at small lengths already;
// only the random one is carried to the longest lengths, where the direct
// DFT is slow.
inline bool WorthChecking(Signal signal, std::size_t n) {
    return signal == Signal::Random || n <= 256;
}

inline std::vector<float> MakeSignal(Signal signal, std::size_t n, unsigned seed) {
    std::vector<float> x(n, 0.0f);
    if (signal == Signal::Random) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> value(-1000.0f, 1000.0f);
        for (float& v : x) v = value(random);
    } else if (signal == Signal::ImpulseAtOne) {
        x[1 % n] = 1.0f;
    } else {
        std::fill(x.begin(), x.end(), 3.0f);
    }
    return x;
}
