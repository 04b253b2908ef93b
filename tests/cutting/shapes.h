#pragma once
// Contours for the cutting tests.

#include <cmath>
#include <initializer_list>

#include "cutting/contour.h"

namespace zarn::cutting::test {

// A closed (or open) chain of straight lines through the points.
inline Contour Polyline(std::initializer_list<PointD> points, bool closed) {
    Contour c;
    c.closed = closed;
    const PointD* previous = nullptr;
    for (const PointD& p : points) {
        if (previous)
            c.elements.push_back(Element::Line(*previous, p));
        previous = &p;
    }
    if (closed)
        c.elements.push_back(Element::Line(*previous, *points.begin()));
    return c;
}

inline Contour Circle(PointD centre, double radius, bool clockwise) {
    const PointD start{centre.x + radius, centre.y};
    return {{Element::Arc(start, start, centre, clockwise)}, true};
}

inline double Distance(PointD a, PointD b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace zarn::cutting::test
