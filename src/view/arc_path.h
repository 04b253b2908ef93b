#pragma once
// Arcs as the table shows them: bearings (0 along +Y, growing clockwise) arranged for stepping.

#include "view/view_transform.h"

namespace zarn::view {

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

}  // namespace zarn::view
