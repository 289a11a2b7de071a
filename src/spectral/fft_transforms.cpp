// The transforms of the FFT engine other than the mixed-radix one: the
// conversion of a real frame into complex buffers, radix 2 over the twiddle
// tables with its real-signal split, radix-2 decimation in frequency, the
// packed real transform, and the microcontroller's fixed-point DFT.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <utility>

#include "console/failure.h"
#include "spectral/fft_computer.h"

namespace {

constexpr float kRootHalf = 0.70710677f;

void CheckTableOrder(std::int32_t order, std::int32_t orderCount) {
    if (order < 0 || order >= orderCount) throw Failure(kNoTwiddleTableText);
}

// Truncation toward zero to a 64-bit integer; values beyond its range stay at
// its ends instead of being undefined.
std::int64_t TruncateToInt64(long double value) {
    if (std::isnan(value)) return 0;
    constexpr long double kLimit = 9223372036854775807.0L;
    if (value >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (value <= -kLimit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

}  // namespace

void FFTComputer::ConvertToComplex(const std::vector<float>& frame, std::size_t offset,
                                   std::int32_t& n, std::vector<float>& re, std::vector<float>& im,
                                   std::int32_t mean) {
    if (mean != kImaginaryZero && mean != kPackedPairs) throw Failure(kUnknownConversionText);
    const std::size_t count = static_cast<std::size_t>(n);
    if (re.size() < count) re.resize(count);
    if (im.size() < count) im.resize(count);
    if (mean == kImaginaryZero) {
        for (std::size_t j = 0; j < count; ++j) {
            re[j] = frame[offset + j];
            im[j] = 0.0f;
        }
        return;
    }
    const std::size_t pairs = count / 2;
    for (std::size_t i = 0; i < pairs; ++i) {
        re[i] = frame[offset + 2 * i];
        im[i] = frame[offset + 2 * i + 1];
    }
    n = static_cast<std::int32_t>(pairs);
}

void FFTComputer::BitReverse(float* re, float* im, std::int32_t n) {
    std::int32_t j = 0;
    for (std::int32_t i = 0; i <= n - 2; ++i) {
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
        std::int32_t m = n / 2;
        while (m >= 1 && m <= j) {
            j -= m;
            m /= 2;
        }
        j += m;
    }
}

void FFTComputer::Radix2Transform(std::int32_t order, float* re, float* im) const {
    CheckTableOrder(order, orderCount);
    const std::vector<float>& cosine = cosTables[static_cast<std::size_t>(order)];
    const std::vector<float>& negSine = negSinTables[static_cast<std::size_t>(order)];
    const std::int32_t n = std::int32_t{1} << order;
    for (std::int32_t s = 2; s <= n; s *= 2) {
        const std::int32_t h = s / 2;
        const std::int32_t step = n / s;
        for (std::int32_t j = 0; j < h; ++j) {
            // The angles 0, pi/4, pi/2 and 3pi/4 are exact factors, without
            // multiplications by table values.
            enum class Factor {
                One,
                EighthRoot,
                MinusI,
                ThreeEighthRoot,
                Table
            } factor = Factor::Table;
            if (j == 0) {
                factor = Factor::One;
            } else if (s >= 4 && j == s / 4) {
                factor = Factor::MinusI;
            } else if (s >= 8 && j == s / 8) {
                factor = Factor::EighthRoot;
            } else if (s >= 8 && j == 3 * s / 8) {
                factor = Factor::ThreeEighthRoot;
            }
            const float wRe = cosine[static_cast<std::size_t>(j * step)];
            const float wIm = negSine[static_cast<std::size_t>(j * step)];
            for (std::int32_t k = j; k < n; k += s) {
                const float xr = re[k + h];
                const float xi = im[k + h];
                float uRe = 0.0f;
                float uIm = 0.0f;
                switch (factor) {
                    case Factor::One:
                        uRe = xr;
                        uIm = xi;
                        break;
                    case Factor::EighthRoot:  // sqrt(1/2) (1 - i)
                        uRe = kRootHalf * (xr + xi);
                        uIm = kRootHalf * (xi - xr);
                        break;
                    case Factor::MinusI:
                        uRe = xi;
                        uIm = -xr;
                        break;
                    case Factor::ThreeEighthRoot:  // -sqrt(1/2) (1 + i)
                        uRe = kRootHalf * (xi - xr);
                        uIm = -kRootHalf * (xr + xi);
                        break;
                    case Factor::Table:
                        uRe = xr * wRe - xi * wIm;
                        uIm = xr * wIm + xi * wRe;
                        break;
                }
                re[k + h] = re[k] - uRe;
                im[k + h] = im[k] - uIm;
                re[k] = re[k] + uRe;
                im[k] = im[k] + uIm;
            }
        }
    }
}

void FFTComputer::SplitRealSpectrum(std::int32_t order, float* re, float* im) const {
    CheckTableOrder(order, orderCount);
    const std::vector<float>& cosine = cosTables[static_cast<std::size_t>(order)];
    const std::vector<float>& negSine = negSinTables[static_cast<std::size_t>(order)];
    const std::size_t n = std::size_t{1} << order;
    const float k = static_cast<float>(0.5 / std::numbers::sqrt2);
    // The twiddle of bin m: from the table for even m, computed for odd m.
    const auto twiddle = [&](std::size_t m, float& c, float& s) {
        if (m % 2 == 0) {
            c = cosine[m / 2];
            s = negSine[m / 2];
        } else {
            const double angle = static_cast<double>(m) * std::numbers::pi / static_cast<double>(n);
            c = static_cast<float>(std::cos(angle));
            s = static_cast<float>(-std::sin(angle));
        }
    };
    // Bins m and p = n - m read each other's values before the step, so
    // each pair is computed from its four old values and then written.
    for (std::size_t m = 0; m <= n / 2; ++m) {
        const std::size_t p = (n - m) % n;
        const float sr = re[m] + re[p];
        const float si = im[m] + im[p];
        const float dr = re[m] - re[p];
        const float di = im[m] - im[p];
        float c = 0.0f;
        float s = 0.0f;
        twiddle(m, c, s);
        const float mRe = (sr + c * si + s * dr) * k;
        const float mIm = (di + s * si - c * dr) * k;
        if (p != m) {
            twiddle(p, c, s);
            re[p] = (sr + c * si - s * dr) * k;
            im[p] = (-di + s * si + c * dr) * k;
        }
        re[m] = mRe;
        im[m] = mIm;
    }
}

void FFTComputer::Conjugate(std::vector<float>& buffer) {
    for (float& v : buffer) v = -v;
}

void FFTComputer::Radix2DifFFT(float* re, float* im, std::int32_t n, std::int32_t sign) {
    for (std::int32_t s = n; s >= 2; s /= 2) {
        const std::int32_t h = s / 2;
        const float alpha = std::numbers::pi_v<float> / static_cast<float>(h);
        const float c = std::cos(alpha);
        const float sn = -static_cast<float>(sign) * std::sin(alpha);
        float wRe = 1.0f;
        float wIm = 0.0f;
        for (std::int32_t j = 0; j < h; ++j) {
            for (std::int32_t k = j; k < n; k += s) {
                const float dRe = re[k] - re[k + h];
                const float dIm = im[k] - im[k + h];
                re[k] = re[k] + re[k + h];
                im[k] = im[k] + im[k + h];
                re[k + h] = wRe * dRe - wIm * dIm;
                im[k + h] = wRe * dIm + wIm * dRe;
            }
            const float next = wRe * c - wIm * sn;
            wIm = wRe * sn + wIm * c;
            wRe = next;
        }
    }
    BitReverse(re, im, n);
}

void FFTComputer::PackedRealFFT(float* a, std::int32_t n) {
    // One sample is its own bin 0; the steps below would read a second one.
    if (n < 2) return;
    // Written over 1-based positions, as the algorithm is usually given:
    // d(1) is a[0].
    const auto d = [a](std::int32_t i) -> float& { return a[i - 1]; };
    // The n/2-point complex transform with the positive exponent.
    std::int32_t j = 1;
    for (std::int32_t i = 1; i < n; i += 2) {
        if (j > i) {
            std::swap(d(j), d(i));
            std::swap(d(j + 1), d(i + 1));
        }
        std::int32_t m = n / 2;
        while (m >= 2 && j > m) {
            j -= m;
            m /= 2;
        }
        j += m;
    }
    for (std::int32_t mmax = 2; n > mmax; mmax *= 2) {
        const std::int32_t istep = 2 * mmax;
        const double theta = 2.0 * std::numbers::pi / static_cast<double>(mmax);
        const double half = std::sin(0.5 * theta);
        const double wpr = -2.0 * half * half;
        const double wpi = std::sin(theta);
        double wr = 1.0;
        double wi = 0.0;
        for (std::int32_t m = 1; m < mmax; m += 2) {
            for (std::int32_t i = m; i <= n; i += istep) {
                const std::int32_t k = i + mmax;
                const double tempr = wr * d(k) - wi * d(k + 1);
                const double tempi = wr * d(k + 1) + wi * d(k);
                d(k) = static_cast<float>(d(i) - tempr);
                d(k + 1) = static_cast<float>(d(i + 1) - tempi);
                d(i) = static_cast<float>(d(i) + tempr);
                d(i + 1) = static_cast<float>(d(i + 1) + tempi);
            }
            const double previous = wr;
            wr = wr * wpr - wi * wpi + wr;
            wi = wi * wpr + previous * wpi + wi;
        }
    }
    // The split into the bins of the real signal.
    const double c1 = 0.5;
    const double c2 = -0.5;
    const double theta = 2.0 * std::numbers::pi / static_cast<double>(n);
    const double half = std::sin(0.5 * theta);
    const double wpr = -2.0 * half * half;
    const double wpi = std::sin(theta);
    double wr = 1.0 + wpr;
    double wi = wpi;
    for (std::int32_t i = 2; i <= n / 4 + 1; ++i) {
        const std::int32_t i1 = 2 * i - 1;
        const std::int32_t i2 = i1 + 1;
        const std::int32_t i3 = n + 3 - i2;
        const std::int32_t i4 = i3 + 1;
        const double h1r = c1 * (d(i1) + d(i3));
        const double h1i = c1 * (d(i2) - d(i4));
        const double h2r = -c2 * (d(i2) + d(i4));
        const double h2i = c2 * (d(i1) - d(i3));
        d(i1) = static_cast<float>(h1r + wr * h2r - wi * h2i);
        d(i2) = static_cast<float>(h1i + wr * h2i + wi * h2r);
        d(i3) = static_cast<float>(h1r - wr * h2r + wi * h2i);
        d(i4) = static_cast<float>(-h1i + wr * h2i + wi * h2r);
        const double previous = wr;
        wr = wr * wpr - wi * wpi + wr;
        wi = wi * wpr + previous * wpi + wi;
    }
    const float first = d(1);
    d(1) = first + d(2);
    d(2) = first - d(2);
}

namespace {

// The sine values the DFT reads, laid out row by row: row k holds, for each
// sample j, the value at (j k) mod 256 for the sines and at (j k + 64) mod
// 256 for the cosines, so that each output is a contiguous dot product.
struct HxRows {
    std::array<std::int16_t, 256> sine{};
    std::vector<std::int16_t> sines = std::vector<std::int16_t>(256 * 256);
    std::vector<std::int16_t> cosines = std::vector<std::int16_t>(256 * 256);
};

// Every engine builds the same sine table; the rows are made once, from the
// first engine that asks, and the caller checks its table is the one used.
const HxRows& HxRowsOf(const std::array<std::int16_t, 256>& sine) {
    static const HxRows rows = [&] {
        HxRows r;
        r.sine = sine;
        for (std::size_t k = 0; k < 256; ++k)
            for (std::size_t j = 0; j < 256; ++j) {
                r.sines[k * 256 + j] = sine[(j * k) & 255u];
                r.cosines[k * 256 + j] = sine[(j * k + 64) & 255u];
            }
        return r;
    }();
    return rows;
}

// One output for 16-bit samples split as x = 256 high + low (high = x >> 8
// in -128..127, low = x & 255): both sums of 256 products with 16-bit sines
// stay below 2^31, so 32-bit sums (which the compiler vectorises) are exact,
// and 256 high + low is the device's 64-bit sum. It keeps bits 23 to 38.
float HxDot(const std::int16_t* __restrict high, const std::int16_t* __restrict low,
            const std::int16_t* __restrict row) {
    std::int32_t highSum = 0;
    std::int32_t lowSum = 0;
    for (std::size_t j = 0; j < 256; ++j) {
        highSum += high[j] * row[j];
        lowSum += low[j] * row[j];
    }
    const std::int64_t sum = 256 * static_cast<std::int64_t>(highSum) + lowSum;
    const auto bits = static_cast<std::uint16_t>(static_cast<std::uint64_t>(sum >> 23) & 0xFFFFu);
    return static_cast<float>(static_cast<std::int16_t>(bits));
}

bool IsShort(float v) {
    return std::trunc(v) == v && v >= -32768.0f && v <= 32767.0f;
}

void ComputeHxRows(const std::vector<float>& x, const HxRows& rows, std::vector<float>& cosines,
                   std::vector<float>& sines) {
    std::array<std::int16_t, 256> high{};
    std::array<std::int16_t, 256> low{};
    for (std::size_t j = 0; j < 256; ++j) {
        const auto v = static_cast<std::int32_t>(x[j]);
        high[j] = static_cast<std::int16_t>(v >> 8);
        low[j] = static_cast<std::int16_t>(v & 255);
    }
    for (std::size_t k = 0; k < 256; ++k)
        sines.push_back(HxDot(high.data(), low.data(), rows.sines.data() + k * 256));
    for (std::size_t k = 0; k < 256; ++k)
        cosines.push_back(HxDot(high.data(), low.data(), rows.cosines.data() + k * 256));
}

}  // namespace

void FFTComputer::ComputeHxDFT(const std::vector<float>& x, std::vector<float>& cosines,
                               std::vector<float>& sines) const {
    constexpr std::size_t kSize = 256;
    if (x.size() != kSize) throw Failure(kHxDftSizeText);
    // 16-bit samples, the common case, take the vectorised rows.
    if (std::all_of(x.begin(), x.end(), IsShort)) {
        const HxRows& rows = HxRowsOf(sineQ15);
        if (rows.sine == sineQ15) {
            ComputeHxRows(x, rows, cosines, sines);
            return;
        }
    }
    // The device sums 16-bit sine values times samples in a 64-bit
    // accumulator and keeps bits 23 to 38 of the sum as a 16-bit result.
    // Whole samples (the device's own, and integer-windowed frames) give
    // whole products, which the accumulator adds exactly; only fractional
    // samples need each sum truncated in extended precision.
    const bool whole = std::all_of(x.begin(), x.end(), [](float v) {
        return std::trunc(v) == v && std::fabs(v) <= 2147483648.0f;
    });
    const auto accumulate = [&](std::size_t k, std::size_t shift) {
        std::int64_t sum = 0;
        if (whole) {
            for (std::size_t j = 0; j < kSize; ++j)
                sum += static_cast<std::int64_t>(x[j]) * sineQ15[(j * k + shift) % kSize];
        } else {
            for (std::size_t j = 0; j < kSize; ++j) {
                const long double term = static_cast<long double>(x[j]) *
                                         static_cast<long double>(sineQ15[(j * k + shift) % kSize]);
                sum = TruncateToInt64(term + static_cast<long double>(sum));
            }
        }
        const auto low =
            static_cast<std::uint16_t>(static_cast<std::uint64_t>(sum >> 23) & 0xFFFFu);
        return static_cast<float>(static_cast<std::int16_t>(low));
    };
    for (std::size_t k = 0; k < kSize; ++k) sines.push_back(accumulate(k, 0));
    for (std::size_t k = 0; k < kSize; ++k) cosines.push_back(accumulate(k, 64));
}
