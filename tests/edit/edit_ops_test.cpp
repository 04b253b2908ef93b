#include "edit/edit_ops.h"

#include <gtest/gtest.h>

#include <cmath>

#include "edit/chains.h"
#include "edit/draw_commands.h"
#include "edit/selection.h"
#include "geometry/bearing.h"
#include "store/layer_ops.h"
#include "support/test_support.h"

namespace zarn {
namespace {

using test::Chain;
using test::Drawing;
using test::Put;
using test::PutSquare;
using test::R;
using test::Rec;
using test::SelectedBytes;
using test::V;
using test::Z;

constexpr int A1 = RecordKind::ArcEndA;
constexpr int A4 = RecordKind::ArcEndB;
constexpr int C = RecordKind::ArcCenter;

class EditOpsTest : public ::testing::Test {
  protected:
    void SelectAll() { SelectAllObjects(ws); }
    test::RecordingReporter reporter;
    Workspace ws{reporter};
};

TEST_F(EditOpsTest, QuarterTurnClockwiseMakesAHorizontalLineVertical) {
    Put(ws, 1, {{R, 0, 0, Z}, {V, 2000, 0, Z}});
    Put(ws, 2, {{R, 0, 0, Z}, {V, 2000, 0, Z}});  // not selected
    MarkObject(ws.store, ws.store.First(1), 'W');
    RotateSelection(ws, 90);
    EXPECT_EQ(Chain(ws, 1), (std::vector<Rec>{{R, 1000, 1000, Z}, {V, 1000, -1000, Z}}));
    EXPECT_EQ(Chain(ws, 2)[1], (Rec{V, 2000, 0, Z}));
    RotateSelection(ws, -90);
    EXPECT_EQ(Chain(ws, 1), (std::vector<Rec>{{R, 0, 0, Z}, {V, 2000, 0, Z}}));
}

TEST_F(EditOpsTest, MoveTakesOnlyPlainlySelectedGeometryAndStopsAtTheRangeEdge) {
    Put(ws, 1, {{R, 0, 0, Z}, {V, 100, 0, Z}});
    Put(ws, 2, {{R, 0, 0, Z}, {V, 10, 0, Z}});
    Put(ws, 3, {{R, 5, 5, Z}, {V, 6, 6, Z}});
    MarkObject(ws.store, ws.store.First(1), 'W');
    MarkObject(ws.store, ws.store.First(3), 'G', 0x40);  // a direction mark is not a selection
    MoveSelection(ws, 10.4, -2.6);
    EXPECT_EQ(Chain(ws, 1), (std::vector<Rec>{{R, 10, -3, Z}, {V, 110, -3, Z}}));
    EXPECT_EQ(Chain(ws, 2)[1], (Rec{V, 10, 0, Z}));
    EXPECT_EQ(Chain(ws, 3)[0], (Rec{R, 5, 5, Z}));
    MoveSelection(ws, 4e9, -4e9);
    EXPECT_EQ(Chain(ws, 1)[0], (Rec{R, INT32_MAX, INT32_MIN, Z}));
}

TEST_F(EditOpsTest, RotatingThereAndBackReturnsTheSelection) {
    // An L shape with an arc: quarter turns come back exactly.
    Put(ws, 1,
        {{R, 0, 0, Z},
         {V, 3000, 0, Z},
         {V, 3000, 1000, Z},
         {A1, 3000, 1000, Z},
         {C, 2000, 1000, -1800000},
         {A4, 1000, 1000, Z},
         {V, 0, 0, 250}});
    SelectAll();
    const auto before = Drawing(ws);
    for (double angle : {90.0, 180.0, 270.0, -90.0, 450.0}) {
        RotateSelection(ws, angle);
        EXPECT_NE(Drawing(ws), before) << angle;
        RotateSelection(ws, -angle);
        EXPECT_EQ(Drawing(ws), before) << angle;
    }
    // Any angle on a rectangle: back within rounding.
    ws.store.ClearChain(1);
    PutSquare(ws, 1, 1000, 2000, 3000);
    SelectAll();
    const std::vector<Rec> square = Chain(ws, 1);
    for (double angle : {30.0, 45.0, 12.5, -77.0}) {
        RotateSelection(ws, angle);
        RotateSelection(ws, -angle);
        const std::vector<Rec> back = Chain(ws, 1);
        for (std::size_t i = 0; i < square.size(); ++i) {
            EXPECT_NEAR(back[i].x, square[i].x, 1) << angle;
            EXPECT_NEAR(back[i].y, square[i].y, 1) << angle;
        }
    }
}

TEST_F(EditOpsTest, BreakArcsNeedsASelection) {
    Put(ws, 1, {{R, 0, 1000, Z}, {A1, 0, 1000, Z}, {C, 0, 0, -1}, {A4, 1000, 0, Z}});
    const auto before = Drawing(ws);
    EXPECT_EQ(BreakArcsToVectors(ws), 0);
    EXPECT_EQ(reporter.LastPrompt(), "No Objects Selected ");
    EXPECT_EQ(Drawing(ws), before);
}

TEST_F(EditOpsTest, BreakArcsRunsFromTheStartWithTheShortStepFirst) {
    for (bool clockwise : {true, false}) {
        SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
        ClearDrawing(ws);
        // Quarter circle of radius 1000 between north and east, then a line on.
        if (clockwise)
            Put(ws, 1,
                {{R, 0, 1000, Z}, {A1, 0, 1000, Z}, {C, 0, 0, -1}, {A4, 1000, 0, 77}, {V, 2000, 0, Z}});
        else
            Put(ws, 1, {{R, 1000, 0, Z}, {A4, 1000, 0, Z}, {C, 0, 0, 1}, {A1, 0, 1000, 77}, {V, 2000, 0, Z}});
        SelectAll();
        EXPECT_EQ(BreakArcsToVectors(ws), 1);
        EXPECT_EQ(reporter.LastPrompt(), "Objects Selected ");
        const std::vector<Rec> out = Chain(ws, 1);
        ASSERT_EQ(out.size(), 12u);  // Rapid, the start turned into a move, 9 points, the line
        EXPECT_EQ(out[1].kind, RecordKind::VectorBoxClose);
        EXPECT_EQ(out[2], (Rec{RecordKind::Vector, out[0].x, out[0].y, 77}));  // zero length at the start
        const Rec end =
            clockwise ? Rec{RecordKind::Vector, 1000, 0, 77} : Rec{RecordKind::Vector, 0, 1000, 77};
        EXPECT_EQ(out[10], end);
        EXPECT_EQ(out[11], (Rec{V, 2000, 0, Z}));
        // Every point on the circle, moving one way, the first step the short one.
        double previous = Bearing(out[2].x, out[2].y);
        for (std::size_t i = 3; i <= 10; ++i) {
            EXPECT_NEAR(std::hypot(out[i].x, out[i].y), 1000.0, 1.0);
            const double b = Bearing(out[i].x, out[i].y);
            const double step = clockwise ? b - previous : previous - b;
            EXPECT_NEAR(step, i == 3 ? 0.1708 : 0.2, 0.002) << i;
            previous = b;
        }
        EXPECT_EQ(ScanSelection(ws.store).selectedRecords, 12);
    }
}

TEST_F(EditOpsTest, RotateAllQuarterTurnKeepsTheQuadrant) {
    PutSquare(ws, 1, 0, 0, 2000);
    Put(ws, 1, {{R, 4000, 2000, Z}, {RecordKind::Drill, 4000, 2000, Z}});
    ws.layers[2].status = LayerStatus::Off;
    Put(ws, 2, {{R, 1000, 0, Z}});
    RotateAll90(ws);
    const Extents e = ComputeExtents(ws.store, ws.layers, 0);
    EXPECT_EQ(e.minX, 0);
    EXPECT_EQ(e.minY, 0);
    EXPECT_EQ(e.maxX, 2000);
    EXPECT_EQ(e.maxY, 4000);
    EXPECT_EQ(Chain(ws, 1)[5], (Rec{R, 2000, 0, Z}));  // (x, y) -> (y, maxX - x)
    EXPECT_EQ(Chain(ws, 2)[0], (Rec{R, 0, 3000, Z}));
}

TEST_F(EditOpsTest, AutoPositionShiftsTheWholeDrawing) {
    struct Case {
        AutoPositionMode mode;
        int32_t minX, minY, maxX, maxY;
    } cases[] = {
        {AutoPositionMode::PositiveQuadrant, 0, 0, 10000, 6000},
        {AutoPositionMode::NegativeQuadrant, -10000, -6000, 0, 0},
        {AutoPositionMode::CentredOnOrigin, -5000, -3000, 5000, 3000},
    };
    for (const Case& c : cases) {
        ClearDrawing(ws);
        Put(ws, 1, {{R, -4000, -3000, Z}, {V, 6000, 3000, Z}});
        ws.layers[3].status = LayerStatus::Off;
        Put(ws, 3, {{R, 0, 0, Z}});
        AutoPosition(ws, c.mode);
        const Extents e = ComputeExtents(ws.store, ws.layers, 0);
        EXPECT_EQ(e.minX, c.minX);
        EXPECT_EQ(e.minY, c.minY);
        EXPECT_EQ(e.maxX, c.maxX);
        EXPECT_EQ(e.maxY, c.maxY);
    }
}

TEST_F(EditOpsTest, ZCommandsLeaveLayerControlledRecordsAndArcSweepsAlone) {
    struct Case {
        char letter;
        double value;
        Rec cut;  // the cut record after the command
    } cases[] = {
        {'H', 0.1, {V, 1000, 1000, 350}},
        {'S', 2.0, {V, 1000, 1000, 500}},
        {'T', 2.0, {V, 2000, 2000, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        ClearDrawing(ws);
        reporter.warnings.clear();
        Put(ws, 1, {{R, 0, 0, 250}, {V, 1000, 1000, 250}});
        Put(ws, 1, {{R, 5000, 0, 250}, {A4, 5000, 0, 250}, {C, 4000, 0, 1800000}, {A1, 3000, 0, 250}});
        SelectAll();
        ASSERT_TRUE(ModifyZ(ws, c.letter, c.value));
        EXPECT_EQ(Chain(ws, 1)[1], c.cut);
        EXPECT_EQ(Chain(ws, 1)[4].z, 1800000);
        EXPECT_TRUE(reporter.warnings.empty());
        if (c.letter == 'T') {
            EXPECT_EQ(Chain(ws, 1)[4], (Rec{C, 8000, 0, 1800000}));
        }

        // A layer-controlled circle stays wholly where it is, centres included, with a warning.
        ClearDrawing(ws);
        BeginDrawing(ws);
        AddCircle(ws, false, ZByLayer, 1000, 3000, 3000);
        SelectAll();
        const auto before = Drawing(ws);
        ModifyZ(ws, c.letter, c.value);
        EXPECT_EQ(Drawing(ws), before);
        EXPECT_EQ(reporter.warnings,
                  (std::vector<std::string>{"Objects with Layer controled depths ignored"}));
    }
    EXPECT_FALSE(ModifyZ(ws, 'Q', 1.0));
}

}  // namespace
}  // namespace zarn
