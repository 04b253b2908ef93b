#include "toolpath/contour_direction.h"

#include <gtest/gtest.h>

#include "store/layer_ops.h"
#include "support/test_support.h"
#include "toolpath/chain_fixture.h"

namespace zarn::test {
namespace {

class ContourDirection : public ::testing::Test {
protected:
    RecordingReporter reporter;
    Workspace ws{reporter};
    DrawingStore& store = ws.store;
};

TEST_F(ContourDirection, SquareDrawnCounterClockwiseIsMinusOneAndPlusOneReversed) {
    Fill(store, 1, SquareCcw(0, 0, 1000));
    OrientationResult before = ContourOrientation(store, store.First(1));
    EXPECT_EQ(before.value, Orientation::CounterClockwise);
    EXPECT_TRUE(before.closed);
    EXPECT_EQ(before.count, 5);
    EXPECT_EQ(std::tie(before.minX, before.minY, before.maxX, before.maxY), std::make_tuple(0, 0, 1000, 1000));

    EntityRecord* first = ReverseContour(store, store.Head(1), store.First(1));
    EXPECT_EQ(first, store.First(1));
    OrientationResult after = ContourOrientation(store, first);
    EXPECT_EQ(after.value, Orientation::Clockwise);
    EXPECT_TRUE(after.closed);
    EXPECT_EQ(after.count, 5);
    EXPECT_EQ(std::tie(after.minX, after.minY, after.maxX, after.maxY), std::make_tuple(0, 0, 1000, 1000));
    // Passing the chain head works on the contour after it.
    EXPECT_EQ(ContourOrientation(store, store.Head(1)).value, Orientation::Clockwise);
}

TEST_F(ContourDirection, OrientationOfShapes) {
    struct Case {
        const char* name;
        std::vector<Rec> recs;
        int value;
        bool closed;
    };
    const int32_t Z = ZByLayer;
    const std::vector<Case> cases = {
        {"rapid and one vector", {{19, 0, 0, Z}, {10, 500, 0, Z}}, 0, false},
        {"lone rapid", {{19, 7, 7, Z}}, 0, true},
        {"left side climbs straight up",
         {{19, 0, 0, Z}, {10, 0, 500, Z}, {10, 0, 1000, Z}, {10, 1000, 1000, Z}, {10, 0, 0, Z}}, 1, true},
        {"left side with a middle point, counter-clockwise",
         {{19, 0, 0, Z}, {10, 1000, 0, Z}, {10, 1000, 1000, Z}, {10, 0, 1000, Z}, {10, 0, 500, Z}, {10, 0, 0, Z}}, -1,
         true},
        {"clockwise triangle", {{19, 0, 0, Z}, {10, 500, 1000, Z}, {10, 1000, 0, Z}, {10, 0, 0, Z}}, 1, true},
        {"open path starting leftmost is taken as a ring", {{19, 0, 0, Z}, {10, 1000, 1000, Z}, {10, 2000, 0, Z}}, 1,
         false},
        {"repeated leftmost point is stepped over",
         {{19, 0, 0, Z}, {10, 1000, 0, Z}, {10, 1000, 1000, Z}, {10, 0, 1000, Z}, {10, 0, 1000, Z}, {10, 0, 0, Z}}, -1,
         true},
        // Arcs turn by their sweep (degrees x 10000, negative clockwise), whatever their end points suggest.
        {"circle from the top, clockwise",
         {{19, 0, 1000, Z}, {1, 0, 1000, Z}, {3, 0, 0, -3600000}, {4, 0, 1000, Z}}, 1, true},
        {"circle from the top, counter-clockwise",
         {{19, 0, 1000, Z}, {4, 0, 1000, Z}, {3, 0, 0, 3600000}, {1, 0, 1000, Z}}, -1, true},
        {"circle from the right, clockwise",
         {{19, 1000, 0, Z}, {1, 1000, 0, Z}, {3, 0, 0, -3600000}, {4, 1000, 0, Z}}, 1, true},
        {"half circle and its chord, counter-clockwise",
         {{19, 1000, 0, Z}, {4, 1000, 0, Z}, {3, 0, 0, 1800000}, {1, -1000, 0, Z}, {10, 1000, 0, Z}}, -1, true},
        // Counter-clockwise as a whole, though its ends bulge against the straight sides.
        {"slot with round ends, counter-clockwise",
         {{19, 0, 0, Z}, {10, 2000, 0, Z}, {4, 2000, 0, Z}, {3, 2000, 500, 1800000}, {1, 2000, 1000, Z},
          {10, 0, 1000, Z}, {4, 0, 1000, Z}, {3, 0, 500, 1800000}, {1, 0, 0, Z}},
         -1, true},
        {"short edges at the leftmost point, clockwise",
         {{19, 0, 0, Z}, {10, 0, 2, Z}, {10, 1000, 1000, Z}, {10, 1000, -1000, Z}, {10, 0, 0, Z}}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearDrawing(ws);
        Fill(store, 2, c.recs);
        Fill(store, 2, SquareCcw(5000, 5000, 10));  // a following contour must not count
        OrientationResult r = ContourOrientation(store, store.First(2));
        EXPECT_EQ(r.value, c.value);
        EXPECT_EQ(r.closed, c.closed);
        EXPECT_EQ(r.count, static_cast<int>(c.recs.size()));
    }
}

TEST_F(ContourDirection, ReversingArcTripleCopiesTheEndAndNegatesTheSweep) {
    Fill(store, 1, {{19, 0, 0, 50}, {4, 0, 0, 50}, {3, 500, 0, 1800000}, {1, 1000, 0, 50}, {19, 9, 9, 0}, {10, 8, 8, 0}});
    EntityRecord* first = ReverseContour(store, 1, store.First(1));
    ASSERT_NE(first, nullptr);
    const std::vector<Rec> expected = {{19, 1000, 0, 50}, {1, 1000, 0, 50}, {3, 500, 0, -1800000}, {4, 0, 0, 50},
                                       {1, 0, 0, 50},     {19, 9, 9, 0},    {10, 8, 8, 0}};
    EXPECT_EQ(Chain(store, 1), expected);
}

TEST_F(ContourDirection, ReverseTwiceRestoresAVectorContour) {
    const std::vector<Rec> square = SquareCcw(100, 200, 300);
    Fill(store, 3, {{19, 1, 1, 0}, {15, 2, 2, 0}});
    Fill(store, 3, square);
    Fill(store, 3, {{19, 5, 5, 0}, {15, 6, 6, 0}});
    const std::vector<Rec> original = Chain(store, 3);
    EntityRecord* second = NthRecord(store, 3, 2);
    EntityRecord* reversed = ReverseContour(store, 3, second);
    std::vector<Rec> once = Chain(store, 3);
    EXPECT_EQ(once[2], (Rec{19, 100, 200, ZByLayer}));
    EXPECT_EQ(once[3], (Rec{10, 100, 500, ZByLayer}));
    EXPECT_EQ(once[6], (Rec{10, 100, 200, ZByLayer}));
    EXPECT_EQ(once[7], (Rec{19, 5, 5, 0}));
    ReverseContour(store, 3, reversed);
    EXPECT_EQ(Chain(store, 3), original);
}

TEST_F(ContourDirection, OldStartTakesTheSmallestVectorKindAtMostFifteen) {
    Fill(store, 1, {{19, 0, 0, 0}, {17, 1, 0, 0}});
    Fill(store, 2, {{19, 0, 0, 0}, {16, 1, 0, 0}, {16, 2, 0, 0}});
    Fill(store, 3, {{19, 0, 0, 0}, {12, 1, 0, 0}, {10, 2, 0, 0}});
    ReverseContour(store, 2, store.First(2));
    ReverseContour(store, 3, store.First(3));
    EXPECT_EQ(Chain(store, 2), (std::vector<Rec>{{19, 2, 0, 0}, {16, 1, 0, 0}, {15, 0, 0, 0}}));
    EXPECT_EQ(Chain(store, 3), (std::vector<Rec>{{19, 2, 0, 0}, {12, 1, 0, 0}, {10, 0, 0, 0}}));
    // A record above 16 ends the run: only the Rapid is reversed, which changes nothing.
    ReverseContour(store, 1, store.First(1));
    EXPECT_EQ(Chain(store, 1), (std::vector<Rec>{{19, 0, 0, 0}, {17, 1, 0, 0}}));
}

TEST_F(ContourDirection, ReversingTheLastContourKeepsAppendsAtTheEnd) {
    Fill(store, 1, SquareCcw(0, 0, 10));
    store.FindChainTails();
    ReverseContour(store, store.First(1));
    store.AppendRecord(19, 77, 77, 0);
    const std::vector<Rec> chain = Chain(store, 1);
    ASSERT_EQ(chain.size(), 6u);
    EXPECT_EQ(chain.back(), (Rec{19, 77, 77, 0}));
    EXPECT_EQ(store.chainTail[1], NthRecord(store, 1, 4));
}

TEST_F(ContourDirection, StartNotInTheChainIsRefused) {
    Fill(store, 1, SquareCcw(0, 0, 10));
    Fill(store, 2, SquareCcw(0, 0, 10));
    EXPECT_EQ(ReverseContour(store, 1, store.First(2)), nullptr);
    EXPECT_EQ(Chain(store, 2), SquareCcw(0, 0, 10));
}

}  // namespace
}  // namespace zarn::test
