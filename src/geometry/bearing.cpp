#include "geometry/bearing.h"

#include <cmath>

namespace zarn {

double Bearing(double dx, double dy) {
    const double divisor = dy == 0.0 ? 0.00001 : dy;
    double a = std::atan(dx / divisor);
    if (dy < 0.0)
        a += Pi;
    else if (dx < 0.0)
        a += TwoPi;
    return a;
}

double ArcSweep(double& start, double& end, bool clockwise) {
    if (clockwise) {
        if (start > end)
            end += TwoPi;
        return end - start;
    }
    if (end > start)
        start += TwoPi;
    return start - end;
}

}  // namespace zarn
