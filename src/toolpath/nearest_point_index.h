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
    // Where in the tree a point was; a search near that point best starts there.
    using Place = int32_t;
    static constexpr Place Anywhere = -1;

    // Keys must be unique and below keyCount.
    void Build(std::vector<Point> points, uint32_t keyCount);
    // Removes the point with this key if it is present, and tells where it was (Anywhere when it was
    // not present).
    Place Remove(uint32_t key);
    // The remaining point with the smallest (distance, key) whose distance is below `limit`. The
    // answer does not depend on `near`: the search only starts there, and is quick when P lies close
    // to the point that was removed from there.
    std::optional<Hit> Nearest(int32_t px, int32_t py, int64_t limit, Place near = Anywhere) const;
    std::size_t Size() const { return count_; }

  private:
    static constexpr uint32_t NoKey = UINT32_MAX;  // the key of a removed point
    static constexpr uint32_t LeafSize = 8;
    struct Node {
        int32_t minX, minY, maxX, maxY;  // box of the points present in the subtree
        uint32_t minKey;                 // smallest key present in the subtree; NoKey when none is
        uint32_t begin, end;             // range in points_
        int32_t right;                   // the left child follows its parent; -1 for a leaf
        int32_t parent;
    };
    static void Clear(Node& n) {
        n.minX = n.minY = INT32_MAX;  // an empty box is inside out
        n.maxX = n.maxY = INT32_MIN;
        n.minKey = NoKey;
    }
    static void Include(Node& n, const Point& p) {
        n.minX = p.x < n.minX ? p.x : n.minX;
        n.maxX = p.x > n.maxX ? p.x : n.maxX;
        n.minY = p.y < n.minY ? p.y : n.minY;
        n.maxY = p.y > n.maxY ? p.y : n.maxY;
        n.minKey = p.key < n.minKey ? p.key : n.minKey;
    }
    int32_t BuildNode(uint32_t begin, uint32_t end, int32_t parent);
    void Search(int32_t node, int32_t px, int32_t py, int64_t& bestD, int64_t& bestKey) const;

    std::vector<Point> points_;       // grouped by leaf; a removed point's key becomes NoKey
    std::vector<uint32_t> position_;  // key -> position in points_, NoKey for keys never given
    std::vector<int32_t> leafOf_;     // position -> leaf node
    std::vector<Node> nodes_;         // in depth-first order, so a subtree lies together in memory
    std::size_t count_ = 0;
};

}  // namespace zarn
