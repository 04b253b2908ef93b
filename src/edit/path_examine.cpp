#include "edit/path_examine.h"

#include <climits>
#include <cstdio>
#include <utility>

#include "edit/clipboard.h"
#include "toolpath/contour_direction.h"

namespace zarn {

namespace {

std::string Fixed(double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// The layer whose chain holds `record`, or 0.
int LayerOf(const DrawingStore& store, const EntityRecord* record) {
    for (int layer = 1; layer <= DrawingStore::LayerCount; ++layer)
        for (const EntityRecord* r = store.First(layer); !store.IsNil(r); r = r->next)
            if (r == record)
                return layer;
    return 0;
}

// The record before `record` within the contour starting at `first`.
EntityRecord* PredecessorWithin(const DrawingStore& store, EntityRecord* first, EntityRecord* record) {
    EntityRecord* r = first;
    while (!store.IsNil(r->next) && r->next != record) r = r->next;
    return r;
}

EntityRecord* StepInContour(const DrawingStore& store, const ExamineState& s, EntityRecord* from,
                            bool forward) {
    if (forward)
        return from == s.last ? s.first : from->next;
    return from == s.first ? s.last : PredecessorWithin(store, s.first, from);
}

}  // namespace

std::string KindName(uint8_t kind) {
    if (kind == RecordKind::Drill)
        return "Drill";
    if (IsArcEndKind(kind))
        return "Arc End";
    if (kind == RecordKind::ArcCenter)
        return "Arc Center";
    if (IsVectorKind(kind))
        return "Vector";
    if (kind == RecordKind::Rapid)
        return "Rapid move";
    if (kind == RecordKind::LayerEnd)
        return "Layer End";
    return "";
}

RecordInfo ShowRecordInfo(uint8_t kind, int32_t x, int32_t y, int32_t z, double unitScale) {
    RecordInfo info;
    info.kindLine = "Name  " + KindName(kind) + " (" + std::to_string(kind) + ")";
    info.xText = Fixed(x / unitScale, 3);
    info.yText = Fixed(y / unitScale, 3);
    if (IsArcEndKind(kind) || kind == RecordKind::LayerEnd) {
        info.zLabel = "Z value";
    } else if (kind == RecordKind::ArcCenter) {
        info.zLabel = "Angle";
        info.zText = Fixed(z / 10000.0, 6);
        info.zVisible = true;
    } else if (z == ZByLayer) {
        info.zLabel = "Z value   Set by Layer";
    } else {
        info.zLabel = "Z value";
        info.zText = Fixed(z / unitScale, 3);
        info.zVisible = true;
    }
    return info;
}

void BeginExamineSelection(Workspace& ws) {
    DeselectAll(ws.store);
    ws.ShowPrompt("Select an object to start");
}

std::optional<ExamineState> StartExamine(Workspace& ws, const PickResult& lastPick) {
    const SelectionScan scan = ScanSelection(ws.store);
    if (scan.selectedObjects == 0 && scan.selectedRecords == 0)
        return std::nullopt;
    ExamineState state;
    if (lastPick.found && lastPick.record && lastPick.layer >= 1 &&
        lastPick.layer <= DrawingStore::LayerCount && LayerOf(ws.store, lastPick.record) == lastPick.layer &&
        lastPick.record->selected == Selected) {
        state.record = lastPick.record;
        state.layer = lastPick.layer;
    } else {
        EntityRecord* from = scan.currentObject ? scan.currentObject : scan.insertionRecord;
        if (!from)
            return std::nullopt;
        state.record = from;
        state.layer = LayerOf(ws.store, from);
        if (state.layer == 0)
            return std::nullopt;
    }
    ws.store.pickLayer = state.layer;
    return state;
}

void StepForward(Workspace& ws, ExamineState& state) {
    const DrawingStore& store = ws.store;
    if (!state.record)
        return;
    switch (state.mode) {
        case ExamineMode::Examine:
            state.record = state.record->next;  // the end marker's next is itself
            break;
        case ExamineMode::EntryMove: {
            EntityRecord* r = StepInContour(store, state, state.record, true);
            if (r->kind == RecordKind::ArcCenter)
                r = StepInContour(store, state, r, true);
            state.record = r;
            break;
        }
        case ExamineMode::SwapEnds:
            break;
    }
}

void StepBackward(Workspace& ws, ExamineState& state) {
    DrawingStore& store = ws.store;
    if (!state.record)
        return;
    switch (state.mode) {
        case ExamineMode::Examine:
            store.pickLayer = state.layer;
            // From the end marker back to the chain's last record (a plain predecessor walk would
            // stop one short, never reaching the end marker).
            state.record =
                store.IsNil(state.record) ? store.LastNode(state.layer) : store.FindPredecessor(state.record);
            break;
        case ExamineMode::EntryMove: {
            EntityRecord* r = StepInContour(store, state, state.record, false);
            if (r->kind == RecordKind::ArcCenter)
                r = StepInContour(store, state, r, false);
            state.record = r;
            break;
        }
        case ExamineMode::SwapEnds:
            break;
    }
}

RecordInfo ExaminedRecordInfo(const Workspace& ws, const ExamineState& state) {
    const EntityRecord* r = state.record ? state.record : ws.store.Nil();
    return ShowRecordInfo(r->kind, r->x, r->y, r->z, ws.UnitScale);
}

bool BreakContourAt(Workspace& ws, ExamineState& state) {
    DrawingStore& store = ws.store;
    EntityRecord* r = state.record;
    if (state.mode != ExamineMode::Examine || !r || store.IsNil(r))
        return false;
    if (r->kind == RecordKind::Rapid)
        return true;
    if (r->kind >= 20 || r->kind == RecordKind::ArcCenter)
        return false;
    store.pickLayer = state.layer;
    const EntityRecord* before = store.FindPredecessor(r);
    if (before != r && before->kind == RecordKind::ArcCenter)
        return false;
    ForgetPartialUndo(ws);
    r->kind = RecordKind::Rapid;
    return true;
}

void BeginEntryPointSelection(Workspace& ws) {
    DeselectAll(ws.store);
    ws.ShowPrompt("Entrypoint: Select one object");
}

std::optional<ExamineState> StartEntryPointMove(Workspace& ws) {
    const SelectionScan scan = ScanSelection(ws.store);
    if (scan.selectedObjects > 1) {
        ws.ShowPrompt("More than 1 contour selected !!");
        return std::nullopt;
    }
    if (scan.selectedObjects != 1 || !scan.currentObject)
        return std::nullopt;
    ExamineState state;
    state.layer = LayerOf(ws.store, scan.currentObject);
    if (state.layer == 0)
        return std::nullopt;
    state.first = scan.currentObject;
    state.last = MarkObject(ws.store, state.first, 'H');
    state.record = state.first;
    const bool closed = state.first->x == state.last->x && state.first->y == state.last->y;
    state.mode = closed ? ExamineMode::EntryMove : ExamineMode::SwapEnds;
    ws.store.pickLayer = state.layer;
    return state;
}

bool MoveEntryPoint(Workspace& ws, ExamineState& state) {
    EntityRecord* c = state.record;
    EntityRecord* first = state.first;
    EntityRecord* last = state.last;
    if (state.mode != ExamineMode::EntryMove || !c || c == first || c == last)
        return false;
    ForgetPartialUndo(ws);
    EntityRecord* after = last->next;
    last->next = first->next;
    first->next = c->next;
    c->next = after;
    first->x = c->x;
    first->y = c->y;
    state.last = c;
    state.record = first;
    return true;
}

void SwapContourEnds(Workspace& ws, ExamineState& state) {
    if (state.mode != ExamineMode::SwapEnds || !state.first)
        return;
    ForgetPartialUndo(ws);
    EntityRecord* first = ReverseContour(ws.store, state.layer, state.first);
    if (!first)
        return;
    state.first = state.record = first;
    state.last = ObjectLast(ws.store, first);
}

int MarkContourDirections(Workspace& ws) {
    DrawingStore& store = ws.store;
    int marked = 0;
    for (int layer = 1; layer <= DrawingStore::LayerCount; ++layer) {
        for (EntityRecord* r = store.First(layer); !store.IsNil(r); r = r->next) {
            const EntityRecord* n = r->next;
            if (r->kind != RecordKind::Rapid || r->selected < Selected || store.IsNil(n) || n->kind >= 19 ||
                n->selected < Selected)
                continue;
            const uint8_t mark = DirectionMark(ContourOrientation(store, r).value);
            if (mark == 0)
                continue;
            MarkObject(store, r, mark == GreenMark ? 'G' : 'R', mark & ~Selected);
            ++marked;
        }
    }
    return marked;
}

int ReverseMarkedContours(Workspace& ws, uint8_t mark) {
    DrawingStore& store = ws.store;
    int reversed = 0;
    for (int layer = 1; layer <= DrawingStore::LayerCount; ++layer) {
        EntityRecord* before = store.Head(layer);
        EntityRecord* r = before->next;
        while (!store.IsNil(r)) {
            if (r->kind != RecordKind::Rapid || r->selected != mark || store.IsNil(r->next) ||
                r->next->selected != mark) {
                before = r;
                r = r->next;
                continue;
            }
            // The reversal covers the records up to the first one above kind 16; carry on there,
            // so the reversed contour (whose new Rapid carries the mark too) is not turned back.
            EntityRecord* follower = r->next;
            while (!store.IsNil(follower) && follower->kind <= 16) follower = follower->next;
            ForgetPartialUndo(ws);
            EntityRecord* first = ReverseContour(store, before, r);
            ++reversed;
            before = first;
            while (before->next != follower) before = before->next;
            r = follower;
        }
    }
    return reversed;
}

namespace {

bool SamePoint(const EntityRecord* a, const EntityRecord* b) {
    return a->x == b->x && a->y == b->y;
}

// Reverses the contour that starts at `rapid` (linked behind `before`) so that reversing it again
// gives back the same records: when its first move starts on the Rapid's point (an arc starting
// there, say) the Rapid stays first and moves to the contour's end; when the contour ends in a move
// of its own (not an arc, not a second record on one point) the Rapid and the last record exchange
// their kinds. Other contours go through ReverseContour, which has to add a record to keep a final
// arc whole. Returns the contour's last record after the reversal.
EntityRecord* ReverseSelectedContour(DrawingStore& store, EntityRecord* before, EntityRecord* rapid) {
    EntityRecord* first = rapid->next;
    EntityRecord* last = first;
    EntityRecord* beforeLast = rapid;
    while (!store.IsNil(last->next) && last->next->kind <= 16) {
        beforeLast = last;
        last = last->next;
    }
    EntityRecord* const after = last->next;
    const bool leadInPlace = SamePoint(first, rapid);
    const bool ownLastMove = !IsArcEndKind(last->kind) && !SamePoint(last, beforeLast);
    if (!leadInPlace && !ownLastMove) {
        EntityRecord* newFirst = ReverseContour(store, before, rapid);
        EntityRecord* r = newFirst;
        while (r->next != after) r = r->next;
        return r;
    }
    // The drawing records in the opposite order, arcs turning the other way.
    EntityRecord* previous = after;
    for (EntityRecord* r = first; r != after;) {
        EntityRecord* next = r->next;
        if (r->kind == RecordKind::ArcCenter)
            r->z = r->z == INT32_MIN ? INT32_MAX : -r->z;
        r->next = previous;
        previous = r;
        r = next;
    }
    EntityRecord* newLast = first;
    if (leadInPlace) {
        before->next = rapid;
        rapid->next = last;
        rapid->x = last->x;
        rapid->y = last->y;
    } else {
        before->next = last;
        first->next = rapid;
        rapid->next = after;
        std::swap(rapid->kind, last->kind);
        newLast = rapid;
    }
    if (store.IsNil(after)) {
        for (int chain = 1; chain <= DrawingStore::ChainCount; ++chain)
            if (store.chainTail[chain] == last)
                store.chainTail[chain] = newLast;
        if (store.insertPoint == last)
            store.insertPoint = newLast;
    }
    return newLast;
}

}  // namespace

int ReverseSelectedContours(Workspace& ws) {
    DrawingStore& store = ws.store;
    int reversed = 0;
    for (int layer = 1; layer <= DrawingStore::LayerCount; ++layer) {
        EntityRecord* before = store.Head(layer);
        while (!store.IsNil(before->next)) {
            EntityRecord* r = before->next;
            if (r->kind != RecordKind::Rapid || r->selected != Selected || store.IsNil(r->next) ||
                r->next->kind > 16 || r->next->selected != Selected) {
                before = r;
                continue;
            }
            ForgetPartialUndo(ws);
            before = ReverseSelectedContour(store, before, r);
            ++reversed;
        }
    }
    return reversed;
}

void FinishExamine(Workspace& ws) {
    ws.ShowPrompt(" ");
    DeselectAll(ws.store);
}

}  // namespace zarn
