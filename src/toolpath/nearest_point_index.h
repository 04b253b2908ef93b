#pragma once
// A static k-d tree over points that can be removed one by one, answering "which remaining point is
// nearest to P in Manhattan distance", ties going to the smallest key. Built for the contour sort,
// which must give exactly the order of a plain scan without its quadratic cost.

#include <cstdint>
#include <optional>
#include <span>

#include "store/page_memory.h"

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
        uint32_t at;  // where the point lies in the index, for RemoveAt and PartnerOf
    };
    static constexpr uint32_t Nowhere = UINT32_MAX;
    // Where in the tree a point was; a search near that point best starts there.
    using Place = int32_t;
    static constexpr Place Anywhere = -1;

    // Keys must be unique and below keyCount.
    void Build(std::span<const Point> points, uint32_t keyCount);
    // Removes the point with this key if it is present, and tells where it was (Anywhere when it was
    // not present).
    Place Remove(uint32_t key);
    // The same for the point of a hit, or its partner; quicker than by key, as the points of one
    // part of the plane lie together.
    Place RemoveAt(uint32_t at);
    // Where the point whose key differs from this one's in the lowest bit only (its partner: 2i and
    // 2i + 1) lies, or Nowhere when there is none.
    uint32_t PartnerOf(uint32_t at) const { return points_[at].partner; }
    // The point that lies (or lay, before it was removed) there.
    int32_t XAt(uint32_t at) const { return points_[at].x; }
    int32_t YAt(uint32_t at) const { return points_[at].y; }
    // The remaining point with the smallest (distance, key) whose distance is below `limit`. The
    // answer does not depend on `near`: the search only starts there, and is quick when P lies close
    // to the point that was removed from there.
    std::optional<Hit> Nearest(int32_t px, int32_t py, int64_t limit, Place near = Anywhere) const;
    std::size_t Size() const { return count_; }

  private:
    static constexpr uint32_t NoKey = UINT32_MAX;  // the key of a removed point
    static constexpr uint32_t LeafSize = 16;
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
    struct Entry {
        int32_t x, y;
        uint32_t key;      // NoKey once removed
        uint32_t partner;  // position of the partner, or Nowhere
    };
    static void Include(Node& n, const Entry& p) {
        n.minX = p.x < n.minX ? p.x : n.minX;
        n.maxX = p.x > n.maxX ? p.x : n.maxX;
        n.minY = p.y < n.minY ? p.y : n.minY;
        n.maxY = p.y > n.maxY ? p.y : n.maxY;
        n.minKey = p.key < n.minKey ? p.key : n.minKey;
    }
    // Nodes a subtree of this many points has.
    static uint32_t NodeCount(uint32_t points);
    // The points of a node's left child: half its leaves (a node of more than LeafSize points).
    static uint32_t LeftPart(uint32_t points) { return (points + LeafSize - 1) / LeafSize / 2 * LeafSize; }
    // Builds the subtree of points_[begin, end) into nodes_ from `index` on, with up to `spare`
    // further threads.
    void BuildNode(int32_t index, uint32_t begin, uint32_t end, int32_t parent, int32_t minX, int32_t minY,
                   int32_t maxX, int32_t maxY, unsigned spare);
    static constexpr uint32_t ParallelBuild = 1u << 16;  // points from which the two halves build at once
    struct Best {
        int64_t distance;
        int64_t key;  // -1 for none
        uint32_t at;
    };
    void Search(int32_t node, int32_t px, int32_t py, Best& best) const;

    PageVector<Entry> points_;       // grouped by leaf
    PageVector<uint32_t> position_;  // key -> position in points_, Nowhere for keys never given
    PageVector<int32_t> leafOf_;     // position / LeafSize -> leaf node
    PageVector<Node> nodes_;         // in depth-first order, so a subtree lies together in memory
    std::size_t count_ = 0;
};

}  // namespace zarn
