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

    // Around the leftmost point the path runs upwards on a clockwise contour and downwards on a
    // counter-clockwise one. The records after the Rapid are taken as a ring.
    const EntityRecord* first = s->next;
    const auto ringNext = [&](const EntityRecord* r) { return r == lastRecord ? first : r->next; };
    const EntityRecord* p0 = lastRecord;
    const EntityRecord* p1 = s;
    for (const EntityRecord *prev = s, *r = first;; prev = r, r = r->next) {
        if (r->x == result.minX) {
            p0 = prev;
            p1 = r;
            break;
        }
        if (r == lastRecord) break;
    }
    const EntityRecord* p2 = ringNext(p1);
    if (p2->x == p1->x && p2->y == p1->y) p2 = ringNext(p2);

    const double d1 = std::hypot(static_cast<double>(p1->x) - p0->x, static_cast<double>(p1->y) - p0->y);
    const double d2 = std::hypot(static_cast<double>(p2->x) - p1->x, static_cast<double>(p2->y) - p1->y);
    double q = 0.0;
    if (d1 > 2 && d2 > 2) q = p1->y + (static_cast<double>(p2->y) - p1->y) * d1 / d2;
    if (p0->x == p1->x && p1->x == p2->x) q = p2->y;
    if (p0->y < q) result.value = Orientation::Clockwise;
    else if (p0->y > q) result.value = Orientation::CounterClockwise;
    return result;
}

}  // namespace zarn
