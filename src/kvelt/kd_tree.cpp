#include "kvelt/kd_tree.h"

#include <algorithm>

namespace kvelt {
namespace {

constexpr std::size_t kLeafSize = 16;

}  // namespace

KdTree::KdTree(const float* points, std::size_t count, std::size_t dimension)
    : points_(points), dimension_(dimension), order_(count) {
    for (std::size_t i = 0; i < count; ++i) order_[i] = i;
    if (count > 0) Build(0, count);
}

// Splits at the median of the axis along which the node's points spread most.
std::int32_t KdTree::Build(std::size_t begin, std::size_t end) {
    const auto index = static_cast<std::int32_t>(nodes_.size());
    nodes_.push_back({begin, end});
    if (end - begin <= kLeafSize || dimension_ == 0) return index;

    std::int32_t axis = 0;
    float widest = -1.0f;
    for (std::size_t a = 0; a < dimension_; ++a) {
        float low = points_[order_[begin] * dimension_ + a], high = low;
        for (std::size_t i = begin + 1; i < end; ++i) {
            const float value = points_[order_[i] * dimension_ + a];
            low = std::min(low, value);
            high = std::max(high, value);
        }
        if (high - low > widest) {
            widest = high - low;
            axis = static_cast<std::int32_t>(a);
        }
    }
    if (widest <= 0.0f) return index;  // all points equal: keep them in one leaf

    const std::size_t middle = begin + (end - begin) / 2;
    const auto value = [&](std::size_t point) { return points_[point * dimension_ + axis]; };
    std::nth_element(order_.begin() + begin, order_.begin() + middle, order_.begin() + end,
                     [&](std::size_t a, std::size_t b) { return value(a) < value(b); });
    const float split = value(order_[middle]);
    const std::int32_t below = Build(begin, middle);
    const std::int32_t above = Build(middle, end);
    nodes_[index].axis = axis;
    nodes_[index].split = split;
    nodes_[index].below = below;
    nodes_[index].above = above;
    return index;
}

double KdTree::SquaredDistance(const float* query, std::size_t point) const {
    const float* p = points_ + point * dimension_;
    double sum = 0.0;
    for (std::size_t a = 0; a < dimension_; ++a) {
        const double difference = static_cast<double>(query[a]) - p[a];
        sum += difference * difference;
    }
    return sum;
}

void KdTree::ForEachWithin(const float* query, double radius,
                           const std::function<void(std::size_t, double)>& visit) const {
    if (!nodes_.empty()) Within(0, query, radius * radius, visit);
}

void KdTree::Within(std::int32_t index, const float* query, double radius2,
                    const std::function<void(std::size_t, double)>& visit) const {
    const Node& node = nodes_[index];
    if (node.axis < 0) {
        for (std::size_t i = node.begin; i < node.end; ++i) {
            const double distance2 = SquaredDistance(query, order_[i]);
            if (distance2 < radius2) visit(order_[i], distance2);
        }
        return;
    }
    const double offset = static_cast<double>(query[node.axis]) - node.split;
    // Points below hold values up to the split, points above from it.
    if (offset <= 0.0 || offset * offset < radius2) Within(node.below, query, radius2, visit);
    if (offset >= 0.0 || offset * offset < radius2) Within(node.above, query, radius2, visit);
}

std::vector<std::pair<double, std::size_t>> KdTree::Nearest(const float* query,
                                                            std::size_t k) const {
    std::vector<std::pair<double, std::size_t>> heap;  // a max-heap of the best so far
    if (k > 0 && !nodes_.empty()) Search(0, query, k, heap);
    std::sort_heap(heap.begin(), heap.end());
    return heap;
}

void KdTree::Search(std::int32_t index, const float* query, std::size_t k,
                    std::vector<std::pair<double, std::size_t>>& heap) const {
    const Node& node = nodes_[index];
    if (node.axis < 0) {
        for (std::size_t i = node.begin; i < node.end; ++i) {
            const std::pair<double, std::size_t> candidate{SquaredDistance(query, order_[i]),
                                                           order_[i]};
            if (heap.size() < k) {
                heap.push_back(candidate);
                std::push_heap(heap.begin(), heap.end());
            } else if (candidate < heap.front()) {
                std::pop_heap(heap.begin(), heap.end());
                heap.back() = candidate;
                std::push_heap(heap.begin(), heap.end());
            }
        }
        return;
    }
    const double offset = static_cast<double>(query[node.axis]) - node.split;
    const std::int32_t nearSide = offset < 0.0 ? node.below : node.above;
    const std::int32_t farSide = offset < 0.0 ? node.above : node.below;
    Search(nearSide, query, k, heap);
    if (heap.size() < k || offset * offset < heap.front().first) Search(farSide, query, k, heap);
}

}  // namespace kvelt
