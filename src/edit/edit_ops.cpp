#include "edit/edit_ops.h"

#include <cmath>

#include "edit/clipboard.h"
#include "edit/selection.h"
#include "geometry/bearing.h"
#include "geometry/rounding.h"
#include "store/layer_ops.h"

namespace zarn {

namespace {

template <class F>
void ForEachLayerRecord(DrawingStore& store, F&& f) {
    for (int layer = 1; layer <= DrawingStore::LayerCount; ++layer)
        for (EntityRecord* r = store.First(layer); !store.IsNil(r); r = r->next) f(*r);
}

bool IsSelectedGeometry(const EntityRecord& r) {
    return r.selected == Selected && r.kind < 20;
}

// Tells the undo that coordinates are about to change, once, before the first record that really
// changes: a step that leaves every record where it was offers nothing to undo.
class ModifyMark {
  public:
    explicit ModifyMark(Workspace& ws) : ws_(ws) {}
    void Set(EntityRecord& r, int32_t x, int32_t y) { Set(r, x, y, r.z); }
    void Set(EntityRecord& r, int32_t x, int32_t y, int32_t z) {
        if (x == r.x && y == r.y && z == r.z)
            return;
        if (!marked_) {
            MarkModified(ws_);
            marked_ = true;
        }
        r.x = x;
        r.y = y;
        r.z = z;
    }

  private:
    Workspace& ws_;
    bool marked_ = false;
};

}  // namespace

void MoveSelection(Workspace& ws, double dx, double dy) {
    ModifyMark mark(ws);
    ForEachLayerRecord(ws.store, [&](EntityRecord& r) {
        if (!IsSelectedGeometry(r))
            return;
        mark.Set(r, RoundCoord(r.x + dx), RoundCoord(r.y + dy));
    });
}

namespace {

// Turns every selected record of kind below 20 about (cx, cy), then shifts it by (shiftX, shiftY).
void TurnSelection(Workspace& ws, double angleDegrees, double cx, double cy, double shiftX, double shiftY) {
    const double a = -angleDegrees / 57.29577951308232;
    double c = std::cos(a), s = std::sin(a);
    // Quarter turns exactly, so that turning back lands on the same whole units.
    if (std::fmod(angleDegrees, 90.0) == 0.0) {
        c = std::round(c);
        s = std::round(s);
    }
    ModifyMark mark(ws);
    ForEachLayerRecord(ws.store, [&](EntityRecord& r) {
        if (!IsSelectedGeometry(r))
            return;
        const double dx = r.x - cx, dy = r.y - cy;
        mark.Set(r, RoundCoord(c * dx - s * dy + cx + shiftX), RoundCoord(c * dy + s * dx + cy + shiftY));
    });
}

}  // namespace

void RotateSelection(Workspace& ws, double angleDegrees) {
    const SelectionBox box = ComputeSelectionExtents(ws.store);
    if (box.Empty())
        return;
    const int64_t width = int64_t{box.maxX} - box.minX, height = int64_t{box.maxY} - box.minY;
    const double cx = box.minX + static_cast<double>(width) / 2.0;
    const double cy = box.minY + static_cast<double>(height) / 2.0;
    // A quarter turn of a box whose width and height differ by an odd number of units puts every
    // point half-way between two units. Rounding those halves one way or the other would stretch
    // the selection by a unit; instead the whole selection goes half a unit up and right when the
    // width is odd and down and left when the height is odd. The next quarter turn (which finds the
    // other one odd) takes it back, so four turns, or a turn and its opposite, give back every point.
    double shift = 0.0;
    if (std::fmod(angleDegrees, 90.0) == 0.0 && std::fmod(angleDegrees, 180.0) != 0.0 &&
        (width + height) % 2 != 0)
        shift = width % 2 != 0 ? 0.5 : -0.5;
    TurnSelection(ws, angleDegrees, cx, cy, shift, shift);
}

void RotateSelectionAbout(Workspace& ws, double angleDegrees, double cx, double cy) {
    TurnSelection(ws, angleDegrees, cx, cy, 0.0, 0.0);
}

int BreakArcsToVectors(Workspace& ws) {
    DrawingStore& store = ws.store;
    bool any = false;
    ForEachLayerRecord(store, [&](EntityRecord& r) { any = any || r.selected == Selected; });
    if (!any) {
        ws.ShowPrompt("No Objects Selected ");
        return 0;
    }
    ws.ShowPrompt("Objects Selected ");
    int broken = 0;
    for (int layer = 1; layer <= DrawingStore::LayerCount; ++layer) {
        EntityRecord* previous = store.Head(layer);
        for (EntityRecord* c = previous->next; !store.IsNil(c); previous = c, c = c->next) {
            if (c->kind != RecordKind::ArcCenter || c->selected != Selected)
                continue;
            EntityRecord* s = previous;
            EntityRecord* e = c->next;
            // An arc needs its start record before and its end record after the centre.
            if (s == store.Head(layer) || store.IsNil(e) || !IsArcEndKind(e->kind))
                continue;
            double start = Bearing(static_cast<double>(s->x) - c->x, static_cast<double>(s->y) - c->y);
            double end = Bearing(static_cast<double>(e->x) - c->x, static_cast<double>(e->y) - c->y);
            const bool clockwise = c->z <= 0;
            ArcSweep(start, end, clockwise);
            const double radius =
                std::hypot(static_cast<double>(s->x) - c->x, static_cast<double>(s->y) - c->y);
            const double cx = c->x, cy = c->y;
            ForgetPartialUndo(ws);
            // The straight moves keep the arc's depth (a layer-controlled arc stays layer-controlled).
            const int32_t z = e->z;
            s->kind = RecordKind::VectorBoxClose;
            s->next = e->next;
            // The centre and end nodes go back to the free list.
            e->next = store.chainHead[DrawingStore::FreeListEntry];
            store.chainHead[DrawingStore::FreeListEntry] = c;
            for (EntityRecord* freed : {c, e}) {
                freed->kind = RecordKind::FreeNode;
                freed->x = freed->y = freed->z = 0;
                freed->selected = 0;
            }
            // Inserted right behind s one after another, so they end up in arc order; the first one
            // inserted (at the end bearing) is the last in the chain.
            EntityRecord* lastInChain = nullptr;
            const auto insert = [&](double bearing) {
                const PointD p = PointAtBearing(cx, cy, radius, bearing);
                EntityRecord* n =
                    store.InsertRecordAfter(RecordKind::Vector, RoundCoord(p.x), RoundCoord(p.y), s, z);
                if (!n)
                    return false;
                n->selected = s->selected;  // the object stays selected as a whole
                RememberCoordinates(*n);
                if (!lastInChain)
                    lastInChain = n;
                return true;
            };
            bool ok = true;
            if (clockwise) {
                for (double a = end; a > start && ok; a -= 0.2) ok = insert(a);
            } else {
                for (double a = end; a < start && ok; a += 0.2) ok = insert(a);
            }
            if (ok)
                insert(start);
            ++broken;
            c = lastInChain ? lastInChain : s;  // carry on behind the new moves
        }
    }
    ParkInsertPoint(ws);
    return broken;
}

void MoveSelectionToLayer(Workspace& ws, int layer) {
    if (layer < 1 || layer > DrawingStore::LayerCount)
        return;
    // The moved records land behind the layer's remembered tail: "Undo Paste" would cut them off.
    ForgetPartialUndo(ws);
    ws.store.MoveSelectedToLayer(layer);
}

void RotateAll90(Workspace& ws) {
    // The turn goes beyond the selection's backup: neither undo could take it back alone.
    ForgetPartialUndo(ws);
    ForEachLayerRecord(ws.store, [](EntityRecord& r) {
        if (r.kind >= 20)
            return;
        std::swap(r.x, r.y);
    });
    const Extents e = ComputeExtents(ws.store, ws.layers, LayerStatus::Off);
    ForEachLayerRecord(ws.store, [&](EntityRecord& r) {
        if (r.kind >= 20)
            return;
        r.y = RoundCoord(static_cast<double>(e.maxY) - r.y);
    });
}

void AutoPosition(Workspace& ws, AutoPositionMode mode) {
    const Extents e = ComputeExtents(ws.store, ws.layers, LayerStatus::Off);
    if (e.maxX < e.minX)
        return;
    double dx = 0.0, dy = 0.0;
    switch (mode) {
        case AutoPositionMode::CentredOnOrigin:
            dx = -std::round(e.minX + (static_cast<double>(e.maxX) - e.minX) / 2.0);
            dy = -std::round(e.minY + (static_cast<double>(e.maxY) - e.minY) / 2.0);
            break;
        case AutoPositionMode::PositiveQuadrant:
            dx = -static_cast<double>(e.minX);
            dy = -static_cast<double>(e.minY);
            break;
        case AutoPositionMode::NegativeQuadrant:
            dx = -static_cast<double>(e.maxX);
            dy = -static_cast<double>(e.maxY);
            break;
    }
    // The whole drawing moves, not only the selection: neither undo could take it back alone.
    ForgetPartialUndo(ws);
    ForEachLayerRecord(ws.store, [&](EntityRecord& r) {
        if (r.kind >= 20)
            return;
        r.x = RoundCoord(r.x + dx);
        r.y = RoundCoord(r.y + dy);
    });
}

bool ModifyZ(Workspace& ws, char letter, double value) {
    if (letter != 'H' && letter != 'S' && letter != 'T')
        return false;
    bool layerControlled = false;
    ModifyMark mark(ws);
    for (int layer = 1; layer <= DrawingStore::LayerCount; ++layer) {
        for (EntityRecord* r = ws.store.First(layer); !ws.store.IsNil(r); r = r->next) {
            if (!IsSelectedGeometry(*r))
                continue;
            const bool centre = r->kind == RecordKind::ArcCenter;
            if (centre) {
                // A centre holds a sweep, not a depth: it goes wherever its arc's end record goes.
                if (letter != 'T')
                    continue;
                const EntityRecord* end = r->next;
                if (ws.store.IsNil(end) || !IsSelectedGeometry(*end) || end->z == ZByLayer)
                    continue;
            } else if (r->z == ZByLayer) {
                layerControlled = true;
                continue;
            }
            switch (letter) {
                case 'H':
                    mark.Set(*r, r->x, r->y, RoundCoord(r->z + value * ws.UnitScale));
                    break;
                case 'S':
                    mark.Set(*r, r->x, r->y, RoundCoord(r->z * value));
                    break;
                default:
                    mark.Set(*r, RoundCoord(r->x * value), RoundCoord(r->y * value),
                             centre ? r->z : RoundCoord(r->z * value));
                    break;
            }
        }
    }
    if (layerControlled)
        ws.reporter().Warning("Objects with Layer controled depths ignored");
    return true;
}

}  // namespace zarn
