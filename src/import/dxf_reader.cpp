#include "import/dxf_reader.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "import/dxf_curves.h"
#include "import/dxf_groups.h"
#include "store/layer_ops.h"

namespace zarn {

namespace {

using dxf::GroupReader;
using dxf::ParseNumber;

constexpr double Pi = 3.14159265358979323846;
// How many pairs pass between two looks at the abort button.
constexpr long AbortPollPairs = 16384;
// Distinct names of entity kinds listed in the "not imported" message.
constexpr std::size_t MaxListedKinds = 8;

enum class Conv { Round, Truncate };

// A polyline vertex in stored units, with its bulge and flags.
struct Vertex {
    int32_t x = 0, y = 0, z = 0;
    double bulge = 0.0;
    bool frame = false;  // a spline frame point: no record of its own
};

class DxfReader {
public:
    DxfReader(Workspace& ws, std::string_view text)
        : ws_(ws),
          store_(ws.store),
          in_(text, ws),
          scale_(ws.UnitScale),
          useFileZ_(ws.import.UseFileZ),
          binary_(text.substr(0, 18) == "AutoCAD Binary DXF") {}

    DxfImportResult Run();

private:
    // ---- reading pairs
    void Next() {
        in_.Next();
        if (in_.pairs % AbortPollPairs == 0 && in_.pairs > 0 && ws_.reporter().ProcessEventsAndCheckAbort())
            aborted_ = true;
    }
    bool IsEntity(std::string_view name) const { return in_.code == 0 && in_.value == name; }

    // Reads the pairs of one entity up to the next group 0, which is left in the buffer. Group 8 selects
    // the layer at once (except in polyline vertices, which lie on their polyline's layer); every other
    // group goes to `onGroup`.
    template <class F>
    void ReadEntity(F&& onGroup, bool vertex = false) {
        bad_ = false;
        cut_ = false;
        for (;;) {
            Next();
            if (in_.code == 0 || aborted_) break;
            if (in_.cutValue) cut_ = true;
            if (in_.code == 8) {
                if (!vertex) SelectImportLayer(in_.value.substr(0, 40));
            } else {
                onGroup(in_.code);
            }
        }
        if (in_.endOfFile) cut_ = true;
    }
    void Number(double& out) {
        if (!ParseNumber(in_.value, out)) bad_ = true;
    }
    void Flags(int& out) {
        double d = 0.0;
        if (ParseNumber(in_.value, d) && d >= INT_MIN && d <= INT_MAX)
            out = static_cast<int>(d);
        else
            bad_ = true;
    }
    // After an entity's pairs: false when it must be dropped (counted).
    bool EntityUsable() {
        if (aborted_) return false;
        if (cut_) {
            result_.truncated = true;
            return false;
        }
        if (bad_) {
            ++result_.unreadable;
            return false;
        }
        return true;
    }

    // ---- numbers
    bool ToStored(double drawingValue, Conv conv, int32_t& out) const {
        const double s = drawingValue * scale_;
        double r = std::round(s);
        // Truncation is of the value as written: 4.35 x 1000 is 4350, not 4349.999999999999.
        if (conv == Conv::Truncate && !(std::fabs(s - r) <= 1e-9 * std::fabs(s) + 1e-9)) r = std::trunc(s);
        if (!(r >= -2147483648.0 && r <= 2147483647.0)) return false;
        out = static_cast<int32_t>(r);
        return true;
    }
    static bool Fits(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

    // ---- records
    void Put(uint8_t kind, int32_t x, int32_t y, int32_t z) {
        store_.AppendRecord(kind, x, y, z);
        if (kind <= 18 && !store_.memoryFull) hasData_[layer_] = true;
        lastX_ = x;
        lastY_ = y;
        lastZ_ = z;
        ++appended_;
    }
    // The record keeps the file's Z, or gets the layer's depth.
    void PutFileZ(uint8_t kind, int32_t x, int32_t y, int32_t z) {
        Put(kind, x, y, useFileZ_ ? z : ZByLayer);
        lastZ_ = z;
    }
    void SetPen(int32_t x, int32_t y, int32_t z) {
        ws_.import.PenX = x;
        ws_.import.PenY = y;
        penZ_ = z;
        ws_.import.PenUp = false;
    }

    // ---- layers
    void StartLayers();
    void SelectImportLayer(std::string_view name);

    // ---- entities
    void ReadLineEntity();
    void ReadPoint();
    void ReadCircle();
    void ReadArc();
    bool ReadPolyline();  // true when its SEQEND was consumed
    void ReadLwPolyline();
    void ReadSpline();
    void ReadEllipse();
    // A curve flattened into points: a rapid to the first, straight moves through the rest.
    void AddCurve(const std::vector<CurvePoint>& points);

    // Polylines of both kinds end up here, one vertex at a time.
    void BeginPolyline() {
        prevBulge_ = 0.0;
        vertexCount_ = 0;
        kind_ = RecordKind::Rapid;
        polylineStart_ = appended_;
    }
    void AddVertex(const Vertex& v);
    void EndPolyline(bool closed);
    void AddBulgeArc(const Vertex& p0, const Vertex& p1, double bulge);

    void Tally(std::string_view name);
    void Report();

    Workspace& ws_;
    DrawingStore& store_;
    GroupReader in_;
    const double scale_;
    const bool useFileZ_;
    DxfImportResult result_;
    bool aborted_ = false;
    bool bad_ = false;
    bool cut_ = false;

    // Layer choice. The tails are kept here as the import goes, so that switching layers does not
    // walk the chains again.
    std::array<EntityRecord*, LayerTable::LayerCount + 1> tails_{};
    std::array<bool, LayerTable::LayerCount + 1> hasData_{};
    int layer_ = 1;
    std::string lastLayerName_;
    bool layerNamed_ = false;  // the first group 8 always selects a layer, whatever its name

    int32_t penZ_ = 0;
    int32_t lastX_ = 0, lastY_ = 0, lastZ_ = 0;  // the last record appended, with its file Z
    long appended_ = 0;

    // Polyline state.
    double prevBulge_ = 0.0;
    Vertex prevVertex_, firstVertex_;
    long vertexCount_ = 0;
    uint8_t kind_ = RecordKind::Rapid;
    long polylineStart_ = 0;

    // Entities in the ENTITIES section that this reader does not understand.
    bool inEntities_ = false;
    bool noEntities_ = false;
    bool binary_ = false;
    std::vector<std::pair<std::string, long>> skippedKinds_;
    long skippedOther_ = 0;
};

void DxfReader::StartLayers() {
    store_.FindChainTails();
    // Records go on where the insert point is, as long as it is the end of a user layer's chain;
    // anywhere else (the clipboard, the middle of a chain) they go to the end of the live layer.
    layer_ = 0;
    for (int layer = 1; layer <= LayerTable::LayerCount; ++layer) {
        tails_[layer] = store_.chainTail[layer];
        bool data = false;
        for (const EntityRecord* r = store_.First(layer); !store_.IsNil(r); r = r->next) {
            if (r->kind >= 1 && r->kind <= 18) {
                data = true;
                break;
            }
        }
        hasData_[layer] = data;
        if (layer_ == 0 && tails_[layer] == store_.insertPoint) layer_ = layer;
    }
    if (layer_ == 0) {
        for (int layer = 1; layer <= LayerTable::LayerCount && layer_ == 0; ++layer)
            for (const EntityRecord* r = store_.First(layer); !store_.IsNil(r); r = r->next)
                if (r == store_.insertPoint) {
                    layer_ = layer;
                    break;
                }
        if (layer_ == 0) layer_ = LiveLayer(ws_.layers);
        store_.insertPoint = tails_[layer_];
    }
}

void DxfReader::SelectImportLayer(std::string_view name) {
    if (layerNamed_ && name == lastLayerName_) return;
    // Stored names hold at most 30 characters, so a longer DXF name matches by its first 30.
    const std::string_view stored = name.substr(0, 30);
    int chosen = 0;
    for (int layer = 1; layer <= LayerTable::LayerCount && chosen == 0; ++layer)
        if (ws_.layers[layer].name == stored) chosen = layer;
    for (int layer = 1; layer <= LayerTable::LayerCount && chosen == 0; ++layer)
        if (!hasData_[layer]) chosen = layer;
    if (chosen == 0) chosen = LayerTable::LayerCount;

    // A contour never runs from one layer into another: the next line there starts with a rapid.
    if (chosen != layer_) ws_.import.PenUp = true;
    tails_[layer_] = store_.insertPoint;
    layer_ = chosen;
    store_.insertPoint = tails_[chosen];
    ws_.layers[chosen].name = std::string(stored);
    lastLayerName_ = std::string(name);
    layerNamed_ = true;
}

void DxfReader::ReadLineEntity() {
    double x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0;
    ReadEntity([&](int code) {
        switch (code) {
            case 10: Number(x1); break;
            case 20: Number(y1); break;
            case 30: Number(z1); break;
            case 11: Number(x2); break;
            case 21: Number(y2); break;
            case 31: Number(z2); break;
            default: break;
        }
    });
    if (!EntityUsable()) return;
    int32_t sx, sy, sz, ex, ey, ez;
    if (!ToStored(x1, Conv::Round, sx) || !ToStored(y1, Conv::Round, sy) || !ToStored(z1, Conv::Round, sz) ||
        !ToStored(x2, Conv::Round, ex) || !ToStored(y2, Conv::Round, ey) || !ToStored(z2, Conv::Round, ez)) {
        ++result_.outOfRange;
        return;
    }
    const ImportState& pen = ws_.import;
    if (pen.PenUp || sx != pen.PenX || sy != pen.PenY || sz != penZ_) PutFileZ(RecordKind::Rapid, sx, sy, sz);
    PutFileZ(RecordKind::VectorUser, ex, ey, ez);
    SetPen(ex, ey, ez);
    ++result_.entitiesRead;
}

void DxfReader::ReadPoint() {
    double x = 0, y = 0, z = 0;
    ReadEntity([&](int code) {
        switch (code) {
            case 10: Number(x); break;
            case 20: Number(y); break;
            case 30: Number(z); break;
            default: break;
        }
    });
    if (!EntityUsable()) return;
    int32_t px, py, pz;
    if (!ToStored(x, Conv::Round, px) || !ToStored(y, Conv::Round, py) || !ToStored(z, Conv::Round, pz)) {
        ++result_.outOfRange;
        return;
    }
    PutFileZ(RecordKind::Rapid, px, py, pz);
    PutFileZ(RecordKind::Drill, px, py, pz);
    ws_.import.PenUp = true;
    ++result_.entitiesRead;
}

// An arc or circle drawn with the extrusion direction (0, 0, -1) is seen from below: its x is mirrored.
struct Extrusion {
    double x = 0.0, y = 0.0, z = 1.0;
    bool Mirrored() const { return z < 0.0 && std::fabs(x) < 1.0 / 64 && std::fabs(y) < 1.0 / 64; }
};

void DxfReader::ReadCircle() {
    double cx = 0, cy = 0, z = 0, radius = 0;
    Extrusion ext;
    ReadEntity([&](int code) {
        switch (code) {
            case 10: Number(cx); break;
            case 20: Number(cy); break;
            case 30: Number(z); break;
            case 40: Number(radius); break;
            case 210: Number(ext.x); break;
            case 220: Number(ext.y); break;
            case 230: Number(ext.z); break;
            default: break;
        }
    });
    if (!EntityUsable()) return;
    if (ext.Mirrored()) {
        cx = -cx;
        z = -z;
    }
    int32_t x, y, r, sz;
    if (!ToStored(cx, Conv::Truncate, x) || !ToStored(cy, Conv::Truncate, y) ||
        !ToStored(radius, Conv::Truncate, r) || !ToStored(z, Conv::Round, sz) || !Fits(int64_t{x} + r) ||
        !Fits(int64_t{x} - r)) {
        ++result_.outOfRange;
        return;
    }
    if (r > 0) {
        const int32_t rz = useFileZ_ ? sz : ZByLayer;
        const int32_t right = x + r, left = x - r;
        Put(RecordKind::Rapid, right, y, rz);
        Put(RecordKind::ArcEndB, right, y, rz);
        Put(RecordKind::ArcCenter, x, y, 1800000);
        Put(RecordKind::ArcEndA, left, y, rz);
        Put(RecordKind::ArcEndB, left, y, rz);
        Put(RecordKind::ArcCenter, x, y, 1800000);
        Put(RecordKind::ArcEndA, right, y, rz);
    }
    ws_.import.PenUp = true;
    ++result_.entitiesRead;
}

void DxfReader::ReadArc() {
    double cx = 0, cy = 0, z = 0, radius = 0, start = 0, end = 0;
    Extrusion ext;
    ReadEntity([&](int code) {
        switch (code) {
            case 10: Number(cx); break;
            case 20: Number(cy); break;
            case 30: Number(z); break;
            case 40: Number(radius); break;
            case 50: Number(start); break;
            case 51: Number(end); break;
            case 210: Number(ext.x); break;
            case 220: Number(ext.y); break;
            case 230: Number(ext.z); break;
            default: break;
        }
    });
    if (!EntityUsable()) return;
    if (ext.Mirrored()) {
        cx = -cx;
        z = -z;
        const double mirroredStart = 180.0 - end;
        end = 180.0 - start;
        start = mirroredStart;
    }
    int32_t r;
    if (!ToStored(radius, Conv::Round, r)) {
        ++result_.outOfRange;
        return;
    }
    if (r == 0) {
        ++result_.entitiesRead;
        return;
    }
    if (end < start) end += 360.0;
    const double sweep = end - start;
    const double a0 = start * Pi / 180.0;
    const double a1 = (start + sweep) * Pi / 180.0;
    int32_t x, y, sz, sx, sy, ex, ey, sweepZ;
    if (!ToStored(cx, Conv::Round, x) || !ToStored(cy, Conv::Round, y) || !ToStored(z, Conv::Round, sz) ||
        !ToStored(cx + radius * std::cos(a0), Conv::Round, sx) ||
        !ToStored(cy + radius * std::sin(a0), Conv::Round, sy) ||
        !ToStored(cx + radius * std::cos(a1), Conv::Round, ex) ||
        !ToStored(cy + radius * std::sin(a1), Conv::Round, ey) ||
        !(std::fabs(sweep * 10000.0) < 2147483647.0)) {
        ++result_.outOfRange;
        return;
    }
    sweepZ = static_cast<int32_t>(std::lround(sweep * 10000.0));
    PutFileZ(RecordKind::Rapid, sx, sy, sz);
    PutFileZ(RecordKind::ArcEndB, sx, sy, sz);
    Put(RecordKind::ArcCenter, x, y, sweepZ);
    PutFileZ(RecordKind::ArcEndA, ex, ey, sz);
    // A line that goes on from the arc's end continues its contour.
    SetPen(ex, ey, sz);
    ++result_.entitiesRead;
}

// The circle through three points, in stored units; the radius comes back in thousands of stored
// units. False for circles of radius 500 or more (or none), which the caller draws straight.
bool CircleThroughThreePoints(double x1, double y1, double x2, double y2, double x3, double y3, double& cx,
                              double& cy, double& radius) {
    // Relative to the first point, so large coordinates keep their precision.
    const double bx = x2 - x1, by = y2 - y1, qx = x3 - x1, qy = y3 - y1;
    double d = 2.0 * (bx * qy - by * qx);
    if (d == 0.0) d = 0.00001;
    const double b2 = bx * bx + by * by, q2 = qx * qx + qy * qy;
    const double ux = (qy * b2 - by * q2) / d;
    const double uy = (bx * q2 - qx * b2) / d;
    cx = x1 + ux;
    cy = y1 + uy;
    radius = std::sqrt((ux / 1000.0) * (ux / 1000.0) + (uy / 1000.0) * (uy / 1000.0));
    return radius < 500.0;
}

void DxfReader::AddBulgeArc(const Vertex& p0, const Vertex& p1, double bulge) {
    if (p0.x == p1.x && p0.y == p1.y) return;
    const double dx = static_cast<double>(p1.x) - p0.x, dy = static_cast<double>(p1.y) - p0.y;
    const double chord = std::hypot(dx, dy);
    const double mx = p0.x + dx / 2.0, my = p0.y + dy / 2.0;
    const double h = chord / 2.0 * std::fabs(bulge);
    // The arc's middle lies right of the chord for a positive bulge (counter-clockwise), left otherwise.
    const double side = bulge > 0 ? 1.0 : -1.0;
    const double ax = mx + side * h * dy / chord, ay = my - side * h * dx / chord;
    double cx = 0, cy = 0, radius = 0;
    const bool found = CircleThroughThreePoints(p0.x, p0.y, ax, ay, p1.x, p1.y, cx, cy, radius);
    const bool fits = found && std::fabs(cx) < 2147483647.0 && std::fabs(cy) < 2147483647.0;
    if (!fits || (chord < 100.0 && std::fabs(bulge) < 0.0001)) {
        PutFileZ(RecordKind::Vector, p0.x, p0.y, 0);
        PutFileZ(RecordKind::Vector, p1.x, p1.y, 0);
        return;
    }
    // The centre keeps the sweep in degrees x 10000, as arcs and circles do.
    const int32_t sweepZ = static_cast<int32_t>(std::lround(4.0 * std::atan(bulge) * 180.0 / Pi * 10000.0));
    PutFileZ(RecordKind::ArcEndB, p0.x, p0.y, 0);
    Put(RecordKind::ArcCenter, static_cast<int32_t>(std::lround(cx)), static_cast<int32_t>(std::lround(cy)),
        sweepZ);
    PutFileZ(RecordKind::ArcEndA, p1.x, p1.y, 0);
    PutFileZ(RecordKind::VectorUser, p1.x, p1.y, 0);
}

void DxfReader::AddVertex(const Vertex& v) {
    if (vertexCount_ == 0) firstVertex_ = v;
    if (prevBulge_ != 0.0) {
        AddBulgeArc(prevVertex_, v, prevBulge_);
    } else if (!v.frame) {
        PutFileZ(kind_, v.x, v.y, v.z);
        kind_ = RecordKind::VectorUser;
    }
    prevBulge_ = v.bulge;
    prevVertex_ = v;
    ++vertexCount_;
}

void DxfReader::EndPolyline(bool closed) {
    if (closed && vertexCount_ > 0) {
        if (prevBulge_ == 0.0)
            PutFileZ(kind_, firstVertex_.x, firstVertex_.y, firstVertex_.z);
        else
            AddBulgeArc(prevVertex_, firstVertex_, prevBulge_);
    }
    // A line that goes on from where the polyline stopped continues its contour.
    if (appended_ > polylineStart_) SetPen(lastX_, lastY_, lastZ_);
}

bool DxfReader::ReadPolyline() {
    int flags = 0;
    Extrusion ext;
    ReadEntity([&](int code) {
        switch (code) {
            case 70: Flags(flags); break;
            case 210: Number(ext.x); break;
            case 220: Number(ext.y); break;
            case 230: Number(ext.z); break;
            default: break;
        }
    });
    // The flag word and the extrusion are only hints; a bad one is read as absent.
    if (bad_) {
        flags = 0;
        ext = Extrusion{};
    }
    if (cut_) result_.truncated = true;
    const bool closed = (flags & 1) != 0;
    // 3-D polylines and meshes are in world coordinates; plane ones may be seen from below.
    const bool mirrored = (flags & (8 | 16 | 64)) == 0 && ext.Mirrored();
    BeginPolyline();
    // A polyline without vertices (or without its SEQEND) must not swallow the entities after it.
    while (IsEntity("VERTEX") && !in_.endOfFile && !aborted_ && !store_.memoryFull) {
        double x = 0, y = 0, z = -1000.0, bulge = 0;
        int vertexFlags = 0;
        ReadEntity(
            [&](int code) {
                switch (code) {
                    case 10: Number(x); break;
                    case 20: Number(y); break;
                    case 30: Number(z); break;
                    case 42: Number(bulge); break;
                    case 70: Flags(vertexFlags); break;
                    default: break;
                }
            },
            true);
        if (!EntityUsable()) continue;
        if (mirrored) {
            x = -x;
            z = -z;
            bulge = -bulge;
        }
        Vertex v;
        if (!ToStored(x, Conv::Truncate, v.x) || !ToStored(y, Conv::Truncate, v.y) ||
            !ToStored(z, Conv::Truncate, v.z)) {
            ++result_.outOfRange;
            continue;
        }
        v.bulge = bulge;
        v.frame = (vertexFlags & 16) != 0;
        AddVertex(v);
        ++result_.entitiesRead;
    }
    EndPolyline(closed);
    return IsEntity("SEQEND");
}

void DxfReader::ReadLwPolyline() {
    struct Raw {
        double x = 0, y = 0, bulge = 0;
    };
    std::vector<Raw> raw;
    int flags = 0;
    double elevation = 0;
    Extrusion ext;
    ReadEntity([&](int code) {
        switch (code) {
            case 10:
                raw.emplace_back();
                Number(raw.back().x);
                break;
            case 20:
                if (!raw.empty()) Number(raw.back().y);
                break;
            case 42:
                if (!raw.empty()) Number(raw.back().bulge);
                break;
            case 38: Number(elevation); break;
            case 70: Flags(flags); break;
            case 210: Number(ext.x); break;
            case 220: Number(ext.y); break;
            case 230: Number(ext.z); break;
            default: break;
        }
    });
    if (!EntityUsable()) return;
    const bool mirrored = ext.Mirrored();
    int32_t z;
    if (!ToStored(mirrored ? -elevation : elevation, Conv::Truncate, z)) {
        ++result_.outOfRange;
        return;
    }
    BeginPolyline();
    bool skipped = false;
    for (const Raw& p : raw) {
        if (store_.memoryFull) break;
        Vertex v;
        v.z = z;
        v.bulge = mirrored ? -p.bulge : p.bulge;
        if (!ToStored(mirrored ? -p.x : p.x, Conv::Truncate, v.x) || !ToStored(p.y, Conv::Truncate, v.y)) {
            skipped = true;
            continue;
        }
        AddVertex(v);
    }
    if (skipped) ++result_.outOfRange;
    EndPolyline((flags & 1) != 0);
    ++result_.entitiesRead;
}

void DxfReader::AddCurve(const std::vector<CurvePoint>& points) {
    std::vector<Vertex> stored(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!ToStored(points[i].x, Conv::Round, stored[i].x) ||
            !ToStored(points[i].y, Conv::Round, stored[i].y) ||
            !ToStored(points[i].z, Conv::Round, stored[i].z)) {
            ++result_.outOfRange;
            return;
        }
    }
    for (std::size_t i = 0; i < stored.size() && !store_.memoryFull; ++i)
        PutFileZ(i == 0 ? RecordKind::Rapid : RecordKind::VectorUser, stored[i].x, stored[i].y, stored[i].z);
    if (!stored.empty()) SetPen(stored.back().x, stored.back().y, stored.back().z);
    ++result_.entitiesRead;
}

void DxfReader::ReadSpline() {
    SplineData spline;
    ReadEntity([&](int code) {
        switch (code) {
            case 71: {
                int degree = 3;
                Flags(degree);
                spline.degree = degree;
                break;
            }
            case 40: Number(spline.knots.emplace_back()); break;
            case 41: Number(spline.weights.emplace_back()); break;
            case 10: Number(spline.control.emplace_back().x); break;
            case 20:
                if (!spline.control.empty()) Number(spline.control.back().y);
                break;
            case 30:
                if (!spline.control.empty()) Number(spline.control.back().z);
                break;
            case 11: Number(spline.fit.emplace_back().x); break;
            case 21:
                if (!spline.fit.empty()) Number(spline.fit.back().y);
                break;
            case 31:
                if (!spline.fit.empty()) Number(spline.fit.back().z);
                break;
            default: break;
        }
    });
    if (!EntityUsable()) return;
    std::vector<CurvePoint> points;
    if (!FlattenSpline(spline, 0.5 / scale_, points)) {
        ++result_.unreadable;
        return;
    }
    AddCurve(points);
}

void DxfReader::ReadEllipse() {
    EllipseData ellipse;
    Extrusion ext;
    ReadEntity([&](int code) {
        switch (code) {
            case 10: Number(ellipse.centre.x); break;
            case 20: Number(ellipse.centre.y); break;
            case 30: Number(ellipse.centre.z); break;
            case 11: Number(ellipse.majorAxis.x); break;
            case 21: Number(ellipse.majorAxis.y); break;
            case 31: Number(ellipse.majorAxis.z); break;
            case 40: Number(ellipse.ratio); break;
            case 41: Number(ellipse.startParam); break;
            case 42: Number(ellipse.endParam); break;
            case 210: Number(ext.x); break;
            case 220: Number(ext.y); break;
            case 230: Number(ext.z); break;
            default: break;
        }
    });
    if (!EntityUsable()) return;
    ellipse.clockwise = ext.Mirrored();
    std::vector<CurvePoint> points;
    if (!FlattenEllipse(ellipse, 0.5 / scale_, points)) {
        ++result_.unreadable;
        return;
    }
    AddCurve(points);
}

void DxfReader::Tally(std::string_view name) {
    for (auto& [kind, count] : skippedKinds_) {
        if (kind == name) {
            ++count;
            return;
        }
    }
    if (skippedKinds_.size() < MaxListedKinds) {
        std::string printable;
        for (char c : name.substr(0, 24)) printable.push_back(static_cast<unsigned char>(c) < 32 ? '?' : c);
        skippedKinds_.emplace_back(printable, 1);
    } else {
        ++skippedOther_;
    }
}

void DxfReader::Report() {
    ws_.ShowPrompt(aborted_ ? "Dxf import aborted !" : " ");
    // A file that is no text DXF at all should not pass for an empty drawing.
    if (noEntities_)
        ws_.ShowError(binary_ ? "Dxf import: binary DXF files are not read, save the drawing as text DXF"
                              : "Dxf import: the file has no ENTITIES section, nothing was imported");
    if (result_.outOfRange > 0)
        ws_.ShowError("Dxf import: " + std::to_string(result_.outOfRange) +
                      " entities skipped, coordinates out of range");
    if (result_.unreadable > 0)
        ws_.ShowError("Dxf import: " + std::to_string(result_.unreadable) +
                      " entities skipped, unreadable numbers");
    if (result_.truncated) ws_.ShowError("Dxf import: the file ends inside an entity, which was not read");
    if (!skippedKinds_.empty()) {
        std::string text = "Dxf import: not imported:";
        for (std::size_t i = 0; i < skippedKinds_.size(); ++i)
            text += (i == 0 ? " " : ", ") + std::to_string(skippedKinds_[i].second) + " " +
                    skippedKinds_[i].first;
        if (skippedOther_ > 0) text += ", " + std::to_string(skippedOther_) + " others";
        ws_.ShowError(text);
    }
}

DxfImportResult DxfReader::Run() {
    result_.opened = true;
    prevBulge_ = 0.0;
    ws_.import.PenUp = true;
    layerNamed_ = false;
    StartLayers();

    // Everything before the entities section (header, tables, blocks) is passed over.
    bool found = false;
    while (!found && !aborted_) {
        Next();
        found = in_.code == 2 && in_.value == "ENTITIES";
        if (!found && in_.AtEnd()) break;
    }
    inEntities_ = found;
    noEntities_ = !found && !aborted_;

    bool readNext = true;
    while (found && !aborted_ && !store_.memoryFull) {
        if (readNext) Next();
        readNext = true;
        if (in_.code == 0 && inEntities_) {
            const std::string_view v = in_.value;
            if (v == "ENDSEC") {
                inEntities_ = false;
            } else if (v != "POINT" && v != "POLYLINE" && v != "LINE" && v != "CIRCLE" && v != "3DLINE" &&
                       v != "ARC" && v != "LWPOLYLINE" && v != "SPLINE" && v != "ELLIPSE" && v != "SEQEND" &&
                       v != "VERTEX" && v != "VIEWPORT" && v != "EOF" && !in_.endOfFile && !in_.cutValue) {
                Tally(v);
                ++result_.notImported;
            }
        }
        // A reader that stops at the next entity's name leaves it for the tests after its own.
        if (IsEntity("POINT")) {
            ReadPoint();
            readNext = false;
        }
        if (IsEntity("POLYLINE")) readNext = ReadPolyline();
        if (IsEntity("LINE")) {
            ReadLineEntity();
            readNext = false;
        }
        if (IsEntity("CIRCLE")) {
            ReadCircle();
            readNext = false;
        }
        if (IsEntity("3DLINE")) {
            ReadLineEntity();
            readNext = false;
        }
        if (IsEntity("ARC")) {
            ReadArc();
            readNext = false;
        }
        if (IsEntity("LWPOLYLINE")) {
            ReadLwPolyline();
            readNext = false;
        }
        if (IsEntity("SPLINE")) {
            ReadSpline();
            readNext = false;
        }
        if (IsEntity("ELLIPSE")) {
            ReadEllipse();
            readNext = false;
        }
        if (IsEntity("EOF") || in_.AtEnd()) break;
    }
    result_.aborted = aborted_;
    // The remembered tails are the chains' ends again, so nothing later cuts off what came in.
    tails_[layer_] = store_.insertPoint;
    store_.FindChainTails();
    Report();
    return result_;
}

}  // namespace

DxfImportResult ReadDxfText(Workspace& ws, std::string_view text) {
    DxfReader reader(ws, text);
    return reader.Run();
}

DxfImportResult ReadDxf(Workspace& ws, const std::string& path) {
    std::string text;
    int error = 0;
    errno = 0;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        if (!ec) text.reserve(static_cast<std::size_t>(size));
        char buffer[1 << 16];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
        if (std::ferror(f)) error = errno != 0 ? errno : EIO;
        std::fclose(f);
    } else {
        error = errno != 0 ? errno : ENOENT;
    }
    if (error != 0) {
        ws.ShowPrompt("File error " + std::to_string(error));
        ws.reporter().Warning("    Error opening " + path + "    ");
        return DxfImportResult{};
    }
    return ReadDxfText(ws, text);
}

}  // namespace zarn
