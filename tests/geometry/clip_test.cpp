#include "geometry/clip.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace zarn
