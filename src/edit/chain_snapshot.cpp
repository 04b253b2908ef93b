#include "edit/chain_snapshot.h"

#include <unordered_set>

namespace zarn {

void ChainSnapshot::Take(const DrawingStore& store) {
    for (int layer = 1; layer <= LayerTable::LayerCount; ++layer) {
        auto& nodes = layers_[layer];
        nodes.clear();
        for (EntityRecord* r = store.First(layer); !store.IsNil(r); r = r->next) nodes.emplace_back(r, *r);
        tails_[layer] = store.chainTail[layer];
    }
    recordCount_ = store.recordCount;
    taken_ = true;
}

void ChainSnapshot::Restore(DrawingStore& store) const {
    if (!taken_)
        return;
    for (int layer = 1; layer <= LayerTable::LayerCount; ++layer) {
        const auto& nodes = layers_[layer];
        std::unordered_set<const EntityRecord*> kept;
        kept.reserve(nodes.size());
        for (const auto& [node, contents] : nodes) kept.insert(node);
        // Nodes the operation added (copies of arc ends) go back to the free list.
        std::vector<EntityRecord*> added;
        for (EntityRecord* r = store.First(layer); !store.IsNil(r); r = r->next)
            if (!kept.count(r))
                added.push_back(r);

        EntityRecord* previous = store.Head(layer);
        for (const auto& [node, contents] : nodes) {
            *node = contents;
            previous->next = node;
            previous = node;
        }
        previous->next = store.Nil();
        store.chainTail[layer] = tails_[layer];

        for (EntityRecord* node : added) {
            if (store.insertPoint == node)
                store.insertPoint = previous;
            if (store.lastInserted == node)
                store.lastInserted = nullptr;
            node->kind = RecordKind::FreeNode;
            node->next = store.chainHead[DrawingStore::FreeListEntry];
            store.chainHead[DrawingStore::FreeListEntry] = node;
        }
    }
    store.recordCount = recordCount_;
}

void ChainSnapshot::Clear() {
    for (auto& nodes : layers_) {
        nodes.clear();
        nodes.shrink_to_fit();
    }
    taken_ = false;
}

}  // namespace zarn
