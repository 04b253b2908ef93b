#include "toolpath/contour_sort.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "toolpath/contour_direction.h"
#include "toolpath/nearest_point_index.h"

namespace zarn {

namespace {

int64_t Manhattan(const EntityRecord& a, const EntityRecord& b) {
    return std::llabs(static_cast<int64_t>(a.x) - b.x) + std::llabs(static_cast<int64_t>(a.y) - b.y);
}

// A record of kind 18 or above begins a contour; the drawing records after it belong to it.
EntityRecord* ContourEnd(EntityRecord* first) {
    EntityRecord* last = first;
    while (last->next->kind < 18) last = last->next;
    return last;
}

// Unlinks `r`, which follows `p` in `layer`; the chain's end markers move back to `p`.
void DropAfter(DrawingStore& store, int layer, EntityRecord* p) {
    EntityRecord* r = p->next;
    p->next = r->next;
    if (store.insertPoint == r) store.insertPoint = p;
    if (store.chainTail[layer] == r) store.chainTail[layer] = p;
}

// A Rapid that follows a cutting record within the threshold becomes a cutting move: the two
// contours are then cut as one.
void JoinPair(EntityRecord* r, EntityRecord* n, int64_t threshold) {
    if (r->kind < 16 && n->kind == RecordKind::Rapid && Manhattan(*r, *n) <= threshold) n->kind = RecordKind::VectorUser;
}

void JoinGaps(DrawingStore& store, int layer, int64_t threshold) {
    for (EntityRecord* r = store.Head(layer); !store.IsNil(r) && !store.IsNil(r->next); r = r->next)
        JoinPair(r, r->next, threshold);
}

// Places the contours after the first one and, with `join`, joins them where they nearly touch
// (a Rapid can only follow a cutting record where one contour meets the next, so the joining is
// done as each contour is placed). False when the chain's end was found damaged.
bool SortChain(DrawingStore& store, int layer, bool allowReverse, bool join, int64_t threshold, Reporter& reporter) {
    EntityRecord* cur = store.First(layer);
    while (!store.IsNil(cur) && cur->kind >= 18) cur = cur->next;
    if (store.IsNil(cur)) return true;
    cur = ContourEnd(cur);

    struct Contour {
        EntityRecord* first;
        EntityRecord* last;
    };
    std::vector<Contour> contours;
    for (EntityRecord* r = cur->next; !store.IsNil(r); r = contours.back().last->next)
        contours.push_back({r, ContourEnd(r)});
    if (contours.empty()) return true;
    if (contours.size() > (UINT32_MAX - 2) / 2) return true;  // beyond any store we can hold

    // The remaining contours keep their chain order behind the placed ones, so a contour's index
    // in `contours` is its rank among them and its start and end get the keys 2i and 2i + 1.
    const auto count = static_cast<uint32_t>(contours.size());
    std::vector<NearestPointIndex::Point> points;
    points.reserve(allowReverse ? 2 * count : count);
    for (uint32_t i = 0; i < count; ++i) {
        points.push_back({contours[i].first->x, contours[i].first->y, 2 * i});
        if (allowReverse) points.push_back({contours[i].last->x, contours[i].last->y, 2 * i + 1});
    }
    NearestPointIndex index;
    index.Build(std::move(points), 2 * count);

    std::vector<int32_t> prev(count), next(count);
    int32_t firstRemaining = 0;
    int32_t lastRemaining = static_cast<int32_t>(count) - 1;
    for (uint32_t i = 0; i < count; ++i) {
        prev[i] = static_cast<int32_t>(i) - 1;
        next[i] = i + 1 < count ? static_cast<int32_t>(i + 1) : -1;
    }

    EntityRecord* const oldTail = contours.back().last;
    const bool insertAtTail = store.insertPoint == oldTail;
    const bool tailAtTail = store.chainTail[layer] == oldTail;
    bool ok = true;

    while (index.Size() > 0) {
        const auto hit = index.Nearest(cur->x, cur->y, SortReach);
        if (!hit) break;  // nothing within reach: the rest keeps its order
        const uint32_t j = hit->key / 2;
        const bool reverse = (hit->key & 1) != 0;
        Contour& c = contours[j];
        if (prev[j] >= 0) {
            EntityRecord* before = contours[static_cast<uint32_t>(prev[j])].last;
            before->next = c.last->next;
            c.last->next = cur->next;
            cur->next = c.first;
            next[static_cast<uint32_t>(prev[j])] = next[j];
        } else {
            firstRemaining = next[j];
        }
        if (next[j] >= 0) prev[static_cast<uint32_t>(next[j])] = prev[j];
        else lastRemaining = prev[j];
        index.Remove(2 * j);
        index.Remove(2 * j + 1);

        if (reverse) {
            ReverseContour(store, cur, c.first);
            c.last = ContourEnd(cur->next);
        }
        if (store.Nil()->next != store.Nil()) {
            reporter.Warning("FATAL ERROR 1 - OVERRAN LAST RECORD ");
            ok = false;
            break;
        }
        if (join) JoinPair(cur, cur->next, threshold);
        cur = c.last;
    }
    if (join) {
        if (!ok) {
            JoinGaps(store, layer, threshold);
        } else {
            // The contours out of reach keep their order behind the last one placed.
            EntityRecord* before = cur;
            for (int32_t j = firstRemaining; j >= 0; j = next[static_cast<uint32_t>(j)]) {
                JoinPair(before, contours[static_cast<uint32_t>(j)].first, threshold);
                before = contours[static_cast<uint32_t>(j)].last;
            }
        }
    }

    if (insertAtTail || tailAtTail) {
        EntityRecord* tail = lastRemaining >= 0 ? contours[static_cast<uint32_t>(lastRemaining)].last : cur;
        if (insertAtTail) store.insertPoint = tail;
        if (tailAtTail) store.chainTail[layer] = tail;
    }
    return ok;
}

}  // namespace

void TidyChains(DrawingStore& store) {
    for (int layer = 1; layer <= DrawingStore::LayerCount; ++layer) {
        EntityRecord* head = store.Head(layer);
        if (store.IsNil(head)) continue;
        // The spare Rapids and the repeated points are found in one walk: dropping either kind never
        // changes the verdict on any other pair, so one pass leaves nothing for a second one.
        for (EntityRecord* p = head; !store.IsNil(p->next);) {
            EntityRecord* r = p->next;
            const bool spareRapid =
                r->kind == RecordKind::Rapid && (r->next->kind == RecordKind::Rapid || store.IsNil(r->next));
            const bool repeatedPoint = p->kind >= 5 && r->kind >= 5 && p->z == ZByLayer && r->z == ZByLayer &&
                                       (p->kind < 16 || p->kind == RecordKind::Rapid) && r->kind < 16 &&
                                       r->next->kind < 16 && p->x == r->x && p->y == r->y;
            if (spareRapid || repeatedPoint)
                DropAfter(store, layer, p);
            else
                p = r;
        }
    }
}

bool SortLayer(Workspace& ws, int layer, bool join, int64_t threshold, bool allowReverse) {
    if (layer < 1 || layer > LayerTable::LayerCount) return true;
    const bool sortable = ws.layers[layer].status >= LayerStatus::Hot;
    bool ok = true;
    if (sortable) {
        TidyChains(ws.store);  // idempotent, so once does what repeated runs would
        ws.ShowPrompt("Sorting layer " + std::to_string(layer) + " ...");
        ok = SortChain(ws.store, layer, allowReverse, join, threshold, ws.reporter());
        if (join) ws.ShowPrompt("Joining close contours ... ");
    }
    ws.ShowPrompt(" ");
    return ok;
}

void SortContours(Workspace& ws, const SortOptions& options) {
    const double gap = std::round(options.joinGap * ws.UnitScale);
    int64_t threshold = -1;  // a gap that is not a number joins nothing
    if (gap >= 9e18) threshold = INT64_MAX;
    else if (gap > -9e18) threshold = static_cast<int64_t>(gap);
    Reporter& reporter = ws.reporter();
    reporter.ProcessEventsAndCheckAbort();
    if (options.liveOnly) {
        if (const int live = ws.layers.LiveLayerOrNone(); live != 0)
            SortLayer(ws, live, options.join, threshold, options.allowReverse);
    } else {
        for (int layer = 1; layer <= LayerTable::LayerCount; ++layer) {
            SortLayer(ws, layer, options.join, threshold, options.allowReverse);
            if (reporter.ProcessEventsAndCheckAbort()) break;
        }
    }
    ws.Changed = true;
}

}  // namespace zarn
