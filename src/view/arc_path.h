#pragma once
// Arcs as the table shows them: bearings (0 along +Y, growing clockwise) and the points along an arc.

#include <cmath>

#include "view/view_transform.h"

namespace zarn::view {

// Bearing of (dx, dy) from a centre in [0, 2 pi): atan(dx / dy), dy = 0 taken as 0.00001.
double Bearing(double dx, double dy);

// Start and end bearings of an arc as drawn on the table, already arranged for stepping: counter-clockwise
// runs from `start` down to `end`, clockwise from `start` up to `end`.
struct ArcSweep {
    double start = 0.0;
    double end = 0.0;
    double radius = 0.0;
    bool clockwise = false;
    double Sweep() const { return clockwise ? end - start : start - end; }
};
ArcSweep DrawnArc(WorldPoint centre, WorldPoint from, WorldPoint to, bool clockwise);

// The arc of the centre-start-end command: the sweep is brought into [0, 2 pi) and the end lies on the
// circle through the start, on the ray from the centre through the picked end.
struct CentreArc {
    double startBearing = 0.0;
    double endBearing = 0.0;
    double sweep = 0.0;
    double radius = 0.0;
    WorldPoint end;
};
CentreArc MakeCentreArc(WorldPoint centre, WorldPoint start, WorldPoint endPick, bool clockwise);

inline WorldPoint PointAtBearing(WorldPoint centre, double radius, double bearing) {
    return {centre.x + radius * std::sin(bearing), centre.y + radius * std::cos(bearing)};
}

}  // namespace zarn::view
