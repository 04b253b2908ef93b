#include "edit/transform.h"

#include <gtest/gtest.h>

#include <functional>

#include "edit/chains.h"
#include "edit/clipboard.h"
#include "edit/selection.h"
#include "support/test_support.h"

namespace zarn {
namespace {

using test::Chain;
using test::Drawing;
using test::Put;
using test::PutSquare;
using test::R;
using test::Rec;
using test::V;
using test::Z;

class TransformTest : public ::testing::Test {
  protected:
    TransformTest() {
        // A 2 x 1 rectangle with its lower-left corner at (1, 1), selected.
        Put(ws, 1,
            {{R, 1000, 1000, Z},
             {V, 3000, 1000, Z},
             {V, 3000, 2000, Z},
             {V, 1000, 2000, Z},
             {V, 1000, 1000, Z}});
        Put(ws, 2, {{R, 0, 0, Z}, {V, 50, 50, Z}});  // not selected
        MarkObject(ws.store, ws.store.First(1), 'W');
    }
    test::RecordingReporter reporter;
    Workspace ws{reporter};
};

TEST_F(TransformTest, ProportionalWidthSetsTheHeight) {
    ModifyNumbers n = RefreshModifyNumbers(ws);
    EXPECT_EQ(n.SelWidth, 2000);
    EXPECT_EQ(n.SelHeight, 1000);
    EXPECT_EQ(n.SelCentreX, 2000);
    EXPECT_TRUE(SetNewWidth(n, 4.0, ws.UnitScale, true));
    EXPECT_EQ(n.NewWidth, 4000);
    EXPECT_EQ(n.NewHeight, 2000);
    ModifyNumbers free = RefreshModifyNumbers(ws);
    SetNewWidth(free, 4.0, ws.UnitScale, false);
    EXPECT_EQ(free.NewHeight, 1000);
    EXPECT_TRUE(SetNewHeight(free, 3.0, ws.UnitScale, true));
    EXPECT_EQ(free.NewWidth, 6000);
    EXPECT_FALSE(SetNewWidth(free, std::nullopt, ws.UnitScale, true));

    const ModifyNumbers after = ApplyScale(ws, n, false).numbers;
    EXPECT_EQ(Chain(ws, 1), (std::vector<Rec>{{R, 1000, 1000, Z},
                                              {V, 5000, 1000, Z},
                                              {V, 5000, 3000, Z},
                                              {V, 1000, 3000, Z},
                                              {V, 1000, 1000, Z}}));
    EXPECT_EQ(after.SelWidth, 4000);
    EXPECT_EQ(Chain(ws, 2)[1], (Rec{V, 50, 50, Z}));
    UndoTransform(ws);
    EXPECT_EQ(Chain(ws, 1)[2], (Rec{V, 3000, 2000, Z}));
}

TEST_F(TransformTest, ScalingAboutTheCentreAndAlongAZeroExtent) {
    ModifyNumbers n = RefreshModifyNumbers(ws);
    SetNewWidth(n, 4.0, ws.UnitScale, true);
    ScaleSelection(ws, n, true);
    const SelectionBox box = ComputeSelectionExtents(ws.store);
    EXPECT_EQ(box.minX, 0);
    EXPECT_EQ(box.maxX, 4000);
    EXPECT_EQ(box.minY, 500);
    EXPECT_EQ(box.maxY, 2500);

    ws.store.ClearChain(1);
    Put(ws, 1, {{R, 700, 0, Z}, {V, 700, 1000, Z}});  // a vertical line: no width
    MarkObject(ws.store, ws.store.First(1), 'W');
    ModifyNumbers line = RefreshModifyNumbers(ws);
    SetNewWidth(line, 9.0, ws.UnitScale, false);
    SetNewHeight(line, 2.0, ws.UnitScale, false);
    ScaleSelection(ws, line, false);
    EXPECT_EQ(Chain(ws, 1), (std::vector<Rec>{{R, 700, 0, Z}, {V, 700, 2000, Z}}));
}

TEST_F(TransformTest, AbsoluteAndRelativeMoves) {
    ApplyMove(ws, true, 0.0, 0.0);
    const SelectionBox box = ComputeSelectionExtents(ws.store);
    EXPECT_EQ(box.minX, 0);
    EXPECT_EQ(box.minY, 0);
    ApplyMove(ws, false, 1.0, 0.0);
    EXPECT_EQ(Chain(ws, 1)[0], (Rec{R, 1000, 0, Z}));
    EXPECT_EQ(ws.undo, UndoKind::Modify);
    UndoTransform(ws);  // back to before the last Apply only
    EXPECT_EQ(Chain(ws, 1)[0], (Rec{R, 0, 0, Z}));
}

TEST_F(TransformTest, RotateApplyTurnsClockwiseAndUndoes) {
    const auto before = Drawing(ws);
    ApplyRotate(ws, 90);
    EXPECT_EQ(Chain(ws, 1)[1], (Rec{V, 1500, 500, Z}));  // (3000, 1000) about (2000, 1500)
    UndoTransform(ws);
    EXPECT_EQ(Drawing(ws), before);
}

TEST_F(TransformTest, MirrorReversesArcsAndTwiceIsTheIdentity) {
    ws.store.ClearChain(1);
    Put(ws, 1,
        {{R, 0, 1000, Z},
         {RecordKind::ArcEndA, 0, 1000, Z},
         {RecordKind::ArcCenter, 0, 0, -900000},
         {RecordKind::ArcEndB, 1000, 0, Z}});
    MarkObject(ws.store, ws.store.First(1), 'W');
    const auto before = Drawing(ws);
    const SelectionBox box = ScanSelection(ws.store).box;
    EXPECT_FALSE(ApplyMirror(ws, box, ' ').done);
    EXPECT_EQ(Drawing(ws), before);
    EXPECT_TRUE(ApplyMirror(ws, box, 'V').done);
    EXPECT_EQ(Chain(ws, 1), (std::vector<Rec>{{R, 1000, 1000, Z},
                                              {RecordKind::ArcEndA, 1000, 1000, Z},
                                              {RecordKind::ArcCenter, 1000, 0, 900000},
                                              {RecordKind::ArcEndB, 0, 0, Z}}));
    UndoTransform(ws);
    EXPECT_EQ(Drawing(ws), before);
    for (char d : {'V', 'H'}) {
        MirrorSelection(ws, box, d);
        MirrorSelection(ws, box, d);
        EXPECT_EQ(Drawing(ws), before) << d;
    }
}

// A step that would take any point beyond the 32-bit range used to clamp it there, flattening the
// drawing against the edge. Such a step is refused whole: nothing moves and the modify snapshot of
// the step before stays, so Undo still takes that one back.
TEST_F(TransformTest, StepsLeavingTheCoordinateRangeAreRefusedWhole) {
    struct Case {
        const char* step;
        std::function<TransformResult(Workspace&)> apply;
    };
    const Case cases[] = {
        {"Move", [](Workspace& w) { return ApplyMove(w, false, 2147483.0, 0.0); }},
        {"Move", [](Workspace& w) { return ApplyMove(w, false, 0.0, -2147485.0); }},
        {"Move", [](Workspace& w) { return ApplyMove(w, true, 2147482.0, 0.0); }},  // the right side leaves
        {"Scale", [](Workspace& w) { return ApplyScaleBy(w, 2e6, 1.0, false); }},
        {"Scale", [](Workspace& w) { return ApplyScaleBy(w, 1.0, 5e6, true); }},
        {"Scale",
         [](Workspace& w) {
             ModifyNumbers n = RefreshModifyNumbers(w);
             SetNewWidth(n, 5e6, w.UnitScale, true);
             return ApplyScale(w, n, false);
         }},
        {"Rotate", [](Workspace& w) { return ApplyRotate(w, 180.0, -2147483.0, 0.0); }},
        {"Rotate", [](Workspace& w) { return ApplyRotate(w, 90.0, 2147483.0, 0.0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        ASSERT_TRUE(ApplyMove(ws, false, 1.0, 0.0).done);  // a step to go back to
        const auto moved = Drawing(ws);
        const TransformResult result = c.apply(ws);
        EXPECT_FALSE(result.done);
        EXPECT_EQ(result.refused,
                  std::string(c.step) + " does not fit the coordinate range: nothing changed");
        EXPECT_EQ(Drawing(ws), moved);
        EXPECT_EQ(ws.undo, UndoKind::Modify);
        UndoTransform(ws);
        EXPECT_EQ(Chain(ws, 1)[0], (Rec{R, 1000, 1000, Z}));
    }
    // Up to the edge is allowed: the right side lands on the largest coordinate.
    EXPECT_TRUE(ApplyMove(ws, false, 2147480.647, 0.0).done);
    EXPECT_EQ(Chain(ws, 1)[1], (Rec{V, INT32_MAX, 1000, Z}));
}

// The selection box of a selection lying wholly beyond a million units (a thousand inches, or a
// hundred at 10000 units to the inch) is its own: it used to keep a start value of +-1000000 as a
// corner, so that a mirror threw the selection away and a move or scale missed its mark.
TEST_F(TransformTest, ASelectionFarFromTheOriginKeepsItsOwnCorners) {
    for (const int32_t at : {5000000, -7000000}) {
        SCOPED_TRACE(at);
        ws.store.ClearChain(1);
        Put(ws, 1, {{R, at, at, Z}, {V, at + 2000000, at, Z}, {V, at + 2000000, at + 1000000, Z}});
        MarkObject(ws.store, ws.store.First(1), 'W');
        const SelectionBox box = ComputeSelectionExtents(ws.store);
        EXPECT_EQ(box.minX, at);
        EXPECT_EQ(box.maxX, at + 2000000);
        EXPECT_EQ(box.minY, at);
        EXPECT_EQ(box.maxY, at + 1000000);
        const auto same = [&] {
            const SelectionBox now = ComputeSelectionExtents(ws.store);
            return now.minX == box.minX && now.maxX == box.maxX && now.minY == box.minY &&
                   now.maxY == box.maxY;
        };
        for (const char d : {'V', 'H'}) {
            ASSERT_TRUE(ApplyMirror(ws, box, d).done);
            EXPECT_TRUE(same()) << d;
        }
        ASSERT_TRUE(ApplyMove(ws, true, at / 1000.0, at / 1000.0).done);
        EXPECT_TRUE(same());
        // The two mirrors brought the last point to the lower-left corner, which scaling keeps.
        ASSERT_TRUE(ApplyScaleBy(ws, 1.5, 1.5, false).done);
        EXPECT_EQ(Chain(ws, 1)[2], (Rec{V, at, at, Z}));
        EXPECT_EQ(Chain(ws, 1)[0], (Rec{R, at + 3000000, at + 1500000, Z}));
    }
}

// An arc's curve counts, not only its ends and centre: a half circle bulging up past the top edge is
// refused, the same half circle bulging down is moved.
TEST_F(TransformTest, AnArcWhoseCurveWouldLeaveTheRangeIsRefused) {
    constexpr int32_t Top = INT32_MAX - 1200;  // the ends and the centre; the radius is 1000
    for (const int32_t sweep : {-1800000, 1800000}) {  // clockwise from the left: over the top
        ws.store.ClearChain(1);
        Put(ws, 1,
            {{R, 0, Top, Z},
             {RecordKind::ArcEndA, 0, Top, Z},
             {RecordKind::ArcCenter, 1000, Top, sweep},
             {RecordKind::ArcEndB, 2000, Top, Z}});
        MarkObject(ws.store, ws.store.First(1), 'W');
        const auto before = Drawing(ws);
        const TransformResult moved = ApplyMove(ws, false, 0.0, 0.5);
        if (sweep < 0) {
            EXPECT_EQ(moved.refused, "Move does not fit the coordinate range: nothing changed");
            EXPECT_EQ(Drawing(ws), before);
            // Mirrored top to bottom within its own ends it would bulge down: allowed.
            EXPECT_TRUE(ApplyMirror(ws, ComputeSelectionExtents(ws.store), 'H').done);
            EXPECT_EQ(Chain(ws, 1)[2], (Rec{RecordKind::ArcCenter, 1000, Top, -sweep}));
        } else {
            EXPECT_TRUE(moved.done);
            EXPECT_EQ(Chain(ws, 1)[2], (Rec{RecordKind::ArcCenter, 1000, Top + 500, sweep}));
        }
    }
}

}  // namespace
}  // namespace zarn
