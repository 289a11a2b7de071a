#include "spectral/wide_euclidean.h"

#include <algorithm>

#if defined(__x86_64__) && defined(__GNUC__)
// GCC 12's conversions from eight doubles leave a register's upper part
// undefined on purpose and then warn about it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop

namespace {

// The distances of kGroups x kLanes frames from column `first` on.
using BlockDistances = void (*)(const float* frame, std::size_t dimension, const float* columns,
                                std::size_t stride, std::size_t first, float* out);

// Up to six registers of frames go at a time: several sums in flight hide
// the latency of each one's addition and the two conversions of its
// rounding. The last block takes the registers its frames need; the
// columns' padding to 16 covers what it reads past them.
template <std::size_t kLanes, BlockDistances... kBlocks>
void AllDistances(const float* frame, std::size_t dimension, const float* columns,
                  std::size_t stride, std::size_t count, float* out) {
    constexpr BlockDistances kBlock[] = {kBlocks...};
    constexpr std::size_t kMost = sizeof...(kBlocks) * kLanes;
    float block[kMost];
    for (std::size_t x = 0; x < count;) {
        const std::size_t taken = std::min(kMost, (count - x + kLanes - 1) / kLanes * kLanes);
        kBlock[taken / kLanes - 1](frame, dimension, columns, stride, x, block);
        std::copy_n(block, std::min(count - x, taken), out + x);
        x += taken;
    }
}

#pragma GCC push_options
#pragma GCC target("avx512f")

// The distances of kGroups x 8 frames from column `first` on; each sum held
// in double lanes and rounded to float after every addition (the product of
// two floats is exact in double, so the fused multiply-add rounds as the
// addition does). The float square root is the rounded double one: double
// has more than twice float's digits, so rounding twice changes nothing.
template <std::size_t kGroups>
void Avx512Block(const float* frame, std::size_t dimension, const float* columns,
                 std::size_t stride, std::size_t first, float* out) {
    __m512d sums[kGroups];
    for (auto& sum : sums) sum = _mm512_setzero_pd();
    for (std::size_t i = 0; i < dimension; ++i) {
        const __m256 element = _mm256_set1_ps(frame[i]);
        const float* row = columns + i * stride + first;
        for (std::size_t g = 0; g < kGroups; ++g) {
            const __m512d d = _mm512_cvtps_pd(_mm256_sub_ps(_mm256_loadu_ps(row + 8 * g), element));
            sums[g] = _mm512_cvtps_pd(_mm512_cvtpd_ps(_mm512_fmadd_pd(d, d, sums[g])));
        }
    }
    for (std::size_t g = 0; g < kGroups; ++g)
        _mm256_storeu_ps(out + 8 * g, _mm256_sqrt_ps(_mm512_cvtpd_ps(sums[g])));
}

#pragma GCC pop_options
#pragma GCC push_options
#pragma GCC target("avx2,fma")

// The same with four lanes to a register.
template <std::size_t kGroups>
void Avx2Block(const float* frame, std::size_t dimension, const float* columns, std::size_t stride,
               std::size_t first, float* out) {
    __m256d sums[kGroups];
    for (auto& sum : sums) sum = _mm256_setzero_pd();
    for (std::size_t i = 0; i < dimension; ++i) {
        const __m128 element = _mm_set1_ps(frame[i]);
        const float* row = columns + i * stride + first;
        for (std::size_t g = 0; g < kGroups; ++g) {
            const __m256d d = _mm256_cvtps_pd(_mm_sub_ps(_mm_loadu_ps(row + 4 * g), element));
            sums[g] = _mm256_cvtps_pd(_mm256_cvtpd_ps(_mm256_fmadd_pd(d, d, sums[g])));
        }
    }
    for (std::size_t g = 0; g < kGroups; ++g)
        _mm_storeu_ps(out + 4 * g, _mm_sqrt_ps(_mm256_cvtpd_ps(sums[g])));
}

#pragma GCC pop_options

}  // namespace

std::vector<EuclideanFunction> WideEuclideanVersions() {
    std::vector<EuclideanFunction> versions;
    if (__builtin_cpu_supports("avx512f"))
        versions.push_back(AllDistances<8, Avx512Block<1>, Avx512Block<2>, Avx512Block<3>,
                                        Avx512Block<4>, Avx512Block<5>, Avx512Block<6>>);
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        versions.push_back(AllDistances<4, Avx2Block<1>, Avx2Block<2>, Avx2Block<3>, Avx2Block<4>,
                                        Avx2Block<5>, Avx2Block<6>, Avx2Block<7>, Avx2Block<8>,
                                        Avx2Block<9>, Avx2Block<10>, Avx2Block<11>, Avx2Block<12>>);
    return versions;
}

#else

std::vector<EuclideanFunction> WideEuclideanVersions() { return {}; }

#endif
