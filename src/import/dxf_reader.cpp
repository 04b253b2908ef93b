#include "import/dxf_reader.h"

#include <array>
#include <climits>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/number_text.h"
#include "geometry/arcs.h"
#include "geometry/bearing.h"
#include "geometry/rounding.h"
#include "import/dxf_curves.h"
#include "import/dxf_groups.h"
#include "import/reader_file.h"
#include "import/record_room.h"
#include "store/layer_ops.h"

namespace zarn {

namespace {

using dxf::GroupReader;

constexpr char UnreadableNumbers[] = "entity skipped, unreadable numbers";
constexpr char OutOfRange[] = "entity skipped, coordinates out of range";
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

    ImportReport Run();
    // The text is that file's: what has been read is given back to it as reading goes.
    void SetFile(InputFile* file) { file_ = file; }

  private:
    // ---- reading pairs
    void Next() {
        in_.Next();
        if (in_.pairs % AbortPollPairs == 0 && in_.pairs > 0) {
            if (ws_.reporter().ProcessEventsAndCheckAbort())
                aborted_ = true;
            if (file_)
                file_->ReleaseBefore(entityStart_);
        }
    }
    bool IsEntity(std::string_view name) const { return in_.code == 0 && in_.value == name; }

    // Reads the pairs of one entity up to the next group 0, which is left in the buffer. Group 8 selects
    // the layer at once (except in polyline vertices, which lie on their polyline's layer); every other
    // group goes to `onGroup`.
    template <class F>
    void ReadEntity(F&& onGroup, bool vertex = false) {
        bad_ = false;
        cut_ = false;
        entityStart_ = in_.Position();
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
        if (const std::optional<double> v = ParseNumberTrimmed(in_.value))
            out = *v;
        else
            bad_ = true;
    }
    void Flags(int& out) {
        const std::optional<double> d = ParseNumberTrimmed(in_.value);
        if (d && *d >= INT_MIN && *d <= INT_MAX)
            out = static_cast<int>(*d);
        else
            bad_ = true;
    }
    // The line of the entity being read (its name is on the line before its first group).
    int EntityLine() const { return std::max(1, in_.LineAt(entityStart_) - 1); }
    void Skipped(const char* why) { result_.Skip(EntityLine(), why); }
    // After an entity's pairs: false when it must be dropped (counted).
    bool EntityUsable() {
        if (aborted_) return false;
        if (cut_) {
            result_.truncated = true;
            return false;
        }
        if (bad_) {
            ++unreadable_;
            Skipped(UnreadableNumbers);
            return false;
        }
        return true;
    }

    // ---- numbers
    bool ToStored(double drawingValue, Conv conv, int32_t& out) const {
        double s = drawingValue * scale_;
        // Truncation is of the value as written: 4.35 x 1000 is 4350, not 4349.999999999999.
        if (conv == Conv::Truncate && !(std::fabs(s - std::round(s)) <= 1e-9 * std::fabs(s) + 1e-9))
            s = std::trunc(s);
        const std::optional<int32_t> stored = CheckedCoord(s);
        if (!stored) return false;
        out = *stored;
        return true;
    }
    void OutOfRangeSkip() {
        ++outOfRange_;
        Skipped(OutOfRange);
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

public:
    // ---- entities (called through the table of entity names)
    void ReadLineEntity();
    void ReadPoint();
    void ReadCircle();
    void ReadArc();
    bool ReadPolyline();  // true when its SEQEND was consumed
    void ReadLwPolyline();
    void ReadSpline();
    void ReadEllipse();
private:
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
    InputFile* file_ = nullptr;
    const double scale_;
    const bool useFileZ_;
    ImportReport result_;
    std::size_t entityStart_ = 0;
    long outOfRange_ = 0, unreadable_ = 0;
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

// The entities this reader understands, in the order their names are tested. A reader that stops
// at the next entity's name leaves it in the buffer for the tests after its own in the same pass
// (and for all of them in the next); only a polyline that used up its SEQEND asks for a new pair.
struct EntityReader {
    std::string_view name;
    bool (*read)(DxfReader&);  // true: the pair in the buffer has been used up
};
constexpr std::array<EntityReader, 9> EntityReaders{{
    {"POINT", [](DxfReader& r) { return r.ReadPoint(), false; }},
    {"POLYLINE", [](DxfReader& r) { return r.ReadPolyline(); }},
    {"LINE", [](DxfReader& r) { return r.ReadLineEntity(), false; }},
    {"CIRCLE", [](DxfReader& r) { return r.ReadCircle(), false; }},
    {"3DLINE", [](DxfReader& r) { return r.ReadLineEntity(), false; }},
    {"ARC", [](DxfReader& r) { return r.ReadArc(), false; }},
    {"LWPOLYLINE", [](DxfReader& r) { return r.ReadLwPolyline(), false; }},
    {"SPLINE", [](DxfReader& r) { return r.ReadSpline(), false; }},
    {"ELLIPSE", [](DxfReader& r) { return r.ReadEllipse(), false; }},
}};
// Names in the entities section that draw nothing but lose nothing either.
constexpr std::array<std::string_view, 4> QuietNames{{"SEQEND", "VERTEX", "VIEWPORT", "EOF"}};

bool KnownEntity(std::string_view name) {
    for (const EntityReader& e : EntityReaders)
        if (e.name == name) return true;
    for (const std::string_view q : QuietNames)
        if (q == name) return true;
    return false;
}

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
        OutOfRangeSkip();
        return;
    }
    const ImportState& pen = ws_.import;
    if (pen.PenUp || sx != pen.PenX || sy != pen.PenY || sz != penZ_) PutFileZ(RecordKind::Rapid, sx, sy, sz);
    PutFileZ(RecordKind::VectorUser, ex, ey, ez);
    SetPen(ex, ey, ez);
    ++result_.read;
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
        OutOfRangeSkip();
        return;
    }
    PutFileZ(RecordKind::Rapid, px, py, pz);
    PutFileZ(RecordKind::Drill, px, py, pz);
    ws_.import.PenUp = true;
    ++result_.read;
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
        OutOfRangeSkip();
        return;
    }
    // A circle goes into the store whole (seven records) or not at all.
    if (r > 0 && !ReserveRecords(ws_, 7)) return;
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
    ++result_.read;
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
        OutOfRangeSkip();
        return;
    }
    if (r == 0) {
        ++result_.read;
        return;
    }
    if (end < start) end += 360.0;
    const double sweep = end - start;
    // DXF angles run counter-clockwise from +X; the store's bearings clockwise from +Y.
    const PointD first = PointAtBearing(cx, cy, radius, Pi / 2.0 - start * Pi / 180.0);
    const PointD last = PointAtBearing(cx, cy, radius, Pi / 2.0 - (start + sweep) * Pi / 180.0);
    int32_t x, y, sz, sx, sy, ex, ey;
    const std::optional<int32_t> sweepZ = CheckedCoord(sweep * 10000.0);
    if (!ToStored(cx, Conv::Round, x) || !ToStored(cy, Conv::Round, y) || !ToStored(z, Conv::Round, sz) ||
        !ToStored(first.x, Conv::Round, sx) || !ToStored(first.y, Conv::Round, sy) ||
        !ToStored(last.x, Conv::Round, ex) || !ToStored(last.y, Conv::Round, ey) || !sweepZ) {
        OutOfRangeSkip();
        return;
    }
    if (!ReserveRecords(ws_, 4)) return;
    PutFileZ(RecordKind::Rapid, sx, sy, sz);
    PutFileZ(RecordKind::ArcEndB, sx, sy, sz);
    Put(RecordKind::ArcCenter, x, y, *sweepZ);
    PutFileZ(RecordKind::ArcEndA, ex, ey, sz);
    // A line that goes on from the arc's end continues its contour.
    SetPen(ex, ey, sz);
    ++result_.read;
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
    const CircleFit circle = CircleThroughThreePoints(p0.x, p0.y, ax, ay, p1.x, p1.y);
    const std::optional<int32_t> cx = CheckedCoord(circle.cx), cy = CheckedCoord(circle.cy);
    if (!circle.ok || !cx || !cy || (chord < 100.0 && std::fabs(bulge) < 0.0001)) {
        PutFileZ(RecordKind::Vector, p0.x, p0.y, 0);
        PutFileZ(RecordKind::Vector, p1.x, p1.y, 0);
        return;
    }
    // The arc goes in whole or not at all.
    if (!ReserveRecords(ws_, 4)) return;
    // The centre keeps the sweep in degrees x 10000, as arcs and circles do.
    const auto sweepZ = static_cast<int32_t>(std::lround(4.0 * std::atan(bulge) * 180.0 / Pi * 10000.0));
    PutFileZ(RecordKind::ArcEndB, p0.x, p0.y, 0);
    Put(RecordKind::ArcCenter, *cx, *cy, sweepZ);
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
            OutOfRangeSkip();
            continue;
        }
        v.bulge = bulge;
        v.frame = (vertexFlags & 16) != 0;
        AddVertex(v);
        ++result_.read;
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
        OutOfRangeSkip();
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
    if (skipped) OutOfRangeSkip();
    EndPolyline((flags & 1) != 0);
    ++result_.read;
}

void DxfReader::AddCurve(const std::vector<CurvePoint>& points) {
    std::vector<Vertex> stored(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!ToStored(points[i].x, Conv::Round, stored[i].x) ||
            !ToStored(points[i].y, Conv::Round, stored[i].y) ||
            !ToStored(points[i].z, Conv::Round, stored[i].z)) {
            OutOfRangeSkip();
            return;
        }
    }
    for (std::size_t i = 0; i < stored.size() && !store_.memoryFull; ++i)
        PutFileZ(i == 0 ? RecordKind::Rapid : RecordKind::VectorUser, stored[i].x, stored[i].y, stored[i].z);
    if (!stored.empty()) SetPen(stored.back().x, stored.back().y, stored.back().z);
    ++result_.approximated;  // the curve comes in as straight moves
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
        ++unreadable_;
        Skipped(UnreadableNumbers);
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
        ++unreadable_;
        Skipped(UnreadableNumbers);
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
    const auto problem = [this](const std::string& text) {
        ws_.ShowError(text);
        result_.AddProblem(0, text);
    };
    // A file that is no text DXF at all should not pass for an empty drawing.
    if (noEntities_)
        problem(binary_ ? "Dxf import: binary DXF files are not read, save the drawing as text DXF"
                        : "Dxf import: the file has no ENTITIES section, nothing was imported");
    // Each skipped entity is in the report with its line; the error line sums them up.
    if (outOfRange_ > 0)
        ws_.ShowError("Dxf import: " + std::to_string(outOfRange_) + " entities skipped, coordinates out of range");
    if (unreadable_ > 0)
        ws_.ShowError("Dxf import: " + std::to_string(unreadable_) + " entities skipped, unreadable numbers");
    if (result_.truncated) problem("Dxf import: the file ends inside an entity, which was not read");
    if (!skippedKinds_.empty()) {
        std::string text = "Dxf import: not imported:";
        for (std::size_t i = 0; i < skippedKinds_.size(); ++i)
            text += (i == 0 ? " " : ", ") + std::to_string(skippedKinds_[i].second) + " " +
                    skippedKinds_[i].first;
        if (skippedOther_ > 0) text += ", " + std::to_string(skippedOther_) + " others";
        problem(text);
    }
}

ImportReport DxfReader::Run() {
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
            } else if (!KnownEntity(v) && !in_.endOfFile && !in_.cutValue) {
                Tally(v);
                result_.Skip(in_.LineAt(in_.Position()) - 1, "not imported: " + std::string(v.substr(0, 24)));
            }
        }
        for (const EntityReader& entity : EntityReaders)
            if (IsEntity(entity.name)) readNext = entity.read(*this);
        if (IsEntity("EOF") || in_.AtEnd()) break;
    }
    result_.aborted = aborted_;
    result_.storeFull = store_.memoryFull;
    // The remembered tails are the chains' ends again, so nothing later cuts off what came in.
    tails_[layer_] = store_.insertPoint;
    store_.FindChainTails();
    Report();
    return std::move(result_);
}

}  // namespace

ImportReport ReadDxfText(Workspace& ws, std::string_view text) {
    DxfReader reader(ws, text);
    return reader.Run();
}

ImportReport ReadDxf(Workspace& ws, const std::string& path) {
    InputFile file;
    ImportReport report;
    if (!OpenDrawingFile(ws, path, file, report)) {
        if (file.Refused())
            ws.ShowError(OpenFailureText(path, file));
        else
            ws.ShowPrompt("File error " + std::to_string(file.ErrorNumber()));
        ws.reporter().Warning("    Error opening " + path + "    ");
        return report;
    }
    DxfReader reader(ws, file.Data());
    reader.SetFile(&file);
    report = reader.Run();
    report.file = path;
    return report;
}

}  // namespace zarn
