#include "edit/selection.h"

#include <gtest/gtest.h>

#include "edit/chains.h"
#include "support/test_support.h"

namespace zarn {
namespace {

using test::Chain;
using test::Put;
using test::PutSquare;
using test::R;
using test::Rec;
using test::SelectedBytes;
using test::V;
using test::Z;

class SelectionTest : public ::testing::Test {
  protected:
    test::RecordingReporter reporter;
    Workspace ws{reporter};
};

TEST_F(SelectionTest, PickFindsTheNearerOfTwoParallelLinesAndSelectsItsObject) {
    Put(ws, 1, {{R, 0, 0, Z}, {V, 1000, 0, Z}});
    Put(ws, 1, {{R, 0, 100, Z}, {V, 1000, 100, Z}, {V, 1000, 500, Z}});
    const PickResult near = PickNearestSegment(ws, 500, 70, 50);
    ASSERT_TRUE(near.found);
    EXPECT_EQ(near.layer, 1);
    EXPECT_EQ(near.objectFirst, test::Nth(ws, 1, 2));
    EXPECT_DOUBLE_EQ(near.distance, 30.0);
    EXPECT_EQ(MarkObject(ws.store, near.objectFirst, 'W'), test::Nth(ws, 1, 4));
    EXPECT_EQ(SelectedBytes(ws, 1), (std::vector<int>{0, 0, 0x80, 0x80, 0x80}));
    // Shift+click deselects the same object.
    MarkObject(ws.store, PickNearestSegment(ws, 500, 70, 50).objectFirst, 'N');
    EXPECT_EQ(SelectedBytes(ws, 1), (std::vector<int>{0, 0, 0, 0, 0}));
}

TEST_F(SelectionTest, PickBeyondALinesEndMeasuresToTheEndPoint) {
    Put(ws, 1, {{R, 0, 0, Z}, {V, 1000, 0, Z}});
    const PickResult p = PickNearestSegment(ws, 1030, 40, 60);
    ASSERT_TRUE(p.found);
    EXPECT_DOUBLE_EQ(p.distance, 50.0);
    EXPECT_FALSE(PickNearestSegment(ws, 1030, 40, 45).found);
}

TEST_F(SelectionTest, PickOnEmptySpaceOrAJumpChangesNothing) {
    Put(ws, 1, {{R, 0, 0, Z}, {V, 1000, 0, Z}, {R, 1000, 1000, Z}, {V, 2000, 1000, Z}});
    MarkObject(ws.store, test::Nth(ws, 1, 0), 'W');
    const int previousLayer = ws.store.pickLayer;
    // Midway along the rapid from (1000, 0) to (1000, 1000): a jump is not a segment.
    EXPECT_FALSE(PickNearestSegment(ws, 1000, 500, 20).found);
    EXPECT_FALSE(PickNearestSegment(ws, 5000, 5000, 20).found);
    EXPECT_EQ(ws.store.pickLayer, previousLayer);
    EXPECT_EQ(SelectedBytes(ws, 1), (std::vector<int>{0x80, 0x80, 0, 0}));
}

TEST_F(SelectionTest, ColdLayersAreSelectableByWindowButNotByClick) {
    ws.layers[2].status = LayerStatus::Cold;
    Put(ws, 2, {{R, 0, 0, Z}, {V, 1000, 0, Z}});
    EXPECT_FALSE(PickNearestSegment(ws, 500, 0, 10).found);
    EXPECT_EQ(WindowSelect(ws, -10, -10, 1010, 10, true), 1);
    ws.layers[2].status = LayerStatus::Off;
    EXPECT_EQ(WindowSelect(ws, -10, -10, 1010, 10, false), 0);
}

TEST_F(SelectionTest, WindowTakesOnlyObjectsWhollyInsideAndIgnoresArcBulges) {
    PutSquare(ws, 1, 0, 0, 1000);    // inside
    PutSquare(ws, 1, 900, 0, 1000);  // partly outside
    // A half circle whose ends lie inside but whose bulge reaches y = -500.
    Put(ws, 3,
        {{R, 1000, 0, Z},
         {RecordKind::ArcEndB, 1000, 0, Z},
         {RecordKind::ArcCenter, 500, 0, 1800000},
         {RecordKind::ArcEndA, 0, 0, Z}});
    EXPECT_EQ(WindowSelect(ws, 1500, 1500, -10, -10, true), 2);  // corners in any order
    EXPECT_EQ(SelectedBytes(ws, 1), (std::vector<int>{0x80, 0x80, 0x80, 0x80, 0x80, 0, 0, 0, 0, 0}));
    EXPECT_EQ(SelectedBytes(ws, 3), (std::vector<int>{0x80, 0x80, 0x80, 0x80}));
    EXPECT_EQ(WindowSelect(ws, 0, 0, 0, 500, true), 0);  // no width: nothing
    // Shift+drag over the same window deselects exactly those objects.
    EXPECT_EQ(WindowSelect(ws, -10, -10, 1500, 1500, false), 2);
    EXPECT_EQ(ScanSelection(ws.store).selectedRecords, 0);
}

TEST_F(SelectionTest, SectionWindowSelectsSinglePointsStrictlyInside) {
    Put(ws, 1, {{V, 500, 500, Z}, {R, 0, 0, Z}, {V, 500, 500, Z}, {V, 1000, 500, Z}, {V, 600, 600, Z}});
    for (EntityRecord* r = ws.store.First(1); !ws.store.IsNil(r); r = r->next) r->selected = Selected;
    ws.store.First(1)->selected = 0x80;
    EXPECT_EQ(SectionSelect(ws, 0, 0, 1000, 1000), 2);
    // The record before the first Rapid is left as it was; edge points are outside.
    EXPECT_EQ(SelectedBytes(ws, 1), (std::vector<int>{0x80, 0, 0x80, 0, 0x80}));
}

TEST_F(SelectionTest, SnapGoesToTheNearestPointInManhattanDistanceWithinReach) {
    Put(ws, 1, {{R, 0, 0, Z}, {V, 1000, 0, Z}});
    Put(ws, 22, {{R, 990, 10, Z}});  // layers above 21 are not snapped to
    ws.layers[22].status = LayerStatus::Hot;
    const auto snap = SnapToNearestPoint(ws, 980, 30);
    ASSERT_TRUE(snap);
    EXPECT_EQ(snap->x, 1000);
    EXPECT_EQ(snap->y, 0);
    EXPECT_EQ(snap->objectFirst, ws.store.First(1));
    EXPECT_TRUE(SnapToNearestPoint(ws, 100999, 0).has_value());
    EXPECT_FALSE(SnapToNearestPoint(ws, 101000, 0).has_value());
    EXPECT_FALSE(SnapToNearestPoint(ws, 50000, 60000).has_value());
}

TEST_F(SelectionTest, SelectAllSkipsLayersThatAreOffAndScanCountsObjects) {
    PutSquare(ws, 1, 0, 0, 1000);
    ws.layers[2].status = LayerStatus::Cold;
    Put(ws, 2,
        {{R, -500, 0, Z},
         {RecordKind::ArcEndB, -500, 0, Z},
         {RecordKind::ArcCenter, -5000, 0, 1},
         {RecordKind::ArcEndA, -500, 10, Z}});
    ws.layers[30].status = LayerStatus::Off;
    PutSquare(ws, 30, 5000, 5000, 10);
    SelectAllObjects(ws);
    const SelectionScan scan = ScanSelection(ws.store);
    EXPECT_EQ(scan.objects, 3);
    EXPECT_EQ(scan.selectedObjects, 2);
    // The arc centre far to the left does not widen the box.
    EXPECT_EQ(scan.box.minX, -500);
    EXPECT_EQ(scan.box.maxX, 1000);
    EXPECT_EQ(scan.box.minY, 0);
    EXPECT_EQ(scan.box.maxY, 1000);
    EXPECT_EQ(scan.currentObject, ws.store.First(2));
    EXPECT_EQ(scan.insertionRecord, test::Nth(ws, 2, 3));
    EXPECT_EQ(SelectedBytes(ws, 30), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(ws.store.Nil()->selected, 0);
    DeselectAll(ws.store);
    EXPECT_EQ(ScanSelection(ws.store).selectedObjects, 0);
    EXPECT_TRUE(ComputeSelectionExtents(ws.store).Empty());
}

}  // namespace
}  // namespace zarn
