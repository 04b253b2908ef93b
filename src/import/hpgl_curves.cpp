// HPGL import: arcs, circles, Bezier curves, rectangle and wedge outlines, and polygons.

#include "geometry/arcs.h"
#include "import/hpgl_reader_state.h"

namespace zarn::hpgl_reading {

bool HpglReader::DrawArc(const UserArc& arc, bool draw, uint8_t vectorKind) {
    const PointD end = StoredAt(arc, 1.0);
    if (!draw)
        return LiftTo(end.x, end.y);
    if (map_.Isotropic() && !polygonMode_ && arc.r > 0.0 && arc.sweep != 0.0) {
        switch (ArcRecords(arc)) {
            case ArcResult::Stored:
                ++report_.read;
                return true;
            case ArcResult::OutOfRange:
                return false;
            case ArcResult::Flatten:
                break;
        }
    }
    const double radius = arc.r * std::max(std::fabs(map_.kx), std::fabs(map_.ky));
    const int pieces = ArcPieces(radius, arc.sweep);
    if (!Spend(pieces))
        return true;
    for (int i = 1; i <= pieces; ++i) {
        const PointD p = i == pieces ? end : StoredAt(arc, static_cast<double>(i) / pieces);
        if (!DrawTo(p.x, p.y, vectorKind))
            return false;
        if (store_.memoryFull)
            break;
    }
    ++report_.approximated;
    return true;
}

PointD HpglReader::StoredAt(const UserArc& arc, double t) const {
    const PointD u = arc.At(t);
    return map_.Point(u.x, u.y);
}

HpglReader::ArcResult HpglReader::ArcRecords(const UserArc& arc) {
    const double radius = arc.r * std::fabs(map_.kx);
    const PointD centre = map_.Point(arc.cx, arc.cy);
    const bool full = std::fabs(arc.sweep) >= TwoPi - 1e-12;
    // Sweep and start angle as they lie in the store (a mirrored scaling turns them round).
    const double sweep = map_.Mirrored() ? -arc.sweep : arc.sweep;
    const PointD start = StoredAt(arc, 0.0);
    const double startAngle = std::atan2(start.y - centre.y, start.x - centre.x);
    // Box of the arc: its ends and the quadrant points it passes.
    double minX = start.x, maxX = start.x, minY = start.y, maxY = start.y;
    const PointD end = StoredAt(arc, 1.0);
    const auto take = [&](double x, double y) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    };
    take(end.x, end.y);
    for (int q = 0; q < 4; ++q) {
        const double a = q * Pi / 2.0;
        double d = sweep >= 0.0 ? a - startAngle : startAngle - a;
        d = std::fmod(d, TwoPi);
        if (d < 0.0)
            d += TwoPi;
        if (full || d <= std::fabs(sweep))
            take(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a));
    }
    if (windowOn_ &&
        (minX < window_.minX || maxX > window_.maxX || minY < window_.minY || maxY > window_.maxY))
        return ArcResult::Flatten;
    int32_t icx, icy, isx, isy, iex, iey, hx = 0, hy = 0;
    const PointD half = StoredAt(arc, 0.5);
    if (!ToStoredUnits(centre.x, icx) || !ToStoredUnits(centre.y, icy) || !ToStoredUnits(start.x, isx) ||
        !ToStoredUnits(start.y, isy) || !ToStoredUnits(end.x, iex) || !ToStoredUnits(end.y, iey) ||
        !ToStoredUnits(half.x, hx) || !ToStoredUnits(half.y, hy) || !FitsCoord(minX) || !FitsCoord(maxX) ||
        !FitsCoord(minY) || !FitsCoord(maxY))
        return ArcResult::OutOfRange;
    // A tiny arc whose ends fall on one stored point: a straight move keeps it.
    if (!full && isx == iex && isy == iey)
        return ArcResult::Flatten;
    if (!ReserveRecords(ws_, 7))
        return ArcResult::Stored;
    if (penAway_)
        Append(RecordKind::Rapid, isx, isy, ZByLayer);
    const bool ccw = sweep > 0.0;
    const uint8_t first = ccw ? RecordKind::ArcEndB : RecordKind::ArcEndA;
    const uint8_t last = ccw ? RecordKind::ArcEndA : RecordKind::ArcEndB;
    if (full) {
        const FullCircle circle{.fromKind = first,
                                .centreKind = RecordKind::ArcCenter,
                                .toKind = last,
                                .cx = icx,
                                .cy = icy,
                                .centreZ = ccw ? 1800000 : -1800000,
                                .startX = isx,
                                .startY = isy,
                                .oppositeX = hx,
                                .oppositeY = hy,
                                .z = ZByLayer};
        for (const ArcRecord& a : FullCircleRecords(circle)) Append(a.kind, a.x, a.y, a.z);
    } else {
        Append(first, isx, isy, ZByLayer);
        Append(RecordKind::ArcCenter, icx, icy, static_cast<int32_t>(std::lround(Degrees(sweep) * 10000.0)));
        Append(last, iex, iey, ZByLayer);
    }
    Widen(RoundCoord(minX), RoundCoord(minY));
    Widen(RoundCoord(maxX), RoundCoord(maxY));
    ws_.import.PenX = end.x;
    ws_.import.PenY = end.y;
    penAway_ = false;
    return ArcResult::Stored;
}

void HpglReader::ThreePointArc(double ix, double iy, double ex, double ey) {
    const PointD s = UserPen();
    const double ax = ix - s.x, ay = iy - s.y, bx = ex - s.x, by = ey - s.y;
    const bool draw = !ws_.import.PenUp;
    UserArc arc;
    if (bx == 0.0 && by == 0.0) {
        if (ax == 0.0 && ay == 0.0) {
            Line(ex, ey);
            return;
        }
        arc = {s.x + ax / 2.0, s.y + ay / 2.0, std::hypot(ax, ay) / 2.0, std::atan2(-ay, -ax), TwoPi};
    } else {
        const double d = 2.0 * (ax * by - ay * bx);
        const double scale = std::hypot(ax, ay) * std::hypot(bx, by);
        if (!(std::fabs(d) > 1e-12 * scale)) {
            Line(ex, ey);
            return;
        }
        const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by;
        const double ux = (by * a2 - ay * b2) / d, uy = (ax * b2 - bx * a2) / d;
        const double start = std::atan2(-uy, -ux);
        double toEnd = std::fmod(std::atan2(by - uy, bx - ux) - start, TwoPi);
        if (toEnd < 0.0)
            toEnd += TwoPi;
        double toMiddle = std::fmod(std::atan2(ay - uy, ax - ux) - start, TwoPi);
        if (toMiddle < 0.0)
            toMiddle += TwoPi;
        // Counter-clockwise when the middle point comes before the end on the way round.
        const double sweep = toMiddle < toEnd ? toEnd : toEnd - TwoPi;
        arc = {s.x + ux, s.y + uy, std::hypot(ux, uy), start, sweep};
    }
    if (!(std::isfinite(arc.cx) && std::isfinite(arc.cy) && std::isfinite(arc.r)) || !DrawArc(arc, draw)) {
        ParameterProblem();
        return;
    }
    CountMove();
}

void HpglReader::Line(double x, double y) {
    const PointD p = map_.Point(x, y);
    if (!MoveTo(p.x, p.y)) {
        ParameterProblem();
        return;
    }
    ++report_.read;
    CountMove();
}

bool HpglReader::Bezier(PointD p1, PointD p2, PointD p3) {
    const PointD p0{ws_.import.PenX, ws_.import.PenY};
    if (ws_.import.PenUp)
        return MoveTo(p3.x, p3.y);
    const double m = std::max(std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y),
                              std::hypot(p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y));
    if (!std::isfinite(m))
        return false;
    const int pieces =
        static_cast<int>(std::clamp(std::ceil(std::sqrt(0.75 * m / FlatTolerance)), 1.0, MaxArcSegments));
    if (!Spend(pieces))
        return true;
    for (int i = 1; i <= pieces; ++i) {
        const double t = static_cast<double>(i) / pieces, u = 1.0 - t;
        const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
        const double x = i == pieces ? p3.x : b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x;
        const double y = i == pieces ? p3.y : b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y;
        if (!MoveTo(x, y))
            return false;
        if (store_.memoryFull)
            break;
    }
    return true;
}

void HpglReader::Circle() {
    double v[2];
    int n;
    if (!ReadNumbers(v, 2, n))
        return;
    if (n < 1) {
        ParameterProblem();
        return;
    }
    const PointD centre{ws_.import.PenX, ws_.import.PenY};
    const PointD c = UserPen();
    const UserArc circle{c.x, c.y, std::fabs(v[0]), v[0] < 0.0 ? Pi : 0.0, TwoPi};
    const PointD start = StoredAt(circle, 0.0);
    if (!LiftTo(start.x, start.y) || !DrawArc(circle, true)) {
        ReturnTo(centre.x, centre.y);
        ParameterProblem();
        return;
    }
    ReturnTo(centre.x, centre.y);
}

void HpglReader::ThreePoint(bool relative) {
    double v[5];
    int n;
    if (!ReadNumbers(v, 5, n))
        return;
    if (n < 4) {
        ParameterProblem();
        return;
    }
    if (relative) {
        const PointD s = UserPen();
        v[0] += s.x, v[1] += s.y, v[2] += s.x, v[3] += s.y;
    }
    ThreePointArc(v[0], v[1], v[2], v[3]);
}

void HpglReader::Beziers(bool relative) {
    for (;;) {
        double v[6];
        int n = 0;
        for (; n < 6; ++n) {
            const Number got = ReadNumber(v[n]);
            if (got == Number::Missing)
                break;
            if (got == Number::Bad) {
                ParameterProblem();
                return;
            }
        }
        if (n == 0)
            return;
        if (n < 6) {
            ParameterProblem();
            return;
        }
        const PointD p1 = Stored(v[0], v[1], relative), p2 = Stored(v[2], v[3], relative),
                     p3 = Stored(v[4], v[5], relative);
        if (!Bezier(p1, p2, p3)) {
            ParameterProblem();
            return;
        }
        ++report_.approximated;
        CountMove();
        if (store_.memoryFull)
            return;
    }
}

void HpglReader::EdgeRectangle(bool relative) {
    double x, y;
    if (!ReadRequiredPair(x, y))
        return;
    const PointD p{ws_.import.PenX, ws_.import.PenY};
    const PointD q = Stored(x, y, relative);
    const bool ok =
        LiftTo(p.x, p.y) && DrawTo(q.x, p.y) && DrawTo(q.x, q.y) && DrawTo(p.x, q.y) && DrawTo(p.x, p.y);
    ReturnTo(p.x, p.y);
    if (!ok) {
        ParameterProblem();
        return;
    }
    ++report_.read;
    CountMove();
}

void HpglReader::EdgeWedge() {
    double v[4];
    int n;
    if (!ReadNumbers(v, 4, n))
        return;
    if (n < 3) {
        ParameterProblem();
        return;
    }
    const PointD centre{ws_.import.PenX, ws_.import.PenY};
    const PointD c = UserPen();
    const double sweep = std::clamp(v[2], -360.0, 360.0);
    const UserArc arc{c.x, c.y, std::fabs(v[0]), Radians(v[1] + (v[0] < 0.0 ? 180.0 : 0.0)), Radians(sweep)};
    const PointD start = StoredAt(arc, 0.0);
    bool ok;
    if (std::fabs(sweep) >= 360.0) {
        ok = LiftTo(start.x, start.y) && DrawArc(arc, true);
    } else {
        ok = LiftTo(centre.x, centre.y) && DrawTo(start.x, start.y) && DrawArc(arc, true) &&
             DrawTo(centre.x, centre.y);
    }
    ReturnTo(centre.x, centre.y);
    if (!ok)
        ParameterProblem();
    CountMove();
}

void HpglReader::PolygonMode() {
    double v = 0.0;
    const Number n = ReadNumber(v);
    if (n == Number::Bad || !(v == 0.0 || v == 1.0 || v == 2.0)) {
        ParameterProblem();
        return;
    }
    if (v == 0.0) {
        DropPolygon();
        polygon_.push_back({ws_.import.PenX, ws_.import.PenY, false});
        partStart_ = 0;
        polygonMode_ = true;
        polygonUsed_ = false;
        return;
    }
    if (!polygonMode_)
        return;
    ClosePart();
    if (v == 2.0)
        polygonMode_ = false;
}

void HpglReader::ClosePart() {
    if (partStart_ >= polygon_.size())
        return;
    const PolygonPoint first = polygon_[partStart_];
    bool drew = false;
    for (std::size_t i = partStart_; i < polygon_.size(); ++i) drew |= polygon_[i].draw;
    const PolygonPoint& last = polygon_.back();
    if (drew && (last.x != first.x || last.y != first.y))
        polygon_.push_back({first.x, first.y, true});
    partStart_ = polygon_.size();
}

void HpglReader::EdgePolygon() {
    if (polygon_.empty())
        return;
    if (polygonMode_)
        ClosePart();
    ImportState& pen = ws_.import;
    const PointD was{pen.PenX, pen.PenY};
    const bool up = pen.PenUp;
    const bool mode = polygonMode_;
    polygonMode_ = false;
    std::vector<PolygonPoint> points;
    points.swap(polygon_);
    for (const PolygonPoint& p : points) {
        pen.PenUp = !p.draw;
        MoveTo(p.x, p.y);
        if (store_.memoryFull)
            break;
    }
    points.swap(polygon_);
    polygonMode_ = mode;
    pen.PenUp = up;
    ReturnTo(was.x, was.y);
    polygonUsed_ = true;
    ++report_.read;
}

void HpglReader::DropPolygon() {
    if (!polygon_.empty() && !polygonUsed_)
        report_.NotRead("PM");
    polygon_.clear();
    partStart_ = 0;
    polygonMode_ = false;
}

void HpglReader::ArcAbsolute() {
    double cx, cy, sweep, chord;
    if (!ReadRequiredPair(cx, cy))
        return;
    if (ReadNumber(sweep) != Number::Ok || ReadNumber(chord) == Number::Bad) {
        ParameterProblem();
        return;
    }
    if (!PlainScaling()) {
        // Scaled, clipped or inside a polygon: drawn as any other arc.
        const PointD s = UserPen();
        const UserArc arc{cx, cy, std::hypot(s.x - cx, s.y - cy), std::atan2(s.y - cy, s.x - cx),
                          Radians(sweep)};
        KeepDot();
        if (sweep != 0.0 && !DrawArc(arc, true))
            ParameterProblem();
        return;
    }
    const double scale = ws_.settings.HpglScale;
    const double centreX = cx * scale, centreY = cy * scale;
    // A counter-clockwise (positive) sweep turns the bearing back.
    const double dx = ws_.import.PenX - centreX, dy = ws_.import.PenY - centreY;
    const PointD end =
        PointAtBearing(centreX, centreY, std::hypot(dx, dy), Bearing(dx, dy) - sweep * Pi / 180.0);
    const double endX = end.x, endY = end.y;
    int32_t icx, icy, iz, iex, iey;
    if (!ToStoredUnits(centreX, icx) || !ToStoredUnits(centreY, icy) || !ToStoredUnits(sweep * 10000.0, iz) ||
        !ToStoredUnits(endX, iex) || !ToStoredUnits(endY, iey)) {
        ParameterProblem();
        return;
    }
    // The dot, the centre and the end go in together or not at all.
    if (!ReserveRecords(ws_, 3))
        return;
    KeepDot();
    if (iz == 0)
        return;  // no sweep, no arc
    ++report_.read;
    if (penAway_)
        AppendAtPen(RecordKind::Rapid);
    Append(RecordKind::ArcCenter, icx, icy, iz);
    Append(iz > 0 ? RecordKind::ArcEndA : RecordKind::ArcEndB, iex, iey, ZByLayer);
    ws_.import.PenX = endX;
    ws_.import.PenY = endY;
    penAway_ = false;
}

void HpglReader::ArcRelative() {
    double dx, dy, sweep;
    if (!ReadRequiredPair(dx, dy))
        return;
    if (ReadNumber(sweep) != Number::Ok) {
        ParameterProblem();
        return;
    }
    if (!PlainScaling()) {
        const PointD s = UserPen();
        const double cx = s.x + dx, cy = s.y + dy;
        const UserArc arc{cx, cy, std::hypot(s.x - cx, s.y - cy), std::atan2(s.y - cy, s.x - cx),
                          Radians(sweep)};
        if (sweep != 0.0 && !DrawArc(arc, true, RecordKind::VectorHpglArc))
            ParameterProblem();
        return;
    }
    const double scale = ws_.settings.HpglScale;
    ImportState& pen = ws_.import;
    const double centreX = pen.PenX + dx * scale, centreY = pen.PenY + dy * scale;
    int32_t check;
    if (!ToStoredUnits(centreX, check) || !ToStoredUnits(centreY, check)) {
        ParameterProblem();
        return;
    }
    if (sweep == 0.0)
        return;
    ++report_.approximated;  // the arc comes in as short straight moves

    // Angles are bearings: from +Y towards +X, a point is centre + r (sin, cos).
    const double ox = pen.PenX - centreX;
    double oy = pen.PenY - centreY;
    if (oy == 0.0)
        oy = 1.0e-5;
    const double radius = std::sqrt(ox * ox + oy * oy);
    const double start = Bearing(ox, oy);

    const double size = std::fabs(sweep);
    const double step = std::min(std::fabs(ws_.UnitScale / radius), size);  // degrees
    double segments = step > 0.0 ? std::floor(size / step) : 1.0;
    segments = std::clamp(segments, 1.0, MaxArcSegments);
    const int count = static_cast<int>(segments);
    const double total = size * Pi / 180.0;
    const double delta = total / count;
    // Counter-clockwise (positive) sweeps turn the bearing back.
    const double direction = sweep > 0.0 ? -1.0 : 1.0;
    if (penAway_)
        AppendAtPen(RecordKind::Rapid);
    for (int i = 0; i <= count + 1; ++i) {
        const double angle = start + direction * (i <= count ? i * delta : total);
        const auto [px, py] = PointAtBearing(centreX, centreY, radius, angle);
        int32_t ix, iy;
        if (!ToStoredUnits(px, ix) || !ToStoredUnits(py, iy)) {
            ParameterProblem();
            return;
        }
        pen.PenX = px;
        pen.PenY = py;
        Append(RecordKind::VectorHpglArc, ix, iy, ZByLayer);
        penAway_ = false;
        if (store_.memoryFull)
            return;
    }
}

}  // namespace zarn::hpgl_reading
