#pragma once
// Building layer chains from literals and reading them back, for the edit tests.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/workspace.h"
#include "store/entity_record.h"
#include "support/records.h"

namespace zarn::test {

constexpr int R = RecordKind::Rapid;
constexpr int V = RecordKind::VectorUser;
constexpr int Z = ZByLayer;

// Appends the records to the end of a layer.
inline void Put(Workspace& ws, int layer, std::initializer_list<Rec> records) {
    ws.store.insertPoint = ws.store.LastNode(layer);
    for (const Rec& r : records) ws.store.AppendRecord(static_cast<uint8_t>(r.kind), r.x, r.y, r.z);
}

// A closed square contour with its lower-left corner at (x, y).
inline void PutSquare(Workspace& ws, int layer, int32_t x, int32_t y, int32_t side) {
    Put(ws, layer,
        {{R, x, y, Z}, {V, x + side, y, Z}, {V, x + side, y + side, Z}, {V, x, y + side, Z}, {V, x, y, Z}});
}

inline std::vector<int> SelectedBytes(const Workspace& ws, int chain) {
    std::vector<int> out;
    ws.store.ForEach(chain, [&](const EntityRecord& r) { out.push_back(r.selected); });
    return out;
}

// The nth record (0-based) of a chain.
inline EntityRecord* Nth(Workspace& ws, int chain, int n) {
    EntityRecord* r = ws.store.First(chain);
    while (n-- > 0) r = r->next;
    return r;
}

// Every layer's records, for comparing whole drawings.
inline std::vector<std::vector<Rec>> Drawing(const Workspace& ws) {
    std::vector<std::vector<Rec>> all;
    for (int layer = 1; layer <= DrawingStore::LayerCount; ++layer) all.push_back(Chain(ws, layer));
    return all;
}

}  // namespace zarn::test
