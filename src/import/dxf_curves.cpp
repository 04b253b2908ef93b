#include "import/dxf_curves.h"

#include <algorithm>
#include <cmath>

namespace zarn {

namespace {

constexpr double TwoPi = 6.283185307179586;
// Segments of one knot span, or of a whole ellipse: enough for smooth curves, bounded for hostile ones.
constexpr int MaxSpanSegments = 64;
constexpr int MaxEllipseSegments = 360;
constexpr int MaxDegree = 15;

// Segments for a piece of curve of length `length` turning by about `turn` radians.
int SegmentsFor(double length, double turn, double tolerance, int most) {
    const double n = std::ceil(std::sqrt(length * turn / (8.0 * tolerance)));
    if (!(n >= 1.0)) return 1;
    return static_cast<int>(std::min<double>(n, most));
}

double Distance(const CurvePoint& a, const CurvePoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

struct Homogeneous {
    double x, y, z, w;
};

// De Boor's algorithm on weighted points for the parameter t in span k (knots[k] <= t < knots[k + 1]).
CurvePoint Evaluate(const std::vector<double>& knots, const std::vector<Homogeneous>& points, int degree, int k,
                    double t) {
    Homogeneous d[MaxDegree + 1];
    for (int j = 0; j <= degree; ++j) d[j] = points[static_cast<std::size_t>(j + k - degree)];
    for (int r = 1; r <= degree; ++r) {
        for (int j = degree; j >= r; --j) {
            const double lo = knots[static_cast<std::size_t>(j + k - degree)];
            const double hi = knots[static_cast<std::size_t>(j + 1 + k - r)];
            const double alpha = hi > lo ? (t - lo) / (hi - lo) : 0.0;
            d[j].x = (1 - alpha) * d[j - 1].x + alpha * d[j].x;
            d[j].y = (1 - alpha) * d[j - 1].y + alpha * d[j].y;
            d[j].z = (1 - alpha) * d[j - 1].z + alpha * d[j].z;
            d[j].w = (1 - alpha) * d[j - 1].w + alpha * d[j].w;
        }
    }
    const Homogeneous& p = d[degree];
    return CurvePoint{p.x / p.w, p.y / p.w, p.z / p.w};
}

bool AllFinite(const std::vector<CurvePoint>& points) {
    return std::all_of(points.begin(), points.end(), [](const CurvePoint& p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    });
}

}  // namespace

bool FlattenSpline(const SplineData& s, double tolerance, std::vector<CurvePoint>& out) {
    out.clear();
    const std::size_t n = s.control.size();
    if (n == 0) {
        // Only fit points: they lie on the curve, so a line through them follows it closely.
        if (s.fit.size() < 2) return false;
        out = s.fit;
        return AllFinite(out);
    }
    const int degree = std::clamp(s.degree, 1, MaxDegree);
    if (n < static_cast<std::size_t>(degree) + 1) {
        if (n < 2) return false;
        out = s.control;
        return AllFinite(out);
    }
    std::vector<double> knots = s.knots;
    const bool knotsUsable = knots.size() == n + degree + 1 && std::is_sorted(knots.begin(), knots.end()) &&
                             std::all_of(knots.begin(), knots.end(), [](double k) { return std::isfinite(k); }) &&
                             knots[n] > knots[static_cast<std::size_t>(degree)];
    if (!knotsUsable) {
        // A clamped uniform knot vector: the curve starts and ends at its end control points.
        knots.assign(n + degree + 1, 0.0);
        for (std::size_t i = 0; i < knots.size(); ++i)
            knots[i] = std::clamp<double>(static_cast<double>(i) - degree, 0.0, static_cast<double>(n - degree));
    }
    const bool weighted = s.weights.size() == n && std::all_of(s.weights.begin(), s.weights.end(), [](double w) {
                              return std::isfinite(w) && w > 0.0;
                          });
    std::vector<Homogeneous> points(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double w = weighted ? s.weights[i] : 1.0;
        points[i] = Homogeneous{s.control[i].x * w, s.control[i].y * w, s.control[i].z * w, w};
    }
    for (int k = degree; k < static_cast<int>(n); ++k) {
        const double t0 = knots[static_cast<std::size_t>(k)], t1 = knots[static_cast<std::size_t>(k) + 1];
        if (!(t1 > t0)) continue;
        double length = 0.0;
        for (int j = k - degree; j < k; ++j)
            length += Distance(s.control[static_cast<std::size_t>(j)], s.control[static_cast<std::size_t>(j) + 1]);
        const int segments = SegmentsFor(length, TwoPi / 4, tolerance, MaxSpanSegments);
        if (out.empty()) out.push_back(Evaluate(knots, points, degree, k, t0));
        for (int i = 1; i <= segments; ++i) {
            const double t = i == segments ? t1 : t0 + (t1 - t0) * i / segments;
            // The end of a span is evaluated in it, so the last point is the curve's true end.
            out.push_back(Evaluate(knots, points, degree, k, t));
        }
    }
    return out.size() >= 2 && AllFinite(out);
}

bool FlattenEllipse(const EllipseData& e, double tolerance, std::vector<CurvePoint>& out) {
    out.clear();
    const double mx = e.majorAxis.x, my = e.majorAxis.y;
    const double major = std::hypot(mx, my);
    if (!(major > 0.0) || !std::isfinite(e.ratio) || !std::isfinite(e.startParam) || !std::isfinite(e.endParam))
        return false;
    double u0 = e.startParam, u1 = e.endParam;
    if (std::fabs(u0) > 1e6 || std::fabs(u1) > 1e6) return false;
    if (u1 <= u0) u1 = u0 + std::fmod(u1 - u0, TwoPi) + TwoPi;
    const double sweep = std::min(u1 - u0, TwoPi);
    // The minor axis is the major one turned a quarter about the extrusion direction.
    const double side = e.clockwise ? -1.0 : 1.0;
    const double nx = -my * e.ratio * side, ny = mx * e.ratio * side;
    const int segments = SegmentsFor(major * sweep, sweep, tolerance, MaxEllipseSegments);
    out.reserve(static_cast<std::size_t>(segments) + 1);
    for (int i = 0; i <= segments; ++i) {
        const double u = u0 + sweep * i / segments;
        const double c = std::cos(u), s = std::sin(u);
        out.push_back(CurvePoint{e.centre.x + mx * c + nx * s, e.centre.y + my * c + ny * s, e.centre.z});
    }
    return AllFinite(out);
}

}  // namespace zarn
