#include "import/dxf_curves.h"

#include <algorithm>
#include <cmath>

#include "geometry/bearing.h"

namespace zarn {

namespace {

// Segments of one knot span, or of a whole ellipse: enough for smooth curves, bounded for hostile ones.
constexpr int MaxSpanSegments = 64;
constexpr int MaxEllipseSegments = 360;
constexpr int MaxDegree = 15;
// Points of one spline at most: a hostile file must not make millions of points per control point.
constexpr std::size_t MaxSplinePoints = 1'000'000;

// Segments for a piece of curve of length `length` turning by about `turn` radians.
int SegmentsFor(double length, double turn, double tolerance, int most) {
    const double n = std::ceil(std::sqrt(length * turn / (8.0 * tolerance)));
    if (!(n >= 1.0))
        return 1;
    return static_cast<int>(std::min<double>(n, most));
}

double Distance(const CurvePoint& a, const CurvePoint& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

struct Homogeneous {
    double x, y, z, w;
};

// De Boor's algorithm on weighted points for the parameter t in span k (knots[k] <= t < knots[k + 1]).
CurvePoint Evaluate(const std::vector<double>& knots, const std::vector<Homogeneous>& points, int degree,
                    int k, double t) {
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

// The knot span that holds t, for knots of `count` control points.
std::size_t FindSpan(const std::vector<double>& knots, std::size_t count, int degree, double t) {
    if (t >= knots[count])
        return count - 1;
    std::size_t lo = static_cast<std::size_t>(degree), hi = count;
    while (hi - lo > 1) {
        const std::size_t mid = (lo + hi) / 2;
        if (t < knots[mid])
            hi = mid;
        else
            lo = mid;
    }
    return lo;
}

// The degree + 1 basis functions that are not zero at t in the given span.
void BasisFunctions(const std::vector<double>& knots, std::size_t span, int degree, double t, double* n) {
    double left[MaxDegree + 1], right[MaxDegree + 1];
    n[0] = 1.0;
    for (int j = 1; j <= degree; ++j) {
        left[j] = t - knots[span + 1 - static_cast<std::size_t>(j)];
        right[j] = knots[span + static_cast<std::size_t>(j)] - t;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            const double denominator = right[r + 1] + left[j - r];
            const double temp = denominator != 0.0 ? n[r] / denominator : 0.0;
            n[r] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        n[j] = saved;
    }
}

// A cubic (or, with few points, lower) B-spline through the fit points: chord-length parameters and
// averaged knots, the usual global interpolation. False when the points give no solvable system.
bool InterpolateFitPoints(const std::vector<CurvePoint>& given, SplineData& out) {
    std::vector<CurvePoint> q;
    for (const CurvePoint& p : given)
        if (q.empty() || p.x != q.back().x || p.y != q.back().y || p.z != q.back().z)
            q.push_back(p);
    const std::size_t m = q.size();
    if (m < 2)
        return false;
    const int degree = static_cast<int>(std::min<std::size_t>(std::clamp(out.degree, 1, MaxDegree), m - 1));
    std::vector<double> u(m, 0.0);
    double total = 0.0;
    for (std::size_t k = 1; k < m; ++k)
        total += std::hypot(std::hypot(q[k].x - q[k - 1].x, q[k].y - q[k - 1].y), q[k].z - q[k - 1].z);
    if (!(total > 0.0) || !std::isfinite(total))
        return false;
    for (std::size_t k = 1; k < m; ++k)
        u[k] = u[k - 1] +
               std::hypot(std::hypot(q[k].x - q[k - 1].x, q[k].y - q[k - 1].y), q[k].z - q[k - 1].z) / total;
    u[m - 1] = 1.0;
    std::vector<double> knots(m + static_cast<std::size_t>(degree) + 1, 0.0);
    for (std::size_t i = m; i < knots.size(); ++i) knots[i] = 1.0;
    for (std::size_t j = 1; j + static_cast<std::size_t>(degree) < m; ++j) {
        double sum = 0.0;
        for (std::size_t i = j; i < j + static_cast<std::size_t>(degree); ++i) sum += u[i];
        knots[j + static_cast<std::size_t>(degree)] = sum / degree;
    }
    // The system is banded: row k has its non-zero entries within `degree` of the diagonal.
    const std::size_t width = 2 * static_cast<std::size_t>(degree) + 1;
    std::vector<double> band(m * width, 0.0);
    const auto at = [&](std::size_t row, std::size_t col) -> double& {
        return band[row * width + col + static_cast<std::size_t>(degree) - row];
    };
    std::vector<CurvePoint> rhs = q;
    for (std::size_t k = 0; k < m; ++k) {
        const std::size_t span = FindSpan(knots, m, degree, u[k]);
        double n[MaxDegree + 1];
        BasisFunctions(knots, span, degree, u[k], n);
        for (int j = 0; j <= degree; ++j) {
            const std::size_t col = span - static_cast<std::size_t>(degree) + static_cast<std::size_t>(j);
            if (n[j] == 0.0)
                continue;
            if (col + static_cast<std::size_t>(degree) < k || col > k + static_cast<std::size_t>(degree))
                return false;
            at(k, col) = n[j];
        }
    }
    // Gaussian elimination without pivoting, which these matrices allow.
    const std::size_t reach = static_cast<std::size_t>(degree);
    for (std::size_t c = 0; c < m; ++c) {
        const double pivot = at(c, c);
        if (std::fabs(pivot) < 1e-12)
            return false;
        for (std::size_t r = c + 1; r < m && r <= c + reach; ++r) {
            const double f = at(r, c) / pivot;
            if (f == 0.0)
                continue;
            for (std::size_t cc = c; cc < m && cc <= c + reach; ++cc) at(r, cc) -= f * at(c, cc);
            rhs[r].x -= f * rhs[c].x;
            rhs[r].y -= f * rhs[c].y;
            rhs[r].z -= f * rhs[c].z;
        }
    }
    out.control.assign(m, CurvePoint{});
    for (std::size_t r = m; r-- > 0;) {
        CurvePoint v = rhs[r];
        for (std::size_t cc = r + 1; cc < m && cc <= r + reach; ++cc) {
            v.x -= at(r, cc) * out.control[cc].x;
            v.y -= at(r, cc) * out.control[cc].y;
            v.z -= at(r, cc) * out.control[cc].z;
        }
        const double d = at(r, r);
        out.control[r] = CurvePoint{v.x / d, v.y / d, v.z / d};
    }
    out.degree = degree;
    out.knots = std::move(knots);
    out.weights.clear();
    return true;
}

bool AllFinite(const std::vector<CurvePoint>& points) {
    return std::all_of(points.begin(), points.end(), [](const CurvePoint& p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    });
}

CurvePoint operator-(const CurvePoint& a, const CurvePoint& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
CurvePoint operator+(const CurvePoint& a, const CurvePoint& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
CurvePoint operator*(double f, const CurvePoint& a) {
    return {f * a.x, f * a.y, f * a.z};
}
double Length(const CurvePoint& a) {
    return std::hypot(std::hypot(a.x, a.y), a.z);
}

// Solves a tridiagonal system (sub, diag, super) for three right-hand sides at once.
bool SolveTridiagonal(const std::vector<double>& sub, std::vector<double> diag,
                      const std::vector<double>& super, std::vector<CurvePoint>& rhs) {
    const std::size_t n = diag.size();
    for (std::size_t i = 1; i < n; ++i) {
        if (diag[i - 1] == 0.0)
            return false;
        const double f = sub[i] / diag[i - 1];
        diag[i] -= f * super[i - 1];
        rhs[i] = rhs[i] - f * rhs[i - 1];
    }
    if (diag[n - 1] == 0.0)
        return false;
    rhs[n - 1] = (1.0 / diag[n - 1]) * rhs[n - 1];
    for (std::size_t i = n - 1; i-- > 0;) rhs[i] = (1.0 / diag[i]) * (rhs[i] - super[i] * rhs[i + 1]);
    return true;
}

// The same with the corners sub[0] (row 0, last column) and super[n - 1] (last row, column 0) filled:
// the system of a closed curve.
bool SolveCyclic(const std::vector<double>& sub, const std::vector<double>& diag,
                 const std::vector<double>& super, std::vector<CurvePoint>& rhs) {
    const std::size_t n = diag.size();
    const double gamma = -diag[0];
    std::vector<double> d = diag;
    d[0] -= gamma;
    d[n - 1] -= sub[0] * super[n - 1] / gamma;
    std::vector<CurvePoint> u(n, CurvePoint{});
    u[0] = {gamma, gamma, gamma};
    u[n - 1] = {super[n - 1], super[n - 1], super[n - 1]};
    if (!SolveTridiagonal(sub, d, super, rhs) || !SolveTridiagonal(sub, d, super, u))
        return false;
    const auto fix = [&](double CurvePoint::*c) {
        const double denominator = 1.0 + u[0].*c + sub[0] * u[n - 1].*c / gamma;
        if (denominator == 0.0)
            return false;
        const double factor = (rhs[0].*c + sub[0] * rhs[n - 1].*c / gamma) / denominator;
        for (std::size_t i = 0; i < n; ++i) rhs[i].*c -= factor * u[i].*c;
        return true;
    };
    return fix(&CurvePoint::x) && fix(&CurvePoint::y) && fix(&CurvePoint::z);
}

// The cubic through the fit points that CAD programs draw: parameters spaced by chord length, second
// derivatives continuous; at an open end the given tangent, else no curvature there; a closed curve
// runs on smoothly through its first point.
bool CubicThroughFitPoints(std::vector<CurvePoint> q, bool closed, const SplineData& s, double tolerance,
                           std::vector<CurvePoint>& out) {
    if (closed && q.size() > 2 && Length(q.front() - q.back()) == 0.0)
        q.pop_back();
    closed = closed && q.size() > 2;
    const std::size_t n = q.size();
    if (n < 2)
        return false;
    const std::size_t segments = closed ? n : n - 1;
    std::vector<double> h(segments);
    for (std::size_t i = 0; i < segments; ++i) {
        h[i] = Length(q[(i + 1) % n] - q[i]);
        if (!(h[i] > 0.0) || !std::isfinite(h[i]))
            return false;
    }
    std::vector<double> sub(n, 0.0), diag(n, 0.0), super(n, 0.0);
    std::vector<CurvePoint> d(n);
    const auto interior = [&](std::size_t i, std::size_t prev, std::size_t next, double hp, double hn) {
        sub[i] = hn;
        diag[i] = 2.0 * (hp + hn);
        super[i] = hp;
        d[i] = 3.0 * ((hn / hp) * (q[i] - q[prev]) + (hp / hn) * (q[next] - q[i]));
    };
    for (std::size_t i = 1; i + 1 < n; ++i) interior(i, i - 1, i + 1, h[i - 1], h[i]);
    if (closed) {
        interior(0, n - 1, 1, h[n - 1], h[0]);
        interior(n - 1, n - 2, 0, h[n - 2], h[n - 1]);
        if (!SolveCyclic(sub, diag, super, d))
            return false;
    } else {
        const auto unit = [](const CurvePoint& t) {
            const double l = Length(t);
            return l > 0.0 && std::isfinite(l) ? (1.0 / l) * t : CurvePoint{};
        };
        if (s.hasStartTangent && Length(s.startTangent) > 0.0) {
            diag[0] = 1.0;
            d[0] = unit(s.startTangent);
        } else {
            diag[0] = 2.0;
            super[0] = 1.0;
            d[0] = (3.0 / h[0]) * (q[1] - q[0]);
        }
        if (s.hasEndTangent && Length(s.endTangent) > 0.0) {
            diag[n - 1] = 1.0;
            sub[n - 1] = 0.0;
            d[n - 1] = unit(s.endTangent);
        } else {
            sub[n - 1] = 1.0;
            diag[n - 1] = 2.0;
            d[n - 1] = (3.0 / h[n - 2]) * (q[n - 1] - q[n - 2]);
        }
        if (!SolveTridiagonal(sub, diag, super, d))
            return false;
    }
    const int most =
        static_cast<int>(std::clamp<std::size_t>(MaxSplinePoints / segments, 1, MaxSpanSegments));
    out.push_back(q[0]);
    for (std::size_t i = 0; i < segments; ++i) {
        const CurvePoint& p0 = q[i];
        const CurvePoint& p1 = q[(i + 1) % n];
        const CurvePoint t0 = h[i] * d[i], t1 = h[i] * d[(i + 1) % n];
        // The chord strays from the curve by at most a step squared x the largest second derivative / 8.
        const double bend = std::max(Length(6.0 * (p1 - p0) - 4.0 * t0 - 2.0 * t1),
                                     Length(-6.0 * (p1 - p0) + 2.0 * t0 + 4.0 * t1));
        const double wanted = std::ceil(std::sqrt(bend / (8.0 * tolerance)));
        const int steps = wanted >= 1.0 ? static_cast<int>(std::min<double>(wanted, most)) : 1;
        for (int k = 1; k <= steps; ++k) {
            const double u = static_cast<double>(k) / steps, u2 = u * u, u3 = u2 * u;
            out.push_back((2 * u3 - 3 * u2 + 1) * p0 + (u3 - 2 * u2 + u) * t0 + (-2 * u3 + 3 * u2) * p1 +
                          (u3 - u2) * t1);
        }
        out.back() = p1;  // the curve passes through every fit point exactly
    }
    return AllFinite(out);
}

}  // namespace

bool FlattenSpline(const SplineData& s, double tolerance, std::vector<CurvePoint>& out) {
    out.clear();
    const std::size_t n = s.control.size();
    if (n == 0) {
        // Only fit points: the curve passes through them. Cubics (what CAD programs write) as they draw
        // them; other degrees by the same interpolation on averaged knots.
        if (!AllFinite(s.fit))
            return false;
        std::vector<CurvePoint> q;
        for (const CurvePoint& p : s.fit)
            if (q.empty() || p.x != q.back().x || p.y != q.back().y || p.z != q.back().z)
                q.push_back(p);
        const bool closed = (s.flags & 3) != 0;
        if (s.degree == 3 || closed || q.size() <= 3) {
            if (CubicThroughFitPoints(q, closed, s, tolerance, out))
                return true;
            out.clear();
        }
        SplineData through;
        through.degree = s.degree;
        if (!InterpolateFitPoints(q, through)) {
            if (s.fit.size() < 2)
                return false;
            out = s.fit;
            return AllFinite(out);
        }
        return FlattenSpline(through, tolerance, out);
    }
    const int degree = std::clamp(s.degree, 1, MaxDegree);
    if (n < static_cast<std::size_t>(degree) + 1) {
        if (n < 2)
            return false;
        out = s.control;
        return AllFinite(out);
    }
    std::vector<double> knots = s.knots;
    const bool knotsUsable =
        knots.size() == n + degree + 1 && std::is_sorted(knots.begin(), knots.end()) &&
        std::all_of(knots.begin(), knots.end(), [](double k) { return std::isfinite(k); }) &&
        knots[n] > knots[static_cast<std::size_t>(degree)];
    if (!knotsUsable) {
        // A clamped uniform knot vector: the curve starts and ends at its end control points.
        knots.assign(n + degree + 1, 0.0);
        for (std::size_t i = 0; i < knots.size(); ++i)
            knots[i] =
                std::clamp<double>(static_cast<double>(i) - degree, 0.0, static_cast<double>(n - degree));
    }
    const bool weighted =
        s.weights.size() == n &&
        std::all_of(s.weights.begin(), s.weights.end(), [](double w) { return std::isfinite(w) && w > 0.0; });
    std::vector<Homogeneous> points(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double w = weighted ? s.weights[i] : 1.0;
        points[i] = Homogeneous{s.control[i].x * w, s.control[i].y * w, s.control[i].z * w, w};
    }
    const std::size_t spans = n - static_cast<std::size_t>(degree);
    const int mostPerSpan =
        static_cast<int>(std::clamp<std::size_t>(MaxSplinePoints / spans, 1, MaxSpanSegments));
    for (int k = degree; k < static_cast<int>(n); ++k) {
        const double t0 = knots[static_cast<std::size_t>(k)], t1 = knots[static_cast<std::size_t>(k) + 1];
        if (!(t1 > t0))
            continue;
        double length = 0.0;
        for (int j = k - degree; j < k; ++j)
            length +=
                Distance(s.control[static_cast<std::size_t>(j)], s.control[static_cast<std::size_t>(j) + 1]);
        const int segments = SegmentsFor(length, TwoPi / 4, tolerance, mostPerSpan);
        if (out.empty())
            out.push_back(Evaluate(knots, points, degree, k, t0));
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
    if (!(major > 0.0) || !std::isfinite(e.ratio) || !std::isfinite(e.startParam) ||
        !std::isfinite(e.endParam))
        return false;
    double u0 = e.startParam, u1 = e.endParam;
    if (std::fabs(u0) > 1e6 || std::fabs(u1) > 1e6)
        return false;
    if (u1 <= u0)
        u1 = u0 + std::fmod(u1 - u0, TwoPi) + TwoPi;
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
