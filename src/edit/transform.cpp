#include "edit/transform.h"

#include <algorithm>
#include <cmath>

#include "edit/clipboard.h"
#include "edit/edit_ops.h"
#include "geometry/bearing.h"
#include "geometry/rounding.h"

namespace zarn {

namespace {
template <class F>
void ForEachSelected(DrawingStore& store, int kindLimit, F&& f) {
    for (int layer = 1; layer <= DrawingStore::LayerCount; ++layer)
        for (EntityRecord* r = store.First(layer); !store.IsNil(r); r = r->next)
            if (r->selected == Selected && r->kind < kindLimit)
                f(*r);
}

bool PointFits(const PointD& p, double margin) {
    return FitsCoord(p.x - margin) && FitsCoord(p.x + margin) && FitsCoord(p.y - margin) &&
           FitsCoord(p.y + margin);
}

// Whether the arc from `s` about `c` to `e` stays in range: its ends and every quarter point of its
// circle (due north, east, south, west of the centre) that the arc passes.
bool ArcFits(const PointD& s, const PointD& c, const PointD& e, bool clockwise, double margin) {
    const double radius = std::max(std::hypot(s.x - c.x, s.y - c.y), std::hypot(e.x - c.x, e.y - c.y));
    double start = Bearing(s.x - c.x, s.y - c.y), end = Bearing(e.x - c.x, e.y - c.y);
    const double sweep = ArcSweep(start, end, clockwise);
    // An arc that ends where it starts is taken as the whole circle.
    const double lo = sweep == 0.0 ? 0.0 : std::min(start, end);
    const double hi = sweep == 0.0 ? TwoPi : std::max(start, end);
    for (int quarter = 0; quarter < 8; ++quarter) {
        const double b = quarter * (Pi / 2.0);
        if (b >= lo && b <= hi && !PointFits(PointAtBearing(c.x, c.y, radius, b), margin))
            return false;
    }
    return true;
}

// Whether a step that takes each selected record of kind below `kindLimit` to `to(x, y)` (stored
// units, before rounding) keeps every point, arc centre and arc curve within the 32-bit range, to
// within `margin` units. `flipsArcs`: the step reverses the arcs' direction (a mirror).
template <class To>
bool StaysInRange(const DrawingStore& store, int kindLimit, To to, bool flipsArcs = false,
                  double margin = 0.0) {
    const auto where = [&](const EntityRecord& r) {
        return r.selected == Selected && r.kind < kindLimit
                   ? to(static_cast<double>(r.x), static_cast<double>(r.y))
                   : PointD{static_cast<double>(r.x), static_cast<double>(r.y)};
    };
    for (int layer = 1; layer <= DrawingStore::LayerCount; ++layer) {
        const EntityRecord* previous = store.Head(layer);
        for (const EntityRecord* r = store.First(layer); !store.IsNil(r); previous = r, r = r->next) {
            if (r->selected != Selected || r->kind >= kindLimit)
                continue;
            const PointD p = where(*r);
            if (!PointFits(p, margin))
                return false;
            if (r->kind == RecordKind::ArcCenter && previous != store.Head(layer) && !store.IsNil(r->next) &&
                IsArcEndKind(r->next->kind)) {
                const bool clockwise = flipsArcs ? r->z >= 0 : r->z <= 0;
                if (!ArcFits(where(*previous), p, where(*r->next), clockwise, margin))
                    return false;
            }
        }
    }
    return true;
}

TransformResult Refused(const char* step) {
    TransformResult result;
    result.refused = std::string(step) + " does not fit the coordinate range: nothing changed";
    return result;
}

TransformResult Done() {
    TransformResult result;
    result.done = true;
    return result;
}

// Where scaling by (sx, sy) about the lower-left corner or the centre of `n` puts a point.
auto ScaleMap(const ModifyNumbers& n, double sx, double sy, bool aboutCentre) {
    const double ox = aboutCentre ? n.SelCentreX : n.SelLeft;
    const double oy = aboutCentre ? n.SelCentreY : n.SelBottom;
    return [=](double x, double y) { return PointD{(x - ox) * sx + ox, (y - oy) * sy + oy}; };
}

// Where a turn by `angleDegrees` about (cx, cy) puts a point. The turn itself may shift the whole
// selection by half a unit and rounds quarter turns to whole sines; the check leaves a unit's margin
// for that.
auto TurnMap(double angleDegrees, double cx, double cy) {
    const double a = -angleDegrees / 57.29577951308232;
    const double c = std::cos(a), s = std::sin(a);
    return [=](double x, double y) {
        const double dx = x - cx, dy = y - cy;
        return PointD{c * dx - s * dy + cx, c * dy + s * dx + cy};
    };
}
constexpr double TurnMargin = 1.0;

double ScaleFactor(double target, double size) {
    return size == 0.0 ? 1.0 : target / size;
}

}  // namespace

ModifyNumbers RefreshModifyNumbers(const Workspace& ws) {
    ModifyNumbers n;
    n.box = ComputeSelectionExtents(ws.store);
    n.SelWidth = static_cast<double>(n.box.maxX) - n.box.minX;
    n.SelHeight = static_cast<double>(n.box.maxY) - n.box.minY;
    n.SelLeft = n.box.minX;
    n.SelBottom = n.box.minY;
    n.SelCentreX = n.SelLeft + n.SelWidth / 2.0;
    n.SelCentreY = n.SelBottom + n.SelHeight / 2.0;
    n.NewWidth = n.SelWidth;
    n.NewHeight = n.SelHeight;
    return n;
}

bool SetNewWidth(ModifyNumbers& n, std::optional<double> value, double unitScale, bool proportional) {
    if (!value)
        return false;
    n.NewWidth = static_cast<double>(UserToStored(*value, unitScale));
    if (proportional && n.SelWidth != 0.0)
        n.NewHeight = n.NewWidth / n.SelWidth * n.SelHeight;
    return true;
}

bool SetNewHeight(ModifyNumbers& n, std::optional<double> value, double unitScale, bool proportional) {
    if (!value)
        return false;
    n.NewHeight = static_cast<double>(UserToStored(*value, unitScale));
    if (proportional && n.SelHeight != 0.0)
        n.NewWidth = n.NewHeight / n.SelHeight * n.SelWidth;
    return true;
}

void ScaleSelection(Workspace& ws, const ModifyNumbers& n, bool aboutCentre) {
    ScaleSelectionBy(ws, n, ScaleFactor(n.NewWidth, n.SelWidth), ScaleFactor(n.NewHeight, n.SelHeight),
                     aboutCentre);
}

void ScaleSelectionBy(Workspace& ws, const ModifyNumbers& n, double sx, double sy, bool aboutCentre) {
    const auto to = ScaleMap(n, sx, sy, aboutCentre);
    ForEachSelected(ws.store, 21, [&](EntityRecord& r) {
        const PointD p = to(r.x, r.y);
        r.x = RoundCoord(p.x);
        r.y = RoundCoord(p.y);
    });
}

void MoveSelectionTo(Workspace& ws, const SelectionBox& box, double dx, double dy) {
    if (box.Empty())
        return;
    ForEachSelected(ws.store, 20, [&](EntityRecord& r) {
        r.x = RoundCoord(static_cast<double>(r.x) - box.minX + dx);
        r.y = RoundCoord(static_cast<double>(r.y) - box.minY + dy);
    });
}

bool MirrorSelection(Workspace& ws, const SelectionBox& box, char direction) {
    if (direction != 'V' && direction != 'H')
        return false;
    ForEachSelected(ws.store, 20, [&](EntityRecord& r) {
        if (r.kind == RecordKind::ArcCenter)
            r.z = r.z == INT32_MIN ? INT32_MAX : -r.z;
        if (direction == 'V')
            r.x = RoundCoord(static_cast<double>(box.maxX) - (static_cast<double>(r.x) - box.minX));
        else
            r.y = RoundCoord(static_cast<double>(box.maxY) - (static_cast<double>(r.y) - box.minY));
    });
    return true;
}

namespace {

TransformResult ApplyScaleWith(Workspace& ws, const ModifyNumbers& numbers, double sx, double sy,
                               bool aboutCentre) {
    if (!StaysInRange(ws.store, 21, ScaleMap(numbers, sx, sy, aboutCentre)))
        return Refused("Scale");
    TakeModifySnapshot(ws);
    ScaleSelectionBy(ws, numbers, sx, sy, aboutCentre);
    TransformResult result = Done();
    result.numbers = RefreshModifyNumbers(ws);
    return result;
}

}  // namespace

TransformResult ApplyScale(Workspace& ws, const ModifyNumbers& numbers, bool aboutCentre) {
    return ApplyScaleWith(ws, numbers, ScaleFactor(numbers.NewWidth, numbers.SelWidth),
                          ScaleFactor(numbers.NewHeight, numbers.SelHeight), aboutCentre);
}

TransformResult ApplyScaleBy(Workspace& ws, double sx, double sy, bool aboutCentre) {
    return ApplyScaleWith(ws, RefreshModifyNumbers(ws), sx, sy, aboutCentre);
}

TransformResult ApplyMove(Workspace& ws, bool absolute, double xUser, double yUser) {
    const SelectionBox box = ComputeSelectionExtents(ws.store);
    const double dx = xUser * ws.UnitScale, dy = yUser * ws.UnitScale;
    const bool fits =
        absolute ? box.Empty() || StaysInRange(ws.store, 20,
                                               [&](double x, double y) {
                                                   return PointD{x - box.minX + dx, y - box.minY + dy};
                                               })
                 : StaysInRange(ws.store, 20, [&](double x, double y) { return PointD{x + dx, y + dy}; });
    if (!fits)
        return Refused("Move");
    TakeModifySnapshot(ws);
    if (absolute)
        MoveSelectionTo(ws, box, dx, dy);
    else
        MoveSelection(ws, dx, dy);
    return Done();
}

TransformResult ApplyRotate(Workspace& ws, double angleDegrees) {
    const SelectionBox box = ComputeSelectionExtents(ws.store);
    if (!box.Empty()) {
        const double cx = box.minX + (static_cast<double>(box.maxX) - box.minX) / 2.0;
        const double cy = box.minY + (static_cast<double>(box.maxY) - box.minY) / 2.0;
        if (!StaysInRange(ws.store, 20, TurnMap(angleDegrees, cx, cy), false, TurnMargin))
            return Refused("Rotate");
    }
    TakeModifySnapshot(ws);
    RotateSelection(ws, angleDegrees);
    return Done();
}

TransformResult ApplyRotate(Workspace& ws, double angleDegrees, double cxUser, double cyUser) {
    const double cx = cxUser * ws.UnitScale, cy = cyUser * ws.UnitScale;
    if (!StaysInRange(ws.store, 20, TurnMap(angleDegrees, cx, cy), false, TurnMargin))
        return Refused("Rotate");
    TakeModifySnapshot(ws);
    RotateSelectionAbout(ws, angleDegrees, cx, cy);
    return Done();
}

TransformResult ApplyMirror(Workspace& ws, const SelectionBox& box, char direction) {
    if (direction != 'V' && direction != 'H')
        return {};  // nothing to do, and nothing to undo
    const bool vertical = direction == 'V';
    const auto to = [&](double x, double y) {
        return vertical ? PointD{static_cast<double>(box.maxX) - (x - box.minX), y}
                        : PointD{x, static_cast<double>(box.maxY) - (y - box.minY)};
    };
    if (!StaysInRange(ws.store, 20, to, true))
        return Refused("Mirror");
    TakeModifySnapshot(ws);
    MirrorSelection(ws, box, direction);
    return Done();
}

bool UndoTransform(Workspace& ws) {
    // Only while the Apply is still the action to undo: after a change that voided its backup,
    // or another undo, restoring would put back wrong coordinates or nothing at all.
    if (ws.undo != UndoKind::Modify)
        return false;
    ws.store.RestoreCoordinates();
    ws.undo = UndoKind::None;
    ws.modifyBackupValid = false;
    return true;
}

}  // namespace zarn
