#include "edit/transform.h"

#include <gtest/gtest.h>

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

    const ModifyNumbers after = ApplyScale(ws, n, false);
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
    EXPECT_FALSE(ApplyMirror(ws, box, ' '));
    EXPECT_EQ(Drawing(ws), before);
    EXPECT_TRUE(ApplyMirror(ws, box, 'V'));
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

}  // namespace
}  // namespace zarn
