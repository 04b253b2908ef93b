// Undo is offered only while the action it names can be taken back: a selection alone offers
// nothing, moving it offers "Undo Modify", and a change that restoring coordinates or cutting the
// chains at the paste's tails cannot take back withdraws both.
#include <gtest/gtest.h>

#include <functional>

#include "edit/chains.h"
#include "edit/clipboard.h"
#include "edit/draw_commands.h"
#include "edit/edit_ops.h"
#include "edit/path_examine.h"
#include "edit/selected_depth.h"
#include "edit/selection.h"
#include "edit/sort_run.h"
#include "edit/transform.h"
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

constexpr int A1 = RecordKind::ArcEndA;
constexpr int A4 = RecordKind::ArcEndB;
constexpr int C = RecordKind::ArcCenter;

// A square on layer 1, a contour ending in a clockwise half circle on layer 2 (its reversal adds a
// record and turns the sweep round), an open line on layer 3.
void PutJob(Workspace& w) {
    PutSquare(w, 1, 0, 0, 1000);
    Put(w, 2, {{R, 2000, 0, 0}, {V, 2100, 0, 0}, {A4, 2100, 0, 0}, {C, 2600, 0, -1800000}, {A1, 3100, 0, 0}});
    Put(w, 3, {{R, 0, 3000, Z}, {V, 900, 3000, Z}, {V, 900, 3500, Z}});
}

class UndoRuleTest : public ::testing::Test {
  protected:
    UndoRuleTest() {
        ws.ProgramDir = dir.path().string();
        PutJob(ws);
    }
    // What the window does when a selection begins.
    void SelectAll() {
        SelectAllObjects(ws);
        BackUpSelection(ws);
    }
    test::TempDir dir;
    test::RecordingReporter reporter;
    Workspace ws{reporter};
};

TEST_F(UndoRuleTest, SelectingAloneOffersNothingToUndo) {
    SelectAll();
    EXPECT_EQ(ws.undo, UndoKind::None);
    EXPECT_STREQ(UndoCaption(ws.undo), "Undo");
    EXPECT_FALSE(UndoLastAction(ws));

    // A move offers "Undo Modify"; a new selection overwrites its backup, so it goes again.
    MoveSelection(ws, 100, 0);
    ASSERT_EQ(ws.undo, UndoKind::Modify);
    DeselectAll(ws.store);
    SelectAll();
    EXPECT_EQ(ws.undo, UndoKind::None);

    // An erase's snapshot gives back the whole job: a selection leaves it the action to undo.
    reporter.answer = true;
    ASSERT_TRUE(EraseSelected(ws));
    PutSquare(ws, 4, 0, 0, 10);
    SelectAll();
    EXPECT_EQ(ws.undo, UndoKind::Last);
}

TEST_F(UndoRuleTest, StepsThatMoveNothingOfferNothingToUndo) {
    SelectAll();
    MoveSelection(ws, 0.0, 0.0);
    MoveSelection(ws, 0.2, -0.3);  // rounds back onto the same units
    RotateSelection(ws, 0.0);
    ModifyZ(ws, 'H', 0.0);
    ModifyZ(ws, 'T', 1.0);
    EXPECT_EQ(ws.undo, UndoKind::None);
    DeselectAll(ws.store);
    MoveSelection(ws, 500, 500);  // nothing selected
    EXPECT_EQ(ws.undo, UndoKind::None);
    EXPECT_FALSE(ApplyMirror(ws, ComputeSelectionExtents(ws.store), 0).done);  // no direction
    EXPECT_EQ(ws.undo, UndoKind::None);
}

// Every way the selection's coordinates change offers "Undo Modify", which brings back the drawing
// as it was when the selection began.
TEST_F(UndoRuleTest, ChangedCoordinatesOfferUndoModifyBackToTheSelectionsStart) {
    struct Case {
        const char* what;
        std::function<void(Workspace&)> change;
    };
    const Case cases[] = {
        {"keyboard moves",
         [](Workspace& w) {
             MoveSelection(w, 250, 0);
             MoveSelection(w, 0, -250);
         }},
        {"nest turn", [](Workspace& w) { RotateSelection(w, 90.0); }},
        {"shift Z", [](Workspace& w) { ModifyZ(w, 'H', 0.5); }},
        {"scale XYZ", [](Workspace& w) { ModifyZ(w, 'T', 2.0); }},
        {"depth", [](Workspace& w) { SetSelectedDepth(w, 125); }},
        {"transform", [](Workspace& w) { ApplyMove(w, false, 1.0, 2.0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeselectAll(ws.store);
        const auto before = Drawing(ws);
        SelectAll();
        c.change(ws);
        ASSERT_NE(Drawing(ws), before);
        EXPECT_EQ(ws.undo, UndoKind::Modify);
        EXPECT_TRUE(UndoLastAction(ws));
        EXPECT_EQ(Drawing(ws), before);
        EXPECT_EQ(ws.undo, UndoKind::None);
    }
}

// After select + move (or a paste), a command that neither undo can take back withdraws it: Undo
// then does nothing, and the drawing stays as the command left it. The next move is measured from
// there, so undoing it gives back exactly that drawing (not a reversed arc's old sweep, nor stale
// coordinates in a record the command added).
TEST_F(UndoRuleTest, CommandsThatNoPartialUndoTakesBackWithdrawIt) {
    struct Case {
        const char* what;
        std::function<void(Workspace&)> command;
    };
    const auto onlyLayer = [](Workspace& w, int layer) {
        DeselectAll(w.store);
        MarkObject(w.store, w.store.First(layer), 'W');
    };
    const Case cases[] = {
        {"reverse", [](Workspace& w) { EXPECT_GE(ReverseSelectedContours(w), 3); }},
        {"change directions",
         [](Workspace& w) {
             MarkContourDirections(w);
             EXPECT_GT(ReverseMarkedContours(w, GreenMark) + ReverseMarkedContours(w, RedMark), 0);
         }},
        {"entry point",
         [&](Workspace& w) {
             onlyLayer(w, 1);
             std::optional<ExamineState> state = StartEntryPointMove(w);
             ASSERT_TRUE(state);
             StepForward(w, *state);
             StepForward(w, *state);
             EXPECT_TRUE(MoveEntryPoint(w, *state));
         }},
        {"swap ends",
         [&](Workspace& w) {
             onlyLayer(w, 3);
             std::optional<ExamineState> state = StartEntryPointMove(w);
             ASSERT_TRUE(state);
             SwapContourEnds(w, *state);
         }},
        {"sort", [](Workspace& w) { EXPECT_FALSE(RunContourSort(w, SortOptions{}).cancelled); }},
        {"rotate all", [](Workspace& w) { RotateAll90(w); }},
        {"auto position", [](Workspace& w) { AutoPosition(w, AutoPositionMode::CentredOnOrigin); }},
        {"to layer", [](Workspace& w) { MoveSelectionToLayer(w, 7); }},
        {"break arcs", [](Workspace& w) { EXPECT_EQ(BreakArcsToVectors(w), 1); }},
        {"move to start", [](Workspace& w) { MoveObjectsToStart(w); }},
        {"move to end", [](Workspace& w) { MoveObjectsToEnd(w); }},
        {"cut", [](Workspace& w) { CutToClipboard(w); }},
        {"draw",
         [](Workspace& w) {
             BeginDrawing(w);
             AddBox(w, -50, -50, -10, -10);
         }},
        {"entry path",
         [&](Workspace& w) {
             onlyLayer(w, 3);
             std::optional<PathInsertion> path = StartEntryPath(w);
             ASSERT_TRUE(path);
             AddPathPoint(w, *path, -300, 3000);
         }},
    };
    for (const bool paste : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (paste ? " after a paste" : " after a move"));
            Workspace w(reporter);
            w.ProgramDir = ws.ProgramDir;
            PutJob(w);
            SelectAllObjects(w);
            BackUpSelection(w);
            if (paste) {
                DeselectAll(w.store);
                MarkObject(w.store, w.store.First(3), 'W');
                CopyToClipboard(w);
                PasteClipboard(w, 5000, 5000);
                ASSERT_EQ(w.undo, UndoKind::Paste);
                SelectAllObjects(w);
            } else {
                MoveSelection(w, 100, 100);
                ASSERT_EQ(w.undo, UndoKind::Modify);
            }
            c.command(w);
            EXPECT_EQ(w.undo, UndoKind::None);
            const auto after = Drawing(w);
            EXPECT_FALSE(UndoLastAction(w));
            EXPECT_EQ(Drawing(w), after);

            SelectAllObjects(w);
            if (ScanSelection(w.store).selectedObjects == 0)
                continue;  // all cut
            MoveSelection(w, 7, 0);
            ASSERT_EQ(w.undo, UndoKind::Modify);
            EXPECT_TRUE(UndoLastAction(w));
            EXPECT_EQ(Drawing(w), after);
        }
    }
}

TEST_F(UndoRuleTest, UndoLastSurvivesWhatOnlyItCanTakeBack) {
    const auto before = Drawing(ws);
    MarkObject(ws.store, ws.store.First(3), 'W');
    reporter.answer = true;
    ASSERT_TRUE(EraseSelected(ws));
    SelectAll();
    RotateAll90(ws);
    EXPECT_FALSE(RunContourSort(ws, SortOptions{}).cancelled);
    EXPECT_EQ(ws.undo, UndoKind::Last);
    EXPECT_TRUE(UndoLastAction(ws));
    EXPECT_EQ(Drawing(ws), before);
}

// Moving the pasted objects into place keeps "Undo Paste", which still takes them out whole.
TEST_F(UndoRuleTest, MovingThePastedObjectsKeepsUndoPaste) {
    const auto before = Drawing(ws);
    SelectAll();
    CopyToClipboard(ws);
    PasteClipboard(ws, 9000, 0);
    CountPastedSelection(ws, [&] {
        BackUpSelection(ws);
        return ScanSelection(ws.store).selectedObjects;
    });
    MoveSelection(ws, 0, 400);
    RotateSelection(ws, 90.0);
    EXPECT_EQ(ws.undo, UndoKind::Paste);
    EXPECT_TRUE(UndoLastAction(ws));
    EXPECT_EQ(Drawing(ws), before);
}

// A transform page's Undo after a change that voided its backup would put back the old sweep of a
// reversed arc: it does nothing instead.
TEST_F(UndoRuleTest, TransformUndoAfterAReversalChangesNothing) {
    SelectAll();
    ASSERT_TRUE(ApplyMove(ws, false, 1.0, 0.0).done);
    EXPECT_EQ(ReverseSelectedContours(ws), 3);
    const auto reversed = Drawing(ws);
    EXPECT_FALSE(UndoTransform(ws));
    EXPECT_EQ(Drawing(ws), reversed);

    // Without the reversal the page's Undo takes the Apply back and uses up "Undo Modify".
    ASSERT_TRUE(ApplyMove(ws, false, 1.0, 0.0).done);
    EXPECT_TRUE(UndoTransform(ws));
    EXPECT_EQ(Drawing(ws), reversed);
    EXPECT_EQ(ws.undo, UndoKind::None);
}

}  // namespace
}  // namespace zarn
