#pragma once
// Where the entities of a block land: the affine map of a block reference (and of the references
// around it), in drawing units. X and y mix through a 2 x 2 matrix; z is only scaled and moved, since
// the drawing is flat.

#include <cmath>

#include "geometry/units.h"

namespace zarn::dxf {

struct Placement {
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0;  // x' = a x + b y + tx, y' = c x + d y + ty
    double tx = 0.0, ty = 0.0;
    double zs = 1.0, tz = 0.0;  // z' = zs z + tz
    bool identity = true;

    void Apply(double& x, double& y, double& z) const {
        const double nx = a * x + b * y + tx;
        y = c * x + d * y + ty;
        x = nx;
        z = zs * z + tz;
    }
    // Directions (no translation).
    void ApplyVector(double& x, double& y) const {
        const double nx = a * x + b * y;
        y = c * x + d * y;
        x = nx;
    }
    double Det() const { return a * d - b * c; }
    // Turns, mirrors and scales evenly: circles stay circles.
    bool Similar() const {
        const double size = std::fabs(a) + std::fabs(b) + std::fabs(c) + std::fabs(d);
        const double eps = 1e-9 * size;
        return (std::fabs(a - d) <= eps && std::fabs(b + c) <= eps) ||
               (std::fabs(a + d) <= eps && std::fabs(b - c) <= eps);
    }
    // Length scale of a similar map.
    double Scale() const { return std::sqrt(std::fabs(Det())); }
    // The largest stretch of any direction (for curve tolerances).
    double MaxStretch() const {
        const double p = a * a + b * b + c * c + d * d;
        const double q = std::fabs(Det());
        return std::sqrt((p + std::sqrt(std::fmax(0.0, p * p - 4.0 * q * q))) / 2.0);
    }
    // Angle (radians, counter-clockwise from +X) that +X turns to.
    double Rotation() const { return std::atan2(c, a); }

    // This map after `inner` (inner first).
    Placement After(const Placement& inner) const {
        Placement r;
        r.a = a * inner.a + b * inner.c;
        r.b = a * inner.b + b * inner.d;
        r.c = c * inner.a + d * inner.c;
        r.d = c * inner.b + d * inner.d;
        r.tx = a * inner.tx + b * inner.ty + tx;
        r.ty = c * inner.tx + d * inner.ty + ty;
        r.zs = zs * inner.zs;
        r.tz = zs * inner.tz + tz;
        r.identity = identity && inner.identity;
        return r;
    }
    bool Finite() const {
        return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) &&
               std::isfinite(tx) && std::isfinite(ty) && std::isfinite(zs) && std::isfinite(tz);
    }
};

// One block reference: base point, insertion point, scale factors, rotation (degrees), whether it is
// seen from below (extrusion -Z), and the offset of one cell of a grid of references.
inline Placement InsertPlacement(double baseX, double baseY, double baseZ, double insX, double insY,
                                 double insZ, double sx, double sy, double sz, double rotationDegrees,
                                 bool fromBelow, double cellX, double cellY) {
    const double r = rotationDegrees * Pi / 180.0;
    const double cs = std::cos(r), sn = std::sin(r);
    Placement p;
    p.identity = false;
    // Rotation after scaling.
    p.a = cs * sx;
    p.b = -sn * sy;
    p.c = sn * sx;
    p.d = cs * sy;
    // The base point goes to the insertion point (plus the cell's offset, turned with the block).
    const double ox = insX + cs * cellX - sn * cellY, oy = insY + sn * cellX + cs * cellY;
    p.tx = ox - (p.a * baseX + p.b * baseY);
    p.ty = oy - (p.c * baseX + p.d * baseY);
    p.zs = sz;
    p.tz = insZ - sz * baseZ;
    if (fromBelow) {
        // Seen from below: x and z change sign after everything else.
        p.a = -p.a;
        p.b = -p.b;
        p.tx = -p.tx;
        p.zs = -p.zs;
        p.tz = -p.tz;
    }
    return p;
}

}  // namespace zarn::dxf
