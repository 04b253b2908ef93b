/*
 * Builds a ViewerPath, parallel arrays of point coordinates, pens, layer colours and source line
 * numbers, from the workspace's layer chains or from a file of packed router records. Both
 * builders walk their input twice: first to widen the extents, which FinishExtents then settles,
 * then to append points through a PathWriter. Layer and tool changes are kept as (line, value)
 * pairs in rising line order, searched by ValueAt, and PointsBefore maps a line to a point index.
 * IndexChunks runs last, since the chunk boxes read the finished point arrays.
 */
#include "view/viewer_path.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "files/input_file.h"
#include "geometry/rounding.h"
#include "geometry/units.h"
#include "store/layer_ops.h"
#include "toolpath/router_record.h"

namespace zarn {

void ViewerExtents::Widen(int32_t px, int32_t py) {
    // The first point sets x and y and empties the depth range, so a WidenZ made before the first
    // Widen is lost; both builders call Widen first.
    if (!any) {
        minX = maxX = px;
        minY = maxY = py;
        minZ = std::numeric_limits<int32_t>::max();
        maxZ = std::numeric_limits<int32_t>::min();
        any = true;
        return;
    }
    minX = std::min(minX, px);
    maxX = std::max(maxX, px);
    minY = std::min(minY, py);
    maxY = std::max(maxY, py);
}

void ViewerExtents::WidenZ(int32_t pz) {
    minZ = std::min(minZ, pz);
    maxZ = std::max(maxZ, pz);
}

// record rises with the points, so lower_bound counts the points whose line is below `lines`.
std::size_t ViewerPath::PointsBefore(uint32_t lines) const {
    return static_cast<std::size_t>(std::lower_bound(record.begin(), record.end(), lines) - record.begin());
}

int32_t ViewerPath::ValueAt(const std::vector<Change>& changes, uint32_t line, int32_t none) {
    auto it = std::upper_bound(changes.begin(), changes.end(), line,
                               [](uint32_t l, const Change& c) { return l < c.record; });
    return it == changes.begin() ? none : std::prev(it)->value;
}

void ViewerPath::IndexChunks() {
    chunks.clear();
    const std::size_t n = Size();
    chunks.reserve((n + ChunkPoints - 1) / ChunkPoints);
    for (std::size_t begin = 0; begin < n; begin += ChunkPoints) {
        // Each chunk after the first also takes the last point of the one before, so the line
        // joining two chunks lies inside a chunk box; chunk k covers points kC - 1 up to (k + 1)C
        // - 1 for ChunkPoints C.
        const std::size_t first = begin == 0 ? 0 : begin - 1, end = std::min(n, begin + ChunkPoints);
        ChunkBounds b{x[first], y[first], z[first], x[first], y[first], z[first]};
        for (std::size_t i = first + 1; i < end; ++i) {
            b.minX = std::min(b.minX, x[i]);
            b.maxX = std::max(b.maxX, x[i]);
            b.minY = std::min(b.minY, y[i]);
            b.maxY = std::max(b.maxY, y[i]);
            b.minZ = std::min(b.minZ, z[i]);
            b.maxZ = std::max(b.maxZ, z[i]);
        }
        chunks.push_back(b);
    }
}

double ViewerPath::DataScale() const {
    const double total = (static_cast<double>(extents.maxX) - extents.minX) +
                         (static_cast<double>(extents.maxY) - extents.minY) +
                         (static_cast<double>(extents.maxZ) - extents.minZ);
    // The sum of the three spans maps to 5000; a zero total gives 1.
    return total > 0 ? 5000.0 / total : 1.0;
}

ViewerBox ViewerPath::Box() const {
    // Stored depth grows downward while view z grows up, so the z limits swap and change sign.
    return {static_cast<double>(extents.minX),  static_cast<double>(extents.minY),
            -static_cast<double>(extents.maxZ), static_cast<double>(extents.maxX),
            static_cast<double>(extents.maxY),  -static_cast<double>(extents.minZ)};
}

namespace {

// Nothing widened the box (an empty job or file): a zero box at the origin. No depth seen: depth 0.
// A flat box gets 1 of depth.
void FinishExtents(ViewerExtents& e) {
    if (!e.any)
        e = {};
    else if (e.minZ > e.maxZ)
        e.minZ = e.maxZ = 0;
    // A depth range of 0 is widened by 1, downward only when the top is int32 max so nothing
    // overflows.
    if (e.minZ == e.maxZ) {
        if (e.maxZ == std::numeric_limits<int32_t>::max())
            --e.minZ;
        else
            ++e.maxZ;
    }
}

class PathWriter {
  public:
    explicit PathWriter(ViewerPath& path) : p_(path) {}

    bool HasPoint() const { return has_; }
    int32_t X() const { return x_; }
    int32_t Y() const { return y_; }
    int32_t Z() const { return z_; }

    // A point in view coordinates; the very first point is always a move.
    void Put(int32_t x, int32_t y, int32_t z, ViewerPen pen, uint8_t layer, uint32_t line) {
        p_.x.push_back(x);
        p_.y.push_back(y);
        p_.z.push_back(z);
        // Forcing Move on the first point means nothing is drawn from an undefined start.
        p_.pen.push_back(has_ ? pen : ViewerPen::Move);
        p_.layer.push_back(layer);
        p_.record.push_back(line);
        x_ = x;
        y_ = y;
        z_ = z;
        has_ = true;
    }

    // An arc from the last point around (cx, cy) to (ex, ey) at height z, in steps of 0.2 radian,
    // clockwise (bearings growing) or counter-clockwise.
    void Arc(int32_t cx, int32_t cy, int32_t ex, int32_t ey, bool clockwise, int32_t z, ViewerPen pen,
             uint8_t layer, uint32_t line) {
        // With no previous point the arc starts at its own end; the bearings then match, the sweep
        // is 0 and only two points at the end are added.
        const double sx = has_ ? x_ : ex, sy = has_ ? y_ : ey;
        const double r = std::hypot(sx - cx, sy - cy);
        double ts = Bearing(sx - cx, sy - cy),
               te = Bearing(static_cast<double>(ex) - cx, static_cast<double>(ey) - cy);
        auto point = [&](double t, ViewerPen how) {
            Put(RoundCoord(cx + r * std::sin(t)), RoundCoord(cy + r * std::cos(t)), z, how, layer, line);
        };
        // The first arc point is a Move at the start bearing, so the arc begins a fresh stroke at
        // its rounded start.
        point(ts, ViewerPen::Move);
        if (clockwise) {
            // Adding 2π keeps the sweep in 0..2π: for ts = 1.0 and te = 0.5 the sweep is about
            // 5.783, steps 1 to 28 land every 0.2 radian and a last point sits exactly on the end
            // bearing.
            if (ts > te)
                te += 2 * Pi;
            const double sweep = te - ts;
            for (int i = 1; i * 0.2 <= sweep; ++i) point(ts + i * 0.2, pen);
            point(ts + sweep, pen);
        } else {
            // The mirror case: ts is raised by 2π when the end lies ahead, and bearings fall.
            if (te > ts)
                ts += 2 * Pi;
            const double sweep = ts - te;
            for (int i = 1; i * 0.2 <= sweep; ++i) point(ts - i * 0.2, pen);
            point(ts - sweep, pen);
        }
    }

  private:
    // Measured from +Y towards +X, 0..2π.
    static double Bearing(double dx, double dy) {
        // dy is nudged off 0 so the division is defined; a point due east then bears about π/2 and
        // one due west about 3π/2.
        if (dy == 0)
            dy = 1e-5;
        double t = std::atan(dx / dy);
        // atan gives -π/2..π/2; adding π below the centre and 2π for the upper left folds the
        // result into 0..2π.
        if (dy < 0)
            t += Pi;
        else if (dx < 0)
            t += 2 * Pi;
        return t;
    }
    ViewerPath& p_;
    bool has_ = false;
    int32_t x_ = 0, y_ = 0, z_ = 0;
};

// Negating a stored depth: the one value with no negative is held at the edge.
int32_t Up(int32_t depth) {
    return depth == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -depth;
}

}  // namespace

ViewerPath BuildJobViewerPath(const Workspace& ws) {
    ViewerPath path;
    ViewerExtents& e = path.extents;
    const DrawingStore& store = ws.store;
    // First pass: extents over layers that are not Off, from records of kind below 20 other than
    // arc centres and arc ends, with depth taken as stored and ZByLayer meaning the layer's depth.
    for (int layer = 1; layer <= LayerTable::LayerCount; ++layer) {
        if (ws.layers[layer].status == LayerStatus::Off)
            continue;
        const int32_t depth = ws.layers[layer].depth;
        store.ForEach(layer, [&](const EntityRecord& r) {
            if (r.kind >= 20 || IsArcEndKind(r.kind) || r.kind == RecordKind::ArcCenter)
                return;
            e.Widen(r.x, r.y);
            e.WidenZ(r.z == ZByLayer ? depth : r.z);
        });
    }
    FinishExtents(e);

    PathWriter w(path);
    // line numbers every record of kind below 20, point marks included, so it indexes job records
    // rather than points.
    uint32_t line = 0;
    int32_t height = 0;  // stored depth of the last point, carried into arcs and arc ends
    for (int layer = 1; layer <= LayerTable::LayerCount; ++layer) {
        const LayerRecord& lr = ws.layers[layer];
        if (lr.status == LayerStatus::Off)
            continue;
        const uint8_t colour = static_cast<uint8_t>(layer);
        // Each shown layer records a layer and a tool change at the line of its first record.
        path.layers.push_back({line, layer});
        path.tools.push_back({line, lr.toolNumber});
        for (const EntityRecord* r = store.First(layer); !store.IsNil(r); r = r->next) {
            if (r->kind >= 20)
                continue;
            const uint32_t here = line++;
            // A centre and the arc end after it form one arc and use two line numbers; the
            // centre's z sign picks the direction (negative is clockwise), and the arc runs at the
            // carried height, not at its own z.
            if (r->kind == RecordKind::ArcCenter) {
                const EntityRecord* end = r->next;
                // Without a following arc end the centre adds no point but still uses its line
                // number and sets arcError.
                if (store.IsNil(end) || !IsArcEndKind(end->kind)) {
                    // The record after the centre is drawn as it comes.
                    path.arcError = true;
                    continue;
                }
                const ViewerPen pen = height < 0 ? ViewerPen::CutAbove : ViewerPen::Cut;
                w.Arc(r->x, r->y, end->x, end->y, r->z < 0, Up(height), pen, colour, here);
                r = end;
                ++line;
                continue;
            }
            if (r->kind == RecordKind::PointMark)
                continue;
            if (r->kind == RecordKind::Drill) {
                // A drill point: a short plunge from the surface to its depth.
                const int32_t z = r->z == ZByLayer ? lr.depth : r->z;
                // A drill leaves the carried height unchanged for the records after it.
                w.Put(r->x, r->y, 0, ViewerPen::Move, colour, here);
                w.Put(r->x, r->y, Up(z), ViewerPen::Cut, colour, here);
                continue;
            }
            // Only kinds above 4 set a new height; the others keep the depth carried from before.
            if (r->kind > 4)
                height = r->z == ZByLayer ? lr.depth : r->z;
            // A negative stored depth, which Up makes a positive view height, is drawn with
            // CutAbove.
            const ViewerPen pen = r->kind == RecordKind::Rapid
                                      ? ViewerPen::Rapid
                                      : (height < 0 ? ViewerPen::CutAbove : ViewerPen::Cut);
            w.Put(r->x, r->y, Up(height), pen, colour, here);
        }
    }
    path.lineCount = line;
    path.IndexChunks();
    return path;
}

ViewerPath BuildRouterViewerPath(std::string_view bytes, const std::string& name) {
    ViewerPath path;
    ViewerExtents& e = path.extents;
    // Only whole records are read; a trailing partial record is reported in problem and ignored,
    // and the line count is clamped to what uint32 can number.
    const std::size_t count = bytes.size() / RouterRecordSize;
    if (bytes.size() % RouterRecordSize != 0)
        path.problem = name + ": the last record is incomplete";
    path.lineCount =
        static_cast<uint32_t>(std::min<std::size_t>(count, std::numeric_limits<uint32_t>::max()));
    auto at = [&](std::size_t i) { return UnpackRouterRecord(bytes.data() + i * RouterRecordSize); };

    for (std::size_t i = 0; i < path.lineCount; ++i) {
        const RouterRecord r = at(i);
        // Only an arc's end point (c, d) widens the box, and rapids widen x and y but not depth.
        switch (r.code) {
            case RouterCode::RapidMove:
                e.Widen(r.a, r.b);
                break;
            case RouterCode::LinearMove:
                e.Widen(r.a, r.b);
                // Depths are widened negated, the same sign as the job path's extents, which Box
                // turns back into view z.
                e.WidenZ(Up(r.c));
                break;
            case RouterCode::ArcCW:
            case RouterCode::ArcCCW:
                e.Widen(r.c, r.d);
                break;
            case RouterCode::DrillCycle:
                e.Widen(r.a, r.b);
                e.WidenZ(Up(r.c));
                break;
            case RouterCode::LaserMove:
                if (r.a || r.b || r.c || r.d)
                    e.Widen(r.a, r.b);
                break;
            default:
                break;
        }
    }
    FinishExtents(e);

    PathWriter w(path);
    uint8_t colour = 0;
    for (std::size_t i = 0; i < path.lineCount; ++i) {
        const RouterRecord r = at(i);
        // The record index is the line, so every record, of any code, takes a line number.
        const uint32_t line = static_cast<uint32_t>(i);
        switch (r.code) {
            case RouterCode::LayerBegin:
                path.layers.push_back({line, r.a});
                // A layer number outside 1..LayerCount draws in colour 0.
                colour = r.a >= 1 && r.a <= LayerTable::LayerCount ? static_cast<uint8_t>(r.a) : 0;
                break;
            case RouterCode::ToolChange:
                path.tools.push_back({line, r.a});
                break;
            case RouterCode::RapidMove:
                // Rapids are drawn at ViewerRapidHeight rather than at a depth from the record.
                w.Put(r.a, r.b, ViewerRapidHeight, ViewerPen::Rapid, colour, line);
                break;
            case RouterCode::LinearMove:
                w.Put(r.a, r.b, r.c, ViewerPen::Cut, colour, line);
                break;
            case RouterCode::ArcCW:
            case RouterCode::ArcCCW:
                // Arcs run at the height of the last point, or 0 with none; (a, b) is the centre
                // and (c, d) the end.
                w.Arc(r.a, r.b, r.c, r.d, r.code == RouterCode::ArcCW, w.HasPoint() ? w.Z() : 0,
                      ViewerPen::Cut, colour, line);
                break;
            case RouterCode::DrillCycle:
                // A drill cycle is a rapid to (a, b) at height 0, then a cut straight down to c.
                w.Put(r.a, r.b, 0, ViewerPen::Rapid, colour, line);
                w.Put(r.a, r.b, r.c, ViewerPen::Cut, colour, line);
                break;
            case RouterCode::LaserMove:
                // With coordinates a laser cut at the surface; without, the plasma torch going off.
                if (r.a || r.b || r.c || r.d)
                    w.Put(r.a, r.b, 0, ViewerPen::Cut, colour, line);
                break;
            default:
                break;
        }
    }
    path.IndexChunks();
    return path;
}

ViewerPath LoadRouterViewerPath(const std::string& path, std::size_t maxBytes) {
    InputFile file;
    // On failure the path is empty with settled extents, and problem carries InputFile's reason;
    // maxBytes is handed on to Open.
    if (!file.Open(path, maxBytes)) {
        ViewerPath empty;
        FinishExtents(empty.extents);
        empty.problem = "Cannot read " + path + ": " + file.Reason();
        return empty;
    }
    return BuildRouterViewerPath(file.Data(), path);
}

}  // namespace zarn
