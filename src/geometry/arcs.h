#pragma once
// Arc helpers shared by the drawing commands, the importers and the transforms.

#include <array>
#include <cstdint>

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

// One record of an arc as the store keeps it: its kind (the store's record kinds) and values.
struct ArcRecord {
    uint8_t kind = 0;
    int32_t x = 0, y = 0, z = 0;
    bool operator==(const ArcRecord&) const = default;
};

// A full circle is stored as two half arcs about its centre: from the start point to the point
// opposite it, then on from there back to the start. Each half is three records (the end it starts
// at, the centre, the end it stops at) with the kinds the caller writes arcs with; the ends carry
// `z` and the centres `centreZ` (the sweep or the direction, as the caller keeps it).
struct FullCircle {
    uint8_t fromKind = 0, centreKind = 0, toKind = 0;
    int32_t cx = 0, cy = 0, centreZ = 0;
    int32_t startX = 0, startY = 0;
    int32_t oppositeX = 0, oppositeY = 0;
    int32_t z = 0;
};
std::array<ArcRecord, 6> FullCircleRecords(const FullCircle& circle);

}  // namespace zarn
