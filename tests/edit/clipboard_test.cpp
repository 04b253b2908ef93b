#include "edit/clipboard.h"

#include <gtest/gtest.h>

#include "edit/chains.h"
#include "edit/draw_commands.h"
#include "edit/edit_ops.h"
#include "edit/selection.h"
#include "files/job_file.h"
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

constexpr int Clip = DrawingStore::ClipboardChain;

class ClipboardTest : public ::testing::Test {
  protected:
    ClipboardTest() { ws.ProgramDir = dir.path().string(); }
    void Select(int layer, int n) { MarkObject(ws.store, test::Nth(ws, layer, n), 'W'); }
    int CountKind(int chain, int kind) {
        int n = 0;
        ws.store.ForEach(chain, [&](const EntityRecord& r) { n += r.kind == kind; });
        return n;
    }
    test::TempDir dir;
    test::RecordingReporter reporter;
    Workspace ws{reporter};
};

TEST_F(ClipboardTest, CopyThenPasteAtOriginPutsCopiesOnTheirOwnLayers) {
    PutSquare(ws, 3, 5000, 2000, 1000);
    PutSquare(ws, 3, 9000, 9000, 10);  // not selected
    PutSquare(ws, 7, 6000, 3000, 500);
    Select(3, 0);
    Select(7, 0);
    CopyToClipboard(ws);
    EXPECT_TRUE(ws.ClipboardFilled);
    EXPECT_EQ(CountKind(Clip, RecordKind::LayerMark), 50);
    EXPECT_EQ(ws.store.ChainLength(Clip), 50u + 10u);

    EXPECT_EQ(PasteClipboard(ws, 0, 0), 10);
    EXPECT_EQ(ws.undo, UndoKind::Paste);
    const std::vector<Rec> layer3 = Chain(ws, 3);
    ASSERT_EQ(layer3.size(), 15u);
    EXPECT_EQ(layer3[10], (Rec{R, 0, 0, Z}));
    EXPECT_EQ(layer3[12], (Rec{V, 1000, 1000, Z}));
    EXPECT_EQ(Chain(ws, 7)[5], (Rec{R, 1000, 1000, Z}));
    // Only the pasted copies are selected.
    EXPECT_EQ(SelectedBytes(ws, 7), (std::vector<int>{0, 0, 0, 0, 0, 0x80, 0x80, 0x80, 0x80, 0x80}));

    EXPECT_TRUE(UndoLastAction(ws));
    EXPECT_EQ(ws.store.ChainLength(3), 10u);
    EXPECT_EQ(ws.store.ChainLength(7), 5u);
    EXPECT_EQ(ws.undo, UndoKind::None);
    EXPECT_FALSE(UndoLastAction(ws));
}

TEST_F(ClipboardTest, CopyThenPasteAtTheSelectionCornerDuplicatesInPlace) {
    PutSquare(ws, 2, -3000, 4000, 700);
    Put(ws, 2,
        {{R, -2000, 4100, Z},
         {RecordKind::ArcEndA, -2000, 4100, Z},
         {RecordKind::ArcCenter, -1900, 4100, -1},
         {RecordKind::ArcEndB, -1800, 4100, Z}});
    SelectAllObjects(ws);
    const SelectionBox box = ComputeSelectionExtents(ws.store);
    CopyToClipboard(ws);
    PasteClipboard(ws, box.minX, box.minY);
    const std::vector<Rec> all = Chain(ws, 2);
    ASSERT_EQ(all.size(), 18u);
    EXPECT_EQ(std::vector<Rec>(all.begin(), all.begin() + 9), std::vector<Rec>(all.begin() + 9, all.end()));
}

TEST_F(ClipboardTest, PasteTwiceThenUndoRemovesOnlyTheSecond) {
    PutSquare(ws, 1, 0, 0, 100);
    Select(1, 0);
    CopyToClipboard(ws);
    PasteClipboard(ws, 1000, 0);
    PasteClipboard(ws, 2000, 0);
    EXPECT_EQ(ws.store.ChainLength(1), 15u);
    UndoLastAction(ws);
    const std::vector<Rec> layer = Chain(ws, 1);
    ASSERT_EQ(layer.size(), 10u);
    EXPECT_EQ(layer[5], (Rec{R, 1000, 0, Z}));
    // What the store appends next goes to the live layer's end, not after the dropped records.
    BeginDrawing(ws);
    AddDrillHole(ws, 7, 7);
    EXPECT_EQ(ws.store.ChainLength(1), 12u);
}

TEST_F(ClipboardTest, DrawingAfterAPasteForgetsTheUndoThatWouldCutAtNewTails) {
    PutSquare(ws, 1, 0, 0, 100);
    Select(1, 0);
    CopyToClipboard(ws);
    PasteClipboard(ws, 1000, 0);
    BeginDrawing(ws);
    AddBox(ws, 0, 0, 5, 5);
    EXPECT_EQ(ws.undo, UndoKind::None);
    EXPECT_EQ(ws.store.ChainLength(1), 16u);
}

TEST_F(ClipboardTest, RelinkingAfterAPasteDropsItsUndo) {
    // Undo Paste would cut layer 1 after (2, 0): once that object moves to the front, the cut
    // would drop the rest of the layer.
    Put(ws, 1, {{R, 1, 0, Z}, {V, 1, 1, Z}, {R, 2, 0, Z}, {V, 2, 2, Z}});
    Put(ws, 3, {{R, 5, 5, Z}});
    MarkObject(ws.store, ws.store.First(3), 'W');
    CopyToClipboard(ws);
    PasteClipboard(ws, 0, 0);
    DeselectAll(ws.store);
    MarkObject(ws.store, test::Nth(ws, 1, 2), 'W');
    MoveObjectsToStart(ws);
    EXPECT_EQ(ws.undo, UndoKind::None);
    EXPECT_FALSE(UndoLastAction(ws));
    EXPECT_EQ(ws.store.ChainLength(1), 4u);
}

TEST_F(ClipboardTest, CountingThePastedObjectsKeepsUndoPaste) {
    // The pasted objects are selected; the front end's count begins a selection and backs up the
    // coordinates as it does (BackUpSelection). Undo must still take the paste back.
    PutSquare(ws, 1, 0, 0, 100);
    Select(1, 0);
    CopyToClipboard(ws);
    DeselectAll(ws.store);
    const auto before = Drawing(ws);
    PasteClipboard(ws, 1000, 0);
    const int counted = CountPastedSelection(ws, [&] {
        BackUpSelection(ws);
        return ScanSelection(ws.store).selectedObjects;
    });
    EXPECT_EQ(counted, 1);
    EXPECT_EQ(ws.undo, UndoKind::Paste);
    EXPECT_STREQ(UndoCaption(ws.undo), "Undo Paste");
    EXPECT_TRUE(UndoLastAction(ws));
    EXPECT_EQ(Drawing(ws), before);
}

TEST_F(ClipboardTest, PasteWithAnEmptyClipboardTouchesNothing) {
    PutSquare(ws, 1, 0, 0, 100);
    Select(1, 0);
    ws.undo = UndoKind::Modify;
    EXPECT_EQ(PasteClipboard(ws, 0, 0), 0);
    EXPECT_EQ(ws.undo, UndoKind::Modify);
    EXPECT_EQ(SelectedBytes(ws, 1)[0], 0x80);
}

TEST_F(ClipboardTest, EraseThenUndoRestoresTheWholeDrawing) {
    PutSquare(ws, 1, 0, 0, 100);
    Put(ws, 1, {{R, 50, 50, Z}, {RecordKind::Drill, 50, 50, 125}});
    PutSquare(ws, 9, -500, -500, 20);
    ws.layers[9].status = LayerStatus::Cold;
    const auto before = Drawing(ws);
    Select(1, 0);
    reporter.answer = false;
    EXPECT_FALSE(EraseSelected(ws));
    EXPECT_EQ(Drawing(ws), before);
    reporter.answer = true;
    EXPECT_TRUE(EraseSelected(ws));
    EXPECT_TRUE(reporter.Saw(" Delete Object ?"));
    EXPECT_EQ(ws.undo, UndoKind::Last);
    EXPECT_EQ(Chain(ws, 1), (std::vector<Rec>{{R, 50, 50, Z}, {RecordKind::Drill, 50, 50, 125}}));
    EXPECT_EQ(ScanSelection(ws.store).selectedRecords, 0);
    EXPECT_TRUE(ws.store.ChainEmpty(DrawingStore::ScratchChain));
    EXPECT_TRUE(UndoLastAction(ws));
    EXPECT_EQ(Drawing(ws), before);
    EXPECT_EQ(ws.layers[9].status, LayerStatus::Cold);
}

TEST_F(ClipboardTest, EraseWhoseSnapshotCannotBeWrittenOffersNoUndo) {
    ws.ProgramDir = dir.Path("missing/folder");
    PutSquare(ws, 1, 0, 0, 100);
    Select(1, 0);
    ws.undo = UndoKind::Paste;
    EXPECT_TRUE(EraseSelected(ws));
    EXPECT_TRUE(ws.store.ChainEmpty(1));
    EXPECT_EQ(ws.undo, UndoKind::None);
    EXPECT_TRUE(
        reporter.Saw("  Error saving file !!: " + UndoSnapshotPath(ws) + ": No such file or directory"));
}

TEST_F(ClipboardTest, CutMovesTheSelectedRunsIntoTheClipboard) {
    Put(ws, 4, {{R, 0, 0, Z}, {V, 10, 0, Z}, {R, 20, 0, Z}, {V, 30, 0, Z}, {R, 40, 0, Z}, {V, 50, 0, Z}});
    Select(4, 0);
    Select(4, 4);
    CutToClipboard(ws);
    EXPECT_EQ(Chain(ws, 4), (std::vector<Rec>{{R, 20, 0, Z}, {V, 30, 0, Z}}));
    std::vector<Rec> block;
    bool inLayer4 = false;
    ws.store.ForEach(Clip, [&](const EntityRecord& r) {
        if (r.kind == RecordKind::LayerMark)
            inLayer4 = r.x == 4;
        else if (inLayer4)
            block.push_back({r.kind, r.x, r.y, r.z});
    });
    EXPECT_EQ(block, (std::vector<Rec>{{R, 0, 0, Z}, {V, 10, 0, Z}, {R, 40, 0, Z}, {V, 50, 0, Z}}));
    EXPECT_EQ(ws.undo, UndoKind::None);
    // Pasting back at the old corner gives the same records at the layer's end.
    PasteClipboard(ws, 0, 0);
    EXPECT_EQ(ws.store.ChainLength(4), 6u);
}

TEST_F(ClipboardTest, MoveObjectsToStartAndToEndKeepTheirOrder) {
    Put(ws, 5, {{R, 1, 0, Z}, {V, 1, 1, Z}, {R, 2, 0, Z}, {V, 2, 2, Z}, {R, 3, 0, Z}, {V, 3, 3, Z}});
    Select(5, 2);
    Select(5, 4);
    MoveObjectsToStart(ws);
    EXPECT_EQ(Chain(ws, 5),
              (std::vector<Rec>{
                  {R, 2, 0, Z}, {V, 2, 2, Z}, {R, 3, 0, Z}, {V, 3, 3, Z}, {R, 1, 0, Z}, {V, 1, 1, Z}}));
    EXPECT_EQ(ws.store.ChainLength(Clip), 50u);  // only the marks are left

    DeselectAll(ws.store);
    Select(5, 0);
    MoveObjectsToEnd(ws);
    EXPECT_EQ(Chain(ws, 5),
              (std::vector<Rec>{
                  {R, 3, 0, Z}, {V, 3, 3, Z}, {R, 1, 0, Z}, {V, 1, 1, Z}, {R, 2, 0, Z}, {V, 2, 2, Z}}));
    EXPECT_EQ(SelectedBytes(ws, 5), (std::vector<int>{0, 0, 0, 0, 0x80, 0x80}));
    EXPECT_EQ(ws.store.ChainLength(Clip), 52u);  // the clipboard keeps the gathered records
}

TEST_F(ClipboardTest, UndoModifyReturnsToTheSnapshotAndDeselects) {
    PutSquare(ws, 1, 0, 0, 100);
    Select(1, 0);
    const auto before = Drawing(ws);
    TakeModifySnapshot(ws);
    EXPECT_EQ(ws.undo, UndoKind::Modify);
    MoveSelection(ws, 250, -250);
    MoveSelection(ws, 250, 0);
    EXPECT_EQ(Chain(ws, 1)[0], (Rec{R, 500, -250, Z}));
    UndoLastAction(ws);
    EXPECT_EQ(Drawing(ws), before);
    EXPECT_EQ(ScanSelection(ws.store).selectedRecords, 0);
}

TEST_F(ClipboardTest, UndoModifyLeavesGeometryAddedAfterTheSnapshotInPlace) {
    Put(ws, 5, {{R, 1, 0, Z}, {V, 1, 1, Z}, {R, 2, 0, Z}, {V, 2, 2, Z}});
    // Nodes that held other records before, so their remembered coordinates are stale.
    Put(ws, 6,
        {{R, 777, 777, Z},
         {V, 777, 777, Z},
         {R, 777, 777, Z},
         {V, 777, 777, Z},
         {V, 7, 7, Z},
         {V, 7, 7, Z},
         {V, 7, 7, Z},
         {V, 7, 7, Z}});
    ws.store.BackupCoordinates();
    ws.store.ClearChain(6);
    MarkObject(ws.store, ws.store.First(5), 'W');
    TakeModifySnapshot(ws);
    MoveObjectsToEnd(ws);
    BeginDrawing(ws);
    AddBox(ws, 10, 10, 20, 20);
    const auto after = Drawing(ws);
    UndoLastAction(ws);
    EXPECT_EQ(Drawing(ws), after);
}

TEST_F(ClipboardTest, AFullStoreStopsThePastePartWayAndUndoRemovesThePart) {
    test::RecordingReporter small;
    // Room for the drawing and its copy, not for a second copy.
    Workspace tight(small, DrawingStore::InitialPoolSize + 2 * (DrawingStore::RefillBatch + 1));
    for (int i = 0; i < 1000; ++i) {
        tight.store.insertPoint = tight.store.LastNode(1);
        tight.store.AppendRecord(R, i, 0, Z);
        tight.store.AppendRecord(V, i, 10, Z);
    }
    SelectAllObjects(tight);
    CopyToClipboard(tight);
    ASSERT_FALSE(tight.store.memoryFull);
    const int64_t pasted = PasteClipboard(tight, 0, 0);
    EXPECT_GT(pasted, 0);
    EXPECT_LT(pasted, 2000);
    EXPECT_EQ(tight.store.ChainLength(1), 2000u + static_cast<std::size_t>(pasted));
    EXPECT_TRUE(small.Saw(" MEMORY FULL !!! "));
    UndoLastAction(tight);
    EXPECT_EQ(tight.store.ChainLength(1), 2000u);
    // With the store full, erasing still works.
    tight.ProgramDir = dir.path().string();
    ASSERT_TRUE(tight.store.memoryFull);
    SelectAllObjects(tight);
    EXPECT_TRUE(EraseSelected(tight));
    EXPECT_TRUE(tight.store.ChainEmpty(1));
}

// A 1 x 1 square on layer 2 and a 2-long line on layer 5, copied: the clipboard box is 3 x 1.
class PasteArrayTest : public ClipboardTest {
  protected:
    PasteArrayTest() {
        PutSquare(ws, 2, 10000, 20000, 1000);
        Put(ws, 5, {{R, 11000, 20000, Z}, {V, 13000, 20000, Z}});
        SelectAllObjects(ws);
        CopyToClipboard(ws);
        original = Drawing(ws);
    }
    std::vector<std::vector<Rec>> original;
};

TEST_F(PasteArrayTest, CopiesAreLaidOutByBoxGapOrCentreToCentre) {
    struct Case {
        bool centre;
        double sx, sy;
        int32_t stepX, stepY;
    };
    // The box is 3000 x 1000: a gap of 500 steps by 3500 and 1500; centre to centre steps by the spacing.
    for (const Case c : {Case{false, 500, 500, 3500, 1500}, Case{true, 4000, 2500, 4000, 2500},
                         Case{false, 0, 0, 3000, 1000}}) {
        Workspace w{reporter};
        w.ProgramDir = ws.ProgramDir;
        PutSquare(w, 2, 10000, 20000, 1000);
        Put(w, 5, {{R, 11000, 20000, Z}, {V, 13000, 20000, Z}});
        SelectAllObjects(w);
        CopyToClipboard(w);
        const ArrayPasteResult result = PasteArray(
            w, 100, 200,
            {.rows = 2, .columns = 3, .spacingX = c.sx, .spacingY = c.sy, .centreToCentre = c.centre});
        EXPECT_TRUE(result.problem.empty());
        EXPECT_EQ(result.records, 6 * 7);
        const auto layer2 = Chain(w, 2);
        const auto layer5 = Chain(w, 5);
        ASSERT_EQ(layer2.size(), 5u + 6 * 5);
        ASSERT_EQ(layer5.size(), 2u + 6 * 2);
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column) {
                const int copy = row * 3 + column;
                const int32_t x = 100 + column * c.stepX, y = 200 + row * c.stepY;
                EXPECT_EQ(layer2[5 + copy * 5], (Rec{R, x, y, Z})) << copy;
                EXPECT_EQ(layer2[5 + copy * 5 + 2], (Rec{V, x + 1000, y + 1000, Z})) << copy;
                EXPECT_EQ(layer5[2 + copy * 2 + 1], (Rec{V, x + 3000, y, Z})) << copy;
            }
        EXPECT_EQ(SelectedBytes(w, 2)[0], 0);
        EXPECT_EQ(SelectedBytes(w, 2).back(), Selected);
        EXPECT_EQ(w.undo, UndoKind::Paste);
    }
}

TEST_F(PasteArrayTest, UndoPasteRemovesEveryCopy) {
    ASSERT_TRUE(
        PasteArray(ws, 0, 0, {.rows = 10, .columns = 10, .spacingX = 250, .spacingY = 250}).problem.empty());
    EXPECT_EQ(Chain(ws, 2).size(), 5u + 100 * 5);
    EXPECT_TRUE(UndoLastAction(ws));
    EXPECT_EQ(Drawing(ws), original);
    // The same clipboard still pastes.
    EXPECT_EQ(PasteArray(ws, 0, 0, {.rows = 1, .columns = 2}).records, 14);
}

TEST_F(PasteArrayTest, RefusalsTouchNothing) {
    const auto clipboard = Chain(ws, Clip);
    struct Case {
        int32_t px;
        ArrayLayout layout;
        const char* problem;
    };
    for (const Case& c :
         {Case{0, {.rows = 0, .columns = 3}, "Rows and columns must be at least 1"},
          Case{0, {.rows = 3, .columns = -1}, "Rows and columns must be at least 1"},
          Case{2147480000, {.rows = 1, .columns = 2}, "Array does not fit the coordinate range"},
          Case{0,
               {.rows = 1, .columns = 300000, .spacingX = -10000.0, .centreToCentre = true},
               "Array does not fit the coordinate range"},
          Case{0, {.rows = 100000, .columns = 100000}, nullptr}}) {
        ws.undo = UndoKind::Modify;
        const ArrayPasteResult result = PasteArray(ws, c.px, 0, c.layout);
        EXPECT_EQ(result.records, 0);
        if (c.problem)
            EXPECT_EQ(result.problem, c.problem);
        else
            EXPECT_NE(result.problem.find("Array too large"), std::string::npos) << result.problem;
        EXPECT_EQ(Drawing(ws), original);
        EXPECT_EQ(Chain(ws, Clip), clipboard);
        EXPECT_EQ(ws.undo, UndoKind::Modify);
    }
    Workspace empty{reporter};
    EXPECT_EQ(PasteArray(empty, 0, 0, {}).problem, "Clipboard is empty");
}

}  // namespace
}  // namespace zarn
