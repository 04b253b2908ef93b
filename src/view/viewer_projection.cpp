#include "view/viewer_projection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace zarn {

ViewerEye ComputeViewerEye(double xyAngle, double zAngle) {
    const double a = zAngle / ViewerDegreesPerRadian;
    const double b = xyAngle / ViewerDegreesPerRadian;
    ViewerEye e;
    e.ez = static_cast<int32_t>(std::lround(std::sin(a) * 30000.0));
    const double ring = 30100.0 - std::abs(e.ez);
    e.ex = static_cast<int32_t>(std::lround(ring * std::sin(b)));
    e.ey = static_cast<int32_t>(std::lround(ring * std::cos(b)));
    e.Rxy2 = static_cast<double>(e.ex) * e.ex + static_cast<double>(e.ey) * e.ey;
    e.R2 = e.Rxy2 + static_cast<double>(e.ez) * e.ez;
    e.R = std::sqrt(e.R2);
    e.Rxy = std::sqrt(e.Rxy2);
    return e;
}

ViewerProjector::ViewerProjector(const ViewerCamera& c, double scale)
    : scale_(scale), ex_(c.eye.ex), ey_(c.eye.ey), ez_(c.eye.ez), R2_(c.eye.R2), Rxy2_(c.eye.Rxy2), H_(c.H) {
    // The ring radius is at least 100, so Rxy is never 0; guard anyway against a hand-made eye.
    const double rxy = c.eye.Rxy > 0 ? c.eye.Rxy : 1.0;
    uFactor_ = c.eye.R2 * 4.0 * c.K / rxy / 45.0;
    u0_ = 300.0 / 45.0;
    vFactor_ = 3.0 * c.eye.R * c.K / rxy / 45.0;
    v0_ = 200.0 * c.K / 45.0;
    offsetX_ = static_cast<double>(c.OX) + c.PX - c.DX;
    offsetY_ = static_cast<double>(c.OY) + c.PY - c.DY;
}

namespace {

// What ProjectMany needs of the projector, handed over by value.
struct ProjectionTerms {
    double scale, ex, ey, ez, r2, rxy2, h, uf, u0, vf, v0;
    int32_t ox, oy;
    double minDepth;
    int32_t farPoint;
};

// On x86-64 Linux a second copy for processors with AVX2 (picked once at load) doubles the points
// per step. A function of this file alone: a member function with copies does not link under every
// compiler.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__)
#define ZARN_VIEWER_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ZARN_VIEWER_CLONES
#endif

ZARN_VIEWER_CLONES void ProjectPoints(const ProjectionTerms t, const int32_t* xs, const int32_t* ys,
                                      const int32_t* zs, std::size_t n, int32_t* sx, int32_t* sy) {
    // Written without branches (selects, bitwise ands) so that it runs several points at a time.
    constexpr double Wide = 1e9;  // with an offset held to 1e8, the sums stay within an int32_t
    constexpr int32_t Limit = 1'000'000;
    const double scale = t.scale, ex = t.ex, ey = t.ey, ez = t.ez, r2 = t.r2, rxy2 = t.rxy2, h = t.h;
    const double uf = t.uf, u0 = t.u0, vf = t.vf, v0 = t.v0, minDepth = t.minDepth;
    const int32_t ox = t.ox, oy = t.oy, farPoint = t.farPoint;
    for (std::size_t i = 0; i < n; ++i) {
        const double px = xs[i] * scale, py = ys[i] * scale, pz = zs[i] * scale;
        const double planar = px * ex + py * ey;
        const double d = r2 - (planar + pz * ez);
        const double inv = 1.0 / d;
        double a = (py * ex - px * ey) * uf * inv + u0;
        double b = h - (vf * (pz * rxy2 - planar * ez) * inv + v0);
        // Held to a range an integer takes; a point beyond it, or NaN (a point on the eye's plane), is
        // left to Project().
        const bool inside = (a > -Wide) & (a < Wide) & (b > -Wide) & (b < Wide);
        a = a > -Wide ? a : -Wide;
        a = a < Wide ? a : Wide;
        b = b > -Wide ? b : -Wide;
        b = b < Wide ? b : Wide;
        const int32_t fx = static_cast<int32_t>(a + std::copysign(0.5, a)) + ox;
        const int32_t fy = static_cast<int32_t>(b + std::copysign(0.5, b)) + oy;
        const bool near =
            inside & (d > minDepth) & (fx < Limit) & (fx > -Limit) & (fy < Limit) & (fy > -Limit);
        sx[i] = near ? fx : farPoint;
        sy[i] = near ? fy : farPoint;
    }
}

}  // namespace

void ViewerProjector::ProjectMany(const int32_t* xs, const int32_t* ys, const int32_t* zs, std::size_t n,
                                  int32_t* sx, int32_t* sy) const {
    // An offset beyond the screen limit puts every point far off; held so that the sums cannot overflow.
    const ProjectionTerms terms{scale_, ex_, ey_, ez_, R2_, Rxy2_, H_, uFactor_, u0_, vFactor_, v0_,
                                static_cast<int32_t>(std::clamp(offsetX_, -1e8, 1e8)),
                                static_cast<int32_t>(std::clamp(offsetY_, -1e8, 1e8)), MinDepth, FarPoint};
    ProjectPoints(terms, xs, ys, zs, n, sx, sy);
}

namespace {

struct ScreenBox {
    double minX = std::numeric_limits<double>::max(), minY = std::numeric_limits<double>::max();
    double maxX = std::numeric_limits<double>::lowest(), maxY = std::numeric_limits<double>::lowest();
    bool any = false;
};

ScreenBox ProjectCorners(const ViewerCamera& c, const ViewerBox& b) {
    const ViewerProjector p(c, c.S);
    ScreenBox s;
    for (double x : {b.minX, b.maxX})
        for (double y : {b.minY, b.maxY})
            for (double z : {b.minZ, b.maxZ}) {
                const ViewerScreenPoint q = p.Project(x, y, z);
                if (!q.valid)
                    continue;
                s.any = true;
                s.minX = std::min(s.minX, q.x);
                s.maxX = std::max(s.maxX, q.x);
                s.minY = std::min(s.minY, q.y);
                s.maxY = std::max(s.maxY, q.y);
            }
    return s;
}

}  // namespace

void ViewerZoomAll(ViewerCamera& c, const ViewerBox& box, int W, int H) {
    c.PX = c.PY = c.DX = c.DY = 0;
    c.H = H;
    c.K = 1.0;
    c.OX = c.OY = 0;
    W = std::max(W, 1);
    H = std::max(H, 1);
    ScreenBox s = ProjectCorners(c, box);
    if (!s.any)
        return;
    // A box seen edge on has no height (or width): count it as one pixel.
    double sw = std::max(s.maxX - s.minX, 1.0);
    double sh = std::max(s.maxY - s.minY, 1.0);
    if ((sw / sh) / (static_cast<double>(W) / H) <= 1.0)
        c.K = H / sh * 0.7;
    else
        c.K = W / sw * 0.85;
    s = ProjectCorners(c, box);
    if (!s.any)
        return;
    sw = s.maxX - s.minX;
    sh = s.maxY - s.minY;
    // Centred in the picture both ways.
    c.OX = static_cast<int>(std::clamp(-s.minX + std::round((W - sw) / 2.0), -1e9, 1e9));
    c.OY = static_cast<int>(std::clamp(-s.minY + std::round((H - sh) / 2.0), -1e9, 1e9));
}

void ViewerRotateStep(ViewerCamera& c, int dx, int dy) {
    double xy = c.xyAngle, z = c.zAngle;
    if (dx < 0) {
        xy += 1.0;
        if (xy > 360.0)
            xy = 0.0;
    } else if (dx > 0) {
        xy -= 1.0;
        if (xy < 0.0)
            xy = 360.0;
    }
    if (dy < 0)
        z = std::min(z + 1.0, 90.0);
    else if (dy > 0)
        z = std::max(z - 1.0, 0.0);
    c.SetAngles(xy, z);
}

}  // namespace zarn
