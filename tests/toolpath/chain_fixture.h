#pragma once
// Small helpers for the toolpath tests: fill a layer from a list of records, read it back as one.

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <tuple>
#include <vector>

#include "core/workspace.h"

namespace zarn::test {

struct Rec {
    uint8_t kind;
    int32_t x, y, z;
    bool operator==(const Rec& o) const { return kind == o.kind && x == o.x && y == o.y && z == o.z; }
};

inline std::ostream& operator<<(std::ostream& os, const Rec& r) {
    return os << "{" << int(r.kind) << ", " << r.x << ", " << r.y << ", " << r.z << "}";
}

// Appends the records to the end of `layer`.
inline void Fill(DrawingStore& store, int layer, const std::vector<Rec>& recs) {
    store.insertPoint = store.LastNode(layer);
    for (const Rec& r : recs) store.AppendRecord(r.kind, r.x, r.y, r.z);
}

inline std::vector<Rec> Chain(const DrawingStore& store, int layer) {
    std::vector<Rec> out;
    store.ForEach(layer, [&](const EntityRecord& r) { out.push_back({r.kind, r.x, r.y, r.z}); });
    return out;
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
