#include "geometry/clip.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace zarn {
namespace {

TEST(ClipSegment, KeepsTheInsidePartOnly) {
    const ClipBox box{0, 0, 10, 10};
    struct Case {
        double ax, ay, bx, by;
        bool inside;
        double t0, t1;
    };
    const Case cases[] = {
        {2, 2, 8, 8, true, 0.0, 1.0},        // wholly inside
        {-10, 5, 20, 5, true, 1.0 / 3, 2.0 / 3},  // crosses both sides
        {-5, -5, -1, 20, false, 0, 0},       // wholly left
        {5, 20, 5, 15, false, 0, 0},         // vertical, above
        {11, 0, 11, 10, false, 0, 0},        // parallel to a side, outside
        {0, 0, 10, 10, true, 0.0, 1.0},      // corner to corner
    };
    for (const Case& c : cases) {
        double t0 = -1, t1 = -1;
        EXPECT_EQ(ClipSegment(c.ax, c.ay, c.bx, c.by, box, t0, t1), c.inside) << c.ax << "," << c.ay;
        if (c.inside) {
            EXPECT_NEAR(t0, c.t0, 1e-12);
            EXPECT_NEAR(t1, c.t1, 1e-12);
        }
    }
}

TEST(CutSegment, MovesTheEndsOntoTheBoxAndLeavesAMissUntouched) {
    const ClipBox box{0, 0, 10, 10};
    struct Case {
        double ax, ay, bx, by;
        bool inside;
        double cax, cay, cbx, cby;  // the ends after the cut (or untouched)
    };
    const Case cases[] = {
        {-10, 5, 20, 5, true, 0, 5, 10, 5},       // through both sides
        {5, 5, 5, 30, true, 5, 5, 5, 10},         // from inside out of the top
        {2, 3, 4, 5, true, 2, 3, 4, 5},           // inside: unchanged
        {-5, 12, 12, -5, true, 0, 7, 7, 0},       // across a corner
        {-5, 30, 30, -5, false, -5, 30, 30, -5},  // past the corner: no part inside
    };
    for (const Case& c : cases) {
        double ax = c.ax, ay = c.ay, bx = c.bx, by = c.by;
        EXPECT_EQ(CutSegment(ax, ay, bx, by, box), c.inside) << c.ax << "," << c.ay;
        EXPECT_NEAR(ax, c.cax, 1e-9);
        EXPECT_NEAR(ay, c.cay, 1e-9);
        EXPECT_NEAR(bx, c.cbx, 1e-9);
        EXPECT_NEAR(by, c.cby, 1e-9);
    }
}

TEST(PlaceSegment, OnlyEndsBeyondOneSideAreBeside) {
    struct Case {
        int32_t ax, ay, bx, by;
        SegmentPlace place;
    };
    // Box 0..10 each way, edges inside.
    const Case cases[] = {
        {-5, 2, -1, 8, SegmentPlace::Beside},      // both left
        {2, 11, 9, 20, SegmentPlace::Beside},      // both beyond the far edge
        {-5, 20, 20, -5, SegmentPlace::Crossing},  // ends beyond different sides: may pass through
        {-5, 30, 30, -5, SegmentPlace::Crossing},  // misses, but only the cut can tell
        {0, 0, 10, 10, SegmentPlace::Within},      // on the edges counts as inside
        {5, 5, 5, 11, SegmentPlace::Crossing},     // one end out
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceSegment<int32_t>(c.ax, c.ay, c.bx, c.by, 0, 0, 10, 10), c.place)
            << c.ax << "," << c.ay;
    // The double form agrees at the fractions the integers cannot hold.
    EXPECT_EQ(PlaceSegment(10.5, 1.0, 10.25, 9.0, 0.0, 0.0, 10.0, 10.0), SegmentPlace::Beside);
    EXPECT_EQ(PlaceSegment(9.5, 1.0, 10.25, 9.0, 0.0, 0.0, 10.0, 10.0), SegmentPlace::Crossing);
}

}  // namespace
}  // namespace zarn
