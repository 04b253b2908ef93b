#pragma once
// Cutting a straight segment down to an axis-aligned box.

namespace zarn {

struct ClipBox {
    double minX, minY, maxX, maxY;
};

// Liang-Barsky: the parameters t0 <= t1 (0..1 along a -> b) of the part of the segment inside the box;
// false when nothing of it is inside.
bool ClipSegment(double ax, double ay, double bx, double by, const ClipBox& box, double& t0, double& t1);

}  // namespace zarn
