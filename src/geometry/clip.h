#pragma once
// Cutting a straight segment down to an axis-aligned box, and the quick tests that spare the cut.

namespace zarn {

struct ClipBox {
    double minX, minY, maxX, maxY;
};

// Liang-Barsky: the parameters t0 <= t1 (0..1 along a -> b) of the part of the segment inside the box;
// false when nothing of it is inside.
bool ClipSegment(double ax, double ay, double bx, double by, const ClipBox& box, double& t0, double& t1);

// The same cut applied to the ends: a and b become the ends of the part inside the box (each as
// a + t * (b - a)); false, the ends untouched, when nothing of it is inside.
bool CutSegment(double& ax, double& ay, double& bx, double& by, const ClipBox& box);

// Where a segment stands to a box (edges inside), judged from its ends alone: both beyond one and the
// same side (nothing of it can be inside), both inside (nothing to cut), or neither (the cut decides).
// A template, so that a loop over whole pixels compares integers.
enum class SegmentPlace { Beside, Within, Crossing };

template <class T>
constexpr SegmentPlace PlaceSegment(T ax, T ay, T bx, T by, T minX, T minY, T maxX, T maxY) {
    if ((ax < minX && bx < minX) || (ax > maxX && bx > maxX) || (ay < minY && by < minY) ||
        (ay > maxY && by > maxY))
        return SegmentPlace::Beside;
    if (ax >= minX && ax <= maxX && bx >= minX && bx <= maxX && ay >= minY && ay <= maxY && by >= minY &&
        by <= maxY)
        return SegmentPlace::Within;
    return SegmentPlace::Crossing;
}

}  // namespace zarn
