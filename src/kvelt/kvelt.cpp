// The two C entries of the clustering library.

#include "kvelt/kvelt.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kvelt/kernel_clustering.h"

namespace {

// A copy of `values` in memory of its own, released by MyFreeMemoryProc.
float* Handed(const std::vector<float>& values) {
    if (values.empty()) return nullptr;
    auto* array = static_cast<float*>(std::malloc(values.size() * sizeof(float)));
    if (array != nullptr) std::memcpy(array, values.data(), values.size() * sizeof(float));
    return array;
}

std::size_t AtLeastZero(int32_t value) { return static_cast<std::size_t>(std::max(value, 0)); }

}  // namespace

extern "C" int32_t ClasterAnalyse(int32_t startRadius, int32_t minWeight, int32_t primaryCount,
                                  int32_t centerIter, int32_t neighbours, int32_t count,
                                  int32_t dimension, const float* vectors,
                                  struct KveltResult* result) {
    kvelt::Parameters parameters;
    parameters.startRadius = startRadius;
    parameters.minWeight = AtLeastZero(minWeight);
    parameters.primaryCount = AtLeastZero(primaryCount);
    parameters.centerIter = std::max(centerIter, 0);
    parameters.neighbours = AtLeastZero(neighbours);
    const kvelt::Clusters clusters =
        vectors == nullptr ? kvelt::Clusters{}
                           : kvelt::Cluster(vectors, AtLeastZero(count), AtLeastZero(dimension),
                                            parameters);

    result->clusterCount = static_cast<int32_t>(clusters.count);
    result->dimension = clusters.count == 0 ? 0 : dimension;
    result->centres = Handed(clusters.centres);
    result->weights = Handed(clusters.weights);
    result->matrix = Handed(clusters.matrix);
    result->sigmas = Handed(clusters.sigmas);
    return 0;
}

extern "C" int32_t MyFreeMemoryProc(void* array, int32_t) {
    std::free(array);
    return 0;
}
