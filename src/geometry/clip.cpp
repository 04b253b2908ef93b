#include "geometry/clip.h"

#include <algorithm>

namespace zarn {

bool ClipSegment(double ax, double ay, double bx, double by, const ClipBox& box, double& t0, double& t1) {
    t0 = 0.0;
    t1 = 1.0;
    const double dx = bx - ax, dy = by - ay;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - box.minX, box.maxX - ax, ay - box.minY, box.maxY - ay};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

bool CutSegment(double& ax, double& ay, double& bx, double& by, const ClipBox& box) {
    double t0 = 0.0, t1 = 1.0;
    if (!ClipSegment(ax, ay, bx, by, box, t0, t1))
        return false;
    const double ox = ax, oy = ay, dx = bx - ax, dy = by - ay;
    ax = ox + t0 * dx;
    ay = oy + t0 * dy;
    bx = ox + t1 * dx;
    by = oy + t1 * dy;
    return true;
}

}  // namespace zarn
