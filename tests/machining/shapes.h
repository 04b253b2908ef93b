#pragma once
// Contours for the machining tests.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

#include "machining/contour.h"

namespace zarn::machining::test {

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

// Numbers from the engine's raw output, so that every library gives the same shapes.
class Numbers {
  public:
    explicit Numbers(std::uint32_t seed) : engine_(seed) {}
    double Between(double lo, double hi) { return lo + (hi - lo) * (engine_() / 4294967296.0); }
    int Count(int lo, int hi) {
        return lo + static_cast<int>(engine_() % static_cast<std::uint32_t>(hi - lo + 1));
    }

  private:
    std::mt19937 engine_;
};

// A star polygon about the origin, counter-clockwise; with `arcs`, some edges bow out or in as arcs.
inline Contour Star(Numbers& numbers, bool arcs) {
    const int n = numbers.Count(3, 24);
    std::vector<double> angles;
    for (int i = 0; i < n; ++i) angles.push_back((i + numbers.Between(0.1, 0.9)) * TwoPi / n);
    std::vector<PointD> points;
    for (double a : angles) {
        const double r = numbers.Between(1, 10);
        points.push_back({r * std::cos(a), r * std::sin(a)});
    }
    Contour c;
    c.closed = true;
    for (int i = 0; i < n; ++i) {
        const PointD a = points[i];
        const PointD b = points[(i + 1) % n];
        if (!arcs || numbers.Between(0, 1) < 0.4) {
            c.elements.push_back(Element::Line(a, b));
            continue;
        }
        // An arc through a and b turning by `sweep`: its centre on the chord's bisector.
        const double sweep = numbers.Between(0.2, 1.5) * (numbers.Between(0, 1) < 0.5 ? -1 : 1);
        const double chord = std::hypot(b.x - a.x, b.y - a.y);
        const double radius = chord / (2 * std::sin(std::abs(sweep) / 2));
        const double fromMid = std::sqrt(std::max(0.0, radius * radius - chord * chord / 4));
        const PointD mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
        const PointD left{-(b.y - a.y) / chord, (b.x - a.x) / chord};
        const double k =
            sweep > 0 ? fromMid : -fromMid;  // a counter-clockwise arc has its centre on the left
        c.elements.push_back(Element::Arc(a, b, {mid.x + left.x * k, mid.y + left.y * k}, sweep < 0));
    }
    return c;
}

// No two elements meet but neighbours at their shared end.
inline bool Simple(const Contour& c) {
    const std::size_t n = c.elements.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            const bool neighbours = j == i + 1 || (i == 0 && j == n - 1);
            const std::vector<Crossing> found = Intersections(c.elements[i], c.elements[j]);
            if (found.size() > (neighbours ? 1u : 0u))
                return false;
        }
    return true;
}

}  // namespace zarn::machining::test
