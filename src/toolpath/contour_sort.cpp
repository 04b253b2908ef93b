#include "toolpath/contour_sort.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "geometry/rounding.h"
#include "store/page_memory.h"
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
    if (store.insertPoint == r)
        store.insertPoint = p;
    if (store.chainTail[layer] == r)
        store.chainTail[layer] = p;
}

// A Rapid that follows a cutting record within the threshold becomes a cutting move: the two
// contours are then cut as one.
void JoinPair(EntityRecord* r, EntityRecord* n, int64_t threshold) {
    if (r->kind < 16 && n->kind == RecordKind::Rapid && Manhattan(*r, *n) <= threshold)
        n->kind = RecordKind::VectorUser;
}

void JoinGaps(DrawingStore& store, int layer, int64_t threshold) {
    for (EntityRecord* r = store.Head(layer); !store.IsNil(r) && !store.IsNil(r->next); r = r->next)
        JoinPair(r, r->next, threshold);
}

// How the sort of a layer ended.
enum class Sorted { Done, Damaged, Stopped };

// Asks the caller's check, when there is one, every SortCheckEvery contours placed in a layer. The
// placing loops count down in a local of their own, so it costs them a decrement a contour:
//     std::size_t untilCheck = watch.Begin(layer, count);
//     ... if (--untilCheck == 0 && watch.Stop(placed, untilCheck)) stop;
class PlaceWatch {
  public:
    PlaceWatch(const SortCheck& check, SortProgress& progress) : check_(check), progress_(progress) {}
    // The contours to place before the first check.
    std::size_t Begin(int layer, std::size_t contours) {
        progress_.layer = layer;
        progress_.placed = 0;
        progress_.contours = contours;
        return Every();
    }
    // True when the sort is to stop, `placed` contours having been placed; else restarts the count.
    [[gnu::noinline]] bool Stop(std::size_t placed, std::size_t& untilCheck) {
        untilCheck = Every();
        progress_.placed = placed;
        return check_ && check_(progress_);
    }

  private:
    std::size_t Every() const { return check_ ? SortCheckEvery : std::numeric_limits<std::size_t>::max(); }
    const SortCheck& check_;
    SortProgress& progress_;
};

// Places the contours after the first one and, with `join`, joins them where they nearly touch
// (a Rapid can only follow a cutting record where one contour meets the next, so the joining is
// done as each contour is placed). False when the chain's end was found damaged. This one moves each
// contour as it is chosen, which is what a layer needs whose contours do not all begin with a Rapid
// (reversing one of those splits it) or whose chain end is already damaged. Stopped by `watch`, it
// leaves the chain whole, the contours not yet placed in their old order after the placed ones.
Sorted SortChainInPlace(DrawingStore& store, int layer, bool allowReverse, bool join, int64_t threshold,
                        Reporter& reporter, PlaceWatch& watch) {
    EntityRecord* cur = store.First(layer);
    while (!store.IsNil(cur) && cur->kind >= 18) cur = cur->next;
    if (store.IsNil(cur))
        return Sorted::Done;
    cur = ContourEnd(cur);

    struct Contour {
        EntityRecord* first;
        EntityRecord* last;
    };
    PageVector<Contour> contours;
    for (EntityRecord* r = cur->next; !store.IsNil(r); r = contours.back().last->next)
        contours.push_back({r, ContourEnd(r)});
    if (contours.empty())
        return Sorted::Done;
    if (contours.size() > (UINT32_MAX - 2) / 2)
        return Sorted::Done;  // beyond any store we can hold
    std::size_t untilCheck = watch.Begin(layer, contours.size());

    // The remaining contours keep their chain order behind the placed ones, so a contour's index
    // in `contours` is its rank among them and its start and end get the keys 2i and 2i + 1.
    const auto count = static_cast<uint32_t>(contours.size());
    PageVector<NearestPointIndex::Point> points;
    points.reserve(allowReverse ? 2 * count : count);
    for (uint32_t i = 0; i < count; ++i) {
        points.push_back({contours[i].first->x, contours[i].first->y, 2 * i});
        if (allowReverse)
            points.push_back({contours[i].last->x, contours[i].last->y, 2 * i + 1});
    }
    NearestPointIndex index;
    index.Build(points, 2 * count);
    points = {};

    PageVector<int32_t> prev(count), next(count);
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
    bool stopped = false;
    std::size_t placed = 0;

    while (index.Size() > 0) {
        const auto hit = index.Nearest(cur->x, cur->y, SortReach);
        if (!hit)
            break;  // nothing within reach: the rest keeps its order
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
        if (next[j] >= 0)
            prev[static_cast<uint32_t>(next[j])] = prev[j];
        else
            lastRemaining = prev[j];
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
        if (join)
            JoinPair(cur, cur->next, threshold);
        cur = c.last;
        ++placed;
        if (--untilCheck == 0 && watch.Stop(placed, untilCheck)) {
            stopped = true;
            break;
        }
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
        if (insertAtTail)
            store.insertPoint = tail;
        if (tailAtTail)
            store.chainTail[layer] = tail;
    }
    return !ok ? Sorted::Damaged : stopped ? Sorted::Stopped : Sorted::Done;
}

// One walk of a layer's chain that drops what the tidy-up drops. `keep` sees every record that stays,
// in chain order (the head excluded), as soon as the walk has passed it: a record the walk has passed
// is never dropped afterwards, so what `keep` sees is the tidied chain.
template <class Keep>
void TidyLayer(DrawingStore& store, int layer, Keep&& keep) {
    EntityRecord* head = store.Head(layer);
    if (store.IsNil(head))
        return;
    // The spare Rapids and the repeated points are found in one walk: dropping either kind never
    // changes the verdict on any other pair, so one pass leaves nothing for a second one.
    for (EntityRecord* p = head; !store.IsNil(p->next);) {
        EntityRecord* r = p->next;
        const bool spareRapid =
            r->kind == RecordKind::Rapid && (r->next->kind == RecordKind::Rapid || store.IsNil(r->next));
        const bool repeatedPoint = p->kind >= 5 && r->kind >= 5 && p->z == ZByLayer && r->z == ZByLayer &&
                                   (p->kind < 16 || p->kind == RecordKind::Rapid) && r->kind < 16 &&
                                   r->next->kind < 16 && p->x == r->x && p->y == r->y;
        if (spareRapid || repeatedPoint) {
            DropAfter(store, layer, p);
        } else {
            p = r;
            keep(r);
        }
    }
}

// The records of a walk that a later walk will want: a few contours ahead are fetched into the cache
// while the walk works on the current one, so that a chain scattered over memory is walked at the
// speed of one in memory order. `firsts` are the contours' first and last records in chain order, as
// the sort left them; records the walk does not find there (the tidy-up may drop a joined contour's
// first record) only cost the lead.
class ChainPrefetcher {
  public:
    explicit ChainPrefetcher(const PageVector<EntityRecord*>& firsts) : firsts_(firsts) {
        for (std::size_t i = 0; i < Ahead && i < firsts_.size(); ++i) Fetch(i);
    }
    void operator()(const EntityRecord* r) {
        for (std::size_t i = 0; i < Window && next_ + i < firsts_.size(); ++i) {
            if (firsts_[next_ + i] == r) {
                for (std::size_t k = next_ + Ahead; k <= next_ + i + Ahead; ++k) Fetch(k);
                next_ += i + 1;
                return;
            }
        }
    }

  private:
    static constexpr std::size_t Ahead = 24;
    static constexpr std::size_t Window = 4;
    void Fetch(std::size_t k) const {
        if (k >= firsts_.size())
            return;
        const char* p = reinterpret_cast<const char*>(firsts_[k]);
        __builtin_prefetch(p);
        __builtin_prefetch(p + sizeof(EntityRecord));  // most contours go on in the next node
    }
    const PageVector<EntityRecord*>& firsts_;
    std::size_t next_ = 0;
};

// A contour as the tidied chain holds it when the sort begins.
struct Contour {
    EntityRecord* first;
    EntityRecord* last;
    int32_t startX, startY, endX, endY;
    bool wholeReverse;  // reversing turns all of it: no record of kind 17 stops the reversal early
};

// Reads a layer's contours from the records of the tidy-up's walk: the records before the first
// drawing record and the first contour stay where they are; every record of kind 18 or above after
// them begins a contour.
class ContourCollector {
  public:
    void operator()(EntityRecord* r) {
        if (!started_) {
            if (r->kind < 18) {
                started_ = true;
                firstEnd_ = r;
            }
            return;
        }
        if (r->kind >= 18) {
            if (contours_.empty())
                firstEnd_ = last_ ? last_ : firstEnd_;
            Close();
            if (r->kind != RecordKind::Rapid)
                allRapids_ = false;
            contours_.push_back({r, r, r->x, r->y, r->x, r->y, true});
            open_ = true;
        } else if (open_) {
            if (r->kind > 16)
                contours_.back().wholeReverse = false;
        }
        last_ = r;
    }
    // Call once the walk has ended.
    void Finish() {
        if (contours_.empty() && last_)
            firstEnd_ = last_;
        Close();
    }

    bool Started() const { return started_; }
    EntityRecord* FirstEnd() const { return firstEnd_; }  // the last record of the first contour
    PageVector<Contour>& Contours() { return contours_; }
    bool AllBeginWithRapid() const { return allRapids_; }

  private:
    void Close() {
        if (!open_)
            return;
        Contour& c = contours_.back();
        c.last = last_;
        c.endX = last_->x;
        c.endY = last_->y;
        open_ = false;
    }
    bool started_ = false;
    bool open_ = false;
    bool allRapids_ = true;
    EntityRecord* firstEnd_ = nullptr;
    EntityRecord* last_ = nullptr;
    PageVector<Contour> contours_;
};

// The sort of a tidied layer whose contours all begin with a Rapid and whose chain end is sound. The
// order is chosen first, on the contours' end points alone (reversing a contour that reverses whole
// makes its start its end; one that a record of kind 17 cuts short keeps its end), and the chain is
// relinked afterwards in one go, contour after contour, with the records of the coming contours
// fetched ahead: what it costs to reach records scattered over memory is then paid once, not once
// for every search. The result, reversals, copies of arc ends, joins and chain end markers included,
// is the one SortChainInPlace gives: the same searches in the same order, and the same reversals and
// joins of the same pairs. `firsts` receives the first and the last record of every contour after
// the first one in the order the chain holds them at the end. Stopped by `watch` while it chooses the
// order, it returns false and leaves the chain as it found it.
bool SortContourList(DrawingStore& store, int layer, EntityRecord* cur, PageVector<Contour>& contours,
                     bool allowReverse, bool join, int64_t threshold, PageVector<EntityRecord*>& firsts,
                     PlaceWatch& watch) {
    const auto count = static_cast<uint32_t>(contours.size());
    std::size_t untilCheck = watch.Begin(layer, count);
    PageVector<NearestPointIndex::Point> points;
    points.reserve(allowReverse ? 2 * std::size_t{count} : count);
    // A contour that ends where it starts needs no end point: at the same distance its start, with
    // the smaller key, always wins.
    const auto ownEnd = [&](const Contour& c) {
        return allowReverse && (c.endX != c.startX || c.endY != c.startY);
    };
    for (uint32_t i = 0; i < count; ++i) {
        points.push_back({contours[i].startX, contours[i].startY, 2 * i});
        if (ownEnd(contours[i]))
            points.push_back({contours[i].endX, contours[i].endY, 2 * i + 1});
    }
    NearestPointIndex index;
    index.Build(points, 2 * count);
    points = {};
    // The order: keys 2i (contour i as it is) or 2i + 1 (contour i reversed). The search reads the
    // contours' points from the index only, where the points near each other lie together, and one
    // byte per contour: bit 0 when it reverses whole, bit 1 once it is placed.
    PageVector<uint32_t> order;
    order.reserve(count);
    PageVector<uint8_t> flags(count);
    for (uint32_t i = 0; i < count; ++i) flags[i] = contours[i].wholeReverse ? 1 : 0;
    int32_t px = cur->x, py = cur->y;
    NearestPointIndex::Place near = NearestPointIndex::Anywhere;  // where the current end point was
    while (index.Size() > 0) {
        const auto hit = index.Nearest(px, py, SortReach, near);
        if (!hit)
            break;  // nothing within reach: the rest keeps its order
        const uint32_t j = hit->key / 2;
        order.push_back(hit->key);
        flags[j] |= 2;
        // The contour's other point: its end when its start was hit, its start when its end was.
        const uint32_t other = index.PartnerOf(hit->at);
        const NearestPointIndex::Place atHit = index.RemoveAt(hit->at);
        const NearestPointIndex::Place atOther =
            other == NearestPointIndex::Nowhere ? NearestPointIndex::Anywhere : index.RemoveAt(other);
        // Where the contour ends once placed: at its end, or, reversed, at its start when it reverses
        // whole and else still at its end. End points are indexed only where a contour may be
        // reversed and does not end where it starts.
        const bool hitIsEnd = (hit->key & 1) != 0;
        const bool endsAtOther = other != NearestPointIndex::Nowhere && (!hitIsEnd || (flags[j] & 1) != 0);
        if (endsAtOther || allowReverse) {
            const uint32_t endAt = endsAtOther ? other : hit->at;
            px = index.XAt(endAt);
            py = index.YAt(endAt);
        } else {
            px = contours[j].endX;
            py = contours[j].endY;
        }
        near = endsAtOther ? atOther : atHit;
        if (--untilCheck == 0 && watch.Stop(order.size(), untilCheck))
            return false;
    }
    // The contours out of reach follow in their old order.
    for (uint32_t i = 0; i < count; ++i)
        if ((flags[i] & 2) == 0)
            order.push_back(2 * i);

    EntityRecord* const oldTail = contours.back().last;
    const bool insertAtTail = store.insertPoint == oldTail;
    const bool tailAtTail = store.chainTail[layer] == oldTail;

    // Fetched ahead in two steps: a contour's entry first, then, once that is at hand, its records.
    constexpr std::size_t Ahead = 16;
    const auto fetchEntry = [&](std::size_t k) {
        if (k < order.size())
            __builtin_prefetch(&contours[order[k] / 2]);
    };
    const auto fetchRecords = [&](std::size_t k) {
        if (k < order.size()) {
            const Contour& c = contours[order[k] / 2];
            __builtin_prefetch(c.first, 1);
            __builtin_prefetch(c.last, 1);
        }
    };
    for (std::size_t k = 0; k < 2 * Ahead; ++k) fetchEntry(k);
    for (std::size_t k = 0; k < Ahead; ++k) fetchRecords(k);
    firsts.clear();
    firsts.reserve(2 * order.size());
    EntityRecord* before = cur;
    for (std::size_t k = 0; k < order.size(); ++k) {
        fetchEntry(k + 2 * Ahead);
        fetchRecords(k + Ahead);
        const Contour& c = contours[order[k] / 2];
        before->next = c.first;
        // Linked to the contour that will follow it, whose first record (a Rapid) ends a reversal.
        c.last->next = k + 1 < order.size() ? contours[order[k + 1] / 2].first : store.Nil();
        EntityRecord* last = c.last;
        if ((order[k] & 1) != 0) {
            ReverseContour(store, before, c.first);
            if (c.wholeReverse)
                last = c.first;
        }
        if (join)
            JoinPair(before, before->next, threshold);
        firsts.push_back(before->next);
        if (last != before->next)
            firsts.push_back(last);
        before = last;
    }
    if (insertAtTail)
        store.insertPoint = before;
    if (tailAtTail)
        store.chainTail[layer] = before;
    return true;
}

// The sort of one layer whose chains the tidy-up has just walked, `collector` having read the layer.
Sorted SortCollected(Workspace& ws, int layer, ContourCollector& collector, bool join, int64_t threshold,
                     bool allowReverse, PageVector<EntityRecord*>& firsts, PlaceWatch& watch) {
    DrawingStore& store = ws.store;
    firsts.clear();
    Sorted sorted = Sorted::Done;
    ws.ShowPrompt("Sorting layer " + std::to_string(layer) + " ...");
    PageVector<Contour>& contours = collector.Contours();
    if (!collector.Started() || contours.empty()) {
        // Nothing to place.
    } else if (!collector.AllBeginWithRapid() || store.Nil()->next != store.Nil() ||
               contours.size() > (UINT32_MAX - 2) / 2) {
        sorted = SortChainInPlace(store, layer, allowReverse, join, threshold, ws.reporter(), watch);
    } else if (!SortContourList(store, layer, collector.FirstEnd(), contours, allowReverse, join, threshold,
                                firsts, watch)) {
        sorted = Sorted::Stopped;
    }
    if (join && sorted != Sorted::Stopped)
        ws.ShowPrompt("Joining close contours ... ");
    ws.ShowPrompt(" ");
    return sorted;
}

bool Sortable(const Workspace& ws, int layer) {
    return ws.layers[layer].status >= LayerStatus::Hot;
}

// SortLayer, watched.
Sorted SortOneLayer(Workspace& ws, int layer, bool join, int64_t threshold, bool allowReverse,
                    PlaceWatch& watch) {
    if (layer < 1 || layer > LayerTable::LayerCount)
        return Sorted::Done;
    if (!Sortable(ws, layer)) {
        ws.ShowPrompt(" ");
        return Sorted::Done;
    }
    // The tidy-up is idempotent, so once does what repeated runs would; the layer to sort is read in
    // the same walk.
    ContourCollector collector;
    for (int other = 1; other <= DrawingStore::LayerCount; ++other) {
        if (other == layer)
            TidyLayer(ws.store, layer, collector);
        else
            TidyLayer(ws.store, other, [](EntityRecord*) {});
    }
    collector.Finish();
    PageVector<EntityRecord*> firsts;
    return SortCollected(ws, layer, collector, join, threshold, allowReverse, firsts, watch);
}

}  // namespace

void TidyChains(DrawingStore& store) {
    for (int layer = 1; layer <= DrawingStore::LayerCount; ++layer)
        TidyLayer(store, layer, [](EntityRecord*) {});
}

bool SortLayer(Workspace& ws, int layer, bool join, int64_t threshold, bool allowReverse) {
    SortProgress progress;
    const SortCheck none;
    PlaceWatch watch(none, progress);
    return SortOneLayer(ws, layer, join, threshold, allowReverse, watch) != Sorted::Damaged;
}

int64_t JoinThreshold(double joinGap, double unitScale) {
    const double gap = joinGap * unitScale;
    if (FitsCoord(gap))
        return RoundCoord(gap);
    return gap > 0 ? INT64_MAX : -1;  // not a number, or below any distance: nothing joins
}

bool BringNearestToOriginFirst(DrawingStore& store, int layer, bool allowReverse) {
    // Records before the first Rapid stay where they are.
    EntityRecord* front = store.Head(layer);
    while (!store.IsNil(front->next) && front->next->kind != RecordKind::Rapid) front = front->next;
    if (store.IsNil(front->next))
        return false;
    const auto distance = [](const EntityRecord* r) {
        return std::llabs(static_cast<int64_t>(r->x)) + std::llabs(static_cast<int64_t>(r->y));
    };
    EntityRecord *bestBefore = nullptr, *bestStart = nullptr, *bestLast = nullptr;
    bool bestReversed = false;
    int64_t best = INT64_MAX;
    for (EntityRecord* before = front; !store.IsNil(before->next);) {
        EntityRecord* const start = before->next;
        EntityRecord* last = start;
        bool wholeReverse = true;
        while (!store.IsNil(last->next) && last->next->kind != RecordKind::Rapid) {
            last = last->next;
            if (last->kind > 16)
                wholeReverse = false;
        }
        if (last != start) {
            if (const int64_t d = distance(start); d < best)
                best = d, bestBefore = before, bestStart = start, bestLast = last, bestReversed = false;
            if (allowReverse && wholeReverse)
                if (const int64_t d = distance(last); d < best)
                    best = d, bestBefore = before, bestStart = start, bestLast = last, bestReversed = true;
        }
        before = last;
    }
    if (!bestStart || (bestBefore == front && !bestReversed))
        return false;
    if (bestBefore != front) {
        bestBefore->next = bestLast->next;
        bestLast->next = front->next;
        front->next = bestStart;
        if (store.chainTail[layer] == bestLast)
            store.chainTail[layer] = bestBefore;
        if (store.insertPoint == bestLast)
            store.insertPoint = bestBefore;
    }
    if (bestReversed)
        ReverseContour(store, front, bestStart);
    return true;
}

bool SortContours(Workspace& ws, const SortOptions& options, const SortCheck& check) {
    const int64_t threshold = JoinThreshold(options.joinGap, ws.UnitScale);
    if (!options.keepFirst) {
        // The machine starts at the origin: the contour nearest to it goes first, and the sort
        // places the others from there.
        for (int layer = 1; layer <= LayerTable::LayerCount; ++layer) {
            const bool inScope = options.liveOnly ? layer == ws.layers.LiveLayerOrNone() : true;
            if (inScope && Sortable(ws, layer))
                BringNearestToOriginFirst(ws.store, layer, options.allowReverse);
        }
    }
    SortProgress progress;
    progress.layerCount = options.liveOnly ? 1 : LayerTable::LayerCount;
    PlaceWatch watch(check, progress);
    // Between layers the check sees no layer at work.
    const auto layerDone = [&](int done) {
        progress.layersDone = done;
        progress.layer = 0;
        progress.placed = progress.contours = 0;
        return check && check(progress);
    };
    if (layerDone(0))
        return false;
    if (options.liveOnly) {
        if (const int live = ws.layers.LiveLayerOrNone(); live != 0) {
            if (SortOneLayer(ws, live, options.join, threshold, options.allowReverse, watch) ==
                Sorted::Stopped)
                return false;
        }
        if (layerDone(1))
            return false;
    } else {
        // Every layer's sort begins with the tidy-up of all layers. After the first, only the layer
        // sorted last can hold anything for it to drop (reversing and joining make new neighbours),
        // so the later sorts tidy that one alone; and as no layer changes before its own sort, the
        // first tidy-up reads every layer to sort in its walk.
        std::vector<ContourCollector> collected;
        int changed = 0;  // the layer sorted last
        PageVector<EntityRecord*> changedFirsts, firsts;
        for (int layer = 1; layer <= LayerTable::LayerCount; ++layer) {
            if (!Sortable(ws, layer)) {
                ws.ShowPrompt(" ");
            } else {
                if (collected.empty()) {
                    collected.resize(LayerTable::LayerCount + 1);
                    for (int other = 1; other <= DrawingStore::LayerCount; ++other) {
                        if (Sortable(ws, other)) {
                            TidyLayer(ws.store, other, collected[static_cast<std::size_t>(other)]);
                            collected[static_cast<std::size_t>(other)].Finish();
                        } else {
                            TidyLayer(ws.store, other, [](EntityRecord*) {});
                        }
                    }
                } else if (changed != 0) {
                    TidyLayer(ws.store, changed, ChainPrefetcher(changedFirsts));
                }
                ContourCollector& collector = collected[static_cast<std::size_t>(layer)];
                if (SortCollected(ws, layer, collector, options.join, threshold, options.allowReverse, firsts,
                                  watch) == Sorted::Stopped)
                    return false;
                collector = ContourCollector();
                changed = layer;
                changedFirsts.swap(firsts);
            }
            if (layerDone(layer))
                return false;
        }
    }
    ws.Changed = true;
    return true;
}

}  // namespace zarn
