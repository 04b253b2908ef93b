#include "toolpath/nearest_point_index.h"

#include <algorithm>
#include <cstdlib>

namespace zarn {

namespace {
int64_t Gap(int32_t v, int32_t lo, int32_t hi) {
    if (v < lo) return static_cast<int64_t>(lo) - v;
    if (v > hi) return static_cast<int64_t>(v) - hi;
    return 0;
}
}  // namespace

void NearestPointIndex::Build(std::vector<Point> points, uint32_t keyCount) {
    points_ = std::move(points);
    nodes_.clear();
    present_.assign(points_.size(), 1);
    leafOf_.assign(points_.size(), -1);
    position_.assign(keyCount, NoKey);
    if (points_.empty()) return;
    nodes_.reserve(2 * (points_.size() / LeafSize + 1));
    BuildNode(0, static_cast<uint32_t>(points_.size()), -1);
    for (uint32_t i = 0; i < points_.size(); ++i) position_[points_[i].key] = i;
}

int32_t NearestPointIndex::BuildNode(uint32_t begin, uint32_t end, int32_t parent) {
    const int32_t index = static_cast<int32_t>(nodes_.size());
    nodes_.push_back(Node{});
    Node n;
    n.begin = begin;
    n.end = end;
    n.parent = parent;
    n.alive = end - begin;
    n.minX = n.maxX = points_[begin].x;
    n.minY = n.maxY = points_[begin].y;
    for (uint32_t i = begin; i < end; ++i) {
        const Point& p = points_[i];
        n.minX = std::min(n.minX, p.x);
        n.maxX = std::max(n.maxX, p.x);
        n.minY = std::min(n.minY, p.y);
        n.maxY = std::max(n.maxY, p.y);
        n.minKey = std::min(n.minKey, p.key);
    }
    if (end - begin > LeafSize) {
        const uint32_t mid = begin + (end - begin) / 2;
        const bool byX = static_cast<int64_t>(n.maxX) - n.minX >= static_cast<int64_t>(n.maxY) - n.minY;
        std::nth_element(points_.begin() + begin, points_.begin() + mid, points_.begin() + end,
                         [byX](const Point& a, const Point& b) { return byX ? a.x < b.x : a.y < b.y; });
        n.left = BuildNode(begin, mid, index);
        n.right = BuildNode(mid, end, index);
    } else {
        for (uint32_t i = begin; i < end; ++i) leafOf_[i] = index;
    }
    nodes_[index] = n;
    return index;
}

void NearestPointIndex::Remove(uint32_t key) {
    if (key >= position_.size() || position_[key] == NoKey) return;
    const uint32_t pos = position_[key];
    position_[key] = NoKey;
    present_[pos] = 0;
    int32_t index = leafOf_[pos];
    Node& leaf = nodes_[index];
    leaf.alive -= 1;
    leaf.minKey = NoKey;
    for (uint32_t i = leaf.begin; i < leaf.end; ++i)
        if (present_[i]) leaf.minKey = std::min(leaf.minKey, points_[i].key);
    for (index = leaf.parent; index >= 0; index = nodes_[index].parent) {
        Node& n = nodes_[index];
        n.alive -= 1;
        n.minKey = std::min(nodes_[n.left].minKey, nodes_[n.right].minKey);
    }
}

std::optional<NearestPointIndex::Hit> NearestPointIndex::Nearest(int32_t px, int32_t py, int64_t limit) const {
    if (nodes_.empty()) return std::nullopt;
    int64_t bestD = limit;
    int64_t bestKey = -1;  // at the limit itself nothing wins
    Search(0, px, py, bestD, bestKey);
    if (bestKey < 0) return std::nullopt;
    return Hit{static_cast<uint32_t>(bestKey), bestD};
}

void NearestPointIndex::Search(int32_t index, int32_t px, int32_t py, int64_t& bestD, int64_t& bestKey) const {
    const Node& n = nodes_[index];
    if (n.alive == 0) return;
    const int64_t bound = Gap(px, n.minX, n.maxX) + Gap(py, n.minY, n.maxY);
    if (bound > bestD || (bound == bestD && static_cast<int64_t>(n.minKey) > bestKey)) return;
    if (n.left < 0) {
        for (uint32_t i = n.begin; i < n.end; ++i) {
            if (!present_[i]) continue;
            const Point& p = points_[i];
            const int64_t d = std::llabs(static_cast<int64_t>(p.x) - px) + std::llabs(static_cast<int64_t>(p.y) - py);
            if (d < bestD || (d == bestD && static_cast<int64_t>(p.key) < bestKey)) {
                bestD = d;
                bestKey = p.key;
            }
        }
        return;
    }
    const Node& l = nodes_[n.left];
    const Node& r = nodes_[n.right];
    const int64_t lb = Gap(px, l.minX, l.maxX) + Gap(py, l.minY, l.maxY);
    const int64_t rb = Gap(px, r.minX, r.maxX) + Gap(py, r.minY, r.maxY);
    if (lb <= rb) {
        Search(n.left, px, py, bestD, bestKey);
        Search(n.right, px, py, bestD, bestKey);
    } else {
        Search(n.right, px, py, bestD, bestKey);
        Search(n.left, px, py, bestD, bestKey);
    }
}

}  // namespace zarn
