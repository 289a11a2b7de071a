#include "spectral/wide_euclidean.h"

#include <algorithm>
#include <array>
#include <utility>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
// GCC 12's conversions from eight doubles leave a register's upper part
// undefined on purpose and then warn about it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop

namespace {

// The distances of kFrames frames to kGroups x kLanes columns from `first`
// on, frames[f]'s into out[f outStride ..].
using BlockDistances = void (*)(const float* const* frames, std::size_t dimension,
                                const float* columns, std::size_t stride, std::size_t first,
                                float* out, std::size_t outStride);

// The blocks of one register width: Kernel::Block<kFrames, kGroups>.
template <class Kernel, std::size_t kFrames, std::size_t... kGroups>
constexpr std::array<BlockDistances, sizeof...(kGroups)> BlocksOf(std::index_sequence<kGroups...>) {
    return {&Kernel::template Block<kFrames, kGroups + 1>...};
}

// Two frames and up to kMostGroups registers of columns go at a time: the
// many sums in flight hide the latency of each one's addition and the two
// conversions of its rounding. The last block takes the registers its
// columns need; their padding to 16 covers what it reads past them.
template <class Kernel>
void AllDistances(const float* const* frames, std::size_t frameCount, std::size_t dimension,
                  const float* columns, std::size_t stride, std::size_t count, float* out) {
    constexpr std::size_t kLanes = Kernel::kLanes;
    constexpr std::size_t kMost = Kernel::kMostGroups * kLanes;
    constexpr auto kPairBlocks =
        BlocksOf<Kernel, 2>(std::make_index_sequence<Kernel::kMostGroups>());
    constexpr auto kSingleBlocks =
        BlocksOf<Kernel, 1>(std::make_index_sequence<Kernel::kMostGroups>());
    float block[2 * kMost];
    for (std::size_t f = 0; f < frameCount;) {
        const bool pair = frameCount - f >= 2;
        const auto& blocks = pair ? kPairBlocks : kSingleBlocks;
        float* const rows = out + f * count;
        for (std::size_t x = 0; x < count;) {
            const std::size_t taken = std::min(kMost, (count - x + kLanes - 1) / kLanes * kLanes);
            // A whole block goes straight to `out`; a part one through `block`.
            if (count - x >= taken) {
                blocks[taken / kLanes - 1](frames + f, dimension, columns, stride, x, rows + x,
                                           count);
            } else {
                blocks[taken / kLanes - 1](frames + f, dimension, columns, stride, x, block, kMost);
                std::copy_n(block, count - x, rows + x);
                if (pair) std::copy_n(block + kMost, count - x, rows + count + x);
            }
            x += taken;
        }
        f += pair ? 2 : 1;
    }
}

#pragma GCC push_options
#pragma GCC target("avx512f")

// Eight lanes to a register. Each sum is held in double lanes and rounded
// to float after every addition (the product of two floats is exact in
// double, so the fused multiply-add rounds as the addition does). The float
// square root is the rounded double one: double has more than twice
// float's digits, so rounding twice changes nothing.
struct Avx512 {
    static constexpr std::size_t kLanes = 8;
    static constexpr std::size_t kMostGroups = 6;

    template <std::size_t kFrames, std::size_t kGroups>
    static void Block(const float* const* frames, std::size_t dimension, const float* columns,
                      std::size_t stride, std::size_t first, float* out, std::size_t outStride) {
        __m512d sums[kFrames][kGroups];
        for (auto& frame : sums)
            for (auto& sum : frame) sum = _mm512_setzero_pd();
        for (std::size_t i = 0; i < dimension; ++i) {
            const float* row = columns + i * stride + first;
            __m256 column[kGroups];
            for (std::size_t g = 0; g < kGroups; ++g) column[g] = _mm256_loadu_ps(row + 8 * g);
            for (std::size_t f = 0; f < kFrames; ++f) {
                const __m256 element = _mm256_set1_ps(frames[f][i]);
                for (std::size_t g = 0; g < kGroups; ++g) {
                    const __m512d d = _mm512_cvtps_pd(_mm256_sub_ps(column[g], element));
                    sums[f][g] =
                        _mm512_cvtps_pd(_mm512_cvtpd_ps(_mm512_fmadd_pd(d, d, sums[f][g])));
                }
            }
        }
        for (std::size_t f = 0; f < kFrames; ++f)
            for (std::size_t g = 0; g < kGroups; ++g)
                _mm256_storeu_ps(out + f * outStride + 8 * g,
                                 _mm256_sqrt_ps(_mm512_cvtpd_ps(sums[f][g])));
    }
};

#pragma GCC pop_options
#pragma GCC push_options
#pragma GCC target("avx2,fma")

// The same with four lanes to a register.
struct Avx2 {
    static constexpr std::size_t kLanes = 4;
    // Two frames' sums in eight of the sixteen registers.
    static constexpr std::size_t kMostGroups = 4;

    template <std::size_t kFrames, std::size_t kGroups>
    static void Block(const float* const* frames, std::size_t dimension, const float* columns,
                      std::size_t stride, std::size_t first, float* out, std::size_t outStride) {
        __m256d sums[kFrames][kGroups];
        for (auto& frame : sums)
            for (auto& sum : frame) sum = _mm256_setzero_pd();
        for (std::size_t i = 0; i < dimension; ++i) {
            const float* row = columns + i * stride + first;
            for (std::size_t f = 0; f < kFrames; ++f) {
                const __m128 element = _mm_set1_ps(frames[f][i]);
                for (std::size_t g = 0; g < kGroups; ++g) {
                    const __m256d d =
                        _mm256_cvtps_pd(_mm_sub_ps(_mm_loadu_ps(row + 4 * g), element));
                    sums[f][g] =
                        _mm256_cvtps_pd(_mm256_cvtpd_ps(_mm256_fmadd_pd(d, d, sums[f][g])));
                }
            }
        }
        for (std::size_t f = 0; f < kFrames; ++f)
            for (std::size_t g = 0; g < kGroups; ++g)
                _mm_storeu_ps(out + f * outStride + 4 * g,
                              _mm_sqrt_ps(_mm256_cvtpd_ps(sums[f][g])));
    }
};

#pragma GCC pop_options

}  // namespace

std::vector<EuclideanFunction> WideEuclideanVersions() {
    std::vector<EuclideanFunction> versions;
    if (__builtin_cpu_supports("avx512f")) versions.push_back(AllDistances<Avx512>);
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        versions.push_back(AllDistances<Avx2>);
    return versions;
}

#else

std::vector<EuclideanFunction> WideEuclideanVersions() { return {}; }

#endif
