#include "view/arc_path.h"

#include <cmath>
#include <numbers>

namespace zarn::view {

double Bearing(double dx, double dy) {
    if (dy == 0.0)
        dy = 0.00001;
    double a = std::atan(dx / dy);
    if (dy < 0.0)
        a += std::numbers::pi;
    else if (dx < 0.0)
        a += 2.0 * std::numbers::pi;
    return a;
}

ArcSweep DrawnArc(WorldPoint centre, WorldPoint from, WorldPoint to, bool clockwise) {
    ArcSweep s;
    s.clockwise = clockwise;
    s.start = Bearing(from.x - centre.x, from.y - centre.y);
    s.end = Bearing(to.x - centre.x, to.y - centre.y);
    s.radius = std::hypot(from.x - centre.x, from.y - centre.y);
    if (clockwise) {
        if (s.start > s.end)
            s.end += 2.0 * std::numbers::pi;
    } else {
        if (s.end > s.start)
            s.start += 2.0 * std::numbers::pi;
    }
    return s;
}

CentreArc MakeCentreArc(WorldPoint centre, WorldPoint start, WorldPoint endPick, bool clockwise) {
    CentreArc a;
    a.startBearing = Bearing(start.x - centre.x, start.y - centre.y);
    a.endBearing = Bearing(endPick.x - centre.x, endPick.y - centre.y);
    a.radius = std::hypot(start.x - centre.x, start.y - centre.y);
    double s = a.startBearing, e = a.endBearing;
    if (clockwise) {
        if (s > e)
            e += 2.0 * std::numbers::pi;
        a.sweep = e - s;
    } else {
        if (e > s)
            s += 2.0 * std::numbers::pi;
        a.sweep = s - e;
    }
    a.end = PointAtBearing(centre, a.radius, a.endBearing);
    return a;
}

}  // namespace zarn::view
