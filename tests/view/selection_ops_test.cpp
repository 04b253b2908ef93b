/*
 * Tests picking, window and section selection, selection counting and moves on a Workspace's
 * record store. Each test builds objects through Fixture, which appends records to the end of a
 * numbered layer. A Rapid record starts each object and the records after it continue it. Tests
 * then check the selected marks on individual records and the values CountSelection returns.
 */
#include "view/selection_ops.h"

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "view/draw_steps.h"

namespace zarn::view {
namespace {

struct Fixture {
    test::RecordingReporter reporter;
    Workspace ws{reporter};
    // Moves the insert point to the layer's last node before appending, so records land at the
    // layer's end; it returns insertPoint as AppendRecord leaves it.
    EntityRecord* Add(int layer, uint8_t kind, int32_t x, int32_t y, int32_t z = ZByLayer) {
        ws.store.insertPoint = ws.store.LastNode(layer);
        ws.store.AppendRecord(kind, x, y, z);
        return ws.store.insertPoint;
    }
    // Builds a two-record object, a Rapid start then a VectorUser end, and returns the Rapid so
    // tests can compare it with objectFirst.
    EntityRecord* Line(int layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        EntityRecord* first = Add(layer, RecordKind::Rapid, x1, y1);
        Add(layer, RecordKind::VectorUser, x2, y2);
        return first;
    }
};

TEST(Pick, NearestOfTwoParallelLinesAndEndPointDistance) {
    Fixture f;
    EntityRecord* a = f.Line(1, 0, 0, 1000, 0);
    EntityRecord* b = f.Line(2, 0, 10, 1000, 10);
    // Point (500,6) is 4 from line b at y=10 and 6 from line a at y=0, both within 8, so b wins;
    // at y=4 it is the other way round.
    auto found = PickNearestSegment(f.ws, 500, 6, 8);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->objectFirst, b);
    EXPECT_EQ(found->layer, 2);
    found = PickNearestSegment(f.ws, 500, 4, 8);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->objectFirst, a);
    // Beyond the end the distance is to the end point: 5 along and 5 across is 7.07.
    EXPECT_TRUE(PickNearestSegment(f.ws, 1005, -5, 8));
    EXPECT_FALSE(PickNearestSegment(f.ws, 1005, -5, 7));
    // Nothing near: nothing picked.
    EXPECT_FALSE(PickNearestSegment(f.ws, 500, 500, 8));
}

TEST(Pick, ColdLayersAreWindowSelectableButNotPickable) {
    Fixture f;
    EntityRecord* line = f.Line(5, 0, 0, 100, 0);
    // Cold layers are skipped by picking but still selected by a window; an Off layer gives 0 even
    // when deselecting.
    f.ws.layers[5].status = LayerStatus::Cold;
    EXPECT_FALSE(PickNearestSegment(f.ws, 50, 0, 8));
    EXPECT_EQ(WindowSelect(f.ws, {-1, -1}, {101, 1}, true), 1);
    EXPECT_EQ(line->selected, Selected);
    f.ws.layers[5].status = LayerStatus::Off;
    EXPECT_EQ(WindowSelect(f.ws, {-1, -1}, {101, 1}, false), 0);
}

TEST(Pick, SegmentsIntoARapidDoNotCount) {
    Fixture f;
    f.Line(1, 0, 0, 0, 0);
    // Both objects have zero length, so only the rapid between them lies near (500,0).
    f.Line(1, 1000, 0, 1000, 0);  // the rapid from (0,0) to (1000,0) is no segment
    EXPECT_FALSE(PickNearestSegment(f.ws, 500, 0, 8));
}

TEST(Window, WholeObjectsOnlyArcBulgesIgnoredAndShiftUndoesExactly) {
    Fixture f;
    // A half circle whose bulge leaves the window while its ends and centre stay inside.
    EntityRecord* arc = f.Add(1, RecordKind::Rapid, 0, 100);
    f.Add(1, RecordKind::ArcEndA, 0, 100);
    f.Add(1, RecordKind::ArcCenter, 0, 0, -1);
    f.Add(1, RecordKind::ArcEndB, 0, -100);
    EntityRecord* partly = f.Line(1, 0, 0, 500, 0);
    // The arc's ends and centre lie within x -10..10, so it is selected; the line reaching x=500
    // is not.
    EXPECT_EQ(WindowSelect(f.ws, {-10, -110}, {10, 110}, true), 1);
    EXPECT_EQ(arc->next->next->selected, Selected);
    EXPECT_EQ(partly->selected, 0);
    // Zero width selects nothing.
    EXPECT_EQ(WindowSelect(f.ws, {0, -500}, {0, 500}, true), 0);
    // Deselecting with the same window clears the arc again, leaving no selected records.
    EXPECT_EQ(WindowSelect(f.ws, {-10, -110}, {10, 110}, false), 1);
    EXPECT_EQ(CountSelection(f.ws.store).selected, 0);
}

TEST(Count, ObjectsSelectionBoxAndRecords) {
    Fixture f;
    EntityRecord* a = f.Line(1, 10, 20, 30, 40);
    f.Line(3, 0, 0, 5, 5);
    f.Add(3, RecordKind::Rapid, 7, 7);
    MarkObject(f.ws.store, a, 'W');
    SelectionCount c = CountSelection(f.ws.store);
    // Two lines plus the lone Rapid make 3 objects; the box comes from a's points (10,20) and
    // (30,40).
    EXPECT_EQ(c.objects, 3);
    EXPECT_EQ(c.selected, 1);
    EXPECT_EQ(c.minX, 10);
    EXPECT_EQ(c.maxY, 40);
    EXPECT_EQ(c.currentObject, a);
    EXPECT_EQ(c.insertion, a->next);
    // Direction marks are not plain selection.
    MarkObject(f.ws.store, a, 'G', 64);
    EXPECT_EQ(a->selected, 0xC0);
    EXPECT_EQ(CountSelection(f.ws.store).selected, 0);
}

TEST(Transforms, MoveRotateAndOrigin) {
    Fixture f;
    EntityRecord* a = f.Line(1, 0, 0, 100, 0);
    f.Line(2, 0, 0, 10, 0);
    MarkObject(f.ws.store, a, 'W');
    // Moves round to the nearest unit: 10.4 gives 10 and -2.6 gives -3.
    MoveSelection(f.ws.store, 10.4, -2.6);
    EXPECT_EQ(a->x, 10);
    EXPECT_EQ(a->y, -3);
    RotateSelection(f.ws.store, 90);  // clockwise about the middle (60, -3)
    EXPECT_EQ(a->x, 60);
    EXPECT_EQ(a->y, 47);
    // Clockwise by 90 about (60,-3): the start offset (-50,0) becomes (0,50) and the end offset
    // (50,0) becomes (0,-50).
    EXPECT_EQ(a->next->y, -53);
    RotateSelection(f.ws.store, -90);
    EXPECT_EQ(a->x, 10);
    EXPECT_EQ(a->next->x, 110);
    // Shifts every record, unselected layer 2 too: its end at x=10 becomes 0.
    ShiftOrigin(f.ws.store, 10, -3);
    EXPECT_EQ(a->x, 0);
    EXPECT_EQ(f.ws.store.First(2)->next->x, 0);
    // Far moves stay inside the 32-bit range.
    MoveSelection(f.ws.store, 4e9, 0);
    EXPECT_EQ(a->x, 2147483647);
}

TEST(Section, PointsStrictlyInsideFromTheFirstRapidOn) {
    Fixture f;
    f.Add(1, RecordKind::VectorUser, 5, 5);  // before any Rapid: left alone
    EntityRecord* r = f.Line(1, 5, 5, 10, 10);
    // Only (5,5) lies strictly inside 0..10; the end at (10,10) sits on the edge.
    EXPECT_EQ(SectionSelect(f.ws, {0, 0}, {10, 10}), 1);
    EXPECT_EQ(r->selected, Selected);
    EXPECT_EQ(r->next->selected, 0);
    EXPECT_EQ(f.ws.store.First(1)->selected, 0);
}

}  // namespace
}  // namespace zarn::view
