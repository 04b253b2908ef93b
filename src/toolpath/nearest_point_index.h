#pragma once
// A static k-d tree over points that can be removed one by one, answering "which remaining point is
// nearest to P in Manhattan distance", ties going to the smallest key. Built for the contour sort,
// which must give exactly the order of a plain scan without its quadratic cost.

#include <cstdint>
#include <optional>
#include <vector>

namespace zarn {

class NearestPointIndex {
public:
    struct Point {
        int32_t x, y;
        uint32_t key;  // unique, below the number of keys given to Build
    };
    struct Hit {
        uint32_t key;
        int64_t distance;
    };

    // Keys must be unique and below keyCount.
    void Build(std::vector<Point> points, uint32_t keyCount);
    // Removes the point with this key if it is present.
    void Remove(uint32_t key);
    // The remaining point with the smallest (distance, key) whose distance is below `limit`.
    std::optional<Hit> Nearest(int32_t px, int32_t py, int64_t limit) const;
    std::size_t Size() const { return nodes_.empty() ? 0 : nodes_[0].alive; }

private:
    static constexpr uint32_t NoKey = UINT32_MAX;
    static constexpr uint32_t LeafSize = 8;
    struct Node {
        int32_t minX, minY, maxX, maxY;  // box of all points of the subtree, removed ones included
        uint32_t begin, end;             // range in points_
        int32_t left = -1, right = -1;   // children; -1 for a leaf
        int32_t parent = -1;
        uint32_t alive = 0;
        uint32_t minKey = NoKey;  // smallest key still present in the subtree
    };
    int32_t BuildNode(uint32_t begin, uint32_t end, int32_t parent);
    void Search(int32_t node, int32_t px, int32_t py, int64_t& bestD, int64_t& bestKey) const;

    std::vector<Point> points_;
    std::vector<uint8_t> present_;     // by position in points_
    std::vector<uint32_t> position_;   // key -> position in points_, NoKey when absent
    std::vector<int32_t> leafOf_;      // position -> leaf node
    std::vector<Node> nodes_;
};

}  // namespace zarn
