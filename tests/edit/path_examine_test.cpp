#include "edit/path_examine.h"

#include <gtest/gtest.h>

#include "edit/chains.h"
#include "edit/draw_commands.h"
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

class ExamineTest : public ::testing::Test {
  protected:
    // Picks the object under (x, y) the way a click does.
    PickResult Click(double x, double y) {
        const PickResult p = PickNearestSegment(ws, x, y, 20);
        if (p.found)
            MarkObject(ws.store, p.objectFirst, 'W');
        return p;
    }
    test::RecordingReporter reporter;
    Workspace ws{reporter};
};

TEST_F(ExamineTest, RecordInfoTexts) {
    struct Case {
        int kind;
        int32_t z;
        std::string kindLine, zLabel, zText;
        bool zVisible;
    } cases[] = {
        {R, 250, "Name  Rapid move (19)", "Z value", "0.250", true},
        {V, Z, "Name  Vector (10)", "Z value   Set by Layer", "", false},
        {RecordKind::ArcCenter, -1800000, "Name  Arc Center (3)", "Angle", "-180.000000", true},
        {RecordKind::ArcEndA, 250, "Name  Arc End (1)", "Z value", "", false},
        {RecordKind::ArcEndB, Z, "Name  Arc End (4)", "Z value", "", false},
        {RecordKind::Drill, 1000, "Name  Drill (2)", "Z value", "1.000", true},
        {RecordKind::LayerEnd, -52, "Name  Layer End (99)", "Z value", "", false},
        {RecordKind::ChainHead, 0, "Name   (59)", "Z value", "0.000", true},
    };
    for (const Case& c : cases) {
        const RecordInfo info = ShowRecordInfo(static_cast<uint8_t>(c.kind), 1500, -20, c.z, 1000.0);
        EXPECT_EQ(info.kindLine, c.kindLine);
        EXPECT_EQ(info.xText, "1.500");
        EXPECT_EQ(info.yText, "-0.020");
        EXPECT_EQ(info.zLabel, c.zLabel) << c.kind;
        EXPECT_EQ(info.zVisible, c.zVisible) << c.kind;
        if (c.zVisible) {
            EXPECT_EQ(info.zText, c.zText) << c.kind;
        }
    }
}

TEST_F(ExamineTest, SteppingThroughABoxRunsToTheLayerEndAndBack) {
    BeginDrawing(ws);
    AddBox(ws, 0, 0, 2000, 1000);
    BeginExamineSelection(ws);
    EXPECT_EQ(reporter.LastPrompt(), "Select an object to start");
    EXPECT_FALSE(StartExamine(ws, PickResult{}));   // still waiting
    auto state = StartExamine(ws, Click(-5, 500));  // the last side, from (0, 1000) to (0, 0)
    ASSERT_TRUE(state);
    ExamineState s = *state;
    EXPECT_EQ(s.record, test::Nth(ws, 1, 4));
    s.record = ws.store.First(1);
    EXPECT_EQ(ExaminedRecordInfo(ws, s).kindLine, "Name  Rapid move (19)");
    for (int i = 0; i < 5; ++i) {
        StepForward(ws, s);
        EXPECT_EQ(ExaminedRecordInfo(ws, s).kindLine, "Name  Vector (10)");
    }
    StepForward(ws, s);
    EXPECT_EQ(ExaminedRecordInfo(ws, s).kindLine, "Name  Layer End (99)");
    StepForward(ws, s);
    EXPECT_TRUE(ws.store.IsNil(s.record));
    StepBackward(ws, s);
    EXPECT_EQ(s.record, test::Nth(ws, 1, 5));
    for (int i = 0; i < 10; ++i) StepBackward(ws, s);
    EXPECT_EQ(s.record, ws.store.Head(1));  // stays on the head
}

TEST_F(ExamineTest, WindowSelectionExaminesFromTheObjectsStart) {
    PutSquare(ws, 2, 0, 0, 100);
    WindowSelect(ws, -1, -1, 101, 101, true);
    auto state = StartExamine(ws, PickResult{});
    ASSERT_TRUE(state);
    EXPECT_EQ(state->record, ws.store.First(2));
    EXPECT_EQ(state->layer, 2);
}

TEST_F(ExamineTest, BreakContourTurnsTheRecordIntoARapid) {
    Put(ws, 1,
        {{R, 0, 0, Z},
         {V, 100, 0, Z},
         {RecordKind::ArcEndA, 200, 0, Z},
         {RecordKind::ArcCenter, 300, 0, -1},
         {RecordKind::ArcEndB, 400, 0, Z},
         {V, 500, 0, Z}});
    auto state = StartExamine(ws, Click(50, 0));
    ASSERT_TRUE(state);
    ExamineState s = *state;
    EXPECT_EQ(s.record, ws.store.First(1));
    // Line, arc start, arc centre, arc end, line, end marker.
    const bool allowed[] = {true, true, false, false, true, false};
    for (bool expected : allowed) {
        StepForward(ws, s);
        EXPECT_EQ(BreakContourAt(ws, s), expected) << static_cast<int>(s.record->kind);
    }
    EXPECT_EQ(Chain(ws, 1), (std::vector<Rec>{{R, 0, 0, Z},
                                              {R, 100, 0, Z},
                                              {R, 200, 0, Z},
                                              {RecordKind::ArcCenter, 300, 0, -1},
                                              {RecordKind::ArcEndB, 400, 0, Z},
                                              {R, 500, 0, Z}}));
    EXPECT_EQ(ws.store.Nil()->kind, RecordKind::LayerEnd);
}

TEST_F(ExamineTest, EntryPointMoveWaitsForExactlyOneContour) {
    PutSquare(ws, 1, 0, 0, 1000);
    PutSquare(ws, 1, 5000, 0, 1000);
    BeginEntryPointSelection(ws);
    EXPECT_EQ(reporter.LastPrompt(), "Entrypoint: Select one object");
    const auto before = Drawing(ws);
    EXPECT_FALSE(StartEntryPointMove(ws));
    SelectAllObjects(ws);
    EXPECT_FALSE(StartEntryPointMove(ws));
    EXPECT_EQ(reporter.LastPrompt(), "More than 1 contour selected !!");
    EXPECT_EQ(Drawing(ws), before);
    FinishExamine(ws);
    EXPECT_EQ(reporter.LastPrompt(), " ");
    EXPECT_EQ(ScanSelection(ws.store).selectedRecords, 0);
}

TEST_F(ExamineTest, MovingTheEntryPointOfASquareToItsThirdCorner) {
    PutSquare(ws, 1, 0, 0, 1000);
    Put(ws, 1, {{R, 9000, 9000, Z}});
    Click(500, 0);
    auto state = StartEntryPointMove(ws);
    ASSERT_TRUE(state);
    ExamineState s = *state;
    EXPECT_EQ(s.mode, ExamineMode::EntryMove);
    EXPECT_FALSE(MoveEntryPoint(ws, s));  // on its own first record: nothing
    StepForward(ws, s);
    StepForward(ws, s);
    EXPECT_EQ(ExaminedRecordInfo(ws, s).xText, "1.000");
    EXPECT_EQ(ExaminedRecordInfo(ws, s).yText, "1.000");
    EXPECT_TRUE(MoveEntryPoint(ws, s));
    EXPECT_EQ(Chain(ws, 1), (std::vector<Rec>{{R, 1000, 1000, Z},
                                              {V, 0, 1000, Z},
                                              {V, 0, 0, Z},
                                              {V, 1000, 0, Z},
                                              {V, 1000, 1000, Z},
                                              {R, 9000, 9000, Z}}));
}

TEST_F(ExamineTest, EntryStepsWrapRoundTheContourAndSkipArcCentres) {
    BeginDrawing(ws);
    AddCircle(ws, true, Z, 1000, 0, 0);
    Click(1000, 0);
    auto state = StartEntryPointMove(ws);
    ASSERT_TRUE(state);
    ExamineState s = *state;
    ASSERT_EQ(s.mode, ExamineMode::EntryMove);
    StepBackward(ws, s);
    EXPECT_EQ(s.record, s.last);
    StepForward(ws, s);
    EXPECT_EQ(s.record, s.first);
    std::vector<int> kinds;
    for (int i = 0; i < 6; ++i) {
        StepForward(ws, s);
        kinds.push_back(s.record->kind);
    }
    EXPECT_EQ(kinds, (std::vector<int>{RecordKind::ArcEndB, RecordKind::ArcEndA, RecordKind::ArcEndB,
                                       RecordKind::ArcEndA, V, R}));
    StepBackward(ws, s);
    StepBackward(ws, s);
    EXPECT_EQ(s.record->kind, RecordKind::ArcEndA);
    StepBackward(ws, s);
    EXPECT_EQ(s.record->kind, RecordKind::ArcEndB);
}

TEST_F(ExamineTest, AnOpenContourOnlyOffersSwappingEnds) {
    Put(ws, 1, {{R, 0, 0, Z}, {V, 100, 0, Z}, {V, 100, 100, Z}});
    Click(50, 0);
    auto state = StartEntryPointMove(ws);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->mode, ExamineMode::SwapEnds);
    ExamineState s = *state;
    StepForward(ws, s);
    EXPECT_EQ(s.record, s.first);
    EXPECT_FALSE(MoveEntryPoint(ws, s));
    const auto before = Drawing(ws);
    SwapContourEnds(ws, s);
    EXPECT_EQ(Chain(ws, 1), (std::vector<Rec>{{R, 100, 100, Z}, {V, 100, 0, Z}, {V, 0, 0, Z}}));
    EXPECT_EQ(s.record, ws.store.First(1));
    SwapContourEnds(ws, s);
    EXPECT_EQ(Drawing(ws), before);
}

TEST_F(ExamineTest, DirectionsAreMarkedAndTheMarkedContoursReversed) {
    const std::vector<Rec> ccw{
        {R, 0, 0, Z}, {V, 1000, 0, Z}, {V, 1000, 1000, Z}, {V, 0, 1000, Z}, {V, 0, 0, Z}};
    const std::vector<Rec> cw{
        {R, 5000, 0, Z}, {V, 5000, 1000, Z}, {V, 6000, 1000, Z}, {V, 6000, 0, Z}, {V, 5000, 0, Z}};
    for (const Rec& r : ccw) Put(ws, 1, {r});
    for (const Rec& r : cw) Put(ws, 1, {r});
    Put(ws, 1, {{R, 0, 9000, Z}, {V, 10, 9000, Z}});  // a single move: no direction
    PutSquare(ws, 2, 20000, 0, 10);                   // not selected
    WindowSelect(ws, -1, -1, 7000, 10000, true);
    EXPECT_EQ(MarkContourDirections(ws), 2);
    EXPECT_EQ(test::SelectedBytes(ws, 1),
              (std::vector<int>{0xA0, 0xA0, 0xA0, 0xA0, 0xA0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0x80, 0x80}));

    const auto marked = Drawing(ws);
    EXPECT_EQ(ReverseMarkedContours(ws, GreenMark), 1);
    std::vector<Rec> out = Chain(ws, 1);
    EXPECT_EQ(std::vector<Rec>(out.begin(), out.begin() + 5), ccw);
    EXPECT_EQ(
        std::vector<Rec>(out.begin() + 5, out.begin() + 10),
        (std::vector<Rec>{
            {R, 5000, 0, Z}, {V, 6000, 0, Z}, {V, 6000, 1000, Z}, {V, 5000, 1000, Z}, {V, 5000, 0, Z}}));
    EXPECT_EQ(ReverseMarkedContours(ws, GreenMark), 1);  // reversing twice gives the contour back
    EXPECT_EQ(Drawing(ws), marked);
    EXPECT_EQ(ReverseMarkedContours(ws, RedMark), 1);
    out = Chain(ws, 1);
    EXPECT_EQ(out[1], (Rec{V, 0, 1000, Z}));
    EXPECT_EQ(Chain(ws, 2).size(), 5u);
}

}  // namespace
}  // namespace zarn
