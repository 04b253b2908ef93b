#include "edit/draw_commands.h"

#include <cmath>

#include "edit/clipboard.h"
#include "edit/selection.h"
#include "geometry/rounding.h"
#include "store/layer_ops.h"

namespace zarn {

namespace {

constexpr int32_t HalfTurn = 1800000;  // 180 degrees x 10000

int32_t Offset(int32_t v, double d) {
    return RoundCoord(static_cast<double>(v) + d);
}

bool StoreFull(const Workspace& ws) {
    return ws.store.memoryFull;
}

// New records remember their own coordinates, so that "Undo Modify" (which puts every record back
// where the snapshot found it) leaves geometry drawn after the snapshot where it is.
void Add(DrawingStore& s, uint8_t kind, int32_t x, int32_t y, int32_t z) {
    const int64_t before = s.recordCount;
    s.AppendRecord(kind, x, y, z);
    if (s.recordCount != before)
        RememberCoordinates(*s.insertPoint);
}

// The two half circles of a circle or bore: ArcEndB, ArcCenter, ArcEndA each.
void AppendHalfCircles(Workspace& ws, bool clockwise, int32_t z, int32_t r, int32_t cx, int32_t cy) {
    DrawingStore& s = ws.store;
    const int32_t sweep = clockwise ? -HalfTurn : HalfTurn;
    const int32_t right = Offset(cx, r), left = Offset(cx, -static_cast<double>(r));
    const FullCircle circle{.fromKind = RecordKind::ArcEndB,
                            .centreKind = RecordKind::ArcCenter,
                            .toKind = RecordKind::ArcEndA,
                            .cx = cx,
                            .cy = cy,
                            .centreZ = sweep,
                            .startX = right,
                            .startY = cy,
                            .oppositeX = left,
                            .oppositeY = cy,
                            .z = z};
    for (const ArcRecord& a : FullCircleRecords(circle)) Add(s, a.kind, a.x, a.y, a.z);
}

}  // namespace

void BeginDrawing(Workspace& ws) {
    RetakeChainTails(ws);
    ws.store.insertPoint = ws.store.chainTail[LiveLayer(ws.layers)];
}

void AddDrillHole(Workspace& ws, int32_t x, int32_t y) {
    Add(ws.store, RecordKind::Rapid, x, y, ZByLayer);
    Add(ws.store, RecordKind::Drill, x, y, ZByLayer);
}

void AddLinePoint(Workspace& ws, int32_t x, int32_t y, bool first) {
    Add(ws.store, first ? RecordKind::Rapid : RecordKind::VectorUser, x, y, ZByLayer);
}

void AddBox(Workspace& ws, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    DrawingStore& s = ws.store;
    Add(s, RecordKind::Rapid, x1, y1, ZByLayer);
    Add(s, RecordKind::VectorUser, x1, y1, ZByLayer);
    Add(s, RecordKind::VectorUser, x2, y1, ZByLayer);
    Add(s, RecordKind::VectorUser, x2, y2, ZByLayer);
    Add(s, RecordKind::VectorUser, x1, y2, ZByLayer);
    Add(s, RecordKind::VectorUser, x1, y1, ZByLayer);
}

void AddCentreArc(Workspace& ws, bool clockwise, int32_t cx, int32_t cy, int32_t sx, int32_t sy, int32_t ex,
                  int32_t ey) {
    const double dsx = static_cast<double>(sx) - cx, dsy = static_cast<double>(sy) - cy;
    double start = Bearing(dsx, dsy);
    double end = Bearing(static_cast<double>(ex) - cx, static_cast<double>(ey) - cy);
    const double r = std::hypot(dsx, dsy);
    ArcSweep(start, end, clockwise);
    const PointD e = PointAtBearing(cx, cy, r, end);
    const int32_t px = RoundCoord(e.x), py = RoundCoord(e.y);
    DrawingStore& s = ws.store;
    Add(s, RecordKind::Rapid, sx, sy, ZByLayer);
    if (clockwise) {
        Add(s, RecordKind::ArcEndA, sx, sy, ZByLayer);
        Add(s, RecordKind::ArcCenter, cx, cy, -1);
        Add(s, RecordKind::ArcEndB, px, py, ZByLayer);
    } else {
        Add(s, RecordKind::ArcEndB, sx, sy, ZByLayer);
        Add(s, RecordKind::ArcCenter, cx, cy, 1);
        Add(s, RecordKind::ArcEndA, px, py, ZByLayer);
    }
}

std::vector<PointD> ArcPreviewPoints(bool clockwise, double cx, double cy, double sx, double sy, double ex,
                                     double ey) {
    double start = Bearing(sx - cx, sy - cy);
    double end = Bearing(ex - cx, ey - cy);
    const double r = std::hypot(sx - cx, sy - cy);
    const double sweep = ArcSweep(start, end, clockwise);
    std::vector<PointD> points;
    for (double done = 0.0; done < sweep; done += 0.5)
        points.push_back(PointAtBearing(cx, cy, r, clockwise ? start + done : start - done));
    points.push_back(PointAtBearing(cx, cy, r, end));
    return points;
}

bool AddCircle(Workspace& ws, bool clockwise, int32_t z, int32_t r, int32_t cx, int32_t cy) {
    if (r <= 0)
        return false;
    const int32_t right = Offset(cx, r);
    Add(ws.store, RecordKind::Rapid, right, cy, z);
    AppendHalfCircles(ws, clockwise, z, r, cx, cy);
    Add(ws.store, RecordKind::VectorUser, right, cy, z);
    return true;
}

bool AddFlatBore(Workspace& ws, bool clockwise, int32_t z, int32_t r, int32_t cx, int32_t cy) {
    if (r <= 0)
        return false;
    Add(ws.store, RecordKind::Rapid, cx, cy, z);
    AppendHalfCircles(ws, clockwise, z, r, cx, cy);
    Add(ws.store, RecordKind::VectorUser, cx, cy, z);
    return true;
}

bool AddSpiralBore(Workspace& ws, bool clockwise, int32_t cutPerTurn, int32_t depth, int32_t r, int32_t cx,
                   int32_t cy, double arcQuality) {
    const int64_t n = 2 * static_cast<int64_t>(ArcSegmentCount(r / ws.UnitScale, ws.UnitScale, arcQuality));
    if (r == 0 || cutPerTurn == 0 || n < 1) {
        ws.reporter().Warning(ParameterErrorMessage);
        return false;
    }
    double dz = static_cast<double>(cutPerTurn) / static_cast<double>(n);
    if (!(dz > 0.0))
        dz = 0.1;
    const double step = (clockwise ? 6.28 : -6.28) / static_cast<double>(n);
    DrawingStore& s = ws.store;
    double angle = 0.0, zacc = 0.0;
    int32_t z = 0;
    uint8_t kind = RecordKind::Rapid;
    do {
        zacc += dz;
        z = RoundCoord(zacc);
        const PointD p = PointAtBearing(cx, cy, r, angle);
        Add(s, kind, RoundCoord(p.x), RoundCoord(p.y), z);
        kind = RecordKind::VectorSpiral;
        angle += step;
    } while (z < depth && !StoreFull(ws));
    for (int64_t i = 0; i < n && !StoreFull(ws); ++i) {
        const PointD p = PointAtBearing(cx, cy, r, angle);
        Add(s, RecordKind::VectorSpiral, RoundCoord(p.x), RoundCoord(p.y), z);
        angle += step;
    }
    return true;
}

bool RunBoreDialog(Workspace& ws, char kind, const BoreParameters& p, int32_t cx, int32_t cy,
                   bool arcClockwise, double arcQuality) {
    const double scale = ws.UnitScale;
    if (kind == 'S') {
        const int32_t depth = UserToStored(p.depth.value_or(0.0), scale);
        const int32_t r = p.diameter ? UserToStored(*p.diameter / 2.0, scale) : 0;
        const int32_t c = p.diameter ? UserToStored(p.cutPerTurn.value_or(0.0), scale) : 0;
        if (!p.diameter || r == 0 || c == 0) {
            ws.reporter().Warning(ParameterErrorMessage);
            return false;
        }
        BeginDrawing(ws);
        return AddSpiralBore(ws, arcClockwise, c, depth, r, cx, cy, arcQuality);
    }
    if (kind != 'C' && kind != 'F')
        return false;
    if (!p.diameter || (!p.depthByLayer && !p.depth))
        return false;
    const int32_t r = UserToStored(*p.diameter / 2.0, scale);
    const int32_t z = p.depthByLayer ? ZByLayer : UserToStored(*p.depth, scale);
    if (r <= 0)
        return false;
    BeginDrawing(ws);
    return kind == 'C' ? AddCircle(ws, p.clockwise, z, r, cx, cy)
                       : AddFlatBore(ws, p.clockwise, z, r, cx, cy);
}

bool AddDrillPattern(Workspace& ws, int holes, double startAngleDegrees, double diameterUser, int32_t cx,
                     int32_t cy) {
    if (holes < 1) {
        ws.reporter().Warning(ParameterErrorMessage);
        return false;
    }
    const double r = diameterUser / 2.0 * ws.UnitScale;
    const double first = startAngleDegrees / 57.295779513;
    const double step = 6.28318530717 / holes;
    BeginDrawing(ws);
    DrawingStore& s = ws.store;
    AddDrillHole(ws, cx, cy);
    for (int i = 0; i < holes && !StoreFull(ws); ++i) {
        const PointD p = PointAtBearing(cx, cy, r, first + i * step);
        const int32_t x = RoundCoord(p.x), y = RoundCoord(p.y);
        Add(s, RecordKind::Rapid, x, y, ZByLayer);
        Add(s, RecordKind::Drill, x, y, ZByLayer);
    }
    return true;
}

bool AddFrets(Workspace& ws, const FretParameters& p) {
    if (p.frets < 1) {
        ws.reporter().Warning(ParameterErrorMessage);
        return false;
    }
    // Not at whatever InsertPoint happens to be: after an erase or a paste undo it may point at a
    // node that is no longer in a layer. The frets go to the end of the live layer like any drawing.
    BeginDrawing(ws);
    DrawingStore& s = ws.store;
    int32_t h = RoundCoord(p.nutWidth / 2.0 * 1000.0);
    Add(s, RecordKind::Rapid, 0, h, ZByLayer);
    Add(s, RecordKind::VectorUser, 0, RoundCoord(-(p.nutWidth / 2.0 * 1000.0)), ZByLayer);
    const int32_t bridge = RoundCoord(p.scaleLength * 1000.0);
    Add(s, RecordKind::Rapid, bridge, 1000, ZByLayer);
    Add(s, RecordKind::Drill, bridge, 1000, ZByLayer);
    Add(s, RecordKind::Rapid, bridge, -1000, ZByLayer);
    Add(s, RecordKind::Drill, bridge, -1000, ZByLayer);
    double remaining = p.scaleLength, pos = 0.0, w = p.nutWidth;
    const double dw = (p.lastWidth - p.nutWidth) / p.frets;
    for (int fret = 1; fret <= p.frets && !StoreFull(ws); ++fret) {
        const double d = remaining / 17.817;
        remaining -= d;
        pos += d;
        w += dw;
        const int32_t x = RoundCoord(pos * 1000.0);
        h = RoundCoord(w / 2.0 * 1000.0);
        Add(s, RecordKind::Rapid, x, h, ZByLayer);
        Add(s, RecordKind::VectorUser, x, RoundCoord(-(w / 2.0 * 1000.0)), ZByLayer);
        Add(s, RecordKind::Rapid, x, 0, ZByLayer);
        Add(s, RecordKind::Drill, x, 0, ZByLayer);
    }
    return true;
}

void BeginPathSelection(Workspace& ws) {
    DeselectAll(ws.store);
    ws.ShowPrompt("Select an object to start");
}

std::optional<PathInsertion> StartEntryPath(Workspace& ws) {
    const SelectionScan scan = ScanSelection(ws.store);
    if (!scan.currentObject)
        return std::nullopt;
    ws.ShowPrompt("Draw entry path , <ESC> to exit");
    ForgetPartialUndo(ws);  // the path is inserted inside the chain
    PathInsertion path;
    path.entry = true;
    path.record = scan.currentObject;
    path.startX = path.record->x;
    path.startY = path.record->y;
    return path;
}

std::optional<PathInsertion> StartExitPath(Workspace& ws) {
    const SelectionScan scan = ScanSelection(ws.store);
    if (!scan.currentObject || !scan.insertionRecord)
        return std::nullopt;
    ws.ShowPrompt("Draw Exit path , <ESC> to exit");
    ForgetPartialUndo(ws);  // the path is inserted inside the chain
    PathInsertion path;
    path.entry = false;
    path.record = scan.insertionRecord;
    path.startX = path.record->x;
    path.startY = path.record->y;
    return path;
}

bool AddPathPoint(Workspace& ws, PathInsertion& path, int32_t x, int32_t y) {
    if (!path.record || path.picks >= MaxPathPicks)
        return false;
    EntityRecord* r = path.record;
    if (path.entry) {
        EntityRecord* n = ws.store.InsertRecordAfter(RecordKind::VectorBoxClose, r->x, r->y, r, ZByLayer);
        if (!n)
            return false;
        RememberCoordinates(*n);
        r->x = x;
        r->y = y;
    } else {
        EntityRecord* n = ws.store.InsertRecordAfter(RecordKind::VectorUser, x, y, r, ZByLayer);
        if (!n)
            return false;
        RememberCoordinates(*n);
        path.record = n;
    }
    if (++path.picks >= MaxPathPicks) {
        ws.ShowPrompt(" ");
        return false;
    }
    return true;
}

}  // namespace zarn
