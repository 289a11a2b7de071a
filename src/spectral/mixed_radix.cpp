// The complex DFT of any length whose prime factors are at most 37: one
// mixed-radix digit-reversal permutation, then one pass per factor in place,
// with dedicated butterflies for the radices 2, 3, 4, 5, 8 and 10 and a
// general one for the other primes. All in single precision.

#include <algorithm>
#include <cmath>

#include "console/failure.h"
#include "spectral/fft_computer.h"

namespace {

const char* const kNotFactorable =
    "FFTComputer: длина преобразования не раскладывается на множители до 37";

}  // namespace

std::int32_t FFTComputer::Factorize(std::int32_t n,
                                    std::array<std::int32_t, kMaxFactorCount>& factors) {
    if (n < 1) throw Failure(kNotFactorable);
    // Room for every factor an int32 length can have, so that a long list is
    // refused after it is found rather than written past its end.
    std::array<std::int32_t, 32> found{};
    std::int32_t count = 0;
    if (n == 1) found[count++] = 1;
    static constexpr std::array<std::int32_t, 6> kRadices{2, 3, 4, 5, 8, 10};
    std::int32_t r = static_cast<std::int32_t>(kRadices.size()) - 1;
    while (n > 1 && r >= 0) {
        if (n % kRadices[static_cast<std::size_t>(r)] == 0) {
            n /= kRadices[static_cast<std::size_t>(r)];
            found[static_cast<std::size_t>(count++)] = kRadices[static_cast<std::size_t>(r)];
        } else {
            --r;
        }
    }
    // 2 * 8 becomes 4 * 4: two radix-4 passes cost less than a radix-8 and a
    // radix-2 pass.
    if (count > 0 && found[static_cast<std::size_t>(count - 1)] == 2) {
        for (std::int32_t i = count - 2; i >= 0; --i) {
            if (found[static_cast<std::size_t>(i)] == 8) {
                found[static_cast<std::size_t>(i)] = 4;
                found[static_cast<std::size_t>(count - 1)] = 4;
                break;
            }
        }
    }
    if (n > 1) {
        for (std::int32_t k = 2; k < std::sqrt(static_cast<double>(n)) + 1; ++k) {
            while (n % k == 0) {
                n /= k;
                found[static_cast<std::size_t>(count++)] = k;
            }
        }
        if (n > 1) found[static_cast<std::size_t>(count++)] = n;
    }
    if (count > kMaxFactorCount) throw Failure(kNotFactorable);
    for (std::int32_t i = 0; i < count; ++i) {
        if (found[static_cast<std::size_t>(i)] > kMaxPrimeFactor) throw Failure(kNotFactorable);
    }
    std::reverse_copy(found.begin(), found.begin() + count, factors.begin());
    return count;
}

void FFTComputer::SetUpTransTable(std::int32_t n) {
    std::array<std::int32_t, kMaxFactorCount> factors{};
    factorCount_ = Factorize(n, factors);
    factor_.fill(0);
    sofar_.fill(0);
    remain_.fill(0);
    std::copy(factors.begin(), factors.begin() + factorCount_, factor_.begin() + 1);
    remain_[0] = n;
    sofar_[1] = 1;
    remain_[1] = n / factor_[1];
    for (std::size_t i = 2; i <= static_cast<std::size_t>(factorCount_); ++i) {
        sofar_[i] = sofar_[i - 1] * factor_[i - 1];
        remain_[i] = remain_[i - 1] / factor_[i];
    }
}

void FFTComputer::Permute(std::int32_t n, const float* xRe, const float* xIm, float* yRe,
                          float* yIm) const {
    // A mixed-radix counter: count[j] is digit j of the input position, the
    // first digit the fastest.
    std::array<std::int32_t, kMaxFactorCount + 2> count{};
    std::int32_t k = 0;
    for (std::int32_t i = 0; i <= n - 2; ++i) {
        yRe[i] = xRe[k];
        yIm[i] = xIm[k];
        std::size_t j = 1;
        k += remain_[1];
        ++count[1];
        while (count[j] >= factor_[j]) {
            count[j] = 0;
            k = k - remain_[j - 1] + remain_[j + 1];
            ++j;
            ++count[j];
        }
    }
    yRe[n - 1] = xRe[n - 1];
    yIm[n - 1] = xIm[n - 1];
}

void FFTComputer::InitTrig(std::int32_t radix) {
    const float pi = 4.0f * std::atan(1.0f);
    const float w = 2.0f * pi / static_cast<float>(radix);
    trigRe_[0] = 1.0f;
    trigIm_[0] = 0.0f;
    const float xre = std::cos(w);
    const float xim = -std::sin(w);
    trigRe_[1] = xre;
    trigIm_[1] = xim;
    for (std::size_t i = 2; i < static_cast<std::size_t>(radix); ++i) {
        trigRe_[i] = xre * trigRe_[i - 1] - xim * trigIm_[i - 1];
        trigIm_[i] = xim * trigRe_[i - 1] + xre * trigIm_[i - 1];
    }
}

void FFTComputer::Radix4Kernel(float* re, float* im) const {
    const float t1Re = re[0] + re[2], t1Im = im[0] + im[2];
    const float t2Re = re[1] + re[3], t2Im = im[1] + im[3];
    const float m2Re = re[0] - re[2], m2Im = im[0] - im[2];
    const float m3Re = im[1] - im[3], m3Im = re[3] - re[1];
    re[0] = t1Re + t2Re;
    im[0] = t1Im + t2Im;
    re[2] = t1Re - t2Re;
    im[2] = t1Im - t2Im;
    re[1] = m2Re + m3Re;
    im[1] = m2Im + m3Im;
    re[3] = m2Re - m3Re;
    im[3] = m2Im - m3Im;
}

void FFTComputer::Radix5Kernel(float* re, float* im) const {
    const float t1Re = re[1] + re[4], t1Im = im[1] + im[4];
    const float t2Re = re[2] + re[3], t2Im = im[2] + im[3];
    const float t3Re = re[1] - re[4], t3Im = im[1] - im[4];
    const float t4Re = re[3] - re[2], t4Im = im[3] - im[2];
    const float t5Re = t1Re + t2Re, t5Im = t1Im + t2Im;
    re[0] = re[0] + t5Re;
    im[0] = im[0] + t5Im;
    const float m1Re = c5_1 * t5Re, m1Im = c5_1 * t5Im;
    const float m2Re = c5_2 * (t1Re - t2Re), m2Im = c5_2 * (t1Im - t2Im);
    // i v is (-Im v, Re v).
    const float m3Re = -c5_3 * (t3Im + t4Im), m3Im = c5_3 * (t3Re + t4Re);
    const float m4Re = -c5_4 * t4Im, m4Im = c5_4 * t4Re;
    const float m5Re = -c5_5 * t3Im, m5Im = c5_5 * t3Re;
    const float s3Re = m3Re - m4Re, s3Im = m3Im - m4Im;
    const float s5Re = m3Re + m5Re, s5Im = m3Im + m5Im;
    const float s1Re = re[0] + m1Re, s1Im = im[0] + m1Im;
    const float s2Re = s1Re + m2Re, s2Im = s1Im + m2Im;
    const float s4Re = s1Re - m2Re, s4Im = s1Im - m2Im;
    re[1] = s2Re + s3Re;
    im[1] = s2Im + s3Im;
    re[2] = s4Re + s5Re;
    im[2] = s4Im + s5Im;
    re[3] = s4Re - s5Re;
    im[3] = s4Im - s5Im;
    re[4] = s2Re - s3Re;
    im[4] = s2Im - s3Im;
}

void FFTComputer::Radix8Kernel() {
    std::array<float, 4> aRe{}, aIm{}, bRe{}, bIm{};
    for (std::size_t k = 0; k < 4; ++k) {
        aRe[k] = zRe_[2 * k];
        aIm[k] = zIm_[2 * k];
        bRe[k] = zRe_[2 * k + 1];
        bIm[k] = zIm_[2 * k + 1];
    }
    Radix4Kernel(aRe.data(), aIm.data());
    Radix4Kernel(bRe.data(), bIm.data());
    // The eighth roots: b1 by sqrt(1/2) (1 - i), b2 by -i, b3 by -sqrt(1/2) (1 + i).
    float keep = c8 * (bRe[1] + bIm[1]);
    bIm[1] = c8 * (bIm[1] - bRe[1]);
    bRe[1] = keep;
    keep = bIm[2];
    bIm[2] = -bRe[2];
    bRe[2] = keep;
    keep = c8 * (bIm[3] - bRe[3]);
    bIm[3] = -c8 * (bRe[3] + bIm[3]);
    bRe[3] = keep;
    for (std::size_t k = 0; k < 4; ++k) {
        zRe_[k] = aRe[k] + bRe[k];
        zIm_[k] = aIm[k] + bIm[k];
        zRe_[k + 4] = aRe[k] - bRe[k];
        zIm_[k + 4] = aIm[k] - bIm[k];
    }
}

void FFTComputer::Radix10Kernel() {
    // Two radix-5 butterflies joined by an index mapping (10 = 2 * 5 with
    // coprime factors), so no twiddles are needed between them.
    static constexpr std::array<std::size_t, 5> kEven{0, 2, 4, 6, 8};
    static constexpr std::array<std::size_t, 5> kOdd{5, 7, 9, 1, 3};
    std::array<float, 5> aRe{}, aIm{}, bRe{}, bIm{};
    for (std::size_t k = 0; k < 5; ++k) {
        aRe[k] = zRe_[kEven[k]];
        aIm[k] = zIm_[kEven[k]];
        bRe[k] = zRe_[kOdd[k]];
        bIm[k] = zIm_[kOdd[k]];
    }
    Radix5Kernel(aRe.data(), aIm.data());
    Radix5Kernel(bRe.data(), bIm.data());
    // Sum and difference of a_k and b_k land 5 apart; the sum's place runs
    // 0, 6, 2, 8, 4.
    static constexpr std::array<std::size_t, 5> kSum{0, 6, 2, 8, 4};
    static constexpr std::array<std::size_t, 5> kDifference{5, 1, 7, 3, 9};
    for (std::size_t k = 0; k < 5; ++k) {
        zRe_[kSum[k]] = aRe[k] + bRe[k];
        zIm_[kSum[k]] = aIm[k] + bIm[k];
        zRe_[kDifference[k]] = aRe[k] - bRe[k];
        zIm_[kDifference[k]] = aIm[k] - bIm[k];
    }
}

void FFTComputer::OddRadixKernel(std::int32_t radix) {
    const std::size_t r = static_cast<std::size_t>(radix);
    const std::size_t half = (r + 1) / 2;
    for (std::size_t j = 1; j < half; ++j) {
        vRe_[j] = zRe_[j] + zRe_[r - j];
        vIm_[j] = zIm_[j] - zIm_[r - j];
        wRe_[j] = zRe_[j] - zRe_[r - j];
        wIm_[j] = zIm_[j] + zIm_[r - j];
    }
    for (std::size_t j = 1; j < half; ++j) {
        zRe_[j] = zRe_[0];
        zIm_[j] = zIm_[0];
        zRe_[r - j] = zRe_[0];
        zIm_[r - j] = zIm_[0];
        std::size_t k = j;
        for (std::size_t i = 1; i < half; ++i) {
            const float a = trigRe_[k] * vRe_[i];
            const float b = trigIm_[k] * vIm_[i];
            const float c = trigRe_[k] * wIm_[i];
            const float d = trigIm_[k] * wRe_[i];
            zRe_[r - j] += a + b;
            zIm_[r - j] += c - d;
            zRe_[j] += a - b;
            zIm_[j] += c + d;
            k += j;
            if (k >= r) k -= r;
        }
    }
    for (std::size_t j = 1; j < half; ++j) {
        zRe_[0] += vRe_[j];
        zIm_[0] += wIm_[j];
    }
}

void FFTComputer::TwiddleTransform(std::int32_t sofar, std::int32_t radix, std::int32_t remain,
                                   float* yRe, float* yIm) {
    InitTrig(radix);
    const float pi = 4.0f * std::atan(1.0f);
    const float omega = 2.0f * pi / static_cast<float>(sofar * radix);
    const float cw = std::cos(omega);
    const float sw = -std::sin(omega);
    float twRe = 1.0f;
    float twIm = 0.0f;
    const std::size_t r = static_cast<std::size_t>(radix);
    const std::size_t stride = static_cast<std::size_t>(sofar);
    for (std::int32_t data = 0; data < sofar; ++data) {
        if (sofar > 1) {
            twiddleRe_[0] = 1.0f;
            twiddleIm_[0] = 0.0f;
            twiddleRe_[1] = twRe;
            twiddleIm_[1] = twIm;
            for (std::size_t b = 2; b < r; ++b) {
                twiddleRe_[b] = twRe * twiddleRe_[b - 1] - twIm * twiddleIm_[b - 1];
                twiddleIm_[b] = twIm * twiddleRe_[b - 1] + twRe * twiddleIm_[b - 1];
            }
            const float next = cw * twRe - sw * twIm;
            twIm = sw * twRe + cw * twIm;
            twRe = next;
        }
        std::size_t groupOffset = static_cast<std::size_t>(data);
        for (std::int32_t group = 0; group < remain; ++group) {
            std::size_t address = groupOffset;
            if (sofar > 1 && data > 0) {
                zRe_[0] = yRe[address];
                zIm_[0] = yIm[address];
                for (std::size_t b = 1; b < r; ++b) {
                    address += stride;
                    zRe_[b] = twiddleRe_[b] * yRe[address] - twiddleIm_[b] * yIm[address];
                    zIm_[b] = twiddleRe_[b] * yIm[address] + twiddleIm_[b] * yRe[address];
                }
            } else {
                for (std::size_t b = 0; b < r; ++b) {
                    zRe_[b] = yRe[address];
                    zIm_[b] = yIm[address];
                    address += stride;
                }
            }
            switch (radix) {
                case 2: {
                    const float sumRe = zRe_[0] + zRe_[1];
                    zRe_[1] = zRe_[0] - zRe_[1];
                    zRe_[0] = sumRe;
                    const float sumIm = zIm_[0] + zIm_[1];
                    zIm_[1] = zIm_[0] - zIm_[1];
                    zIm_[0] = sumIm;
                    break;
                }
                case 3: {
                    const float t1Re = zRe_[1] + zRe_[2], t1Im = zIm_[1] + zIm_[2];
                    zRe_[0] = zRe_[0] + t1Re;
                    zIm_[0] = zIm_[0] + t1Im;
                    const float m1Re = c3_1 * t1Re, m1Im = c3_1 * t1Im;
                    const float m2Re = c3_2 * (zIm_[1] - zIm_[2]);
                    const float m2Im = c3_2 * (zRe_[2] - zRe_[1]);
                    const float s1Re = zRe_[0] + m1Re, s1Im = zIm_[0] + m1Im;
                    zRe_[1] = s1Re + m2Re;
                    zIm_[1] = s1Im + m2Im;
                    zRe_[2] = s1Re - m2Re;
                    zIm_[2] = s1Im - m2Im;
                    break;
                }
                case 4:
                    Radix4Kernel(zRe_.data(), zIm_.data());
                    break;
                case 5:
                    Radix5Kernel(zRe_.data(), zIm_.data());
                    break;
                case 8:
                    Radix8Kernel();
                    break;
                case 10:
                    Radix10Kernel();
                    break;
                default:
                    OddRadixKernel(radix);
                    break;
            }
            address = groupOffset;
            for (std::size_t b = 0; b < r; ++b) {
                yRe[address] = zRe_[b];
                yIm[address] = zIm_[b];
                address += stride;
            }
            groupOffset += stride * r;
        }
    }
}

void FFTComputer::MixedRadixFFT(std::int32_t n, const float* xRe, const float* xIm, float* yRe,
                                float* yIm) {
    SetUpTransTable(n);
    // A power of two takes the fast kernel.
    if (factorCount_ > 0 && (n & (n - 1)) == 0 && n > 1) {
        std::int32_t order = 0;
        while ((std::int32_t{1} << order) < n) ++order;
        const auto size = static_cast<std::size_t>(n);
        if (yRe != xRe) std::copy_n(xRe, size, yRe);
        if (yIm != xIm) std::copy_n(xIm, size, yIm);
        ComplexFFT(order, yRe, yIm);
        return;
    }
    Permute(n, xRe, xIm, yRe, yIm);
    for (std::size_t i = 1; i <= static_cast<std::size_t>(factorCount_); ++i)
        TwiddleTransform(sofar_[i], factor_[i], remain_[i], yRe, yIm);
}
