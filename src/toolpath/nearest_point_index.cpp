#include "toolpath/nearest_point_index.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <thread>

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

void NearestPointIndex::Build(std::span<const Point> points, uint32_t keyCount) {
    points_.clear();
    points_.reserve(points.size());
    Node all;
    Clear(all);
    for (const Point& p : points) {
        points_.push_back({p.x, p.y, p.key, Nowhere});
        Include(all, points_.back());
    }
    nodes_.clear();
    count_ = points_.size();
    position_.assign(keyCount, Nowhere);
    leafOf_.assign((points_.size() + LeafSize - 1) / LeafSize, -1);
    if (points_.empty())
        return;
    nodes_.resize(NodeCount(static_cast<uint32_t>(points_.size())));
    const unsigned processors = std::thread::hardware_concurrency();
    BuildNode(0, 0, static_cast<uint32_t>(points_.size()), -1, all.minX, all.minY, all.maxX, all.maxY,
              processors > 1 ? processors - 1 : 0);
    for (uint32_t i = 0; i < points_.size(); ++i) position_[points_[i].key] = i;
    for (Entry& e : points_)
        if ((e.key ^ 1u) < keyCount)
            e.partner = position_[e.key ^ 1u];
}

uint32_t NearestPointIndex::NodeCount(uint32_t points) {
    if (points <= LeafSize)
        return 1;
    return 1 + NodeCount(LeftPart(points)) + NodeCount(points - LeftPart(points));
}

void NearestPointIndex::BuildNode(int32_t index, uint32_t begin, uint32_t end, int32_t parent, int32_t minX,
                                  int32_t minY, int32_t maxX, int32_t maxY, unsigned spare) {
    Node n;
    Clear(n);
    n.begin = begin;
    n.end = end;
    n.right = -1;
    n.parent = parent;
    if (end - begin > LeafSize) {
        // Split the node's part of the plane (minX..maxX, minY..maxY) across its longer side at the
        // points' median: the points of the two halves lie on either side of the median's line
        // (those on it may go either way). The split falls on a whole number of leaves, so that
        // every leaf but the last holds LeafSize points. The left child follows its parent, the
        // right one its left sibling's subtree.
        const uint32_t mid = begin + LeftPart(end - begin);
        const auto first = points_.begin() + begin, middle = points_.begin() + mid,
                   last = points_.begin() + end;
        const auto byX = [](const Entry& a, const Entry& b) { return a.x < b.x; };
        const auto byY = [](const Entry& a, const Entry& b) { return a.y < b.y; };
        const int32_t left = index + 1;
        n.right = left + static_cast<int32_t>(NodeCount(mid - begin));
        int32_t leftMaxX = maxX, leftMaxY = maxY, rightMinX = minX, rightMinY = minY;
        if (static_cast<int64_t>(maxX) - minX >= static_cast<int64_t>(maxY) - minY) {
            std::nth_element(first, middle, last, byX);
            leftMaxX = rightMinX = middle->x;
        } else {
            std::nth_element(first, middle, last, byY);
            leftMaxY = rightMinY = middle->y;
        }
        // The halves touch nothing in common: while processors are spare, the right one of a large
        // node is built on another, which takes half of those still spare with it.
        std::thread other;
        unsigned leftSpare = spare;
        if (spare > 0 && end - begin >= ParallelBuild) {
            const unsigned rightSpare = (spare - 1) / 2;
            try {
                other = std::thread([this, right = n.right, mid, end, index, rightMinX, rightMinY, maxX, maxY,
                                     rightSpare] {
                    BuildNode(right, mid, end, index, rightMinX, rightMinY, maxX, maxY, rightSpare);
                });
                leftSpare = spare - 1 - rightSpare;
            } catch (const std::system_error&) {
            }
        }
        BuildNode(left, begin, mid, index, minX, minY, leftMaxX, leftMaxY, leftSpare);
        if (other.joinable())
            other.join();
        else
            BuildNode(n.right, mid, end, index, rightMinX, rightMinY, maxX, maxY, 0);
        const Node& l = nodes_[static_cast<std::size_t>(left)];
        const Node& r = nodes_[static_cast<std::size_t>(n.right)];
        n.minX = std::min(l.minX, r.minX), n.minY = std::min(l.minY, r.minY);
        n.maxX = std::max(l.maxX, r.maxX), n.maxY = std::max(l.maxY, r.maxY);
        n.minKey = std::min(l.minKey, r.minKey);
    } else {
        for (uint32_t i = begin; i < end; ++i) Include(n, points_[i]);
        leafOf_[begin / LeafSize] = index;
    }
    nodes_[static_cast<std::size_t>(index)] = n;
}

NearestPointIndex::Place NearestPointIndex::Remove(uint32_t key) {
    if (key >= position_.size() || position_[key] == Nowhere)
        return Anywhere;
    return RemoveAt(position_[key]);
}

NearestPointIndex::Place NearestPointIndex::RemoveAt(uint32_t at) {
    if (at >= points_.size())
        return Anywhere;
    Entry& gone = points_[at];
    const uint32_t key = gone.key;
    if (key == NoKey)
        return Anywhere;
    gone.key = NoKey;
    --count_;
    const int32_t leafIndex = leafOf_[at / LeafSize];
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
    Best best{limit, -1, Nowhere};  // at the limit itself nothing wins
    int32_t index = near >= 0 && static_cast<std::size_t>(near) < nodes_.size() ? near : 0;
    Search(index, px, py, best);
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
            if (best.distance < toSide)
                break;
        }
        const Node& parent = nodes_[static_cast<std::size_t>(n.parent)];
        Search(parent.right == index ? n.parent + 1 : parent.right, px, py, best);
        index = n.parent;
    }
    if (best.key < 0)
        return std::nullopt;
    return Hit{static_cast<uint32_t>(best.key), best.distance, best.at};
}

void NearestPointIndex::Search(int32_t index, int32_t px, int32_t py, Best& best) const {
    const Node& n = nodes_[static_cast<std::size_t>(index)];
    if (n.minKey == NoKey)
        return;
    const int64_t bound = Gap(px, n.minX, n.maxX) + Gap(py, n.minY, n.maxY);
    if (bound > best.distance || (bound == best.distance && static_cast<int64_t>(n.minKey) > best.key))
        return;
    if (n.right < 0) {
        for (uint32_t i = n.begin; i < n.end; ++i) {
            const Entry& p = points_[i];
            if (p.key == NoKey)
                continue;
            const int64_t d =
                std::llabs(static_cast<int64_t>(p.x) - px) + std::llabs(static_cast<int64_t>(p.y) - py);
            if (d < best.distance || (d == best.distance && static_cast<int64_t>(p.key) < best.key))
                best = Best{d, p.key, i};
        }
        return;
    }
    const int32_t left = index + 1;
    const Node& l = nodes_[static_cast<std::size_t>(left)];
    const Node& r = nodes_[static_cast<std::size_t>(n.right)];
    const int64_t lb = Gap(px, l.minX, l.maxX) + Gap(py, l.minY, l.maxY);
    const int64_t rb = Gap(px, r.minX, r.maxX) + Gap(py, r.minY, r.maxY);
    if (lb <= rb) {
        Search(left, px, py, best);
        Search(n.right, px, py, best);
    } else {
        Search(n.right, px, py, best);
        Search(left, px, py, best);
    }
}

}  // namespace zarn
