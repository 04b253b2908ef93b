#pragma once
// Contours for cutting to size: chains of straight and circular pieces in world units (doubles), as the
// tool-centre path work needs them. The caller converts from and to the store's units.

#include <vector>

#include "geometry/bearing.h"

namespace zarn::machining {

enum class ElementKind : unsigned char { Line, Arc };

// One piece of a contour. An arc turns about `centre` from `start` to `end`, clockwise or not; an arc whose
// start and end coincide (closer than a billionth of its radius) is a full circle.
struct Element {
    ElementKind kind = ElementKind::Line;
    PointD start;
    PointD end;
    PointD centre;           // arcs only
    bool clockwise = false;  // arcs only

    static Element Line(PointD from, PointD to) { return {ElementKind::Line, from, to, {}, false}; }
    static Element Arc(PointD from, PointD to, PointD centre, bool clockwise) {
        return {ElementKind::Arc, from, to, centre, clockwise};
    }
};

// Elements in drawing order, each starting where the one before it ends; a closed contour's last element
// ends where its first starts.
struct Contour {
    std::vector<Element> elements;
    bool closed = false;
};

// Where two elements meet: the point and the fraction (0..1) along each. Ends count; touching counts once;
// collinear lines or arcs of one circle that overlap give the ends of the overlap.
struct Crossing {
    PointD point;
    double alongFirst = 0.0;
    double alongSecond = 0.0;
};
std::vector<Crossing> Intersections(const Element& first, const Element& second);

double Radius(const Element& element);  // 0 for a line
// Turn of an arc in radians, counter-clockwise positive: 2 pi (or -2 pi) for a full circle; 0 for a line.
double Sweep(const Element& element);
double Length(const Element& element);
// The point at fraction t (0..1) of the way along, by length.
PointD PointAt(const Element& element, double t);

// Distance from a point to the nearest point of an element, and the same signed: positive when the point
// lies on the left of the drawn direction (towards the centre of a counter-clockwise arc).
double DistanceToElement(PointD p, const Element& element);
double SignedDistanceToElement(PointD p, const Element& element);

// Distance to the nearest element of a contour. Signed: positive on the left of the drawn direction; for a
// closed contour that is inside a counter-clockwise one and outside a clockwise one.
double DistanceToContour(PointD p, const Contour& contour);
double SignedDistanceToContour(PointD p, const Contour& contour);

// Area enclosed by a closed contour, arcs counted exactly: positive when it runs counter-clockwise.
double SignedArea(const Contour& contour);
// Whether a point lies inside a closed contour (non-zero winding). A point on the contour may go either way.
bool PointInContour(PointD p, const Contour& contour);

}  // namespace zarn::machining
