// The transforms of the FFT engine other than the mixed-radix one: the
// conversion of a real frame into complex buffers, radix 2 over the twiddle
// tables with its real-signal split, radix-2 decimation in frequency, the
// packed real transform, and the microcontroller's fixed-point DFT.

#include <algorithm>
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

void FFTComputer::ComputeHxDFT(const std::vector<float>& x, std::vector<float>& cosines,
                               std::vector<float>& sines) const {
    constexpr std::size_t kSize = 256;
    if (x.size() != kSize) throw Failure(kHxDftSizeText);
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
