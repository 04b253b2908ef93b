// Quarter turns of odd-sized selections, reversing selected contours, moving the selection to
// another layer and selecting one layer.
#include <gtest/gtest.h>

#include "edit/chains.h"
#include "edit/clipboard.h"
#include "edit/edit_ops.h"
#include "edit/path_examine.h"
#include "edit/selection.h"
#include "support/test_support.h"

namespace zarn {
namespace {

using test::Chain;
using test::Drawing;
using test::Put;
using test::R;
using test::Rec;
using test::V;
using test::Z;

constexpr int A1 = RecordKind::ArcEndA;
constexpr int A4 = RecordKind::ArcEndB;
constexpr int C = RecordKind::ArcCenter;

class TurnReverseTest : public ::testing::Test {
  protected:
    test::RecordingReporter reporter;
    Workspace ws{reporter};
};

TEST_F(TurnReverseTest, QuarterTurnsOfAnOddSizedBoxStayRigidAndComeBack) {
    // 3 wide, 2 high: every turned point falls on a half unit.
    Put(ws, 1, {{R, 0, 0, Z}, {V, 3, 0, Z}, {V, 3, 2, Z}});
    SelectAllObjects(ws);
    const auto start = Chain(ws, 1);
    RotateSelection(ws, 90);
    // Centre (1.5, 1): (x, y) -> (y - 1 + 1.5, 1 - (x - 1.5)), then half a unit up and right: a box
    // 2 wide and 3 high.
    EXPECT_EQ(Chain(ws, 1), (std::vector<Rec>{{R, 1, 3, Z}, {V, 1, 0, Z}, {V, 3, 0, Z}}));
    RotateSelection(ws, -90);
    EXPECT_EQ(Chain(ws, 1), start);
    for (int turn = 0; turn < 4; ++turn) RotateSelection(ws, 90);
    EXPECT_EQ(Chain(ws, 1), start);
    for (int turn = 0; turn < 4; ++turn) RotateSelection(ws, -270);
    EXPECT_EQ(Chain(ws, 1), start);
    RotateSelection(ws, 180);
    RotateSelection(ws, 180);
    EXPECT_EQ(Chain(ws, 1), start);
}

TEST_F(TurnReverseTest, RotationAboutAPointTurnsBackWithinOneUnit) {
    Put(ws, 1, {{R, 0, 0, Z}, {V, 1000, 0, Z}, {V, 1000, 500, Z}, {V, 17, 333, Z}});
    SelectAllObjects(ws);
    const auto start = Chain(ws, 1);
    RotateSelectionAbout(ws, 90, 0, 0);
    EXPECT_EQ(Chain(ws, 1)[2], (Rec{V, 500, -1000, Z}));
    RotateSelectionAbout(ws, -90, 0, 0);
    EXPECT_EQ(Chain(ws, 1), start);
    RotateSelectionAbout(ws, 33.3, 123, -45);
    RotateSelectionAbout(ws, -33.3, 123, -45);
    const auto back = Chain(ws, 1);
    for (std::size_t i = 0; i < start.size(); ++i) {
        EXPECT_LE(std::abs(back[i].x - start[i].x), 1);
        EXPECT_LE(std::abs(back[i].y - start[i].y), 1);
    }
}

TEST_F(TurnReverseTest, ReversingSelectedContoursTwiceGivesThemBack) {
    struct Case {
        const char* what;
        std::vector<Rec> contour;
        std::vector<Rec> reversed;
    };
    const Case cases[] = {
        {"lines: the Rapid and the last record exchange kinds",
         {{R, 0, 0, 0}, {V, 10, 0, 5}, {15, 10, 5, 6}},
         {{R, 10, 5, 6}, {V, 10, 0, 5}, {15, 0, 0, 0}}},
        {"one move", {{R, 0, 0, 0}, {V, 10, 0, 5}}, {{R, 10, 0, 5}, {V, 0, 0, 0}}},
        {"an arc starting on the Rapid: the Rapid moves to the end",
         {{R, 0, 0, 0}, {A4, 0, 0, 0}, {C, 5, 0, -1800000}, {A1, 10, 0, 0}},
         {{R, 10, 0, 0}, {A1, 10, 0, 0}, {C, 5, 0, 1800000}, {A4, 0, 0, 0}}},
        {"a circle closed by a line",
         {{R, 10, 0, Z},
          {A4, 10, 0, Z},
          {C, 0, 0, 1800000},
          {A1, -10, 0, Z},
          {A4, -10, 0, Z},
          {C, 0, 0, 1800000},
          {A1, 10, 0, Z},
          {V, 10, 0, Z}},
         {{R, 10, 0, Z},
          {V, 10, 0, Z},
          {A1, 10, 0, Z},
          {C, 0, 0, -1800000},
          {A4, -10, 0, Z},
          {A1, -10, 0, Z},
          {C, 0, 0, -1800000},
          {A4, 10, 0, Z}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Workspace w(reporter);
        Put(w, 2, {{R, 100, 100, 0}, {V, 200, 100, 0}});  // not selected: stays as it is
        for (const Rec& r : c.contour) Put(w, 2, {r});
        Put(w, 2, {{R, 300, 300, 0}, {V, 400, 300, 0}});
        MarkObject(w.store, test::Nth(w, 2, 2), 'W');
        const auto before = Chain(w, 2);
        EXPECT_EQ(ReverseSelectedContours(w), 1);
        std::vector<Rec> expected = {{R, 100, 100, 0}, {V, 200, 100, 0}};
        expected.insert(expected.end(), c.reversed.begin(), c.reversed.end());
        expected.push_back({R, 300, 300, 0});
        expected.push_back({V, 400, 300, 0});
        EXPECT_EQ(Chain(w, 2), expected);
        EXPECT_EQ(ReverseSelectedContours(w), 1);  // still selected
        EXPECT_EQ(Chain(w, 2), before);
    }
}

TEST_F(TurnReverseTest, ReversingTheLastContourKeepsTheTailAtTheChainsEnd) {
    Put(ws, 1, {{R, 0, 0, 0}, {V, 10, 0, 0}, {V, 10, 10, 0}});
    ws.store.FindChainTails();
    SelectAllObjects(ws);
    ReverseSelectedContours(ws);
    EXPECT_EQ(ws.store.chainTail[1], ws.store.LastNode(1));
    // An arc that ends a contour not starting on its Rapid needs a record of its own to start from.
    Workspace w(reporter);
    Put(w, 1, {{R, 0, 0, 0}, {V, 10, 0, 0}, {A4, 10, 0, 0}, {C, 15, 0, -1800000}, {A1, 20, 0, 0}});
    SelectAllObjects(w);
    ReverseSelectedContours(w);
    EXPECT_EQ(Chain(w, 1).size(), 6u);
    EXPECT_EQ(Chain(w, 1)[0], (Rec{R, 20, 0, 0}));
}

TEST_F(TurnReverseTest, MovingTheSelectionToALayerForgetsUndoPaste) {
    Put(ws, 1, {{R, 0, 0, Z}, {V, 10, 0, Z}});
    Put(ws, 3, {{R, 5, 5, Z}, {V, 6, 6, Z}});
    SelectAllObjects(ws);
    CopyToClipboard(ws);
    PasteClipboard(ws, 100, 100);
    ASSERT_EQ(ws.undo, UndoKind::Paste);
    MoveSelectionToLayer(ws, 3);
    // Cutting back to the tails would now drop the records that moved behind layer 3's tail.
    EXPECT_EQ(ws.undo, UndoKind::None);
    EXPECT_EQ(Chain(ws, 1).size(), 2u);
    EXPECT_EQ(Chain(ws, 3), (std::vector<Rec>{{R, 5, 5, Z},
                                              {V, 6, 6, Z},
                                              {R, 105, 105, Z},
                                              {V, 106, 106, Z},
                                              {R, 100, 100, Z},
                                              {V, 110, 100, Z}}));
    const auto drawing = Drawing(ws);
    MoveSelectionToLayer(ws, 51);
    EXPECT_EQ(Drawing(ws), drawing);
}

TEST_F(TurnReverseTest, SelectLayerAddsOneVisibleLayer) {
    Put(ws, 1, {{R, 0, 0, Z}, {V, 10, 0, Z}});
    Put(ws, 2, {{R, 0, 0, Z}, {V, 10, 0, Z}});
    Put(ws, 4, {{R, 0, 0, Z}, {V, 10, 0, Z}});
    ws.layers[4].status = LayerStatus::Off;
    SelectLayer(ws, 2);
    SelectLayer(ws, 4);
    SelectLayer(ws, 0);
    EXPECT_EQ(test::SelectedBytes(ws, 1), (std::vector<int>{0, 0}));
    EXPECT_EQ(test::SelectedBytes(ws, 2), (std::vector<int>{Selected, Selected}));
    EXPECT_EQ(test::SelectedBytes(ws, 4), (std::vector<int>{0, 0}));
    SelectLayer(ws, 1);
    EXPECT_EQ(ScanSelection(ws.store).selectedObjects, 2);
}

}  // namespace
}  // namespace zarn
