// Offsets of many generated shapes checked against what any tool-centre path must satisfy.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "machining/offset.h"
#include "machining/shapes.h"

namespace zarn::machining {
namespace {

using test::Numbers;
using test::Simple;
using test::Star;

// Seventeen evenly spaced points per element with both ends included, so each joint between
// elements gets sampled twice.
std::vector<PointD> Samples(const Contour& c) {
    std::vector<PointD> out;
    for (const Element& e : c.elements)
        for (int k = 0; k <= 16; ++k) out.push_back(PointAt(e, k / 16.0));
    return out;
}

void CheckOffset(const Contour& drawn, double d, Side side) {
    const OffsetResult r = OffsetContour(drawn, d, side);
    const bool inwards = side == Side::Left;  // the stars run counter-clockwise
    // Outward offsets must succeed and enclose more signed area than the drawn contour. Inward
    // ones may vanish, but only when reported as TooSmall.
    if (!inwards) {
        ASSERT_EQ(r.problem, OffsetProblem::None) << r.reason;
        ASSERT_FALSE(r.contours.empty());
        EXPECT_GT(SignedArea(r.contours[0]), SignedArea(drawn));
    } else if (r.contours.empty()) {
        ASSERT_EQ(r.problem, OffsetProblem::TooSmall);
    } else {
        ASSERT_EQ(r.problem, OffsetProblem::None) << r.reason;
    }
    double total = 0;
    for (const Contour& c : r.contours) {
        ASSERT_TRUE(c.closed);
        total += SignedArea(c);
        // Each element must start within 1e-9 of where the one before it ends. The index wraps, so
        // element 0 is compared with the last element.
        for (std::size_t i = 0; i < c.elements.size(); ++i)
            ASSERT_LT(test::Distance(c.elements[i].start,
                                     c.elements[(i + c.elements.size() - 1) % c.elements.size()].end),
                      1e-9);
        // Each sample must lie d from the drawn contour to within 1e-6, and on the chosen side:
        // inside it for Left, outside it for Right.
        for (const PointD& p : Samples(c)) {
            const double distance = DistanceToContour(p, drawn);
            ASSERT_GE(distance, d - 1e-6) << p.x << "," << p.y;
            ASSERT_LE(distance, d + 1e-6) << p.x << "," << p.y;
            ASSERT_EQ(PointInContour(p, drawn), inwards) << p.x << "," << p.y;
        }
    }
    if (inwards) {
        // Taken together, the inward pieces must enclose less than the drawn shape.
        EXPECT_LT(total, SignedArea(drawn));
    }
    // Nothing that belongs to the path is missing: a point straight out from the middle of a drawn element
    // that is the distance clear of every other element lies on the result.
    for (const Element& e : drawn.elements) {
        const PointD mid = PointAt(e, 0.5);
        const PointD ahead = PointAt(e, 0.5 + 1e-6);
        const PointD behind = PointAt(e, 0.5 - 1e-6);
        const double len = test::Distance(ahead, behind);
        const double toLeft = inwards ? d : -d;
        // Turns the finite-difference tangent (ahead - behind) a quarter turn and scales it to
        // length d. For a tangent of (1, 0) and Left, q = mid + (0, d).
        const PointD q{mid.x - (ahead.y - behind.y) / len * toLeft,
                       mid.y + (ahead.x - behind.x) / len * toLeft};
        // A point nearer than d to some other part of the drawn contour has no path through it, so
        // it is not checked.
        if (DistanceToContour(q, drawn) < d - 1e-7)
            continue;
        double nearest = 1e300;
        for (const Contour& c : r.contours) nearest = std::min(nearest, DistanceToContour(q, c));
        EXPECT_LT(nearest, 1e-6) << q.x << "," << q.y;
    }
}

TEST(OffsetProperties, GeneratedShapesStayTheDistanceClear) {
    Numbers numbers(20261213);
    int checked = 0;
    // The 600 stars alternate straight sides and arcs, each with a random distance from 0.05 to 4.
    // At least 400 of them must be simple and fully checked.
    for (int shape = 0; shape < 600; ++shape) {
        const bool arcs = shape % 2 == 1;
        const Contour drawn = Star(numbers, arcs);
        const double d = numbers.Between(0.05, 4);
        if (!Simple(drawn)) {
            EXPECT_EQ(OffsetContour(drawn, d, Side::Left).problem, OffsetProblem::BadContour);
            continue;
        }
        SCOPED_TRACE("shape " + std::to_string(shape) + ", distance " + std::to_string(d));
        CheckOffset(drawn, d, Side::Left);
        CheckOffset(drawn, d, Side::Right);
        // Stops at the first fatal failure, so one broken shape does not flood the output.
        if (HasFatalFailure())
            return;
        ++checked;
    }
    EXPECT_GT(checked, 400);
}

}  // namespace
}  // namespace zarn::machining
