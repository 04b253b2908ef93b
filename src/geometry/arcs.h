#pragma once
// Arc helpers shared by the drawing commands, the importers and the transforms.

namespace zarn {

// The arc quality the program works with until a setting chooses another.
constexpr double DefaultArcQuality = 1.0;

// Number of straight pieces for a full circle of the given radius (user units) at an arc quality
// q: chords of 0.1 inch at q <= 1, 0.05 at 2, 0.02 at 3, 0.01 at q >= 4 (0.025 between those).
// With millimetre units (UnitScale 100) the radius is taken in inches first. At least 6; huge
// radii are capped so the count stays a sane int.
int ArcSegmentCount(double radiusUser, double unitScale, double quality = DefaultArcQuality);

struct CircleFit {
    double cx = 0.0;
    double cy = 0.0;
    double radius = 0.0;  // in thousands of stored units
    bool ok = false;      // false when the circle is too large (radius 500 or more) to be an arc
};

// Circle through three points in stored units, from the crossing of the perpendicular bisectors of
// the chords from the first point to the other two (worked out relative to the first point).
// Collinear points give a huge circle (a zero divisor is replaced by 0.00001), which is then
// reported as not ok.
CircleFit CircleThroughThreePoints(double x1, double y1, double x2, double y2, double x3, double y3);

}  // namespace zarn
