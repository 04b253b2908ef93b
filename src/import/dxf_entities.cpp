// DXF import: the drawing entities (lines, points, circles, arcs, both kinds of polyline, splines and
// ellipses) read into records.

#include "import/dxf_reader_state.h"

namespace zarn::dxf_reading {

void DxfReader::ReadLineEntity() {
    double x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0;
    ReadEntity([&](int code) {
        switch (code) {
            case 10:
                Number(x1);
                break;
            case 20:
                Number(y1);
                break;
            case 30:
                Number(z1);
                break;
            case 11:
                Number(x2);
                break;
            case 21:
                Number(y2);
                break;
            case 31:
                Number(z2);
                break;
            default:
                break;
        }
    });
    if (!EntityUsable())
        return;
    int32_t sx, sy, sz, ex, ey, ez;
    if (!Place(x1, y1, z1, Conv::Round, sx, sy, sz) || !Place(x2, y2, z2, Conv::Round, ex, ey, ez)) {
        OutOfRangeSkip();
        return;
    }
    const ImportState& pen = ws_.import;
    if (pen.PenUp || sx != pen.PenX || sy != pen.PenY || sz != penZ_)
        PutFileZ(RecordKind::Rapid, sx, sy, sz);
    PutFileZ(RecordKind::VectorUser, ex, ey, ez);
    SetPen(ex, ey, ez);
    Imported();
}

void DxfReader::ReadPoint() {
    double x = 0, y = 0, z = 0;
    ReadEntity([&](int code) {
        switch (code) {
            case 10:
                Number(x);
                break;
            case 20:
                Number(y);
                break;
            case 30:
                Number(z);
                break;
            default:
                break;
        }
    });
    if (!EntityUsable())
        return;
    int32_t px, py, pz;
    if (!Place(x, y, z, Conv::Round, px, py, pz)) {
        OutOfRangeSkip();
        return;
    }
    PutFileZ(RecordKind::Rapid, px, py, pz);
    PutFileZ(RecordKind::Drill, px, py, pz);
    ws_.import.PenUp = true;
    Imported();
}

void DxfReader::ReadCircle() {
    double cx = 0, cy = 0, z = 0, radius = 0;
    Extrusion ext;
    ReadEntity([&](int code) {
        switch (code) {
            case 10:
                Number(cx);
                break;
            case 20:
                Number(cy);
                break;
            case 30:
                Number(z);
                break;
            case 40:
                Number(radius);
                break;
            case 210:
                Number(ext.x);
                break;
            case 220:
                Number(ext.y);
                break;
            case 230:
                Number(ext.z);
                break;
            default:
                break;
        }
    });
    if (!EntityUsable())
        return;
    if (ext.Mirrored()) {
        cx = -cx;
        z = -z;
    }
    if (!xf_.identity) {
        // A block scaled unevenly makes the circle an ellipse, which comes in as straight moves.
        if (!xf_.Similar()) {
            std::vector<CurvePoint> points;
            ArcPoints(cx, cy, z, radius, 0.0, TwoPi, points);
            if (AddCurve(points))
                Approximated();
            ws_.import.PenUp = true;
            return;
        }
        xf_.Apply(cx, cy, z);
        radius *= xf_.Scale();
    }
    int32_t x, y, r, sz;
    if (!ToStored(cx, Conv::Truncate, x) || !ToStored(cy, Conv::Truncate, y) ||
        !ToStored(radius, Conv::Truncate, r) || !ToStored(z, Conv::Round, sz) || !Fits(int64_t{x} + r) ||
        !Fits(int64_t{x} - r)) {
        OutOfRangeSkip();
        return;
    }
    // A circle goes into the store whole (seven records) or not at all.
    if (r > 0 && !ReserveRecords(ws_, 7))
        return;
    if (r > 0) {
        const int32_t rz = useFileZ_ ? sz : ZByLayer;
        const int32_t right = x + r, left = x - r;
        Put(RecordKind::Rapid, right, y, rz);
        const FullCircle circle{.fromKind = RecordKind::ArcEndB,
                                .centreKind = RecordKind::ArcCenter,
                                .toKind = RecordKind::ArcEndA,
                                .cx = x,
                                .cy = y,
                                .centreZ = 1800000,
                                .startX = right,
                                .startY = y,
                                .oppositeX = left,
                                .oppositeY = y,
                                .z = rz};
        for (const ArcRecord& a : FullCircleRecords(circle)) Put(a.kind, a.x, a.y, a.z);
    }
    ws_.import.PenUp = true;
    Imported();
}

void DxfReader::ReadArc() {
    double cx = 0, cy = 0, z = 0, radius = 0, start = 0, end = 0;
    Extrusion ext;
    ReadEntity([&](int code) {
        switch (code) {
            case 10:
                Number(cx);
                break;
            case 20:
                Number(cy);
                break;
            case 30:
                Number(z);
                break;
            case 40:
                Number(radius);
                break;
            case 50:
                Number(start);
                break;
            case 51:
                Number(end);
                break;
            case 210:
                Number(ext.x);
                break;
            case 220:
                Number(ext.y);
                break;
            case 230:
                Number(ext.z);
                break;
            default:
                break;
        }
    });
    if (!EntityUsable())
        return;
    if (ext.Mirrored()) {
        cx = -cx;
        z = -z;
        const double mirroredStart = 180.0 - end;
        end = 180.0 - start;
        start = mirroredStart;
    }
    if (!xf_.identity) {
        if (!xf_.Similar()) {
            if (end < start)
                end += 360.0;
            std::vector<CurvePoint> points;
            ArcPoints(cx, cy, z, radius, start * Pi / 180.0, (end - start) * Pi / 180.0, points);
            if (AddCurve(points))
                Approximated();
            return;
        }
        // Turned (and perhaps mirrored) evenly: still an arc.
        const double turn = xf_.Rotation() * 180.0 / Pi;
        if (xf_.Det() < 0.0) {
            const double mirroredStart = turn - end;
            end = turn - start;
            start = mirroredStart;
        } else {
            start += turn;
            end += turn;
        }
        xf_.Apply(cx, cy, z);
        radius *= xf_.Scale();
    }
    int32_t r;
    if (!ToStored(radius, Conv::Round, r)) {
        OutOfRangeSkip();
        return;
    }
    if (r == 0) {
        Imported();
        return;
    }
    if (end < start)
        end += 360.0;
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
    if (!ReserveRecords(ws_, 4))
        return;
    PutFileZ(RecordKind::Rapid, sx, sy, sz);
    PutFileZ(RecordKind::ArcEndB, sx, sy, sz);
    Put(RecordKind::ArcCenter, x, y, *sweepZ);
    PutFileZ(RecordKind::ArcEndA, ex, ey, sz);
    // A line that goes on from the arc's end continues its contour.
    SetPen(ex, ey, sz);
    Imported();
}

void DxfReader::AddBulgeArc(const Vertex& p0, const Vertex& p1, double bulge) {
    if (p0.x == p1.x && p0.y == p1.y)
        return;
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
    if (!ReserveRecords(ws_, 4))
        return;
    // The centre keeps the sweep in degrees x 10000, as arcs and circles do.
    const auto sweepZ = static_cast<int32_t>(std::lround(4.0 * std::atan(bulge) * 180.0 / Pi * 10000.0));
    PutFileZ(RecordKind::ArcEndB, p0.x, p0.y, 0);
    Put(RecordKind::ArcCenter, *cx, *cy, sweepZ);
    PutFileZ(RecordKind::ArcEndA, p1.x, p1.y, 0);
    PutFileZ(RecordKind::VectorUser, p1.x, p1.y, 0);
}

void DxfReader::AddVertex(const Vertex& v) {
    if (vertexCount_ == 0)
        firstVertex_ = v;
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
    if (closed && localCount_ > 0 && prevLocal_.bulge != 0.0 && !xf_.identity && !xf_.Similar())
        AddStretchedBulge(prevLocal_, firstLocal_);
    if (closed && vertexCount_ > 0) {
        if (prevBulge_ == 0.0)
            PutFileZ(kind_, firstVertex_.x, firstVertex_.y, firstVertex_.z);
        else
            AddBulgeArc(prevVertex_, firstVertex_, prevBulge_);
    }
    // A line that goes on from where the polyline stopped continues its contour.
    if (appended_ > polylineStart_)
        SetPen(lastX_, lastY_, lastZ_);
}

bool DxfReader::ReadPolyline() {
    int flags = 0;
    Extrusion ext;
    ReadEntity([&](int code) {
        switch (code) {
            case 70:
                Flags(flags);
                break;
            case 210:
                Number(ext.x);
                break;
            case 220:
                Number(ext.y);
                break;
            case 230:
                Number(ext.z);
                break;
            default:
                break;
        }
    });
    // The flag word and the extrusion are only hints; a bad one is read as absent.
    if (bad_) {
        flags = 0;
        ext = Extrusion{};
    }
    if (cut_)
        result_.truncated = true;
    const bool closed = (flags & 1) != 0;
    // 3-D polylines and meshes are in world coordinates; plane ones may be seen from below.
    const bool mirrored = (flags & (8 | 16 | 64)) == 0 && ext.Mirrored();
    BeginPolyline();
    // A polyline without vertices (or without its SEQEND) must not swallow the entities after it.
    while (IsEntity("VERTEX") && !in_->endOfFile && !aborted_ && !store_.memoryFull) {
        double x = 0, y = 0, z = -1000.0, bulge = 0;
        int vertexFlags = 0;
        ReadEntity(
            [&](int code) {
                switch (code) {
                    case 10:
                        Number(x);
                        break;
                    case 20:
                        Number(y);
                        break;
                    case 30:
                        Number(z);
                        break;
                    case 42:
                        Number(bulge);
                        break;
                    case 70:
                        Flags(vertexFlags);
                        break;
                    default:
                        break;
                }
            },
            true);
        if (!EntityUsable())
            continue;
        if (mirrored) {
            x = -x;
            z = -z;
            bulge = -bulge;
        }
        if (!xf_.identity) {
            if (!AddLocalVertex({x, y, z, bulge, (vertexFlags & 16) != 0}))
                OutOfRangeSkip();
            if (depth_ == 0)
                ++result_.read;
            continue;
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
        if (depth_ == 0)
            ++result_.read;
    }
    EndPolyline(closed);
    Count(entityName_, stretched_ ? &KindCount::approximated : &KindCount::read);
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
                if (!raw.empty())
                    Number(raw.back().y);
                break;
            case 42:
                if (!raw.empty())
                    Number(raw.back().bulge);
                break;
            case 38:
                Number(elevation);
                break;
            case 70:
                Flags(flags);
                break;
            case 210:
                Number(ext.x);
                break;
            case 220:
                Number(ext.y);
                break;
            case 230:
                Number(ext.z);
                break;
            default:
                break;
        }
    });
    if (!EntityUsable())
        return;
    const bool mirrored = ext.Mirrored();
    int32_t z;
    if (!ToStored(mirrored ? -elevation : elevation, Conv::Truncate, z)) {
        OutOfRangeSkip();
        return;
    }
    BeginPolyline();
    bool skipped = false;
    for (const Raw& p : raw) {
        if (store_.memoryFull)
            break;
        if (!xf_.identity) {
            if (!AddLocalVertex({mirrored ? -p.x : p.x, p.y, mirrored ? -elevation : elevation,
                                 mirrored ? -p.bulge : p.bulge, false}))
                skipped = true;
            continue;
        }
        Vertex v;
        v.z = z;
        v.bulge = mirrored ? -p.bulge : p.bulge;
        if (!ToStored(mirrored ? -p.x : p.x, Conv::Truncate, v.x) || !ToStored(p.y, Conv::Truncate, v.y)) {
            skipped = true;
            continue;
        }
        AddVertex(v);
    }
    if (skipped)
        OutOfRangeSkip();
    EndPolyline((flags & 1) != 0);
    if (stretched_)
        Approximated();
    else
        Imported();
}

bool DxfReader::AddCurve(const std::vector<CurvePoint>& points) {
    std::vector<Vertex> stored(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!Place(points[i].x, points[i].y, points[i].z, Conv::Round, stored[i].x, stored[i].y,
                   stored[i].z)) {
            OutOfRangeSkip();
            return false;
        }
    }
    for (std::size_t i = 0; i < stored.size() && !store_.memoryFull; ++i)
        PutFileZ(i == 0 ? RecordKind::Rapid : RecordKind::VectorUser, stored[i].x, stored[i].y, stored[i].z);
    if (!stored.empty())
        SetPen(stored.back().x, stored.back().y, stored.back().z);
    return true;
}

void DxfReader::ArcPoints(double cx, double cy, double z, double r, double start, double sweep,
                          std::vector<CurvePoint>& out) const {
    out.clear();
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r) || !std::isfinite(start) ||
        !std::isfinite(sweep) || std::fabs(start) > 1e6)
        return;
    sweep = std::clamp(sweep, -TwoPi, TwoPi);
    const double tolerance = CurveTolerance();
    const double step = r > tolerance ? std::sqrt(8.0 * tolerance / std::fabs(r)) : Pi;
    const int segments = static_cast<int>(std::clamp(std::ceil(std::fabs(sweep) / step), 1.0, 1024.0));
    out.reserve(static_cast<std::size_t>(segments) + 1);
    for (int i = 0; i <= segments; ++i) {
        const double a = start + sweep * i / segments;
        out.push_back(CurvePoint{cx + r * std::cos(a), cy + r * std::sin(a), z});
    }
}

bool DxfReader::AddLocalVertex(const LocalVertex& lv) {
    const bool even = xf_.Similar();
    if (!even && localCount_ > 0 && prevLocal_.bulge != 0.0)
        AddStretchedBulge(prevLocal_, lv);
    Vertex v;
    if (!Place(lv.x, lv.y, lv.z, Conv::Truncate, v.x, v.y, v.z))
        return false;
    // An even map keeps bulges (a mirror turns them round); an uneven one draws them point by point.
    v.bulge = even ? (xf_.Det() < 0.0 ? -lv.bulge : lv.bulge) : 0.0;
    v.frame = lv.frame;
    if (localCount_ == 0)
        firstLocal_ = lv;
    prevLocal_ = lv;
    ++localCount_;
    AddVertex(v);
    return true;
}

void DxfReader::AddStretchedBulge(const LocalVertex& from, const LocalVertex& to) {
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double chord = std::hypot(dx, dy);
    if (!(chord > 0.0) || !std::isfinite(from.bulge))
        return;
    // Counter-clockwise for a positive bulge: the centre lies left of the chord.
    const double sweep = 4.0 * std::atan(from.bulge);
    const double along = chord / 2.0 / std::tan(sweep / 2.0);
    const double cx = (from.x + to.x) / 2.0 - dy / chord * along,
                 cy = (from.y + to.y) / 2.0 + dx / chord * along;
    std::vector<CurvePoint> points;
    ArcPoints(cx, cy, from.z, std::hypot(from.x - cx, from.y - cy), std::atan2(from.y - cy, from.x - cx),
              sweep, points);
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        Vertex v;
        if (!Place(points[i].x, points[i].y, points[i].z, Conv::Truncate, v.x, v.y, v.z))
            continue;
        AddVertex(v);
    }
    stretched_ = true;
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
            case 40:
                Number(spline.knots.emplace_back());
                break;
            case 41:
                Number(spline.weights.emplace_back());
                break;
            case 10:
                Number(spline.control.emplace_back().x);
                break;
            case 20:
                if (!spline.control.empty())
                    Number(spline.control.back().y);
                break;
            case 30:
                if (!spline.control.empty())
                    Number(spline.control.back().z);
                break;
            case 11:
                Number(spline.fit.emplace_back().x);
                break;
            case 21:
                if (!spline.fit.empty())
                    Number(spline.fit.back().y);
                break;
            case 31:
                if (!spline.fit.empty())
                    Number(spline.fit.back().z);
                break;
            case 70:
                Flags(spline.flags);
                break;
            case 12:
                Number(spline.startTangent.x), spline.hasStartTangent = true;
                break;
            case 22:
                Number(spline.startTangent.y);
                break;
            case 32:
                Number(spline.startTangent.z);
                break;
            case 13:
                Number(spline.endTangent.x), spline.hasEndTangent = true;
                break;
            case 23:
                Number(spline.endTangent.y);
                break;
            case 33:
                Number(spline.endTangent.z);
                break;
            default:
                break;
        }
    });
    if (!EntityUsable())
        return;
    std::vector<CurvePoint> points;
    if (!FlattenSpline(spline, CurveTolerance(), points)) {
        ++unreadable_;
        Skipped(UnreadableNumbers);
        return;
    }
    if (AddCurve(points))
        Approximated();
}

void DxfReader::ReadEllipse() {
    EllipseData ellipse;
    Extrusion ext;
    ReadEntity([&](int code) {
        switch (code) {
            case 10:
                Number(ellipse.centre.x);
                break;
            case 20:
                Number(ellipse.centre.y);
                break;
            case 30:
                Number(ellipse.centre.z);
                break;
            case 11:
                Number(ellipse.majorAxis.x);
                break;
            case 21:
                Number(ellipse.majorAxis.y);
                break;
            case 31:
                Number(ellipse.majorAxis.z);
                break;
            case 40:
                Number(ellipse.ratio);
                break;
            case 41:
                Number(ellipse.startParam);
                break;
            case 42:
                Number(ellipse.endParam);
                break;
            case 210:
                Number(ext.x);
                break;
            case 220:
                Number(ext.y);
                break;
            case 230:
                Number(ext.z);
                break;
            default:
                break;
        }
    });
    if (!EntityUsable())
        return;
    ellipse.clockwise = ext.Mirrored();
    std::vector<CurvePoint> points;
    if (!FlattenEllipse(ellipse, CurveTolerance(), points)) {
        ++unreadable_;
        Skipped(UnreadableNumbers);
        return;
    }
    if (AddCurve(points))
        Approximated();
}

}  // namespace zarn::dxf_reading
