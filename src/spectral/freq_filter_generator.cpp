#include "spectral/freq_filter_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>

#include "console/failure.h"

namespace {

// Weights of the even bands, spectrum values 0 to 90; the rest are 0.
constexpr std::int16_t kEvenBandWeights[] = {
    8060, 21707, 23504, 10232, 1791, 416,   3834,  14195, 21128, 12644, 3042,  290,  2455,
    9636, 17585, 14924, 5890,  1081, 215,   1236,  4433,  9941,  13949, 12245, 6726, 2311,
    497,  237,   1065,  3352,  7412, 11511, 12556, 9620,  5177,  1957,  519,   136,  460,
    1266, 2842,  5209,  7798,  9533, 9517,  7760,  5167,  2810,  1248,  452,   89,   229,
    524,  1072,  1955,  3176,  4601, 5942,  6843,  7026,  6432,  5250,  3821,  2479, 1434,
    740,  340,   139,   79,    162,  311,   556,   932,   1462,  2148,  2956,  3809, 4596,
    5194, 5497,  5449,  5058,  4397, 3580,  2729,  1949,  1303,  816,   478,   263,  135,
};

// Weights of the odd bands, spectrum values 0 to 105; the rest are 0.
constexpr std::int16_t kOddBandWeights[] = {
    0,    0,    655,  5145,  16248, 20627, 10528, 2160, 257,  2778,  12061, 21048, 14768, 4166,
    87,   813,  4069, 10944, 15831, 12316, 5154,  1160, 187,  979,   3441,  8131,  12920, 13803,
    9916, 4790, 1555, 94,    387,   1238,  3079,  5961, 8989, 10556, 9655,  6877,  3814,  1648,
    554,  76,   236,  627,   1425,  2774,  4623,  6598, 8063, 8439,  7563,  5805,  3816,  2148,
    1035, 427,  61,   144,   313,   621,   1129,  1876, 2856, 3978,  5074,  5924,  6332,  6196,
    5550, 4551, 3417, 2348,  1477,  851,   448,   216,  57,   105,   183,   305,   486,   741,
    1081, 1509, 2016, 2577,  3151,  3688,  4129,  4424, 4535, 4449,  4175,  3750,  3223,  2650,
    2085, 1570, 1131, 779,   514,   324,   195,   113,
};

static_assert(std::size(kEvenBandWeights) <= FreqFilterGenerator::kTableSize &&
              std::size(kOddBandWeights) <= FreqFilterGenerator::kTableSize);

// `value` truncated toward zero; an edge beyond the int32 range (only from a
// vanishing step) saturates instead of being undefined.
std::int32_t Truncate(double value) {
    const double limit = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(std::trunc(value), -limit, limit));
}

}  // namespace

FreqFilterGenerator::FreqFilterGenerator() {
    std::copy(std::begin(kEvenBandWeights), std::end(kEvenBandWeights), mcWeights[0].begin());
    std::copy(std::begin(kOddBandWeights), std::end(kOddBandWeights), mcWeights[1].begin());
}

void FreqFilterGenerator::GenerateFilter(std::vector<float>& weights, std::int32_t& first,
                                         std::int32_t& last, float step, std::int32_t centre,
                                         std::int32_t width, std::int32_t count,
                                         std::int32_t type) const {
    weights.clear();
    if (!(step > 0.0f))
        throw Failure("FreqFilterGenerator: неправдоподобное изменение частоты на отсчет спектра");
    if (count <= 0) throw Failure("FreqFilterGenerator: неправдоподобный размер спектра");

    const double s = step;
    const double c = centre;
    const double w = width;
    // The band's half-width edges must lie within the frame.
    const auto checkEdges = [&] {
        const double h = static_cast<double>(width / 2);
        if (!((c + h) / s < count && (c - h) / s >= 0.0)) throw Failure(kOutsideSpectrumText);
    };

    std::int32_t f = 0;
    std::int32_t e = 0;
    if (type == kHermanskyFilter) {
        checkEdges();
        // The covered range reaches from 1.3 widths below the centre to 2.5
        // widths above it.
        f = std::max(Truncate((c - 1.3 * w) / s), 0);
        e = Truncate((c + 2.5 * w) / s);
        first = f;
        last = e;
        if (e >= count) throw Failure(kOutsideSpectrumText);
        // Flat between the band's edges; the skirts fall off with the
        // distance from the edge counted in spectrum values.
        const double lower = c - 0.5 * w;
        const double upper = c + 0.5 * w;
        for (std::int32_t j = f; j <= e; ++j) {
            const double x = j * s;
            double weight = 1.0;
            if (x < lower) {
                weight = std::pow(10.0, 2.5 * (x - lower) / s);
            } else if (x > upper) {
                weight = std::pow(10.0, -(x - upper) / s);
            }
            weights.push_back(static_cast<float>(weight));
        }
    } else if (type == kRectangularFilter) {
        checkEdges();
        f = Truncate((c - 0.5 * w) / s);
        e = Truncate((c + 0.5 * w) / s);
        // An odd width can carry an edge half a hertz past the checked one;
        // the frame must still hold the first and the last value.
        if (f < 0 || e >= count) throw Failure(kOutsideSpectrumText);
        weights.assign(static_cast<std::size_t>(std::max(e - f + 1, 0)), 1.0f);
    } else if (type == kMicrocontrollerFilter) {
        // The band names spectrum values directly; the sign of the last one
        // picks the table.
        f = std::abs(centre);
        e = std::abs(width);
        const auto& table = mcWeights[width > 0 ? 0 : 1];
        if (f <= e) {
            if (static_cast<std::size_t>(e) >= kTableSize)
                throw Failure("FreqFilterGenerator: полоса выходит за пределы таблицы весов");
            if (e >= count) throw Failure(kOutsideSpectrumText);
            for (std::int32_t j = f; j <= e; ++j)
                weights.push_back(static_cast<float>(table[static_cast<std::size_t>(j)]));
        }
    } else {
        throw Failure("FreqFilterGenerator: неизвестный тип фильтра");
    }
    first = f;
    last = e;
}
