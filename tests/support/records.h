#pragma once
// One drawing record as the tests write and compare it, and reading a chain back into a list of them.
// Header only, so that the window tests can use it too.

#include <cstdint>
#include <ostream>
#include <vector>

#include "core/workspace.h"
#include "store/drawing_store.h"
#include "store/entity_record.h"

namespace zarn::test {

struct Rec {
    int kind;
    int32_t x, y;
    int32_t z = ZByLayer;  // left out: the layer's own depth
    bool operator==(const Rec&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rec& r) {
    return os << "{" << r.kind << ", " << r.x << ", " << r.y << ", " << r.z << "}";
}

// GoogleTest prints a failing comparison with this.
inline void PrintTo(const Rec& r, std::ostream* os) { *os << r; }

// Every record of a chain, in order.
inline std::vector<Rec> Chain(const DrawingStore& store, int chain) {
    std::vector<Rec> out;
    store.ForEach(chain, [&](const EntityRecord& r) { out.push_back({r.kind, r.x, r.y, r.z}); });
    return out;
}

inline std::vector<Rec> Chain(const Workspace& ws, int chain) { return Chain(ws.store, chain); }

}  // namespace zarn::test
