// The transforms of the FFT engine other than the mixed-radix one: the
// conversion of a real frame into complex buffers, radix 2 over the twiddle
// tables with its real-signal split, radix-2 decimation in frequency, the
// packed real transform, and the microcontroller's fixed-point DFT.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <numbers>
#include <utility>
#include <vector>

#include "console/failure.h"
#include "spectral/fft_computer.h"
#include "spectral/vector_clones.h"

namespace {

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

// The fast kernel. A transform of n = 2^q complex values runs as self-sorting
// (Stockham) passes from one buffer into the other: radix 4 while two or
// more factors of 2 remain, then one radix-2 pass for an odd q. A pass over
// sub-transforms of length 4m, whose values lie s apart, loops over the s
// values of the same twiddle innermost, so that its loads and stores are
// contiguous and the compiler vectorises them; the first pass (s = 1) loops
// over the m twiddles instead. Twiddles are computed in double and rounded
// once, per length, when the length is first asked for.
struct FastPlan {
    struct Pass {
        std::size_t radix = 4;
        std::size_t stride = 1;    // s
        std::size_t count = 1;     // m: butterflies of one sub-transform
        std::size_t twiddles = 0;  // offset of its twiddles: w^p, w^2p, w^3p, re and im
    };
    std::size_t n = 1;
    std::vector<Pass> passes;
    std::vector<float> twiddles;
    // cos and -sin of pi k / n, k = 0 .. n: the split that turns the
    // transform of n sample pairs into the spectrum of 2n real samples.
    std::vector<float> splitCos;
    std::vector<float> splitSin;
};

namespace {

constexpr std::int32_t kLargestFastOrder = 30;
const char* const kNotPowerOfTwo = "FFTComputer: длина преобразования не степень двойки";

std::unique_ptr<FastPlan> MakePlan(std::int32_t order) {
    auto plan = std::make_unique<FastPlan>();
    plan->n = std::size_t{1} << order;
    const std::size_t n = plan->n;
    std::size_t stride = 1;
    std::int32_t left = order;
    while (left > 0) {
        FastPlan::Pass pass;
        pass.radix = left >= 2 ? 4 : 2;
        pass.stride = stride;
        const std::size_t length = n / stride;
        pass.count = length / pass.radix;
        pass.twiddles = plan->twiddles.size();
        if (pass.radix == 4) {
            for (std::size_t power = 1; power <= 3; ++power) {
                std::vector<float> re(pass.count), im(pass.count);
                for (std::size_t p = 0; p < pass.count; ++p) {
                    const double angle = -2.0 * std::numbers::pi * static_cast<double>(power * p) /
                                         static_cast<double>(length);
                    re[p] = static_cast<float>(std::cos(angle));
                    im[p] = static_cast<float>(std::sin(angle));
                }
                plan->twiddles.insert(plan->twiddles.end(), re.begin(), re.end());
                plan->twiddles.insert(plan->twiddles.end(), im.begin(), im.end());
            }
        }
        plan->passes.push_back(pass);
        stride *= pass.radix;
        left -= pass.radix == 4 ? 2 : 1;
    }
    plan->splitCos.resize(n + 1);
    plan->splitSin.resize(n + 1);
    for (std::size_t k = 0; k <= n; ++k) {
        const double angle = std::numbers::pi * static_cast<double>(k) / static_cast<double>(n);
        plan->splitCos[k] = static_cast<float>(std::cos(angle));
        plan->splitSin[k] = static_cast<float>(-std::sin(angle));
    }
    return plan;
}

// The plan of 2^order values, made by the first caller that asks for it.
const FastPlan& PlanOf(std::int32_t order) {
    if (order < 0 || order > kLargestFastOrder) throw Failure(kNotPowerOfTwo);
    static std::array<std::once_flag, kLargestFastOrder + 1> made;
    static std::array<std::unique_ptr<FastPlan>, kLargestFastOrder + 1> plans;
    const auto index = static_cast<std::size_t>(order);
    std::call_once(made[index], [&] { plans[index] = MakePlan(order); });
    return *plans[index];
}

// The order of a power of two; other lengths are refused.
std::int32_t OrderOf(std::int32_t n) {
    std::int32_t order = 0;
    while (order < kLargestFastOrder && (std::int32_t{1} << order) < n) ++order;
    if (n < 1 || (std::int32_t{1} << order) != n) throw Failure(kNotPowerOfTwo);
    return order;
}

// The butterflies of one radix-4 pass over the s values that share the
// twiddles w1, w2, w3: inputs a, b, c, d a quarter sub-transform apart,
// outputs y0 .. y3 one stride apart.
[[gnu::always_inline]] inline void Radix4Run(
    std::size_t count, const float* __restrict ar, const float* __restrict ai,
    const float* __restrict br, const float* __restrict bi, const float* __restrict cr,
    const float* __restrict ci, const float* __restrict dr, const float* __restrict di, float w1r,
    float w1i, float w2r, float w2i, float w3r, float w3i, float* __restrict y0r,
    float* __restrict y0i, float* __restrict y1r, float* __restrict y1i, float* __restrict y2r,
    float* __restrict y2i, float* __restrict y3r, float* __restrict y3i) {
    for (std::size_t q = 0; q < count; ++q) {
        const float t0r = ar[q] + cr[q], t0i = ai[q] + ci[q];
        const float t1r = ar[q] - cr[q], t1i = ai[q] - ci[q];
        const float t2r = br[q] + dr[q], t2i = bi[q] + di[q];
        // (b - d) times -i.
        const float t3r = bi[q] - di[q], t3i = dr[q] - br[q];
        const float u1r = t1r + t3r, u1i = t1i + t3i;
        const float u2r = t0r - t2r, u2i = t0i - t2i;
        const float u3r = t1r - t3r, u3i = t1i - t3i;
        y0r[q] = t0r + t2r;
        y0i[q] = t0i + t2i;
        y1r[q] = u1r * w1r - u1i * w1i;
        y1i[q] = u1r * w1i + u1i * w1r;
        y2r[q] = u2r * w2r - u2i * w2i;
        y2i[q] = u2r * w2i + u2i * w2r;
        y3r[q] = u3r * w3r - u3i * w3i;
        y3i[q] = u3r * w3i + u3i * w3r;
    }
}

// The first radix-4 pass (s = 1): the twiddles change from butterfly to
// butterfly and the four outputs of each lie side by side.
[[gnu::always_inline]] inline void Radix4First(std::size_t m, const float* __restrict w,
                                               const float* __restrict xr,
                                               const float* __restrict xi, float* __restrict yr,
                                               float* __restrict yi) {
    const float* w1r = w;
    const float* w1i = w + m;
    const float* w2r = w + 2 * m;
    const float* w2i = w + 3 * m;
    const float* w3r = w + 4 * m;
    const float* w3i = w + 5 * m;
    for (std::size_t p = 0; p < m; ++p) {
        const float ar = xr[p], ai = xi[p];
        const float br = xr[p + m], bi = xi[p + m];
        const float cr = xr[p + 2 * m], ci = xi[p + 2 * m];
        const float dr = xr[p + 3 * m], di = xi[p + 3 * m];
        const float t0r = ar + cr, t0i = ai + ci;
        const float t1r = ar - cr, t1i = ai - ci;
        const float t2r = br + dr, t2i = bi + di;
        const float t3r = bi - di, t3i = dr - br;
        const float u1r = t1r + t3r, u1i = t1i + t3i;
        const float u2r = t0r - t2r, u2i = t0i - t2i;
        const float u3r = t1r - t3r, u3i = t1i - t3i;
        yr[4 * p] = t0r + t2r;
        yi[4 * p] = t0i + t2i;
        yr[4 * p + 1] = u1r * w1r[p] - u1i * w1i[p];
        yi[4 * p + 1] = u1r * w1i[p] + u1i * w1r[p];
        yr[4 * p + 2] = u2r * w2r[p] - u2i * w2i[p];
        yi[4 * p + 2] = u2r * w2i[p] + u2i * w2r[p];
        yr[4 * p + 3] = u3r * w3r[p] - u3i * w3i[p];
        yi[4 * p + 3] = u3r * w3i[p] + u3i * w3r[p];
    }
}

TAMR_VECTOR_CLONES void Radix4Pass(const FastPlan::Pass& pass, const float* w, const float* xr,
                                   const float* xi, float* yr, float* yi) {
    const std::size_t s = pass.stride;
    const std::size_t m = pass.count;
    if (s == 1) {
        Radix4First(m, w, xr, xi, yr, yi);
        return;
    }
    for (std::size_t p = 0; p < m; ++p) {
        const std::size_t in = s * p;
        const std::size_t out = 4 * s * p;
        Radix4Run(s, xr + in, xi + in, xr + in + s * m, xi + in + s * m, xr + in + 2 * s * m,
                  xi + in + 2 * s * m, xr + in + 3 * s * m, xi + in + 3 * s * m, w[p], w[m + p],
                  w[2 * m + p], w[3 * m + p], w[4 * m + p], w[5 * m + p], yr + out, yi + out,
                  yr + out + s, yi + out + s, yr + out + 2 * s, yi + out + 2 * s, yr + out + 3 * s,
                  yi + out + 3 * s);
    }
}

// The last pass of an odd order: sub-transforms of length 2, no twiddles.
TAMR_VECTOR_CLONES void Radix2Last(std::size_t s, const float* __restrict xr,
                                   const float* __restrict xi, float* __restrict yr,
                                   float* __restrict yi) {
    for (std::size_t q = 0; q < s; ++q) {
        yr[q] = xr[q] + xr[q + s];
        yi[q] = xi[q] + xi[q + s];
        yr[q + s] = xr[q] - xr[q + s];
        yi[q + s] = xi[q] - xi[q + s];
    }
}

// The transform of re/im, with work/workIm as the second buffer; returns
// true when the result ended in the work buffers.
bool RunPlan(const FastPlan& plan, float* re, float* im, float* workRe, float* workIm) {
    float* xr = re;
    float* xi = im;
    float* yr = workRe;
    float* yi = workIm;
    for (const FastPlan::Pass& pass : plan.passes) {
        if (pass.radix == 4) {
            Radix4Pass(pass, plan.twiddles.data() + pass.twiddles, xr, xi, yr, yi);
        } else {
            Radix2Last(pass.stride, xr, xi, yr, yi);
        }
        std::swap(xr, yr);
        std::swap(xi, yi);
    }
    return xr != re;
}

// X[k] of the 2n real samples whose pairs gave Z (n values), for k = 1 ..
// count - 1: 2X = Z[k] + conj Z[n-k] - i W (Z[k] - conj Z[n-k]), W =
// e^(-i pi k / n); 2X times the factors and over the divisor.
TAMR_VECTOR_CLONES void SplitPairs(std::size_t n, std::size_t count, const float* __restrict c,
                                   const float* __restrict s, const float* __restrict zr,
                                   const float* __restrict zi, float reFactor, float imFactor,
                                   float divisor, float* __restrict outRe,
                                   float* __restrict outIm) {
    for (std::size_t k = 1; k < count; ++k) {
        const float sr = zr[k] + zr[n - k];
        const float si = zi[k] + zi[n - k];
        const float dr = zr[k] - zr[n - k];
        const float di = zi[k] - zi[n - k];
        outRe[k] = (sr + c[k] * si + s[k] * dr) * reFactor / divisor;
        outIm[k] = (di + s[k] * si - c[k] * dr) * imFactor / divisor;
    }
}

// Bins 0 .. count - 1 of the 2n real samples held as pairs in re/im (which
// the transform overwrites), times the factors and over the divisor; returns
// bin n as it is.
float RealSpectrumOfPairs(const FastPlan& plan, float* re, float* im, float* workRe, float* workIm,
                          float reFactor, float imFactor, float divisor, std::size_t count,
                          float* outRe, float* outIm) {
    const bool inWork = RunPlan(plan, re, im, workRe, workIm);
    const float* zr = inWork ? workRe : re;
    const float* zi = inWork ? workIm : im;
    // Bin 0 is real.
    outRe[0] = (zr[0] + zi[0]) * reFactor / divisor;
    outIm[0] = 0.0f;
    SplitPairs(plan.n, count, plan.splitCos.data(), plan.splitSin.data(), zr, zi, 0.5f * reFactor,
               0.5f * imFactor, divisor, outRe, outIm);
    return zr[0] - zi[0];
}

// The even samples into re, the odd ones into im, each times its weight when
// there is a window.
TAMR_VECTOR_CLONES void SplitIntoPairs(std::size_t pairs, const float* __restrict x,
                                       const float* __restrict window, float* __restrict re,
                                       float* __restrict im) {
    if (window != nullptr) {
        for (std::size_t m = 0; m < pairs; ++m) {
            re[m] = window[2 * m] * x[2 * m];
            im[m] = window[2 * m + 1] * x[2 * m + 1];
        }
    } else {
        for (std::size_t m = 0; m < pairs; ++m) {
            re[m] = x[2 * m];
            im[m] = x[2 * m + 1];
        }
    }
}

// Buffers of the transforms that have no object to keep them in.
struct Scratch {
    std::vector<float> a, b, c, d;
    void Reserve(std::size_t n) {
        if (a.size() >= n) return;
        a.resize(n);
        b.resize(n);
        c.resize(n);
        d.resize(n);
    }
};

Scratch& ThreadScratch() {
    thread_local Scratch scratch;
    return scratch;
}

}  // namespace

void FFTComputer::ComplexFFT(std::int32_t order, float* re, float* im) {
    const FastPlan& plan = PlanOf(order);
    Scratch& work = ThreadScratch();
    work.Reserve(plan.n);
    if (RunPlan(plan, re, im, work.a.data(), work.b.data())) {
        std::copy_n(work.a.data(), plan.n, re);
        std::copy_n(work.b.data(), plan.n, im);
    }
}

RealFrameTransform::RealFrameTransform(std::int32_t order)
    : plan_(PlanOf(order - 1)), re_(plan_.n), im_(plan_.n), workRe_(plan_.n), workIm_(plan_.n) {}

void RealFrameTransform::Spectrum(const float* x, const float* window, float reFactor,
                                  float imFactor, float divisor, std::size_t count, float* outRe,
                                  float* outIm) {
    SplitIntoPairs(plan_.n, x, window, re_.data(), im_.data());
    RealSpectrumOfPairs(plan_, re_.data(), im_.data(), workRe_.data(), workIm_.data(), reFactor,
                        imFactor, divisor, count, outRe, outIm);
}

void FFTComputer::Radix2Transform(std::int32_t order, float* re, float* im) const {
    CheckTableOrder(order, orderCount);
    // The fast kernel takes its values in natural order.
    BitReverse(re, im, std::int32_t{1} << order);
    ComplexFFT(order, re, im);
}

void FFTComputer::SplitRealSpectrum(std::int32_t order, float* re, float* im) const {
    CheckTableOrder(order, orderCount);
    const FastPlan& plan = PlanOf(order);
    const std::size_t n = plan.n;
    Scratch& work = ThreadScratch();
    work.Reserve(n);
    // Bins 0 .. n - 1 of the 2n samples, divided by sqrt 2.
    const float k = static_cast<float>(0.5 / std::numbers::sqrt2);
    work.a[0] = (re[0] + im[0]) * (2.0f * k);
    work.b[0] = 0.0f;
    SplitPairs(n, n, plan.splitCos.data(), plan.splitSin.data(), re, im, k, k, 1.0f, work.a.data(),
               work.b.data());
    std::copy_n(work.a.data(), n, re);
    std::copy_n(work.b.data(), n, im);
}

void FFTComputer::Conjugate(std::vector<float>& buffer) {
    for (float& v : buffer) v = -v;
}

void FFTComputer::Radix2DifFFT(float* re, float* im, std::int32_t n, std::int32_t sign) {
    const std::int32_t order = OrderOf(n);
    // The transform with e^(+i...) is the forward one of the values with
    // their real and imaginary parts exchanged, exchanged back.
    if (sign == -1) {
        ComplexFFT(order, im, re);
    } else {
        ComplexFFT(order, re, im);
    }
}

void FFTComputer::PackedRealFFT(float* a, std::int32_t n) {
    // One sample is its own bin 0.
    if (n < 2) return;
    const FastPlan& plan = PlanOf(OrderOf(n) - 1);
    const std::size_t pairs = plan.n;
    Scratch& work = ThreadScratch();
    work.Reserve(2 * pairs);
    float* re = work.a.data();
    float* im = re + pairs;
    SplitIntoPairs(pairs, a, nullptr, re, im);
    float* outRe = work.c.data();
    float* outIm = outRe + pairs;
    // e^(+i...): the bins of the forward transform with their imaginary
    // parts negated.
    const float nyquist = RealSpectrumOfPairs(plan, re, im, work.b.data(), work.b.data() + pairs,
                                              1.0f, -1.0f, 1.0f, pairs, outRe, outIm);
    a[0] = outRe[0];
    a[1] = nyquist;
    for (std::size_t k = 1; k < pairs; ++k) {
        a[2 * k] = outRe[k];
        a[2 * k + 1] = outIm[k];
    }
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

// The low 16 bits of a count of steps of 2^23, as a signed number.
float HxWrap(std::int64_t steps) {
    const auto bits = static_cast<std::uint16_t>(static_cast<std::uint64_t>(steps) & 0xFFFFu);
    return static_cast<float>(static_cast<std::int16_t>(bits));
}

// The device's 16-bit result of a sum: bits 23 to 38.
float HxBits(std::int64_t sum) { return HxWrap(sum >> 23); }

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
    return HxBits(256 * static_cast<std::int64_t>(highSum) + lowSum);
}

bool IsShort(float v) { return std::trunc(v) == v && v >= -32768.0f && v <= 32767.0f; }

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

// One output of the device's DFT as the device forms it: per sample the
// product with sine[(j k + shift) mod 256] added to the 64-bit accumulator
// and the sum truncated toward zero. Whole samples give whole products,
// which the accumulator adds exactly; only fractional samples need each sum
// truncated in extended precision.
float HxExact(const std::vector<float>& x, const std::array<std::int16_t, 256>& sine, std::size_t k,
              std::size_t shift, bool whole) {
    std::int64_t sum = 0;
    if (whole) {
        for (std::size_t j = 0; j < 256; ++j)
            sum += static_cast<std::int64_t>(x[j]) * sine[(j * k + shift) % 256];
    } else {
        for (std::size_t j = 0; j < 256; ++j) {
            const long double term = static_cast<long double>(x[j]) *
                                     static_cast<long double>(sine[(j * k + shift) % 256]);
            sum = TruncateToInt64(term + static_cast<long double>(sum));
        }
    }
    return HxBits(sum);
}

// Samples up to 2^24 in magnitude keep every sum below 2^47. Then a sum in
// double is within 4 of the exact one (each product of a float and a 16-bit
// value is exact, each of the 256 additions errs by at most 2^-6), and the
// device's truncated sum lies within 257 of it (each truncation moves it by
// less than 1 plus its rounding). Where the margin below covers both, the
// estimate alone gives bits 23 to 38.
constexpr float kHxLargestEstimated = 16777216.0f;
constexpr double kHxMargin = 512.0;

// Sums of `x` with the rows in double: rows are symmetric in j and k, so row
// j holds sample j's factors for every output; four rows at a time.
TAMR_VECTOR_CLONES void HxEstimates(const float* __restrict x, const std::int16_t* __restrict rows,
                                    double* __restrict sums) {
    std::fill_n(sums, 256, 0.0);
    for (std::size_t j = 0; j < 256; j += 4) {
        const double x0 = x[j], x1 = x[j + 1], x2 = x[j + 2], x3 = x[j + 3];
        const std::int16_t* r0 = rows + j * 256;
        const std::int16_t* r1 = r0 + 256;
        const std::int16_t* r2 = r1 + 256;
        const std::int16_t* r3 = r2 + 256;
        for (std::size_t k = 0; k < 256; ++k)
            sums[k] += (x0 * r0[k] + x1 * r1[k]) + (x2 * r2[k] + x3 * r3[k]);
    }
}

// Fractional samples: each output from its estimate, or as the device forms
// it where the estimate lies too near a step of 2^23.
void ComputeHxEstimated(const std::vector<float>& x, const HxRows& rows,
                        std::vector<float>& cosines, std::vector<float>& sines) {
    std::array<double, 256> sums{};
    const auto append = [&](const std::vector<std::int16_t>& table, std::size_t shift,
                            std::vector<float>& out) {
        HxEstimates(x.data(), table.data(), sums.data());
        for (std::size_t k = 0; k < 256; ++k) {
            const double low = std::floor((sums[k] - kHxMargin) / 8388608.0);
            const double high = std::floor((sums[k] + kHxMargin) / 8388608.0);
            out.push_back(low == high ? HxWrap(static_cast<std::int64_t>(low))
                                      : HxExact(x, rows.sine, k, shift, false));
        }
    };
    append(rows.sines, 0, sines);
    append(rows.cosines, 64, cosines);
}

}  // namespace

void FFTComputer::ComputeHxDFT(const std::vector<float>& x, std::vector<float>& cosines,
                               std::vector<float>& sines) const {
    constexpr std::size_t kSize = 256;
    if (x.size() != kSize) throw Failure(kHxDftSizeText);
    // 16-bit samples, the common case, take the vectorised rows; other
    // moderate ones the estimates.
    const HxRows& rows = HxRowsOf(sineQ15);
    if (rows.sine == sineQ15) {
        if (std::all_of(x.begin(), x.end(), IsShort)) {
            ComputeHxRows(x, rows, cosines, sines);
            return;
        }
        if (std::all_of(x.begin(), x.end(),
                        [](float v) { return std::fabs(v) <= kHxLargestEstimated; })) {
            ComputeHxEstimated(x, rows, cosines, sines);
            return;
        }
    }
    // The device sums 16-bit sine values times samples in a 64-bit
    // accumulator and keeps bits 23 to 38 of the sum as a 16-bit result.
    const bool whole = std::all_of(x.begin(), x.end(), [](float v) {
        return std::trunc(v) == v && std::fabs(v) <= 2147483648.0f;
    });
    for (std::size_t k = 0; k < kSize; ++k) sines.push_back(HxExact(x, sineQ15, k, 0, whole));
    for (std::size_t k = 0; k < kSize; ++k) cosines.push_back(HxExact(x, sineQ15, k, 64, whole));
}
