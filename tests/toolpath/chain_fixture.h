#pragma once
// Small helpers for the toolpath tests: fill a layer from a list of records, read it back as one.

#include <algorithm>
#include <cstdint>
#include <random>
#include <tuple>
#include <vector>

#include "core/workspace.h"
#include "support/records.h"

namespace zarn::test {

// Appends the records to the end of `layer`.
inline void Fill(DrawingStore& store, int layer, const std::vector<Rec>& recs) {
    store.insertPoint = store.LastNode(layer);
    for (const Rec& r : recs) store.AppendRecord(static_cast<uint8_t>(r.kind), r.x, r.y, r.z);
}

inline EntityRecord* NthRecord(const DrawingStore& store, int layer, int n) {
    EntityRecord* r = store.First(layer);
    while (n-- > 0) r = r->next;
    return r;
}

// Puts `count` nodes at the front of the free list in a random order, so that the records appended
// next lie scattered over the store's memory, as after a sort or a paste.
inline void ScatterFreeList(DrawingStore& store, std::size_t count, std::mt19937& rng) {
    const int spare = DrawingStore::ChainCount - 1;  // an internal chain the toolpath code never uses
    EntityRecord* const savedInsertPoint = store.insertPoint;
    store.insertPoint = store.LastNode(spare);
    for (std::size_t i = 0; i < count; ++i) store.AppendRecord(9, 0, 0, 0);
    std::vector<EntityRecord*> nodes;
    store.ForEach(spare, [&](EntityRecord& r) { nodes.push_back(&r); });
    std::shuffle(nodes.begin(), nodes.end(), rng);
    EntityRecord* p = store.Head(spare);
    for (EntityRecord* n : nodes) p = p->next = n;
    p->next = store.Nil();
    store.ClearChain(spare);
    store.insertPoint = savedInsertPoint;
}

// A closed square of side `s` with its lower left corner at (x, y), drawn counter-clockwise (Y up).
inline std::vector<Rec> SquareCcw(int32_t x, int32_t y, int32_t s, int32_t z = ZByLayer) {
    return {{19, x, y, z}, {10, x + s, y, z}, {10, x + s, y + s, z}, {10, x, y + s, z}, {10, x, y, z}};
}

}  // namespace zarn::test
