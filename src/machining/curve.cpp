#include "machining/curve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zarn::machining::detail {

namespace {

// An angle brought into [0, 2 pi).
double Wrap(double angle) {
    angle = std::fmod(angle, TwoPi);
    return angle < 0 ? angle + TwoPi : angle;
}

void AddUnique(std::vector<CurveCrossing>& found, const CurveCrossing& c, double tolerance) {
    for (const CurveCrossing& f : found)
        if (Dist(f.point, c.point) <= tolerance)
            return;
    found.push_back(c);
}

// The fraction along c of point p known to lie on its carrier, when it lies within c (tolerance a length).
bool Within(const Curve& c, PointD p, double tolerance, double& t) {
    const double length = Length(c);
    t = ParamOf(c, p);
    const double slack = length > 0 ? tolerance / length : 0.0;
    if (t < -slack || t > 1 + slack)
        return false;
    t = std::clamp(t, 0.0, 1.0);
    return true;
}

// Distance of p from the whole line a lies on.
double OffLine(const Curve& a, PointD p) {
    const PointD u = a.end - a.start;
    const double n = Norm(u);
    return n > 0 ? std::abs(Cross(u, p - a.start)) / n : Dist(p, a.start);
}

}  // namespace

Curve LineCurve(PointD from, PointD to) {
    Curve c;
    c.kind = ElementKind::Line;
    c.start = from;
    c.end = to;
    return c;
}

Curve ArcCurve(PointD centre, double radius, double angle0, double sweep) {
    Curve c;
    c.kind = ElementKind::Arc;
    c.centre = centre;
    c.radius = radius;
    c.angle0 = angle0;
    c.sweep = sweep;
    c.start = {centre.x + radius * std::cos(angle0), centre.y + radius * std::sin(angle0)};
    c.end = {centre.x + radius * std::cos(angle0 + sweep), centre.y + radius * std::sin(angle0 + sweep)};
    return c;
}

Curve ToCurve(const Element& e) {
    if (e.kind == ElementKind::Line)
        return LineCurve(e.start, e.end);
    Curve c;
    c.kind = ElementKind::Arc;
    c.start = e.start;
    c.end = e.end;
    c.centre = e.centre;
    c.radius = Dist(e.start, e.centre);
    c.angle0 = std::atan2(e.start.y - e.centre.y, e.start.x - e.centre.x);
    if (Dist(e.start, e.end) <= 1e-9 * c.radius) {
        c.sweep = e.clockwise ? -TwoPi : TwoPi;
    } else {
        const double angle1 = std::atan2(e.end.y - e.centre.y, e.end.x - e.centre.x);
        const double turn = Wrap(angle1 - c.angle0);
        c.sweep = e.clockwise ? -Wrap(TwoPi - turn) : turn;
    }
    return c;
}

Element ToElement(const Curve& c) {
    if (!c.IsArc())
        return Element::Line(c.start, c.end);
    if (std::abs(c.sweep) < Pi && Dist(c.start, c.end) <= 2e-9 * c.radius)
        return Element::Line(c.start, c.end);
    const bool full = std::abs(c.sweep) >= Pi && Dist(c.start, c.end) <= 1e-9 * c.radius;
    return Element::Arc(c.start, full ? c.start : c.end, c.centre, c.sweep < 0);
}

double Length(const Curve& c) {
    return c.IsArc() ? std::abs(c.sweep) * c.radius : Dist(c.start, c.end);
}

PointD PointAt(const Curve& c, double t) {
    if (!c.IsArc())
        return c.start + (c.end - c.start) * t;
    const double a = c.angle0 + c.sweep * t;
    return {c.centre.x + c.radius * std::cos(a), c.centre.y + c.radius * std::sin(a)};
}

PointD TangentAt(const Curve& c, double t) {
    if (!c.IsArc()) {
        const PointD u = c.end - c.start;
        const double n = Norm(u);
        return n > 0 ? u * (1.0 / n) : PointD{1, 0};
    }
    const double a = c.angle0 + c.sweep * t;
    const PointD radial{std::cos(a), std::sin(a)};
    return c.sweep >= 0 ? LeftNormal(radial) : LeftNormal(radial) * -1.0;
}

double ParamOf(const Curve& c, PointD p) {
    if (!c.IsArc()) {
        const PointD u = c.end - c.start;
        const double uu = Dot(u, u);
        return uu > 0 ? Dot(p - c.start, u) / uu : 0.0;
    }
    const double span = std::abs(c.sweep);
    if (span <= 0)
        return 0.0;
    const double angle = std::atan2(p.y - c.centre.y, p.x - c.centre.x);
    const double along = c.sweep >= 0 ? Wrap(angle - c.angle0) : Wrap(c.angle0 - angle);
    if (along <= span)
        return along / span;
    // Beyond the end or before the start: whichever is nearer.
    const double past = along - span;
    const double before = TwoPi - along;
    return past <= before ? along / span : -before / span;
}

bool InSweep(const Curve& arc, PointD p) {
    const double span = std::abs(arc.sweep);
    if (span >= TwoPi)
        return true;
    // Counter-clockwise from `from` to `to`; told by cross products, which cost far less than angles.
    PointD from = arc.start - arc.centre;
    PointD to = arc.end - arc.centre;
    if (arc.sweep < 0)
        std::swap(from, to);
    const PointD v = p - arc.centre;
    if (span <= Pi)
        return Cross(from, v) >= 0 && Cross(v, to) >= 0;
    return !(Cross(to, v) > 0 && Cross(v, from) > 0);
}

double Distance(PointD p, const Curve& c) {
    if (!c.IsArc()) {
        const double t = std::clamp(ParamOf(c, p), 0.0, 1.0);
        return Dist(p, PointAt(c, t));
    }
    if (InSweep(c, p))
        return std::abs(Dist(p, c.centre) - c.radius);
    return std::min(Dist(p, c.start), Dist(p, c.end));
}

Curve SubCurve(const Curve& c, double t0, PointD p0, double t1, PointD p1) {
    Curve s = c;
    if (c.IsArc()) {
        s.angle0 = c.angle0 + c.sweep * t0;
        s.sweep = c.sweep * (t1 - t0);
    }
    s.start = p0;
    s.end = p1;
    return s;
}

Bounds BoundsOf(const Curve& c) {
    if (!c.IsArc())
        return {std::min(c.start.x, c.end.x), std::min(c.start.y, c.end.y), std::max(c.start.x, c.end.x),
                std::max(c.start.y, c.end.y)};
    Bounds b{std::min(c.start.x, c.end.x), std::min(c.start.y, c.end.y), std::max(c.start.x, c.end.x),
             std::max(c.start.y, c.end.y)};
    // The extreme points of the circle that the arc passes.
    const double from = c.sweep >= 0 ? c.angle0 : c.angle0 + c.sweep;
    const double span = std::abs(c.sweep);
    for (int k = 0; k < 4; ++k) {
        const double a = k * (Pi / 2);
        if (Wrap(a - from) <= span) {
            const PointD q{c.centre.x + c.radius * std::cos(a), c.centre.y + c.radius * std::sin(a)};
            b.minX = std::min(b.minX, q.x);
            b.minY = std::min(b.minY, q.y);
            b.maxX = std::max(b.maxX, q.x);
            b.maxY = std::max(b.maxY, q.y);
        }
    }
    return b;
}

double CurveDistance(const Curve& a, const Curve& b, double tolerance) {
    if (!CrossCurves(a, b, tolerance).empty())
        return 0.0;
    // Apart, the nearest pair has an end of one of them in it, or joins them square to both: along the
    // normal from a line to a circle's centre, or along the line through two circles' centres.
    double best =
        std::min({Distance(a.start, b), Distance(a.end, b), Distance(b.start, a), Distance(b.end, a)});
    auto onArc = [](const Curve& arc, PointD p) { return InSweep(arc, p); };
    if (a.IsArc() != b.IsArc()) {
        const Curve& line = a.IsArc() ? b : a;
        const Curve& arc = a.IsArc() ? a : b;
        const double t = std::clamp(ParamOf(line, arc.centre), 0.0, 1.0);
        const PointD foot = PointAt(line, t);
        if (Dist(foot, arc.centre) > 0 && onArc(arc, foot))
            best = std::min(best, std::abs(Dist(foot, arc.centre) - arc.radius));
    } else if (a.IsArc()) {
        const PointD w = b.centre - a.centre;
        const double d = Norm(w);
        if (d > 0) {
            const PointD e = w * (1.0 / d);
            for (double sa : {1.0, -1.0})
                for (double sb : {1.0, -1.0}) {
                    const PointD pa = a.centre + e * (sa * a.radius);
                    const PointD pb = b.centre + e * (sb * b.radius);
                    if (onArc(a, pa) && onArc(b, pb))
                        best = std::min(best, Dist(pa, pb));
                }
        }
    }
    return best;
}

std::vector<PointD> CrossCarriers(const Curve& a, const Curve& b, double tolerance) {
    std::vector<PointD> out;
    if (!a.IsArc() && !b.IsArc()) {
        const PointD u = a.end - a.start;
        const PointD v = b.end - b.start;
        const double denom = Cross(u, v);
        if (std::abs(denom) <= 1e-14 * Norm(u) * Norm(v))
            return out;
        const double t = Cross(b.start - a.start, v) / denom;
        out.push_back(a.start + u * t);
        return out;
    }
    if (a.IsArc() != b.IsArc()) {
        const Curve& line = a.IsArc() ? b : a;
        const Curve& arc = a.IsArc() ? a : b;
        const PointD u = line.end - line.start;
        const double len = Norm(u);
        if (len <= 0)
            return out;
        const PointD dir = u * (1.0 / len);
        const PointD foot = line.start + dir * Dot(arc.centre - line.start, dir);
        const double h = Dist(foot, arc.centre);
        if (h > arc.radius + tolerance)
            return out;
        const double half = std::sqrt(std::max(0.0, arc.radius * arc.radius - h * h));
        if (half <= tolerance) {
            out.push_back(foot);
        } else {
            out.push_back(foot - dir * half);
            out.push_back(foot + dir * half);
        }
        return out;
    }
    const PointD w = b.centre - a.centre;
    const double d = Norm(w);
    if (d <= tolerance)
        return out;  // concentric circles: no crossing of their carriers in the plane's sense
    if (d > a.radius + b.radius + tolerance || d < std::abs(a.radius - b.radius) - tolerance)
        return out;
    const PointD e = w * (1.0 / d);
    const double along = (a.radius * a.radius - b.radius * b.radius + d * d) / (2 * d);
    const double h = std::sqrt(std::max(0.0, a.radius * a.radius - along * along));
    const PointD foot = a.centre + e * along;
    if (h <= tolerance) {
        out.push_back(foot);
    } else {
        out.push_back(foot + LeftNormal(e) * h);
        out.push_back(foot - LeftNormal(e) * h);
    }
    return out;
}

std::vector<CurveCrossing> CrossCurves(const Curve& a, const Curve& b, double tolerance) {
    std::vector<CurveCrossing> found;
    const bool sameCarrier =
        a.IsArc() == b.IsArc() &&
        (a.IsArc() ? Dist(a.centre, b.centre) <= tolerance && std::abs(a.radius - b.radius) <= tolerance
                   : OffLine(a, b.start) <= tolerance && OffLine(a, b.end) <= tolerance);
    if (sameCarrier) {
        // Overlap: the ends of either that lie within the other.
        double ta = 0, tb = 0;
        for (PointD p : {b.start, b.end})
            if (Within(a, p, tolerance, ta) && Within(b, p, tolerance, tb))
                AddUnique(found, {ta, tb, p}, tolerance);
        for (PointD p : {a.start, a.end})
            if (Within(a, p, tolerance, ta) && Within(b, p, tolerance, tb))
                AddUnique(found, {ta, tb, p}, tolerance);
        return found;
    }
    for (PointD p : CrossCarriers(a, b, tolerance)) {
        double ta = 0, tb = 0;
        if (Within(a, p, tolerance, ta) && Within(b, p, tolerance, tb))
            AddUnique(found, {ta, tb, p}, tolerance);
    }
    return found;
}

}  // namespace zarn::machining::detail
