#include "edit/contour_properties.h"

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "toolpath/chain_fixture.h"

namespace zarn::test {
namespace {

constexpr uint8_t R = RecordKind::Rapid;
constexpr uint8_t V = RecordKind::VectorUser;

TEST(ContourProperties, ClosedSquareDrawnCounterClockwiseThenReversed) {
    RecordingReporter reporter;
    Workspace ws{reporter};
    ws.layers[3].depth = 250;
    Fill(ws.store, 3,
         {{R, 0, 0, ZByLayer},
          {V, 1000, 0, ZByLayer},
          {V, 1000, 2000, ZByLayer},
          {V, 0, 2000, ZByLayer},
          {V, 0, 0, ZByLayer}});
    ContourProperties p = DescribeContour(ws.store, ws.layers, ws.store.First(3), 3, 1000.0, 3, "in");
    EXPECT_EQ(p.layer, "Objects Layer     =   3");
    EXPECT_EQ(p.vectors, "Total Vectors     =   5");
    EXPECT_EQ(p.depth, "Z Depth ( Layer ) = -0.250");
    EXPECT_EQ(p.size, "Size     1.000in x  2.000in");
    EXPECT_EQ(p.closed, "Contour is Closed");
    EXPECT_EQ(p.direction, "Direction = Inside (CCW)");
    EXPECT_EQ(p.milling, "Climb milling inside, conventional outside (spindle CW)");

    EntityRecord* first = ReverseContour(ws.store, 3, ws.store.First(3));
    p = DescribeContour(ws.store, ws.layers, first, 3, 1000.0, 3, "in");
    EXPECT_EQ(p.direction, "Direction = Outside (CW)");
    EXPECT_EQ(p.milling, "Climb milling outside, conventional inside (spindle CW)");
    EXPECT_EQ(p.size, "Size     1.000in x  2.000in");
}

TEST(ContourProperties, OpenLineWithItsOwnDepth) {
    RecordingReporter reporter;
    Workspace ws{reporter};
    Fill(ws.store, 1, {{R, 0, 0, 125}, {V, 500, 0, 125}});
    ContourProperties p = DescribeContour(ws.store, ws.layers, ws.store.First(1), 1, 100.0, 2, "mm");
    EXPECT_EQ(p.depth, "Z Depth (Setting)=  -1.25");
    EXPECT_EQ(p.closed, "Contour is Open");
    EXPECT_EQ(p.direction, "Direction = ????????????");
    EXPECT_EQ(p.milling, "");
}

}  // namespace
}  // namespace zarn::test
