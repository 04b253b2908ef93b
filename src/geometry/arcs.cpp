#include "geometry/arcs.h"

#include <cmath>

#include "geometry/units.h"

namespace zarn {

int ArcSegmentCount(double radiusUser, double unitScale, double quality) {
    double r = radiusUser;
    if (unitScale == 100.0)
        r /= MillimetresPerInch;
    double chord = 0.025;
    if (quality <= 1.0)
        chord = 0.1;
    else if (quality == 2.0)
        chord = 0.05;
    else if (quality == 3.0)
        chord = 0.02;
    else if (quality >= 4.0)
        chord = 0.01;
    const double count = std::round(6.28 * r / chord);
    // Beyond this no store could hold the points anyway.
    constexpr double Cap = 100'000'000.0;
    if (!(count >= 6.0))
        return 6;
    if (count > Cap)
        return static_cast<int>(Cap);
    return static_cast<int>(count);
}

CircleFit CircleThroughThreePoints(double x1, double y1, double x2, double y2, double x3, double y3) {
    // The crossing of the chords' perpendicular bisectors, worked out relative to the first point
    // so that large coordinates keep their precision. A zero divisor (collinear points) becomes
    // 0.00001: a huge circle, reported as not ok.
    const double bx = x2 - x1, by = y2 - y1, qx = x3 - x1, qy = y3 - y1;
    double d = 2.0 * (bx * qy - by * qx);
    if (d == 0.0)
        d = 0.00001;
    const double b2 = bx * bx + by * by, q2 = qx * qx + qy * qy;
    const double ux = (qy * b2 - by * q2) / d;
    const double uy = (bx * q2 - qx * b2) / d;
    CircleFit fit;
    fit.cx = x1 + ux;
    fit.cy = y1 + uy;
    fit.radius = std::sqrt((ux / 1000.0) * (ux / 1000.0) + (uy / 1000.0) * (uy / 1000.0));
    fit.ok = fit.radius < 500.0;
    return fit;
}

std::array<ArcRecord, 6> FullCircleRecords(const FullCircle& c) {
    return {{{c.fromKind, c.startX, c.startY, c.z},
             {c.centreKind, c.cx, c.cy, c.centreZ},
             {c.toKind, c.oppositeX, c.oppositeY, c.z},
             {c.fromKind, c.oppositeX, c.oppositeY, c.z},
             {c.centreKind, c.cx, c.cy, c.centreZ},
             {c.toKind, c.startX, c.startY, c.z}}};
}

}  // namespace zarn
