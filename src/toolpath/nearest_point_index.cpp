#include "toolpath/nearest_point_index.h"

#include <algorithm>
#include <cstdlib>

namespace zarn {

namespace {
int64_t Gap(int32_t v, int32_t lo, int32_t hi) {
    if (v < lo)
        return static_cast<int64_t>(lo) - v;
    if (v > hi)
        return static_cast<int64_t>(v) - hi;
    return 0;
}
}  // namespace

void NearestPointIndex::Build(std::vector<Point> points, uint32_t keyCount) {
    points_ = std::move(points);
    nodes_.clear();
    count_ = points_.size();
    leafOf_.assign(points_.size(), -1);
    position_.assign(keyCount, NoKey);
    if (points_.empty())
        return;
    nodes_.reserve(2 * (points_.size() / LeafSize + 1));
    BuildNode(0, static_cast<uint32_t>(points_.size()), -1);
    for (uint32_t i = 0; i < points_.size(); ++i) position_[points_[i].key] = i;
}

int32_t NearestPointIndex::BuildNode(uint32_t begin, uint32_t end, int32_t parent) {
    const int32_t index = static_cast<int32_t>(nodes_.size());
    nodes_.push_back(Node{});
    Node n;
    Clear(n);
    n.begin = begin;
    n.end = end;
    n.right = -1;
    n.parent = parent;
    for (uint32_t i = begin; i < end; ++i) Include(n, points_[i]);
    if (end - begin > LeafSize) {
        // Split at the median of the longer side: the points of the two halves lie on either side of
        // the median's line (those on it may go either way).
        const uint32_t mid = begin + (end - begin) / 2;
        const auto first = points_.begin() + begin, middle = points_.begin() + mid,
                   last = points_.begin() + end;
        if (static_cast<int64_t>(n.maxX) - n.minX >= static_cast<int64_t>(n.maxY) - n.minY)
            std::nth_element(first, middle, last, [](const Point& a, const Point& b) { return a.x < b.x; });
        else
            std::nth_element(first, middle, last, [](const Point& a, const Point& b) { return a.y < b.y; });
        BuildNode(begin, mid, index);
        n.right = BuildNode(mid, end, index);
    } else {
        for (uint32_t i = begin; i < end; ++i) leafOf_[i] = index;
    }
    nodes_[static_cast<std::size_t>(index)] = n;
    return index;
}

NearestPointIndex::Place NearestPointIndex::Remove(uint32_t key) {
    if (key >= position_.size() || position_[key] == NoKey)
        return Anywhere;
    const uint32_t pos = position_[key];
    Point& gone = points_[pos];
    if (gone.key == NoKey)
        return Anywhere;
    gone.key = NoKey;
    --count_;
    const int32_t leafIndex = leafOf_[pos];
    Node& leaf = nodes_[static_cast<std::size_t>(leafIndex)];
    if (leaf.minKey != key && gone.x != leaf.minX && gone.x != leaf.maxX && gone.y != leaf.minY &&
        gone.y != leaf.maxY)
        return leafIndex;  // neither the box nor the smallest key changes, here or above
    // The boxes shrink to the points still present, so that the search passes over the parts of
    // the table already taken.
    Clear(leaf);
    for (uint32_t i = leaf.begin; i < leaf.end; ++i)
        if (points_[i].key != NoKey)
            Include(leaf, points_[i]);
    for (int32_t index = leaf.parent; index >= 0; index = nodes_[static_cast<std::size_t>(index)].parent) {
        Node& n = nodes_[static_cast<std::size_t>(index)];
        const Node& l = nodes_[static_cast<std::size_t>(index) + 1];
        const Node& r = nodes_[static_cast<std::size_t>(n.right)];
        const int32_t minX = std::min(l.minX, r.minX), minY = std::min(l.minY, r.minY);
        const int32_t maxX = std::max(l.maxX, r.maxX), maxY = std::max(l.maxY, r.maxY);
        const uint32_t minKey = std::min(l.minKey, r.minKey);
        if (minX == n.minX && minY == n.minY && maxX == n.maxX && maxY == n.maxY && minKey == n.minKey)
            break;
        n.minX = minX, n.minY = minY, n.maxX = maxX, n.maxY = maxY;
        n.minKey = minKey;
    }
    return leafIndex;
}

std::optional<NearestPointIndex::Hit> NearestPointIndex::Nearest(int32_t px, int32_t py, int64_t limit,
                                                                 Place near) const {
    if (nodes_.empty())
        return std::nullopt;
    int64_t bestD = limit;
    int64_t bestKey = -1;  // at the limit itself nothing wins
    int32_t index = near >= 0 && static_cast<std::size_t>(near) < nodes_.size() ? near : 0;
    Search(index, px, py, bestD, bestKey);
    // Then outwards: the rest of each enclosing subtree in turn. The subtrees split the plane at
    // their medians, so every point outside a subtree lies outside its box or on its edge; once P is
    // inside the box and nearer to each side than the best found, nothing outside can win, not even
    // a tie.
    while (index > 0) {
        const Node& n = nodes_[static_cast<std::size_t>(index)];
        if (px >= n.minX && px <= n.maxX && py >= n.minY && py <= n.maxY) {
            const int64_t toSide =
                std::min(std::min(static_cast<int64_t>(px) - n.minX, static_cast<int64_t>(n.maxX) - px),
                         std::min(static_cast<int64_t>(py) - n.minY, static_cast<int64_t>(n.maxY) - py));
            if (bestD < toSide)
                break;
        }
        const Node& parent = nodes_[static_cast<std::size_t>(n.parent)];
        Search(parent.right == index ? n.parent + 1 : parent.right, px, py, bestD, bestKey);
        index = n.parent;
    }
    if (bestKey < 0)
        return std::nullopt;
    return Hit{static_cast<uint32_t>(bestKey), bestD};
}

void NearestPointIndex::Search(int32_t index, int32_t px, int32_t py, int64_t& bestD,
                               int64_t& bestKey) const {
    const Node& n = nodes_[static_cast<std::size_t>(index)];
    if (n.minKey == NoKey)
        return;
    const int64_t bound = Gap(px, n.minX, n.maxX) + Gap(py, n.minY, n.maxY);
    if (bound > bestD || (bound == bestD && static_cast<int64_t>(n.minKey) > bestKey))
        return;
    if (n.right < 0) {
        for (uint32_t i = n.begin; i < n.end; ++i) {
            const Point& p = points_[i];
            if (p.key == NoKey)
                continue;
            const int64_t d =
                std::llabs(static_cast<int64_t>(p.x) - px) + std::llabs(static_cast<int64_t>(p.y) - py);
            if (d < bestD || (d == bestD && static_cast<int64_t>(p.key) < bestKey)) {
                bestD = d;
                bestKey = p.key;
            }
        }
        return;
    }
    const int32_t left = index + 1;
    const Node& l = nodes_[static_cast<std::size_t>(left)];
    const Node& r = nodes_[static_cast<std::size_t>(n.right)];
    const int64_t lb = Gap(px, l.minX, l.maxX) + Gap(py, l.minY, l.maxY);
    const int64_t rb = Gap(px, r.minX, r.maxX) + Gap(py, r.minY, r.maxY);
    if (lb <= rb) {
        Search(left, px, py, bestD, bestKey);
        Search(n.right, px, py, bestD, bestKey);
    } else {
        Search(n.right, px, py, bestD, bestKey);
        Search(left, px, py, bestD, bestKey);
    }
}

}  // namespace zarn
