#pragma once

#include <cstddef>
#include <vector>

namespace kvelt {

struct Parameters {
    double startRadius = 15.0;
    std::size_t minWeight = 10;
    std::size_t primaryCount = 100;
    int centerIter = 10;
    std::size_t neighbours = 10;
};

// The clusters found, in the layout of the library's result record.
struct Clusters {
    std::size_t count = 0;
    std::vector<float> centres;  // count * dimension
    std::vector<float> weights;  // vectors per cluster
    std::vector<float> matrix;   // count * count centre distances
    std::vector<float> sigmas;
};

// Kernel-weight clustering of `count` vectors of `dimension` floats, as
// kvelt.h describes it.
Clusters Cluster(const float* vectors, std::size_t count, std::size_t dimension,
                 const Parameters& parameters);

}  // namespace kvelt
