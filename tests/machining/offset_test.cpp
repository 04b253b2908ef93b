/*
 * Tests OffsetContour on hand-built contours whose results can be worked out exactly: squares,
 * circles, an L, a slotted plate, a dumbbell, rounded slots and degenerate shapes. Each test
 * compares element counts, kinds, end points, arc centres and signed areas with hand-derived
 * numbers. Refused inputs must come back with no contours, the expected OffsetProblem and an exact
 * reason string. On a counter-clockwise contour Side::Left is inward; on a clockwise one Left is
 * outward.
 */
#include "machining/offset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "machining/shapes.h"

namespace zarn::machining {
namespace {

using test::Circle;
using test::Distance;
using test::Polyline;

// Passes when the two points are within 1e-9 of each other, and prints both on failure.
void ExpectNear(PointD got, PointD want) {
    EXPECT_LT(Distance(got, want), 1e-9)
        << "(" << got.x << ", " << got.y << ") wanted (" << want.x << ", " << want.y << ")";
}

// Each element starts where the one before it ends, the last back at the first for a closed contour.
void ExpectJoined(const Contour& c) {
    for (std::size_t i = 1; i < c.elements.size(); ++i)
        ExpectNear(c.elements[i].start, c.elements[i - 1].end);
    // The wrap-around check is skipped for open contours and for empty ones, where front() and
    // back() would be undefined.
    if (c.closed && !c.elements.empty())
        ExpectNear(c.elements.front().start, c.elements.back().end);
}

const Contour Square = Polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);  // counter-clockwise

TEST(OffsetContour, SquareOutsideGetsAnArcAboutEachCorner) {
    // Outside by 1, each side moves out 1 and each convex corner gets a counter-clockwise quarter
    // circle of radius 1 about it, giving 4 lines and 4 arcs.
    const OffsetResult r = OffsetContour(Square, 1, Side::Right);
    ASSERT_EQ(r.problem, OffsetProblem::None) << r.reason;
    ASSERT_EQ(r.contours.size(), 1u);
    const Contour& c = r.contours[0];
    ExpectJoined(c);
    EXPECT_TRUE(c.closed);
    ASSERT_EQ(c.elements.size(), 8u);
    int arcs = 0;
    for (const Element& e : c.elements) {
        if (e.kind != ElementKind::Arc)
            continue;
        ++arcs;
        EXPECT_NEAR(Radius(e), 1.0, 1e-12);
        EXPECT_FALSE(e.clockwise);
        EXPECT_NEAR(Sweep(e), Pi / 2, 1e-12);
        const bool atCorner = Distance(e.centre, {0, 0}) < 1e-12 || Distance(e.centre, {10, 0}) < 1e-12 ||
                              Distance(e.centre, {10, 10}) < 1e-12 || Distance(e.centre, {0, 10}) < 1e-12;
        EXPECT_TRUE(atCorner);
    }
    EXPECT_EQ(arcs, 4);
    // The area is 100 for the square, plus 40 for four 10 x 1 strips, plus four quarter circles of
    // radius 1 that make up one whole circle, Pi.
    EXPECT_NEAR(SignedArea(c), 100 + 40 + Pi, 1e-9);
}

TEST(OffsetContour, SquareInsideKeepsSharpCorners) {
    // Inside, the shortened sides meet sharp at (1, 1) to (9, 9), with the output starting on the
    // bottom side. The area is 8 x 8 = 64.
    const OffsetResult r = OffsetContour(Square, 1, Side::Left);
    ASSERT_EQ(r.contours.size(), 1u);
    const Contour& c = r.contours[0];
    ExpectJoined(c);
    ASSERT_EQ(c.elements.size(), 4u);
    for (const Element& e : c.elements) EXPECT_EQ(e.kind, ElementKind::Line);
    ExpectNear(c.elements[0].end, {9, 1});
    ExpectNear(c.elements[1].end, {9, 9});
    ExpectNear(c.elements[2].end, {1, 9});
    ExpectNear(c.elements[3].end, {1, 1});
    EXPECT_NEAR(SignedArea(c), 64, 1e-9);
}

TEST(OffsetContour, CircleStaysOneCircle) {
    struct Case {
        bool clockwise;
        Side side;
        double radius;
    };
    // The circle has radius 3 and the offset is 1. Counter-clockwise, Left shrinks it to 2 and
    // Right grows it to 4; clockwise, the two sides swap. The direction is kept, and the result
    // stays a single full-circle element whose start equals its end.
    const Case cases[] = {
        {false, Side::Left, 2}, {false, Side::Right, 4}, {true, Side::Left, 4}, {true, Side::Right, 2}};
    for (const Case& k : cases) {
        const OffsetResult r = OffsetContour(Circle({5, 5}, 3, k.clockwise), 1, k.side);
        ASSERT_EQ(r.contours.size(), 1u);
        ASSERT_EQ(r.contours[0].elements.size(), 1u);
        const Element& e = r.contours[0].elements[0];
        EXPECT_EQ(e.kind, ElementKind::Arc);
        EXPECT_EQ(e.clockwise, k.clockwise);
        ExpectNear(e.centre, {5, 5});
        ExpectNear(e.start, e.end);
        EXPECT_NEAR(Radius(e), k.radius, 1e-12);
    }
}

// L shape, counter-clockwise, its inner corner at (4, 4).
const Contour LShape = Polyline({{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}}, true);

TEST(OffsetContour, LShapeInsideRoundsOnlyTheInnerCorner) {
    // The convex corners meet sharp. The reflex corner at (4, 4) becomes a clockwise arc of radius
    // 1 about it, running from (4, 3) to (3, 4).
    const OffsetResult r = OffsetContour(LShape, 1, Side::Left);
    ASSERT_EQ(r.contours.size(), 1u);
    const Contour& c = r.contours[0];
    ExpectJoined(c);
    ASSERT_EQ(c.elements.size(), 7u);
    const PointD corners[] = {{9, 1}, {9, 3}, {4, 3}, {3, 4}, {3, 9}, {1, 9}, {1, 1}};
    for (std::size_t i = 0; i < 7; ++i) ExpectNear(c.elements[i].end, corners[i]);
    const Element& arc = c.elements[3];
    ASSERT_EQ(arc.kind, ElementKind::Arc);
    ExpectNear(arc.centre, {4, 4});
    EXPECT_TRUE(arc.clockwise);
    // The bottom arm is 8 x 2 and the left arm above it is 6 x 2. The 1 x 1 square at the reflex
    // corner loses the quarter disc of radius 1 cut off by the arc.
    EXPECT_NEAR(SignedArea(c), 2 * 8 + 2 * 6 + 1 - Pi / 4, 1e-9);
}

TEST(OffsetContour, LShapeOutsideCutsTheInnerCornerSharp) {
    // Outside, the five convex corners get quarter arcs. At the reflex corner, the side at y = 4
    // moved up to 5 and the side at x = 4 moved right to 5 meet sharp at (5, 5).
    const OffsetResult r = OffsetContour(LShape, 1, Side::Right);
    ASSERT_EQ(r.contours.size(), 1u);
    const Contour& c = r.contours[0];
    ExpectJoined(c);
    ASSERT_EQ(c.elements.size(), 11u);  // six sides, five corner arcs
    bool sharp = false;
    for (const Element& e : c.elements) sharp = sharp || Distance(e.end, {5, 5}) < 1e-9;
    EXPECT_TRUE(sharp);
    // The L's area is 64 and its perimeter 40, giving 40 for the strips of width 1. The five
    // quarter arcs add 5 Pi / 4, and the two strips at the reflex corner overlap in a 1 x 1
    // square, which is taken off once.
    EXPECT_NEAR(SignedArea(c), 64 + 40 + 5 * Pi / 4 - 1, 1e-9);
}

// A 20 x 10 plate with a slot 2 wide and 6 deep cut down from the middle of its top edge.
const Contour Slotted =
    Polyline({{0, 0}, {20, 0}, {20, 10}, {11, 10}, {11, 4}, {9, 4}, {9, 10}, {0, 10}}, true);

TEST(OffsetContour, SlotNarrowerThanTheToolIsBridgedOutside) {
    const double d = 1.5;
    // The slot is 2 wide, narrower than the tool's 3, so the path cannot enter it. Arcs of radius
    // 1.5 about (9, 10) and (11, 10) cross at x = 10, sqrt(1.25), about 1.118, above the top edge.
    const OffsetResult r = OffsetContour(Slotted, d, Side::Right);
    ASSERT_EQ(r.contours.size(), 1u);
    const Contour& c = r.contours[0];
    ExpectJoined(c);
    // Over the slot the path runs where the arcs about its two top corners cross.
    double lowest = std::numeric_limits<double>::infinity();
    for (const Element& e : c.elements)
        for (int k = 0; k <= 20; ++k) {
            const PointD p = PointAt(e, k / 20.0);
            // Picks only the samples lying over the slot, above its floor.
            if (p.x > 9 && p.x < 11 && p.y > 5)
                lowest = std::min(lowest, p.y);
            EXPECT_GT(DistanceToContour(p, Slotted), d - 1e-9);
        }
    EXPECT_NEAR(lowest, 10 + std::sqrt(d * d - 1), 1e-9);
}

TEST(OffsetContour, SlotIsFollowedInside) {
    // At 0.5, the walls' offsets stay 1 apart inside the 2-wide slot, so the path goes down into
    // it.
    const OffsetResult r = OffsetContour(Slotted, 0.5, Side::Left);
    ASSERT_EQ(r.contours.size(), 1u);
    ExpectJoined(r.contours[0]);
    EXPECT_EQ(r.contours[0].elements.size(), 10u);  // eight sides, two arcs round the slot's bottom corners
}

TEST(OffsetContour, NarrowNeckPartsTheInsidePathInTwo) {
    // Two 10 x 10 squares joined by a neck 1 wide and 4 long.
    const Contour dumbbell = Polyline({{0, 0},
                                       {10, 0},
                                       {10, 4.5},
                                       {14, 4.5},
                                       {14, 0},
                                       {24, 0},
                                       {24, 10},
                                       {14, 10},
                                       {14, 5.5},
                                       {10, 5.5},
                                       {10, 10},
                                       {0, 10}},
                                      true);
    // The neck is 1 wide, so at 1 the inward offsets of its two walls would cross. The neck drops
    // out and each square keeps its own closed path.
    const OffsetResult r = OffsetContour(dumbbell, 1, Side::Left);
    ASSERT_EQ(r.problem, OffsetProblem::None) << r.reason;
    ASSERT_EQ(r.contours.size(), 2u);
    for (const Contour& c : r.contours) {
        ExpectJoined(c);
        EXPECT_TRUE(c.closed);
        // An 8 x 8 square, with a sliver towards the neck between the arcs about its two corners.
        EXPECT_NEAR(SignedArea(c), 64 + 1 - std::sqrt(3.0) / 4 - Pi / 6, 1e-9);
    }
    // With a tool that fits the neck it stays one path.
    EXPECT_EQ(OffsetContour(dumbbell, 0.4, Side::Left).contours.size(), 1u);
}

TEST(OffsetContour, ShapeTooSmallForTheToolComesBackEmptyWithTheReason) {
    const Contour shapes[] = {Polyline({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true), Circle({0, 0}, 1, false),
                              Circle({0, 0}, 0.7, true)};
    // The cases are a unit square inside by 1 (half width 0.5), a circle of radius 1 inside by 1
    // (nothing left), and a clockwise circle of radius 0.7 on the Right, which is its inside
    // (radius would be -0.3).
    const Side sides[] = {Side::Left, Side::Left, Side::Right};
    for (std::size_t i = 0; i < 3; ++i) {
        const OffsetResult r = OffsetContour(shapes[i], 1, sides[i]);
        EXPECT_TRUE(r.contours.empty());
        EXPECT_EQ(r.problem, OffsetProblem::TooSmall);
        EXPECT_EQ(r.reason,
                  "the contour is too small for the tool: nothing is left at this distance from it");
    }
}

TEST(OffsetContour, OpenPolylineOnEitherSide) {
    // The polyline turns left at (10, 0). On the Left the offsets meet sharp at (9, 1), and the
    // open ends are not capped.
    const Contour corner = Polyline({{0, 0}, {10, 0}, {10, 10}}, false);
    const OffsetResult left = OffsetContour(corner, 1, Side::Left);
    ASSERT_EQ(left.contours.size(), 1u);
    const Contour& l = left.contours[0];
    EXPECT_FALSE(l.closed);
    ASSERT_EQ(l.elements.size(), 2u);
    ExpectNear(l.elements[0].start, {0, 1});
    ExpectNear(l.elements[0].end, {9, 1});
    ExpectNear(l.elements[1].end, {9, 10});

    // On the Right the turn is convex. The path takes a counter-clockwise quarter arc of radius 1
    // about (10, 0) from (10, -1) and ends at (11, 10).
    const OffsetResult right = OffsetContour(corner, 1, Side::Right);
    ASSERT_EQ(right.contours.size(), 1u);
    const Contour& r = right.contours[0];
    EXPECT_FALSE(r.closed);
    ASSERT_EQ(r.elements.size(), 3u);
    ExpectJoined(r);
    ExpectNear(r.elements[0].start, {0, -1});
    ExpectNear(r.elements[1].start, {10, -1});
    EXPECT_EQ(r.elements[1].kind, ElementKind::Arc);
    ExpectNear(r.elements[1].centre, {10, 0});
    EXPECT_FALSE(r.elements[1].clockwise);
    ExpectNear(r.elements[2].end, {11, 10});
}

TEST(OffsetContour, ArcShrunkPastNothingDisappears) {
    // A slot with round ends of radius 1: inside at 1.5 nothing is left; at 0.5 the ends are arcs of 0.5.
    const Contour slot{{Element::Line({0, 0}, {10, 0}), Element::Arc({10, 0}, {10, 2}, {10, 1}, false),
                        Element::Line({10, 2}, {0, 2}), Element::Arc({0, 2}, {0, 0}, {0, 1}, false)},
                       true};
    // The slot is 2 wide, so an inward distance of 1.5 exceeds its half width. At 0.5 the end arcs
    // keep their centres and shrink to radius 1 - 0.5.
    EXPECT_EQ(OffsetContour(slot, 1.5, Side::Left).problem, OffsetProblem::TooSmall);
    const OffsetResult half = OffsetContour(slot, 0.5, Side::Left);
    ASSERT_EQ(half.contours.size(), 1u);
    ASSERT_EQ(half.contours[0].elements.size(), 4u);
    EXPECT_NEAR(Radius(half.contours[0].elements[1]), 0.5, 1e-12);
    // A rounded corner smaller than the tool: the arc goes and its neighbours meet sharp.
    const Contour rounded{
        {Element::Line({0, 0}, {9, 0}), Element::Arc({9, 0}, {10, 1}, {9, 1}, false),
         Element::Line({10, 1}, {10, 10}), Element::Line({10, 10}, {0, 10}), Element::Line({0, 10}, {0, 0})},
        true};
    // The corner arc has radius 1 and the distance is 2, so the arc vanishes. The bottom's offset
    // at y = 2 and the right side's offset at x = 8 meet at (8, 2), leaving four lines.
    const OffsetResult inside = OffsetContour(rounded, 2, Side::Left);
    ASSERT_EQ(inside.contours.size(), 1u);
    ASSERT_EQ(inside.contours[0].elements.size(), 4u);
    ExpectNear(inside.contours[0].elements[0].end, {8, 2});
}

TEST(OffsetContour, AwkwardButSoundShapesGiveAPathThatKeepsItsDistance) {
    struct Case {
        const char* name;
        Contour contour;
    };
    // The cases are repeated points, a side split at collinear points, coordinates near 1e7, a
    // half circle closed by its chord, and a lone open arc. None has an exact expected result; an
    // empty result must carry a problem, and any path must be joined and keep at least 1 - 1e-6
    // from the input.
    const Case cases[] = {
        {"repeated points", Polyline({{0, 0}, {10, 0}, {10, 0}, {10, 10}, {10, 10}, {0, 10}}, true)},
        {"collinear points", Polyline({{0, 0}, {3, 0}, {7, 0}, {10, 0}, {10, 10}, {0, 10}}, true)},
        {"far from the origin",
         Polyline({{1e7, 1e7}, {1e7 + 10, 1e7}, {1e7 + 10, 1e7 + 10}, {1e7, 1e7 + 10}}, true)},
        {"arc and its chord",
         {{Element::Arc({0, 0}, {10, 0}, {5, 0}, true), Element::Line({10, 0}, {0, 0})}, true}},
        {"open arc", {{Element::Arc({0, 0}, {10, 0}, {5, 3}, false)}, false}},
    };
    for (const Case& c : cases) {
        for (Side side : {Side::Left, Side::Right}) {
            SCOPED_TRACE(std::string(c.name) + (side == Side::Left ? ", left" : ", right"));
            const OffsetResult r = OffsetContour(c.contour, 1, side);
            if (r.contours.empty()) {
                EXPECT_NE(r.problem, OffsetProblem::None);
            }
            for (const Contour& path : r.contours) {
                ExpectJoined(path);
                for (const Element& e : path.elements)
                    for (int k = 0; k <= 8; ++k)
                        EXPECT_GT(DistanceToContour(PointAt(e, k / 8.0), c.contour), 1 - 1e-6);
            }
        }
    }
}

// A spike of the shape whose sides meet tangent, turning back on themselves: a line along the top and an
// arc that leaves the tip the other way. Taken for a turn round the outside, the tip got an arc about it
// that could not close up, and part of the path was reported left out.
TEST(OffsetContour, TangentSpikeInsideIsCutBackNotGoneRound) {
    const Contour shape{{Element::Line({74, 10}, {90, 10}), Element::Line({90, 10}, {90, 50}),
                         Element::Line({90, 50}, {74, 50}), Element::Arc({74, 50}, {84, 40}, {74, 40}, true),
                         Element::Line({84, 40}, {84, 20}), Element::Arc({84, 20}, {74, 10}, {74, 20}, true)},
                        true};
    const OffsetResult result = OffsetContour(shape, 2, Side::Left);
    ASSERT_EQ(result.problem, OffsetProblem::None) << result.reason;
    ASSERT_EQ(result.contours.size(), 1u);
    ExpectJoined(result.contours[0]);
    // Samples are taken at the start and the middle of each element; its end is the next element's
    // start. Each must be exactly 2 from the shape.
    for (const Element& e : result.contours[0].elements)
        for (double t : {0.0, 0.5}) EXPECT_NEAR(DistanceToContour(PointAt(e, t), shape), 2, 1e-9);
}

TEST(OffsetContour, BadInputIsRefusedWithTheReason) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Contour contour;
        double distance;
        OffsetProblem problem;
        const char* reason;
    };
    // Every case is offset to the Left and must return no contours with the exact reason. Elements
    // are numbered from 1 in the reasons. The gap case's second line starts at (2, 0) while the
    // first ends at (1, 0). The arc's start is 1 from its centre (1, 0) but its end is 2 away. An
    // empty contour and a single repeated point both give NoLength.
    const Case cases[] = {
        {"no distance", Square, 0, OffsetProblem::BadDistance,
         "the offset distance must be a number above 0"},
        {"distance not a number", Square, nan, OffsetProblem::BadDistance,
         "the offset distance must be a number above 0"},
        {"point not a number", Polyline({{0, 0}, {nan, 0}, {1, 1}}, true), 1, OffsetProblem::BadContour,
         "element 1 has a coordinate that is not a number"},
        {"gap",
         {{Element::Line({0, 0}, {1, 0}), Element::Line({2, 0}, {2, 2})}, false},
         1,
         OffsetProblem::BadContour,
         "element 2 does not start where element 1 ends"},
        {"not closed",
         {{Element::Line({0, 0}, {1, 0}), Element::Line({1, 0}, {2, 2})}, true},
         1,
         OffsetProblem::BadContour,
         "the contour is closed but its last element does not end where its first starts"},
        {"arc off its circle",
         {{Element::Arc({0, 0}, {3, 0}, {1, 0}, false)}, false},
         1,
         OffsetProblem::BadContour,
         "arc 1 does not end on its own circle"},
        {"figure of eight", Polyline({{0, 0}, {10, 10}, {10, 0}, {0, 10}}, true), 1,
         OffsetProblem::BadContour, "the contour crosses or touches itself (elements 1 and 3)"},
        {"spike out and back",
         Polyline({{0, 0}, {10, 0}, {10, 5}, {20, 5}, {10, 5}, {10, 10}, {0, 10}}, true), 1,
         OffsetProblem::BadContour, "the contour crosses or touches itself (elements 3 and 5)"},
        {"straight line out and back", Polyline({{0, 0}, {10, 0}, {0, 0}}, false), 1,
         OffsetProblem::BadContour, "the contour crosses or touches itself (elements 1 and 2)"},
        {"circles touching",
         {{Element::Arc({0, 0}, {0, 0}, {2, 0}, false), Element::Arc({0, 0}, {0, 0}, {-2, 0}, true)}, true},
         1,
         OffsetProblem::BadContour,
         "the contour crosses or touches itself (elements 1 and 2)"},
        {"corner on an edge", Polyline({{0, 0}, {10, 0}, {10, 10}, {5, 0}, {0, 10}}, true), 1,
         OffsetProblem::BadContour, "the contour crosses or touches itself (elements 1 and 4)"},
        {"empty", {}, 1, OffsetProblem::NoLength, "the contour has no length to offset"},
        {"a point", Polyline({{2, 2}, {2, 2}}, true), 1, OffsetProblem::NoLength,
         "the contour has no length to offset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OffsetResult r = OffsetContour(c.contour, c.distance, Side::Left);
        EXPECT_TRUE(r.contours.empty());
        EXPECT_EQ(r.problem, c.problem);
        EXPECT_EQ(r.reason, c.reason);
    }
}

}  // namespace
}  // namespace zarn::machining
