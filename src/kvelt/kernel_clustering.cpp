#include "kvelt/kernel_clustering.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "kvelt/kd_tree.h"

namespace kvelt {
namespace {

using Centres = std::vector<float>;  // centre after centre

double SquaredDistance(const float* a, const float* b, std::size_t dimension) {
    double sum = 0.0;
    for (std::size_t i = 0; i < dimension; ++i) {
        const double difference = static_cast<double>(a[i]) - b[i];
        sum += difference * difference;
    }
    return sum;
}

// Primary centres spread over the input: the first vector, then each time
// the vector farthest from every centre taken so far.
Centres PrimaryCentres(const float* vectors, std::size_t count, std::size_t dimension,
                       std::size_t wanted) {
    Centres centres;
    std::vector<double> nearest(count, std::numeric_limits<double>::infinity());
    std::size_t next = 0;
    for (std::size_t taken = 0; taken < std::min(wanted, count); ++taken) {
        const float* centre = vectors + next * dimension;
        centres.insert(centres.end(), centre, centre + dimension);
        for (std::size_t i = 0; i < count; ++i)
            nearest[i] = std::min(nearest[i], SquaredDistance(vectors + i * dimension, centre, dimension));
        next = static_cast<std::size_t>(std::max_element(nearest.begin(), nearest.end()) -
                                        nearest.begin());
        if (nearest[next] == 0.0) break;  // every vector is already a centre
    }
    return centres;
}

// Moves `centre` to the kernel-weighted mean of the vectors within the
// radius; returns the kernel weight there (before the move).
double Centre(const KdTree& tree, const float* vectors, std::size_t dimension, double radius,
              float* centre) {
    std::vector<double> sum(dimension, 0.0);
    double weight = 0.0;
    const double radius2 = radius * radius;
    tree.ForEachWithin(centre, radius, [&](std::size_t point, double distance2) {
        const double kernel = 1.0 - distance2 / radius2;
        const float* vector = vectors + point * dimension;
        for (std::size_t i = 0; i < dimension; ++i) sum[i] += kernel * vector[i];
        weight += kernel;
    });
    if (weight > 0.0)
        for (std::size_t i = 0; i < dimension; ++i)
            centre[i] = static_cast<float>(sum[i] / weight);
    return weight;
}

// Keeps the heaviest centres, dropping each centre closer than the radius
// to a heavier one that was kept.
Centres MergeCentres(const Centres& centres, const std::vector<double>& weights,
                     std::size_t dimension, double radius) {
    std::vector<std::size_t> order(weights.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return weights[a] > weights[b]; });
    Centres kept;
    for (std::size_t candidate : order) {
        const float* centre = centres.data() + candidate * dimension;
        bool near = false;
        for (std::size_t k = 0; k < kept.size() / dimension && !near; ++k)
            near = SquaredDistance(kept.data() + k * dimension, centre, dimension) < radius * radius;
        if (!near) kept.insert(kept.end(), centre, centre + dimension);
    }
    return kept;
}

// The index of each vector's nearest centre.
std::vector<std::size_t> Assign(const float* vectors, std::size_t count, std::size_t dimension,
                                const Centres& centres) {
    const KdTree tree(centres.data(), centres.size() / dimension, dimension);
    std::vector<std::size_t> owner(count);
    for (std::size_t i = 0; i < count; ++i)
        owner[i] = tree.Nearest(vectors + i * dimension, 1).front().second;
    return owner;
}

}  // namespace

Clusters Cluster(const float* vectors, std::size_t count, std::size_t dimension,
                 const Parameters& parameters) {
    Clusters result;
    if (count == 0 || dimension == 0 || parameters.primaryCount == 0) return result;
    const double radius = parameters.startRadius;
    const KdTree tree(vectors, count, dimension);

    Centres centres = PrimaryCentres(vectors, count, dimension, parameters.primaryCount);
    std::vector<double> weights(centres.size() / dimension);
    for (std::size_t k = 0; k < weights.size(); ++k) {
        for (int step = 0; step < parameters.centerIter; ++step)
            Centre(tree, vectors, dimension, radius, centres.data() + k * dimension);
        weights[k] = Centre(tree, vectors, dimension, radius, centres.data() + k * dimension);
    }
    centres = MergeCentres(centres, weights, dimension, radius);

    // Clusters lighter than the minimum weight give their vectors to the
    // next nearest centre; each centre then becomes the mean of its vectors.
    std::vector<std::size_t> owner = Assign(vectors, count, dimension, centres);
    std::vector<std::size_t> members(centres.size() / dimension, 0);
    for (std::size_t k : owner) ++members[k];
    Centres heavy;
    for (std::size_t k = 0; k < members.size(); ++k)
        if (members[k] >= parameters.minWeight && members[k] > 0)
            heavy.insert(heavy.end(), centres.begin() + k * dimension,
                         centres.begin() + (k + 1) * dimension);
    if (heavy.empty()) return result;
    if (heavy.size() != centres.size()) owner = Assign(vectors, count, dimension, heavy);

    result.count = heavy.size() / dimension;
    const std::size_t K = result.count;
    std::vector<double> sums(K * dimension, 0.0);
    result.weights.assign(K, 0.0f);
    for (std::size_t i = 0; i < count; ++i) {
        result.weights[owner[i]] += 1.0f;
        for (std::size_t a = 0; a < dimension; ++a)
            sums[owner[i] * dimension + a] += vectors[i * dimension + a];
    }
    result.centres.resize(K * dimension);
    for (std::size_t k = 0; k < K; ++k)
        for (std::size_t a = 0; a < dimension; ++a)
            result.centres[k * dimension + a] =
                static_cast<float>(sums[k * dimension + a] / result.weights[k]);

    result.matrix.resize(K * K);
    for (std::size_t j = 0; j < K; ++j)
        for (std::size_t k = 0; k < K; ++k)
            result.matrix[j * K + k] = static_cast<float>(std::sqrt(SquaredDistance(
                result.centres.data() + j * dimension, result.centres.data() + k * dimension,
                dimension)));

    result.sigmas.resize(K);
    for (std::size_t k = 0; k < K; ++k) {
        const auto nearest =
            tree.Nearest(result.centres.data() + k * dimension, parameters.neighbours);
        double sum = 0.0;
        for (const auto& [distance2, point] : nearest) sum += distance2;
        result.sigmas[k] = nearest.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / nearest.size()));
    }
    return result;
}

}  // namespace kvelt
