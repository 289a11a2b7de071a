#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace kvelt {

// A k-d tree over `count` points of `dimension` floats stored point after
// point (the caller keeps them alive). It answers the two neighbour
// questions of the clustering without comparing every pair of points.
class KdTree {
  public:
    KdTree(const float* points, std::size_t count, std::size_t dimension);

    // Calls `visit(point, squaredDistance)` for every point closer than
    // `radius` to `query`.
    void ForEachWithin(const float* query, double radius,
                       const std::function<void(std::size_t, double)>& visit) const;

    // The `k` points nearest to `query`, nearest first, as (squared distance,
    // point); fewer when the tree holds fewer.
    std::vector<std::pair<double, std::size_t>> Nearest(const float* query, std::size_t k) const;

  private:
    struct Node {
        std::size_t begin = 0, end = 0;  // the node's points: order_[begin, end)
        std::int32_t axis = -1;          // -1 for a leaf
        float split = 0.0f;
        std::int32_t below = -1, above = -1;  // children
    };

    std::int32_t Build(std::size_t begin, std::size_t end);
    double SquaredDistance(const float* query, std::size_t point) const;
    void Within(std::int32_t node, const float* query, double radius2,
                const std::function<void(std::size_t, double)>& visit) const;
    void Search(std::int32_t node, const float* query, std::size_t k,
                std::vector<std::pair<double, std::size_t>>& heap) const;

    const float* points_;
    std::size_t dimension_;
    std::vector<std::size_t> order_;
    std::vector<Node> nodes_;
};

}  // namespace kvelt
