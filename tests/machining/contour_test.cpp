#include "machining/contour.h"

#include <gtest/gtest.h>

#include <cmath>

#include "machining/shapes.h"

namespace zarn::machining {
namespace {

using test::Circle;
using test::Polyline;

// A 10 x 10 square whose top edge bulges out as a half circle of radius 5, counter-clockwise.
Contour Arch() {
    return {{Element::Line({0, 0}, {10, 0}), Element::Line({10, 0}, {10, 10}),
             Element::Arc({10, 10}, {0, 10}, {5, 10}, false), Element::Line({0, 10}, {0, 0})},
            true};
}

TEST(ContourArea, CountsArcsExactlyAndSignsTheDirection) {
    EXPECT_NEAR(SignedArea(Polyline({{0, 0}, {4, 0}, {4, 3}, {0, 3}}, true)), 12.0, 1e-12);
    EXPECT_NEAR(SignedArea(Polyline({{0, 0}, {0, 3}, {4, 3}, {4, 0}}, true)), -12.0, 1e-12);
    EXPECT_NEAR(SignedArea(Circle({3, -2}, 2, false)), 4 * Pi, 1e-12);
    EXPECT_NEAR(SignedArea(Circle({3, -2}, 2, true)), -4 * Pi, 1e-12);
    EXPECT_NEAR(SignedArea(Arch()), 100 + 12.5 * Pi, 1e-9);
    // The same arch with its top bent inwards instead (clockwise arc): the half disc comes off.
    Contour dent = Arch();
    dent.elements[2].clockwise = true;
    EXPECT_NEAR(SignedArea(dent), 100 - 12.5 * Pi, 1e-9);
}

TEST(PointInContour, FollowsTheArcs) {
    const Contour arch = Arch();
    struct Case {
        PointD p;
        bool inside;
    };
    const Case cases[] = {
        {{5, 5}, true},     {{5, 14.9}, true},  {{2, 13}, true},  // inside the bulge, off the square
        {{5, 15.1}, false}, {{0.5, 14}, false}, {{11, 5}, false}, {{-1, 12}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(PointInContour(c.p, arch), c.inside) << c.p.x << "," << c.p.y;
    Contour dent = arch;
    dent.elements[2].clockwise = true;
    EXPECT_FALSE(PointInContour({5, 9}, dent));
    EXPECT_TRUE(PointInContour({5, 4}, dent));
    EXPECT_TRUE(PointInContour({0.5, 5}, dent));
    EXPECT_TRUE(PointInContour({3, -2}, Circle({3, -2}, 2, true)));
    EXPECT_FALSE(PointInContour({5.1, -2}, Circle({3, -2}, 2, true)));
}

TEST(SignedDistance, IsPositiveOnTheLeftOfTheDrawnDirection) {
    const Element line = Element::Line({0, 0}, {10, 0});
    EXPECT_DOUBLE_EQ(SignedDistanceToElement({5, 2}, line), 2.0);
    EXPECT_DOUBLE_EQ(SignedDistanceToElement({5, -2}, line), -2.0);
    EXPECT_DOUBLE_EQ(DistanceToElement({13, 4}, line), 5.0);  // beyond the end: to the end point
    // Quarter arc of radius 5 about the origin, counter-clockwise from (5, 0) to (0, 5): its left is inwards.
    const Element ccw = Element::Arc({5, 0}, {0, 5}, {0, 0}, false);
    EXPECT_NEAR(SignedDistanceToElement({3, 3}, ccw), 5 - std::hypot(3, 3), 1e-12);
    EXPECT_NEAR(SignedDistanceToElement({6, 6}, ccw), 5 - std::hypot(6, 6), 1e-12);
    EXPECT_NEAR(DistanceToElement({-3, -4}, ccw), std::hypot(8, 4), 1e-12);  // off the arc: the nearer end
    // Three quarters of the same circle, either way round: the quarter left open is not part of it.
    for (const Element& major :
         {Element::Arc({5, 0}, {0, -5}, {0, 0}, false), Element::Arc({0, -5}, {5, 0}, {0, 0}, true)}) {
        EXPECT_NEAR(DistanceToElement({4, -1}, major), std::sqrt(2.0), 1e-12);
        EXPECT_NEAR(DistanceToElement({-4, -1}, major), 5 - std::hypot(4, 1), 1e-12);
        EXPECT_NEAR(DistanceToElement({0, 0}, major), 5, 1e-12);
    }
    const Element cw = Element::Arc({0, 5}, {5, 0}, {0, 0}, true);
    EXPECT_NEAR(SignedDistanceToElement({3, 3}, cw), std::hypot(3, 3) - 5, 1e-12);

    const Contour square = Polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    EXPECT_DOUBLE_EQ(SignedDistanceToContour({2, 5}, square), 2.0);
    EXPECT_DOUBLE_EQ(SignedDistanceToContour({-3, 5}, square), -3.0);
    const Contour reversed = Polyline({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true);
    EXPECT_DOUBLE_EQ(SignedDistanceToContour({2, 5}, reversed), -2.0);
    const Contour open = Polyline({{0, 0}, {10, 0}, {10, 10}}, false);
    EXPECT_DOUBLE_EQ(SignedDistanceToContour({8, 1}, open), 1.0);
    EXPECT_DOUBLE_EQ(SignedDistanceToContour({12, 5}, open), -2.0);
}

TEST(Intersections, OfLinesAndArcs) {
    struct Case {
        const char* name;
        Element a, b;
        std::vector<PointD> points;
    };
    const Case cases[] = {
        {"crossing lines", Element::Line({0, 0}, {4, 4}), Element::Line({0, 4}, {4, 0}), {{2, 2}}},
        {"lines apart", Element::Line({0, 0}, {1, 1}), Element::Line({0, 4}, {4, 3}), {}},
        {"lines meeting at an end", Element::Line({0, 0}, {2, 0}), Element::Line({2, 0}, {2, 5}), {{2, 0}}},
        {"parallel lines", Element::Line({0, 0}, {4, 0}), Element::Line({0, 1}, {4, 1}), {}},
        {"overlapping lines", Element::Line({0, 0}, {4, 0}), Element::Line({6, 0}, {2, 0}), {{2, 0}, {4, 0}}},
        {"line through a half circle",
         Element::Line({-6, 1}, {6, 1}),
         Element::Arc({5, 0}, {-5, 0}, {0, 0}, false),
         {{-std::sqrt(24.0), 1}, {std::sqrt(24.0), 1}}},
        {"line missing the half circle's side",
         Element::Line({-6, -1}, {6, -1}),
         Element::Arc({5, 0}, {-5, 0}, {0, 0}, false),
         {}},
        {"line touching a circle",
         Element::Line({-6, 5}, {6, 5}),
         Element::Arc({5, 0}, {5, 0}, {0, 0}, true),
         {{0, 5}}},
        {"two circles",
         Element::Arc({5, 0}, {5, 0}, {0, 0}, false),
         Element::Arc({11, 0}, {11, 0}, {6, 0}, false),
         {{3, 4}, {3, -4}}},
        {"arc and circle, one crossing on the arc",
         Element::Arc({0, 5}, {5, 0}, {0, 0}, true),
         Element::Arc({11, 0}, {11, 0}, {6, 0}, false),
         {{3, 4}}},
        {"arcs of one circle overlapping",
         Element::Arc({5, 0}, {-5, 0}, {0, 0}, false),
         Element::Arc({0, 5}, {0, -5}, {0, 0}, false),
         {{0, 5}, {-5, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Crossing> found = Intersections(c.a, c.b);
        ASSERT_EQ(found.size(), c.points.size());
        for (const PointD& want : c.points) {
            bool seen = false;
            for (const Crossing& f : found) {
                if (test::Distance(f.point, want) > 1e-9)
                    continue;
                seen = true;
                EXPECT_LT(test::Distance(PointAt(c.a, f.alongFirst), want), 1e-9);
                EXPECT_LT(test::Distance(PointAt(c.b, f.alongSecond), want), 1e-9);
            }
            EXPECT_TRUE(seen) << want.x << "," << want.y;
        }
    }
}

}  // namespace
}  // namespace zarn::machining
