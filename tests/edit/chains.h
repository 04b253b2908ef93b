#pragma once
// Building layer chains from literals and reading them back, for the edit tests.

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "core/workspace.h"
#include "store/entity_record.h"

namespace zarn::test {

struct Rec {
    int kind;
    int32_t x, y, z;
    bool operator==(const Rec&) const = default;
};

inline void PrintTo(const Rec& r, std::ostream* os) {
    *os << "{" << r.kind << "," << r.x << "," << r.y << "," << r.z << "}";
}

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

inline std::vector<Rec> Chain(const Workspace& ws, int chain) {
    std::vector<Rec> out;
    ws.store.ForEach(chain, [&](const EntityRecord& r) { out.push_back({r.kind, r.x, r.y, r.z}); });
    return out;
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
