#include "machining/contour.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "machining/curve.h"

namespace zarn::machining {

using namespace detail;

namespace {

// A length below which two points of these elements count as one.
double ToleranceFor(const Curve& a, const Curve& b) {
    double size = 0;
    for (const Curve* c : {&a, &b}) {
        const Bounds box = BoundsOf(*c);
        size = std::max({size, std::abs(box.minX), std::abs(box.minY), std::abs(box.maxX), std::abs(box.maxY),
                         box.maxX - box.minX, box.maxY - box.minY});
    }
    return 1e-9 * std::max(size, 1e-300);
}

// Signed distance with the sign taken from the element's own side.
double Signed(PointD p, const Curve& c, double distance) {
    if (!c.IsArc())
        return Cross(c.end - c.start, p - c.start) >= 0 ? distance : -distance;
    const bool insideCircle = Dist(p, c.centre) < c.radius;
    return insideCircle == (c.sweep > 0) ? distance : -distance;
}

}  // namespace

std::vector<Crossing> Intersections(const Element& first, const Element& second) {
    const Curve a = ToCurve(first);
    const Curve b = ToCurve(second);
    std::vector<Crossing> out;
    for (const CurveCrossing& c : CrossCurves(a, b, ToleranceFor(a, b))) out.push_back({c.point, c.t1, c.t2});
    return out;
}

double Radius(const Element& element) {
    return element.kind == ElementKind::Arc ? ToCurve(element).radius : 0.0;
}
double Sweep(const Element& element) {
    return element.kind == ElementKind::Arc ? ToCurve(element).sweep : 0.0;
}
double Length(const Element& element) {
    return detail::Length(ToCurve(element));
}
PointD PointAt(const Element& element, double t) {
    return detail::PointAt(ToCurve(element), t);
}

double DistanceToElement(PointD p, const Element& element) {
    return Distance(p, ToCurve(element));
}

double SignedDistanceToElement(PointD p, const Element& element) {
    const Curve c = ToCurve(element);
    return Signed(p, c, Distance(p, c));
}

double DistanceToContour(PointD p, const Contour& contour) {
    double best = std::numeric_limits<double>::infinity();
    for (const Element& e : contour.elements) best = std::min(best, DistanceToElement(p, e));
    return best;
}

double SignedDistanceToContour(PointD p, const Contour& contour) {
    if (contour.closed) {
        const double distance = DistanceToContour(p, contour);
        const bool left = PointInContour(p, contour) == (SignedArea(contour) > 0);
        return left ? distance : -distance;
    }
    double best = std::numeric_limits<double>::infinity();
    double signedBest = best;
    for (const Element& e : contour.elements) {
        const Curve c = ToCurve(e);
        const double distance = Distance(p, c);
        if (distance < best) {
            best = distance;
            signedBest = Signed(p, c, distance);
        }
    }
    return signedBest;
}

double SignedArea(const Contour& contour) {
    double twice = 0;
    for (const Element& e : contour.elements) {
        twice += Cross(e.start, e.end);
        if (e.kind == ElementKind::Arc) {
            // The circular segment between the chord and the arc.
            const Curve c = ToCurve(e);
            twice += c.radius * c.radius * (c.sweep - std::sin(c.sweep));
        }
    }
    return twice / 2;
}

bool PointInContour(PointD p, const Contour& contour) {
    // Winding number: the angle each element turns through seen from p, an arc's being its chord's plus a
    // full turn when p lies between the chord and the arc.
    double turned = 0;
    for (const Element& e : contour.elements) {
        const PointD a = e.start - p;
        const PointD b = e.end - p;
        turned += std::atan2(Cross(a, b), Dot(a, b));
        if (e.kind == ElementKind::Arc) {
            const Curve c = ToCurve(e);
            if (Dist(p, c.centre) >= c.radius)
                continue;
            const double side = Cross(e.end - e.start, p - e.start);
            const bool full = std::abs(c.sweep) > Pi && Dist(e.start, e.end) <= 1e-9 * c.radius;
            if (full || (c.sweep > 0 ? side < 0 : side > 0))
                turned += c.sweep > 0 ? TwoPi : -TwoPi;
        }
    }
    return std::abs(turned) > Pi;
}

}  // namespace zarn::machining
