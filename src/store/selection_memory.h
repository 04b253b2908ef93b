#pragma once
// The selected byte of every record of the layers, remembered before an operation that selects for
// itself (a dry run of the router, an export of the whole job) and given back afterwards, so that the
// operator's selection, direction marks included, is as it was.

#include <cstdint>
#include <vector>

#include "store/drawing_store.h"

namespace zarn {

class SelectionMemory {
  public:
    // Remembers the selected byte of each record of layers 1..50, in chain order.
    explicit SelectionMemory(const DrawingStore& store);

    // Gives the bytes back in the same order. The records are matched by position, so the operation
    // in between must not relink them; a record beyond the remembered ones (appended meanwhile) is
    // left unselected.
    void Restore(DrawingStore& store) const;

    std::size_t Size() const { return selected_.size(); }

  private:
    std::vector<uint8_t> selected_;
};

}  // namespace zarn
