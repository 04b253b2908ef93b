#include "toolpath/contour_direction.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zarn {

namespace {

int32_t NegatedSweep(int32_t z) { return z == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -z; }

}  // namespace

EntityRecord* ReverseContour(DrawingStore& store, EntityRecord* before, EntityRecord* start) {
    if (start->kind > RecordKind::Rapid) {
        if (store.IsNil(start)) return start;
        before = start;
        start = start->next;
    }
    if (store.IsNil(start)) return start;

    // The run to reverse, and the vector kind the old start will be cut with.
    uint8_t m = 15;
    if (start->kind == RecordKind::ArcCenter) start->z = NegatedSweep(start->z);
    EntityRecord* last = start;
    for (EntityRecord* r = start->next; !store.IsNil(r) && r->kind <= 16; r = r->next) {
        if (r->kind == RecordKind::ArcCenter) r->z = NegatedSweep(r->z);
        m = std::min(m, r->kind);
        last = r;
    }
    EntityRecord* const after = last->next;
    EntityRecord* const savedInsertPoint = store.insertPoint;

    EntityRecord* prev = after;
    for (EntityRecord* r = start; r != after;) {
        EntityRecord* next = r->next;
        r->next = prev;
        prev = r;
        r = next;
    }
    before->next = last;

    start->kind = m;
    if (IsArcEndKind(last->kind)) {
        // The reversed arc needs its start record: keep the end point twice, the first as the Rapid.
        if (EntityRecord* copy = store.InsertRecordAfter(last->kind, last->x, last->y, last, last->z))
            copy->selected = last->selected;
    }
    last->kind = RecordKind::Rapid;

    // Whoever pointed at the chain's tail must still point at the tail.
    store.insertPoint = savedInsertPoint;
    if (store.IsNil(after) && last != start) {
        if (store.insertPoint == last) store.insertPoint = start;
        for (int chain = 1; chain <= DrawingStore::ChainCount; ++chain)
            if (store.chainTail[chain] == last) store.chainTail[chain] = start;
    }
    return last;
}

EntityRecord* ReverseContour(DrawingStore& store, int chain, EntityRecord* start) {
    if (chain < 1 || chain > DrawingStore::ChainCount || store.IsNil(start)) return nullptr;
    EntityRecord* p = store.Head(chain);
    if (store.IsNil(p)) return nullptr;
    if (p == start) return ReverseContour(store, p, start);
    for (; !store.IsNil(p->next); p = p->next)
        if (p->next == start) return ReverseContour(store, p, start);
    return nullptr;
}

EntityRecord* ReverseContour(DrawingStore& store, EntityRecord* start) {
    for (int chain = 1; chain <= DrawingStore::ChainCount; ++chain)
        if (EntityRecord* first = ReverseContour(store, chain, start)) return first;
    return nullptr;
}

OrientationResult ContourOrientation(const DrawingStore& store, const EntityRecord* start) {
    OrientationResult result;
    const EntityRecord* s = start;
    if (s->kind > RecordKind::Rapid && !store.IsNil(s)) s = s->next;
    if (store.IsNil(s) || (s->kind >= 18 && s->kind != RecordKind::Rapid)) return result;

    result.minX = result.maxX = s->x;
    result.minY = result.maxY = s->y;
    result.count = 1;
    const EntityRecord* lastRecord = s;
    for (const EntityRecord* r = s->next; r->kind < 18; r = r->next) {
        ++result.count;
        result.minX = std::min(result.minX, r->x);
        result.maxX = std::max(result.maxX, r->x);
        result.minY = std::min(result.minY, r->y);
        result.maxY = std::max(result.maxY, r->y);
        lastRecord = r;
    }
    result.closed = lastRecord->x == s->x && lastRecord->y == s->y;
    if (result.count < 3) return result;

    // The sign of the enclosed area decides, the contour closed with a straight line back to its
    // start: twice the area is the sum of x1 y2 - x2 y1 over the straight moves, and for an arc from
    // P to E round C, turning by t radians (counter-clockwise positive), Cx (Ey - Py) - Cy (Ex - Px)
    // + r^2 t. Arcs turn the way their sweep says (negative clockwise, y up), by the angle between
    // their ends: a whole turn when they meet. A test at a single vertex would misjudge circles, arcs
    // bulging past their end points and very short moves.
    using Real = long double;
    constexpr Real Pi = 3.14159265358979323846264338327950288L;
    const auto cross = [](const EntityRecord* a, const EntityRecord* b) {
        return Real(a->x) * Real(b->y) - Real(b->x) * Real(a->y);
    };
    Real twiceArea = 0;
    const EntityRecord* previous = s;
    for (const EntityRecord* r = s->next; r->kind < 18; r = r->next) {
        const EntityRecord* end = r->next;
        if (r->kind == RecordKind::ArcCenter && IsArcEndKind(end->kind)) {
            const Real cx = r->x, cy = r->y;
            const Real px = Real(previous->x) - cx, py = Real(previous->y) - cy;
            const Real ex = Real(end->x) - cx, ey = Real(end->y) - cy;
            // -pi..pi, counter-clockwise positive, then the way the sweep turns.
            Real turn = std::atan2(px * ey - py * ex, px * ex + py * ey);
            if (r->z >= 0 && turn <= 0)
                turn += 2 * Pi;
            if (r->z < 0 && turn >= 0)
                turn -= 2 * Pi;
            twiceArea += cx * (ey - py) - cy * (ex - px) + (px * px + py * py) * turn;
            previous = end;
            r = end;
            continue;
        }
        if (r->kind != RecordKind::ArcCenter) {
            twiceArea += cross(previous, r);
            previous = r;
        }
    }
    twiceArea += cross(previous, s);
    if (twiceArea < 0)
        result.value = Orientation::Clockwise;
    else if (twiceArea > 0)
        result.value = Orientation::CounterClockwise;
    return result;
}

}  // namespace zarn
