/*
 * Turns an arc given by its centre, start point and end point into the start bearing, end bearing
 * and radius used to draw it.
 */
#include "view/arc_path.h"

#include <cmath>

#include "geometry/bearing.h"

namespace zarn::view {

ArcSweep DrawnArc(WorldPoint centre, WorldPoint from, WorldPoint to, bool clockwise) {
    ArcSweep s;
    s.clockwise = clockwise;
    s.start = Bearing(from.x - centre.x, from.y - centre.y);
    s.end = Bearing(to.x - centre.x, to.y - centre.y);
    // The radius comes from the start point alone; the end point's distance from the centre is not
    // used.
    s.radius = std::hypot(from.x - centre.x, from.y - centre.y);
    zarn::ArcSweep(s.start, s.end, clockwise);
    return s;
}

}  // namespace zarn::view
