#include "geometry/arcs.h"

#include <cmath>
#include <utility>

namespace zarn {

int ArcSegmentCount(double radiusUser, double unitScale, double quality) {
    double r = radiusUser;
    if (unitScale == 100.0)
        r /= 25.4;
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
    // Bisector of the chord from the first point to point j: a cx + b cy = c.
    if (x2 == x1) {
        std::swap(x2, x3);
        std::swap(y2, y3);
    }
    const double a1 = 2.0 * (x2 - x1), b1 = 2.0 * (y2 - y1);
    const double c1 = x2 * x2 - x1 * x1 + y2 * y2 - y1 * y1;
    const double a2 = 2.0 * (x3 - x1), b2 = 2.0 * (y3 - y1);
    const double c2 = x3 * x3 - x1 * x1 + y3 * y3 - y1 * y1;
    const auto nonZero = [](double d) { return d == 0.0 ? 0.00001 : d; };
    const double firstDivisor = nonZero(a1);
    const double secondDivisor = nonZero(b2 * a1 - a2 * b1);
    CircleFit fit;
    fit.cy = (c2 * a1 - a2 * c1) / secondDivisor;
    fit.cx = (c1 - b1 * fit.cy) / firstDivisor;
    const double dx = (x1 - fit.cx) / 1000.0, dy = (y1 - fit.cy) / 1000.0;
    fit.radius = std::sqrt(dx * dx + dy * dy);
    fit.ok = fit.radius < 500.0;
    return fit;
}

}  // namespace zarn
