#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>

#include "geometry/arcs.h"
#include "geometry/bearing.h"
#include "geometry/rounding.h"

namespace zarn {
namespace {

TEST(Bearing, QuadrantsRunClockwiseFromPlusY) {
    struct Case {
        double dx, dy, expected;
    } cases[] = {
        {0, 1, 0.0},          {1, 1, Pi / 4},      {1, -1, 3 * Pi / 4}, {0, -1, Pi},
        {-1, -1, 5 * Pi / 4}, {-1, 1, 7 * Pi / 4}, {1, 0, Pi / 2},      {-1, 0, 3 * Pi / 2},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Bearing(c.dx, c.dy), c.expected, 1e-4) << c.dx << "," << c.dy;
        EXPECT_GE(Bearing(c.dx, c.dy), 0.0);
        EXPECT_LT(Bearing(c.dx, c.dy), TwoPi);
    }
    // dy = 0 is nudged, so due east lies just short of a quarter turn.
    EXPECT_LT(Bearing(1, 0), Pi / 2);
    const PointD p = PointAtBearing(10, 20, 5, Pi / 2);
    EXPECT_NEAR(p.x, 15, 1e-9);
    EXPECT_NEAR(p.y, 20, 1e-9);
}

TEST(ArcSweep, WrapsTheEndPastTheStartInTheArcsDirection) {
    double s = 3 * Pi / 2, e = Pi / 2;
    EXPECT_NEAR(ArcSweep(s, e, true), Pi, 1e-12);  // clockwise: the end moves up a turn
    EXPECT_NEAR(e, 5 * Pi / 2, 1e-12);
    s = Pi / 2, e = 3 * Pi / 2;
    EXPECT_NEAR(ArcSweep(s, e, false), Pi, 1e-12);  // counter-clockwise: the start moves up
    EXPECT_NEAR(s, 5 * Pi / 2, 1e-12);
    s = 1.0, e = 1.0;
    EXPECT_EQ(ArcSweep(s, e, true), 0.0);
}

TEST(ArcSegmentCount, ChordFollowsQualityAndUnits) {
    struct Case {
        double radius, scale, quality;
        int expected;
    } cases[] = {
        {1.0, 1000, 1, 63},  // 6.28 / 0.1 = 62.8
        {1.0, 1000, 0, 63},  {1.0, 1000, 2, 126},        {1.0, 1000, 3, 314},
        {1.0, 1000, 4, 628}, {1.0, 1000, 7, 628},        {1.0, 1000, 2.5, 251},  // between the steps: 0.025
        {25.4, 100, 1, 63},  // millimetres count as inches
        {0.01, 1000, 1, 6},  // never fewer than six
        {0.0, 1000, 1, 6},   {1e12, 1000, 4, 100000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArcSegmentCount(c.radius, c.scale, c.quality), c.expected)
            << c.radius << " " << c.scale << " q" << c.quality;
}

TEST(CircleThroughThreePoints, FindsTheCentreWhateverThePointOrder) {
    const CircleFit a = CircleThroughThreePoints(1000, 0, 0, 1000, -1000, 0);
    EXPECT_TRUE(a.ok);
    EXPECT_NEAR(a.cx, 0, 1e-6);
    EXPECT_NEAR(a.cy, 0, 1e-6);
    EXPECT_NEAR(a.radius, 1.0, 1e-9);
    // First two points share x: solved through the other chord.
    const CircleFit b = CircleThroughThreePoints(5000, -2000, 5000, 2000, 7000, 0);
    EXPECT_TRUE(b.ok);
    EXPECT_NEAR(b.cx, 5000, 1e-6);
    EXPECT_NEAR(b.cy, 0, 1e-6);
    EXPECT_NEAR(b.radius, 2.0, 1e-9);
    // Points on a line give no usable circle.
    EXPECT_FALSE(CircleThroughThreePoints(0, 0, 1000, 1000, 2000, 2000).ok);
    EXPECT_FALSE(CircleThroughThreePoints(0, 0, 0, 1000, 0, 2000).ok);
}

// The kinds are the callers' own (the store's numbers for arc ends A and B and the centre), and so
// are the centre values: a sweep in degrees x 10000 for drawings and DXF/HPGL, a direction for G-code.
TEST(FullCircleRecords, TwoHalvesOutAndBackToTheStart) {
    constexpr uint8_t A = 1, Centre = 3, B = 4;
    const FullCircle cases[] = {
        // counter-clockwise from the right-hand point, as a drawn circle or a DXF circle
        {B, Centre, A, 0, 0, 1800000, 500, 0, -500, 0, -10000},
        // clockwise, direction only, from a point above the centre (a G-code circle)
        {A, Centre, B, 1000, -2000, -1, 1000, -1000, 1000, -3000, 250},
        // the extremes of the coordinate range
        {B, Centre, A, 0, 0, -1800000, INT32_MAX, 0, -INT32_MAX, 0, INT32_MIN},
    };
    for (const FullCircle& c : cases) {
        const std::array<ArcRecord, 6> r = FullCircleRecords(c);
        const ArcRecord start{c.fromKind, c.startX, c.startY, c.z};
        const ArcRecord centre{c.centreKind, c.cx, c.cy, c.centreZ};
        const ArcRecord opposite{c.toKind, c.oppositeX, c.oppositeY, c.z};
        // First half: start, centre, opposite point.
        EXPECT_EQ(r[0], start) << c.startX;
        EXPECT_EQ(r[1], centre) << c.startX;
        EXPECT_EQ(r[2], opposite) << c.startX;
        // The second half starts where the first stopped and closes the circle at the start.
        EXPECT_EQ(r[3], (ArcRecord{c.fromKind, c.oppositeX, c.oppositeY, c.z})) << c.startX;
        EXPECT_EQ(r[4], centre) << c.startX;
        EXPECT_EQ(r[5], (ArcRecord{c.toKind, c.startX, c.startY, c.z})) << c.startX;
    }
}

TEST(RoundCoord, SaturatesInsteadOfWrapping) {
    EXPECT_EQ(RoundCoord(2.5), 3);
    EXPECT_EQ(RoundCoord(-2.5), -3);
    EXPECT_EQ(RoundCoord(1e12), INT32_MAX);
    EXPECT_EQ(RoundCoord(-1e12), INT32_MIN);
    EXPECT_EQ(RoundCoord(std::nan("")), 0);
}

// The rounding without the library call is the library's, halves and their neighbours included.
TEST(RoundCoord, RoundsAsTheLibraryDoes) {
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> wide(-2147483647.0, 2147483646.0);
    std::uniform_int_distribution<int64_t> whole(-2147483647, 2147483646);
    for (int i = 0; i < 200000; ++i) {
        const double half = static_cast<double>(whole(rng)) + (i % 2 ? 0.5 : -0.5);
        for (const double v : {wide(rng), wide(rng) / 1e6, half, std::nextafter(half, 0.0), std::nextafter(half, 1e10),
                               std::nextafter(half, -1e10)})
            ASSERT_EQ(RoundCoord(v), std::lround(v)) << std::hexfloat << v;
    }
}

TEST(CheckedCoord, RefusesWhatDoesNotRoundInto32Bits) {
    const struct {
        double value;
        std::optional<int32_t> stored;
    } cases[] = {
        {0.5, 1},
        {-0.5, -1},
        {2.4999, 2},
        {2147483647.4, INT32_MAX},
        {2147483647.5, std::nullopt},
        {-2147483648.4, INT32_MIN},
        {-2147483648.5, std::nullopt},  // would wrap to +2147483647 through a 64-bit rounding
        {1e300, std::nullopt},
        {std::nan(""), std::nullopt},
        {-std::numeric_limits<double>::infinity(), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckedCoord(c.value), c.stored) << c.value;
}

// Typed values that land exactly on a half take the unit away from zero in every unit scale (a
// rounding to the even neighbour would store 62 and 12 here), saturate when unchecked and are
// refused when checked.
TEST(UserToStored, HalvesGoAwayFromZeroAndRangeIsKept) {
    const struct {
        double typed, unitScale;
        int32_t stored;
        std::optional<int32_t> checked;
    } cases[] = {
        {0.0625, 1000.0, 63, 63},
        {-0.0625, 1000.0, -63, -63},
        {0.125, 100.0, 13, 13},
        {-0.125, 100.0, -13, -13},
        {0.0626, 1000.0, 63, 63},
        {1.0e9, 1000.0, INT32_MAX, std::nullopt},
        {-1.0e9, 1000.0, INT32_MIN, std::nullopt},
        {std::nan(""), 1000.0, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UserToStored(c.typed, c.unitScale), c.stored) << c.typed << " x " << c.unitScale;
        EXPECT_EQ(UserToStoredChecked(c.typed, c.unitScale), c.checked) << c.typed << " x " << c.unitScale;
    }
}

}  // namespace
}  // namespace zarn
