/*
 * Implements the selection commands on the store's per-layer chains, each walked from
 * store.First(layer) along next until store.IsNil. The `selected` byte of every record carries the
 * state: MarkObject, WindowSelect and SectionSelect write it, CountSelection, MoveSelection and
 * RotateSelection read it, and DeselectAll clears it. Object bounds are found by walking forward
 * from a start record to the next Rapid or the chain's end, while ObjectFirst walks from the
 * chain's start to find the object holding a record. Both pick functions also leave the found
 * layer in store.pickLayer.
 */
#include "view/selection_ops.h"

#include <algorithm>
#include <cmath>

#include "view/draw_steps.h"

namespace zarn::view {

namespace {

// Stop test for walking one object: the end of the chain, or the Rapid that opens the next object.
bool IsNilOrRapid(const DrawingStore& store, const EntityRecord* r) {
    return store.IsNil(r) || r->kind == RecordKind::Rapid;
}

// The first record of the object holding `target`: the last Rapid at or before it (the chain's first
// record when no Rapid comes before it).
EntityRecord* ObjectFirst(const DrawingStore& store, int layer, const EntityRecord* target) {
    // Starting from the chain's first record means a target before any Rapid gives that record; a
    // target never met leaves the chain's last Rapid.
    EntityRecord* first = store.First(layer);
    for (EntityRecord* r = store.First(layer); !store.IsNil(r); r = r->next) {
        if (r->kind == RecordKind::Rapid)
            first = r;
        if (r == target)
            break;
    }
    return first;
}

// Distance from a point to a finite segment; a segment of zero length reduces to the distance to
// one point.
double SegmentDistance(double px, double py, double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1, dy = y2 - y1;
    const double length2 = dx * dx + dy * dy;
    if (length2 == 0.0)
        return std::hypot(px - x1, py - y1);
    // t is where the perpendicular from the point meets the line, 0 at (x1, y1) and 1 at (x2, y2);
    // outside 0..1 an end is nearest. For (5, 5) against (0, 0)-(10, 0): t = 0.5, and |5*0 - 5*10|
    // = 50 over the length 10 gives 5.
    const double t = ((px - x1) * dx + (py - y1) * dy) / length2;
    if (t <= 0.0)
        return std::hypot(px - x1, py - y1);
    if (t >= 1.0)
        return std::hypot(px - x2, py - y2);
    return std::abs((px - x1) * dy - (py - y1) * dx) / std::sqrt(length2);
}

}  // namespace

std::optional<PickResult> PickNearestSegment(Workspace& ws, double x, double y, double tolerance) {
    const DrawingStore& store = ws.store;
    // Any distance within tolerance beats this start; ties keep the earlier record because the
    // test is strict.
    double best = 1000000.0;
    PickResult found;
    for (int layer = 1; layer <= LayerTable::LayerCount; ++layer) {
        if (ws.layers[layer].status < LayerStatus::Hot)
            continue;
        for (EntityRecord* r = store.First(layer); !store.IsNil(r); r = r->next) {
            const EntityRecord* n = r->next;
            // A segment runs from r to its successor, so no segment is formed into a record of
            // kind Rapid or above.
            if (r->kind >= 20 || store.IsNil(n) || n->kind >= RecordKind::Rapid)
                continue;
            const double x1 = r->x, y1 = r->y, x2 = n->x, y2 = n->y;
            // A point farther than tolerance outside the segment's bounding box cannot be within
            // tolerance of it, so the exact distance is skipped.
            if (x < std::min(x1, x2) - tolerance || x > std::max(x1, x2) + tolerance ||
                y < std::min(y1, y2) - tolerance || y > std::max(y1, y2) + tolerance)
                continue;
            const double d = SegmentDistance(x, y, x1, y1, x2, y2);
            if (d < best) {
                best = d;
                found.record = r;
                found.layer = layer;
            }
        }
    }
    // The found record is the segment's start; a best distance equal to the tolerance is rejected.
    if (!found.record || !(best < tolerance))
        return std::nullopt;
    found.objectFirst = ObjectFirst(store, found.layer, found.record);
    // The layer is recorded only on a successful pick.
    ws.store.pickLayer = found.layer;
    return found;
}

std::optional<PickResult> SnapToNearestPoint(Workspace& ws, double x, double y) {
    const DrawingStore& store = ws.store;
    double best = 1000000.0;
    PickResult found;
    // Only layers 1 to 21 are searched here.
    for (int layer = 1; layer <= 21; ++layer) {
        if (ws.layers[layer].status == LayerStatus::Off)
            continue;
        for (EntityRecord* r = store.First(layer); !store.IsNil(r); r = r->next) {
            if (r->kind >= 28)
                continue;
            // Manhattan distance |dx| + |dy|: a point 3 across and 4 up from the mouse scores 7,
            // not 5.
            const double d = std::abs(r->x - x) + std::abs(r->y - y);
            if (d < best) {
                best = d;
                found.record = r;
                found.layer = layer;
            }
        }
    }
    if (!found.record || !(best < 100000.0))
        return std::nullopt;
    found.objectFirst = ObjectFirst(store, found.layer, found.record);
    ws.store.pickLayer = found.layer;
    return found;
}

// 'N' writes 0 into each record of the object; any other code writes Selected ORed with extra. The
// do-while marks `first` even when it is itself a Rapid, then stops before the next Rapid, so one
// object is written. A null or nil start comes back unchanged.
EntityRecord* MarkObject(DrawingStore& store, EntityRecord* first, char code, uint8_t extra) {
    if (!first || store.IsNil(first))
        return first;
    const uint8_t value = code == 'N' ? 0 : static_cast<uint8_t>(Selected | extra);
    EntityRecord* last = first;
    EntityRecord* r = first;
    do {
        r->selected = value;
        last = r;
        r = r->next;
    } while (!IsNilOrRapid(store, r));
    return last;
}

// A window with zero width or height selects nothing and touches no record.
int WindowSelect(Workspace& ws, WorldPoint a, WorldPoint b, bool select) {
    if (a.x == b.x || a.y == b.y)
        return 0;
    const double minX = std::min(a.x, b.x), maxX = std::max(a.x, b.x);
    const double minY = std::min(a.y, b.y), maxY = std::max(a.y, b.y);
    DrawingStore& store = ws.store;
    int marked = 0;
    for (int layer = 1; layer <= LayerTable::LayerCount; ++layer) {
        // Layers below Cold are skipped.
        if (ws.layers[layer].status < LayerStatus::Cold)
            continue;
        EntityRecord* r = store.First(layer);
        while (!store.IsNil(r)) {
            // Each pass of this loop takes one object, so records before a chain's first Rapid
            // form an object of their own.
            EntityRecord* first = r;
            bool inside = true;
            do {
                // Arc centres and records of kind 20 or above are not tested, so a centre outside
                // the window does not keep its object out.
                if (r->kind != RecordKind::ArcCenter && r->kind < 20 &&
                    (r->x < minX || r->x > maxX || r->y < minY || r->y > maxY))
                    inside = false;
                r = r->next;
            } while (!IsNilOrRapid(store, r));
            if (inside) {
                // With select false the object is deselected; either way it is counted.
                MarkObject(store, first, select ? 'W' : 'N');
                ++marked;
            }
        }
    }
    return marked;
}

// Works record by record, not per object: every walked record is cleared and reselected only when
// strictly inside, so points on the window edge, or in a window of zero size, end deselected.
int SectionSelect(Workspace& ws, WorldPoint a, WorldPoint b) {
    const double minX = std::min(a.x, b.x), maxX = std::max(a.x, b.x);
    const double minY = std::min(a.y, b.y), maxY = std::max(a.y, b.y);
    DrawingStore& store = ws.store;
    int selected = 0;
    for (int layer = 1; layer <= LayerTable::LayerCount; ++layer) {
        if (ws.layers[layer].status < LayerStatus::Hot)
            continue;
        EntityRecord* r = store.First(layer);
        while (!store.IsNil(r) && r->kind != RecordKind::Rapid) r = r->next;
        for (; !store.IsNil(r); r = r->next) {
            r->selected = 0;
            if (r->x > minX && r->x < maxX && r->y > minY && r->y < maxY) {
                r->selected = Selected;
                ++selected;
            }
        }
    }
    return selected;
}

// One walk over layers 1..LayerCount gathers the object count, the selected-object count and the
// extents of the selected points.
SelectionCount CountSelection(const DrawingStore& store) {
    SelectionCount c;
    for (int layer = 1; layer <= DrawingStore::LayerCount; ++layer) {
        for (EntityRecord* r = store.First(layer); !store.IsNil(r); r = r->next) {
            // Every Rapid opens an object, selected or not.
            if (r->kind == RecordKind::Rapid)
                ++c.objects;
            // Arc centres are left out of the extents and every later field.
            if (r->selected != Selected || r->kind == RecordKind::ArcCenter)
                continue;
            // A selected Rapid stands for a selected object; the last one met, in layer then chain
            // order, becomes the current object.
            if (r->kind == RecordKind::Rapid) {
                ++c.selected;
                c.currentObject = r;
                c.currentObjectLayer = layer;
            }
            c.minX = std::min(c.minX, r->x);
            c.maxX = std::max(c.maxX, r->x);
            c.minY = std::min(c.minY, r->y);
            c.maxY = std::max(c.maxY, r->y);
            // insertion ends as the last selected record of kind below Rapid, in the same order.
            if (r->kind < RecordKind::Rapid)
                c.insertion = r;
        }
    }
    return c;
}

int CountObjects(const DrawingStore& store) {
    int objects = 0;
    for (int layer = 1; layer <= DrawingStore::LayerCount; ++layer)
        for (const EntityRecord* r = store.First(layer); !store.IsNil(r); r = r->next)
            if (r->kind == RecordKind::Rapid)
                ++objects;
    return objects;
}

// Linear search; a layer outside 1..LayerCount or a null record gives false without walking.
bool ChainHolds(const DrawingStore& store, int layer, const EntityRecord* record) {
    if (layer < 1 || layer > DrawingStore::LayerCount || !record)
        return false;
    for (const EntityRecord* r = store.First(layer); !store.IsNil(r); r = r->next)
        if (r == record)
            return true;
    return false;
}

void DeselectAll(DrawingStore& store) {
    for (int layer = 1; layer <= DrawingStore::LayerCount; ++layer)
        for (EntityRecord* r = store.First(layer); !store.IsNil(r); r = r->next) r->selected = 0;
}

void MoveSelection(DrawingStore& store, double dx, double dy) {
    // The offset is rounded once with std::nearbyint (half to even in the default mode), so every
    // record moves by the same whole amount: 2.5 gives 2.
    const double rx = std::nearbyint(dx), ry = std::nearbyint(dy);
    for (int layer = 1; layer <= DrawingStore::LayerCount; ++layer) {
        for (EntityRecord* r = store.First(layer); !store.IsNil(r); r = r->next) {
            if (r->selected != Selected || r->kind >= 20)
                continue;
            r->x = ToStored(r->x + rx);
            r->y = ToStored(r->y + ry);
        }
    }
}

// First pass finds the extents of the selected points, leaving out arc centres and kinds 20 and
// above; with no such point the store is left untouched.
void RotateSelection(DrawingStore& store, double angle) {
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (int layer = 1; layer <= DrawingStore::LayerCount; ++layer) {
        for (const EntityRecord* r = store.First(layer); !store.IsNil(r); r = r->next) {
            if (r->selected != Selected || r->kind >= 20 || r->kind == RecordKind::ArcCenter)
                continue;
            minX = std::min<double>(minX, r->x);
            maxX = std::max<double>(maxX, r->x);
            minY = std::min<double>(minY, r->y);
            maxY = std::max<double>(maxY, r->y);
        }
    }
    if (maxX < minX)
        return;
    // The pivot is the middle of those extents and may fall on a half unit.
    const double cx = minX + (maxX - minX) / 2.0, cy = minY + (maxY - minY) / 2.0;
    // Degrees to radians by 180/π, negated so a positive angle turns clockwise with y up: 90 gives
    // cos 0 and sin -1, and an offset (10, 0) becomes (0, -10).
    const double a = -angle / 57.29577951308232;
    const double ca = std::cos(a), sa = std::sin(a);
    for (int layer = 1; layer <= DrawingStore::LayerCount; ++layer) {
        for (EntityRecord* r = store.First(layer); !store.IsNil(r); r = r->next) {
            // Arc centres turn with the rest although they did not shape the pivot, so each arc
            // keeps its shape.
            if (r->selected != Selected || r->kind >= 20)
                continue;
            const double dx = r->x - cx, dy = r->y - cy;
            // Each turned offset is rounded to a whole unit before the pivot is added back.
            r->x = ToStored(std::nearbyint(ca * dx - sa * dy) + cx);
            r->y = ToStored(std::nearbyint(ca * dy + sa * dx) + cy);
        }
    }
}

}  // namespace zarn::view
