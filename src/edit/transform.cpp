#include "edit/transform.h"

#include "edit/clipboard.h"
#include "edit/edit_ops.h"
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
    n.NewWidth = static_cast<double>(RoundCoord(*value * unitScale));
    if (proportional && n.SelWidth != 0.0)
        n.NewHeight = n.NewWidth / n.SelWidth * n.SelHeight;
    return true;
}

bool SetNewHeight(ModifyNumbers& n, std::optional<double> value, double unitScale, bool proportional) {
    if (!value)
        return false;
    n.NewHeight = static_cast<double>(RoundCoord(*value * unitScale));
    if (proportional && n.SelHeight != 0.0)
        n.NewWidth = n.NewHeight / n.SelHeight * n.SelWidth;
    return true;
}

void ScaleSelection(Workspace& ws, const ModifyNumbers& n, bool aboutCentre) {
    const double sx = n.SelWidth == 0.0 ? 1.0 : n.NewWidth / n.SelWidth;
    const double sy = n.SelHeight == 0.0 ? 1.0 : n.NewHeight / n.SelHeight;
    ScaleSelectionBy(ws, n, sx, sy, aboutCentre);
}

void ScaleSelectionBy(Workspace& ws, const ModifyNumbers& n, double sx, double sy, bool aboutCentre) {
    const double ox = aboutCentre ? n.SelCentreX : n.SelLeft;
    const double oy = aboutCentre ? n.SelCentreY : n.SelBottom;
    ForEachSelected(ws.store, 21, [&](EntityRecord& r) {
        r.x = RoundCoord((r.x - ox) * sx + ox);
        r.y = RoundCoord((r.y - oy) * sy + oy);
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

ModifyNumbers ApplyScale(Workspace& ws, const ModifyNumbers& numbers, bool aboutCentre) {
    TakeModifySnapshot(ws);
    ScaleSelection(ws, numbers, aboutCentre);
    return RefreshModifyNumbers(ws);
}

ModifyNumbers ApplyScaleBy(Workspace& ws, double sx, double sy, bool aboutCentre) {
    TakeModifySnapshot(ws);
    ScaleSelectionBy(ws, RefreshModifyNumbers(ws), sx, sy, aboutCentre);
    return RefreshModifyNumbers(ws);
}

void ApplyMove(Workspace& ws, bool absolute, double xUser, double yUser) {
    TakeModifySnapshot(ws);
    const SelectionBox box = ComputeSelectionExtents(ws.store);
    const double dx = xUser * ws.UnitScale, dy = yUser * ws.UnitScale;
    if (absolute)
        MoveSelectionTo(ws, box, dx, dy);
    else
        MoveSelection(ws, dx, dy);
}

void ApplyRotate(Workspace& ws, double angleDegrees) {
    TakeModifySnapshot(ws);
    RotateSelection(ws, angleDegrees);
}

void ApplyRotate(Workspace& ws, double angleDegrees, double cxUser, double cyUser) {
    TakeModifySnapshot(ws);
    RotateSelectionAbout(ws, angleDegrees, cxUser * ws.UnitScale, cyUser * ws.UnitScale);
}

bool ApplyMirror(Workspace& ws, const SelectionBox& box, char direction) {
    TakeModifySnapshot(ws);
    return MirrorSelection(ws, box, direction);
}

void UndoTransform(Workspace& ws) {
    ws.store.RestoreCoordinates();
}

}  // namespace zarn
