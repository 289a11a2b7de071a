#include "spectral/freq_filter_generator.h"

#include <algorithm>
#include <iterator>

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

static_assert(std::size(kEvenBandWeights) <= 128 && std::size(kOddBandWeights) <= 128);

}  // namespace

FreqFilterGenerator::FreqFilterGenerator() {
    std::copy(std::begin(kEvenBandWeights), std::end(kEvenBandWeights), Weights.begin());
    std::copy(std::begin(kOddBandWeights), std::end(kOddBandWeights), Weights.begin() + 128);
}
