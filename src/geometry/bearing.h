#pragma once
// Bearings: angles measured from +Y, increasing clockwise towards +X, in radians.
// A point at bearing a and radius r from (cx, cy) lies at (cx + r sin a, cy + r cos a).

#include <cmath>

#include "geometry/units.h"

namespace zarn {

struct PointD {
    double x = 0.0;
    double y = 0.0;
};

// Bearing of (dx, dy) seen from the origin, in [0, 2 pi). dy = 0 is taken as 0.00001, so a point
// straight to the right is at just under pi / 2 and one straight to the left just over 3 pi / 2.
double Bearing(double dx, double dy);

inline PointD PointAtBearing(double cx, double cy, double radius, double bearing) {
    return {cx + radius * std::sin(bearing), cy + radius * std::cos(bearing)};
}

// Sweep of an arc from bearing `start` to bearing `end`. Clockwise arcs run towards larger
// bearings, counter-clockwise ones towards smaller. `start` and `end` come back adjusted by 2 pi
// where needed so that stepping from start by the sweep (up for clockwise, down otherwise) ends at
// end. Equal bearings give a sweep of 0.
double ArcSweep(double& start, double& end, bool clockwise);

}  // namespace zarn
