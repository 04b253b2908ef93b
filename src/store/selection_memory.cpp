#include "store/selection_memory.h"

namespace zarn {

SelectionMemory::SelectionMemory(const DrawingStore& store) {
    for (int layer = 1; layer <= DrawingStore::LayerCount; ++layer)
        store.ForEach(layer, [&](const EntityRecord& r) { selected_.push_back(r.selected); });
}

void SelectionMemory::Restore(DrawingStore& store) const {
    std::size_t i = 0;
    for (int layer = 1; layer <= DrawingStore::LayerCount; ++layer)
        store.ForEach(layer,
                      [&](EntityRecord& r) { r.selected = i < selected_.size() ? selected_[i++] : 0; });
}

}  // namespace zarn
