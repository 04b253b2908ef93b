#pragma once
// The working form of a contour element: an arc keeps its radius, start angle and signed sweep, so that a
// full circle and a sliver of an arc never look alike. Angles here are plain ones (from +X,
// counter-clockwise).

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "machining/contour.h"

namespace zarn::machining::detail {

inline PointD operator+(PointD a, PointD b) {
    return {a.x + b.x, a.y + b.y};
}
inline PointD operator-(PointD a, PointD b) {
    return {a.x - b.x, a.y - b.y};
}
inline PointD operator*(PointD a, double k) {
    return {a.x * k, a.y * k};
}
inline double Dot(PointD a, PointD b) {
    return a.x * b.x + a.y * b.y;
}
inline double Cross(PointD a, PointD b) {
    return a.x * b.y - a.y * b.x;
}
// Not std::hypot: it guards against overflows that these sizes never meet, at several times the cost.
inline double Norm(PointD a) {
    return std::sqrt(a.x * a.x + a.y * a.y);
}
inline double Dist(PointD a, PointD b) {
    return Norm(a - b);
}
inline PointD LeftNormal(PointD unit) {
    return {-unit.y, unit.x};
}

struct Curve {
    ElementKind kind = ElementKind::Line;
    PointD start;
    PointD end;
    PointD centre;
    double radius = 0.0;
    double angle0 = 0.0;  // angle of the start seen from the centre
    double sweep = 0.0;   // counter-clockwise positive

    bool IsArc() const { return kind == ElementKind::Arc; }
};

Curve LineCurve(PointD from, PointD to);
// An arc from its centre, radius, start angle and sweep; its ends are worked out.
Curve ArcCurve(PointD centre, double radius, double angle0, double sweep);
Curve ToCurve(const Element& element);
// Arcs of a negligible chord come back as lines, so that nobody reads them as full circles.
Element ToElement(const Curve& curve);

double Length(const Curve& c);
PointD PointAt(const Curve& c, double t);
PointD TangentAt(const Curve& c, double t);  // unit, in the drawn direction
// The fraction along c of a point taken to lie on it (on its line or circle): for an arc, the nearer of the
// two readings either side of the ends. May be outside 0..1.
double ParamOf(const Curve& c, PointD p);
// Whether the ray from an arc's centre through p passes through the arc.
bool InSweep(const Curve& arc, PointD p);
double Distance(PointD p, const Curve& c);
// The part of c between fractions t0 < t1, its ends placed exactly at the given points.
Curve SubCurve(const Curve& c, double t0, PointD p0, double t1, PointD p1);

struct Bounds {
    double minX, minY, maxX, maxY;
};
// A box holding the curve (for an arc, the box of its whole circle when that is simpler).
Bounds BoundsOf(const Curve& c);

// Pairs of curves whose boxes overlap (grown by `margin`), found by a sweep along X.
template <class Visit>
void ForOverlappingBoxes(const std::vector<Bounds>& boxes, double margin, Visit visit) {
    std::vector<std::size_t> order(boxes.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return boxes[a].minX < boxes[b].minX; });
    for (std::size_t oi = 0; oi < order.size(); ++oi) {
        const Bounds& a = boxes[order[oi]];
        for (std::size_t oj = oi + 1; oj < order.size() && boxes[order[oj]].minX <= a.maxX + margin; ++oj) {
            const Bounds& b = boxes[order[oj]];
            if (b.minY > a.maxY + margin || b.maxY < a.minY - margin)
                continue;
            visit(std::min(order[oi], order[oj]), std::max(order[oi], order[oj]));
        }
    }
}

struct CurveCrossing {
    double t1;  // fraction along the first curve
    double t2;  // fraction along the second
    PointD point;
};
// Where two curves meet, ends included, within `tolerance` (a length). Overlapping collinear lines or
// arcs of one circle give the ends of their overlap.
std::vector<CurveCrossing> CrossCurves(const Curve& a, const Curve& b, double tolerance);

// The least distance between any point of a and any point of b (0 where they meet).
double CurveDistance(const Curve& a, const Curve& b, double tolerance);

// The crossings of the whole lines or circles the curves lie on (no limits), at most two.
std::vector<PointD> CrossCarriers(const Curve& a, const Curve& b, double tolerance);

// Which pieces hang together: each Add is a set of its own until Join puts two together.
struct UnionFind {
    std::vector<int> parent;
    int Add() {
        parent.push_back(static_cast<int>(parent.size()));
        return parent.back();
    }
    int Find(int x) {
        while (parent[x] != x) x = parent[x] = parent[parent[x]];
        return x;
    }
    void Join(int a, int b) { parent[Find(a)] = Find(b); }
};

}  // namespace zarn::machining::detail
