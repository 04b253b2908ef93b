#pragma once
// A copy of the 50 layer chains as they stand, node by node, so that an operation that reorders
// them in place (sorting, joining, tidying) can be taken back when the operator cancels it.

#include <array>
#include <utility>
#include <vector>

#include "store/drawing_store.h"
#include "store/layer_table.h"

namespace zarn {

class ChainSnapshot {
  public:
    // Remembers the order and contents of every node of layers 1..50.
    void Take(const DrawingStore& store);
    // Puts the chains back as they were taken: the same nodes in the same order with the same
    // contents. Nodes linked into the chains since are returned to the free list.
    void Restore(DrawingStore& store) const;
    bool Empty() const { return !taken_; }
    void Clear();

  private:
    std::array<std::vector<std::pair<EntityRecord*, EntityRecord>>, LayerTable::LayerCount + 1> layers_{};
    std::array<EntityRecord*, LayerTable::LayerCount + 1> tails_{};
    int64_t recordCount_ = 0;
    bool taken_ = false;
};

}  // namespace zarn
