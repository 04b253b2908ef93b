#include "store/drawing_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/workspace.h"
#include "store/layer_ops.h"
#include "support/records.h"
#include "support/test_support.h"

namespace zarn {
namespace {

std::vector<int32_t> Serials(const DrawingStore& store, int chain) {
    std::vector<int32_t> serials;
    store.ForEach(chain, [&](const EntityRecord& r) { serials.push_back(r.serial); });
    return serials;
}

TEST(DrawingStore, StartsWithSentinelHeadsAndPool) {
    DrawingStore store;
    const EntityRecord* nil = store.Nil();
    EXPECT_EQ(nil->kind, RecordKind::LayerEnd);
    EXPECT_EQ(nil->next, nil);
    EXPECT_EQ(nil->x, -50);
    EXPECT_EQ(nil->y, -51);
    EXPECT_EQ(nil->z, -52);
    EXPECT_EQ(nil->serial, -9999);
    // Chains 1..54 took the first 54 pool nodes as their heads.
    for (int chain = 1; chain <= DrawingStore::ChainCount; ++chain) {
        const EntityRecord* head = store.Head(chain);
        EXPECT_EQ(head->serial, chain);
        EXPECT_EQ(head->kind, RecordKind::ChainHead);
        EXPECT_EQ(head->x, -100);
        EXPECT_EQ(head->y, -101);
        EXPECT_TRUE(store.ChainEmpty(chain));
    }
    EXPECT_EQ(store.FreeCount(), static_cast<std::size_t>(DrawingStore::InitialPoolSize - 54));
    EXPECT_EQ(store.nextSerial, 4011);
    EXPECT_EQ(store.insertPoint, store.Head(1));
}

TEST(DrawingStore, AppendLinksBehindInsertPoint) {
    DrawingStore store;
    store.AppendRecord(RecordKind::Rapid, 1, 2, 3);
    EXPECT_EQ(store.Head(1)->next, store.insertPoint);
    EntityRecord* first = store.insertPoint;
    store.AppendRecord(RecordKind::Vector, 4, 5, 6);
    EXPECT_EQ(first->next, store.insertPoint);
    EXPECT_EQ(store.insertPoint->next, store.Nil());
    EXPECT_EQ(store.recordCount, 2);
    EXPECT_EQ(first->serial, 55);
    // Appends do not move the remembered tail.
    EXPECT_EQ(store.chainTail[1], store.Head(1));
}

TEST(DrawingStore, ClearedNodesAreReusedInTheirOldOrder) {
    DrawingStore store;
    for (int i = 0; i < 5; ++i) store.AppendRecord(RecordKind::Vector, i, i, 0);
    const std::vector<int32_t> before = Serials(store, 1);
    store.ClearChain(1);
    EXPECT_TRUE(store.ChainEmpty(1));
    store.insertPoint = store.Head(2);
    for (int i = 0; i < 5; ++i) store.AppendRecord(RecordKind::Vector, i, i, 0);
    EXPECT_EQ(Serials(store, 2), before);
}

TEST(DrawingStore, RefillAddsBatchesWithRunningSerials) {
    DrawingStore store;
    const std::size_t pool = store.FreeCount();
    for (std::size_t i = 0; i < pool; ++i) store.AppendRecord(RecordKind::Vector, 0, 0, 0);
    EXPECT_EQ(store.FreeCount(), 0u);
    // An empty free list gets a new head with the next serial (not advanced) plus 501 nodes.
    store.AppendRecord(RecordKind::Vector, 7, 7, 0);
    EXPECT_EQ(store.insertPoint->serial, 4011);
    EXPECT_EQ(store.FreeCount(), 501u);
    EXPECT_EQ(store.nextSerial, 4011 + 501);
    EXPECT_EQ(store.Head(DrawingStore::FreeListEntry)->serial, 4011);  // the batch restarts at the same serial
}

// Room made at once must look exactly like room made batch by batch as the appends ran out: the
// same serials on the records, the same free nodes left, the same full store at the limit.
TEST(DrawingStore, ReservedAppendsMatchAppendsBatchByBatch) {
    const struct {
        std::size_t appends;
        std::size_t limit;
    } cases[] = {
        {10, DrawingStore::DefaultRecordLimit},    // the pool is enough
        {3956, DrawingStore::DefaultRecordLimit},  // the pool exactly
        {3957, DrawingStore::DefaultRecordLimit},  // one past it: one batch
        {5000, DrawingStore::DefaultRecordLimit},     {20000, DrawingStore::DefaultRecordLimit},
        {9000, DrawingStore::InitialPoolSize + 2000},  // the limit stops the batches
    };
    for (const auto& c : cases) {
        DrawingStore plain(nullptr, c.limit), reserved(nullptr, c.limit);
        plain.AppendRecord(RecordKind::Rapid, 0, 0, 0);  // a free list that is not whole any more
        reserved.AppendRecord(RecordKind::Rapid, 0, 0, 0);
        reserved.ReserveAppends(c.appends);
        for (std::size_t i = 0; i < c.appends; ++i) {
            const auto v = static_cast<int32_t>(i);
            plain.AppendRecord(RecordKind::Vector, v, v, 0);
            reserved.AppendRecord(RecordKind::Vector, v, v, 0);
        }
        EXPECT_EQ(Serials(reserved, 1), Serials(plain, 1)) << c.appends;
        EXPECT_EQ(reserved.FreeCount(), plain.FreeCount()) << c.appends;
        EXPECT_EQ(reserved.NodeCount(), plain.NodeCount()) << c.appends;
        EXPECT_EQ(reserved.nextSerial, plain.nextSerial) << c.appends;
        EXPECT_EQ(reserved.memoryFull, plain.memoryFull) << c.appends;
        EXPECT_EQ(reserved.Head(DrawingStore::FreeListEntry)->serial,
                  plain.Head(DrawingStore::FreeListEntry)->serial)
            << c.appends;
    }
}

TEST(DrawingStore, RecordLimitSetsMemoryFullAndDropsAppends) {
    test::RecordingReporter reporter;
    DrawingStore store(&reporter, DrawingStore::InitialPoolSize + 100);
    const std::size_t pool = store.FreeCount();
    for (std::size_t i = 0; i < pool + 10; ++i) store.AppendRecord(RecordKind::Vector, 0, 0, 0);
    EXPECT_TRUE(store.memoryFull);
    EXPECT_EQ(store.ChainLength(1), pool);
    EXPECT_EQ(reporter.LastPrompt(), " MEMORY FULL !!! ");
    EXPECT_LE(store.NodeCount(), store.RecordLimit());
}

TEST(DrawingStore, InsertRecordAfterKeepsInsertPoint) {
    DrawingStore store;
    store.AppendRecord(RecordKind::Rapid, 0, 0, 0);
    EntityRecord* rapid = store.insertPoint;
    store.AppendRecord(RecordKind::Vector, 10, 0, 0);
    EntityRecord* tail = store.insertPoint;
    EntityRecord* inserted = store.InsertRecordAfter(RecordKind::Vector, 5, 0, rapid, 0);
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(rapid->next, inserted);
    EXPECT_EQ(inserted->next, tail);
    EXPECT_EQ(store.insertPoint, tail);
    EXPECT_EQ(store.lastInserted, inserted);
}

TEST(DrawingStore, InsertAfterTheInsertPointKeepsLaterAppends) {
    DrawingStore store;
    store.AppendRecord(RecordKind::Rapid, 0, 0, 0);
    EntityRecord* inserted = store.InsertRecordAfter(RecordKind::Vector, 5, 0, store.insertPoint, 0);
    EXPECT_EQ(store.insertPoint, inserted);  // the new record is the chain's end now
    store.AppendRecord(RecordKind::Vector, 10, 0, 0);
    // The append goes after the inserted record, not between it and the one it followed.
    EXPECT_EQ(test::Chain(store, 1),
              (std::vector<test::Rec>{{RecordKind::Rapid, 0, 0, 0}, {RecordKind::Vector, 5, 0, 0},
                                      {RecordKind::Vector, 10, 0, 0}}));
    EXPECT_EQ(store.ChainLength(1), 3u);
    EXPECT_EQ(store.LastNode(1), store.insertPoint);
}

TEST(DrawingStore, TruncateDropsWhatCameAfterTheRememberedTails) {
    DrawingStore store;
    store.AppendRecord(RecordKind::Rapid, 0, 0, 0);
    store.FindChainTails();
    store.AppendRecord(RecordKind::Vector, 1, 1, 0);
    store.AppendRecord(RecordKind::Vector, 2, 2, 0);
    store.TruncateChainsAtTails();
    EXPECT_EQ(store.ChainLength(1), 1u);
}

// Chains filled together, of different lengths, some empty, the scratch chain among them: every
// remembered tail is its chain's last node; the clipboard chain is not looked at.
TEST(DrawingStore, TailsOfChainsFilledTogether) {
    DrawingStore store;
    const int chains[] = {1, 4, 9, 50, 52, 54};
    for (int i = 0; i < 500; ++i) {
        const int chain = chains[i % 6];
        if (chain == 9 && i > 30)
            continue;
        store.insertPoint = store.LastNode(chain);
        store.AppendRecord(RecordKind::Vector, i, i, 0);
    }
    store.FindChainTails();
    for (int chain = 1; chain <= DrawingStore::ScratchChain; ++chain)
        EXPECT_EQ(store.chainTail[chain], store.LastNode(chain)) << chain;
    EXPECT_EQ(store.chainTail[DrawingStore::ClipboardChain], store.Head(DrawingStore::ClipboardChain));
}

TEST(DrawingStore, FindPredecessorInThePickLayer) {
    DrawingStore store;
    store.AppendRecord(RecordKind::Rapid, 0, 0, 0);
    EntityRecord* a = store.insertPoint;
    store.AppendRecord(RecordKind::Vector, 1, 0, 0);
    EntityRecord* b = store.insertPoint;
    store.pickLayer = 1;
    EXPECT_EQ(store.FindPredecessor(b), a);
    EXPECT_EQ(store.FindPredecessor(a), store.Head(1));
    EXPECT_EQ(store.FindPredecessor(store.Head(1)), store.Head(1));
    store.pickLayer = 2;  // empty chain
    EXPECT_EQ(store.FindPredecessor(b), b);
}

TEST(DrawingStore, MoveSelectedToLayerKeepsOrderAndContents) {
    DrawingStore store;
    const auto add = [&](int layer, int x, bool selected) {
        store.insertPoint = store.LastNode(layer);
        store.AppendRecord(RecordKind::Vector, x, 0, ZByLayer);
        store.insertPoint->selected = selected ? Selected : 0;
    };
    add(1, 1, true);
    add(1, 2, true);
    add(1, 3, false);
    add(1, 4, true);
    add(2, 5, true);
    add(3, 6, false);
    add(3, 7, true);  // the target's own selection stays where it is
    store.MoveSelectedToLayer(3);
    std::vector<int> xs;
    store.ForEach(3, [&](const EntityRecord& r) { xs.push_back(r.x); });
    EXPECT_EQ(xs, (std::vector<int>{6, 7, 1, 2, 4, 5}));
    EXPECT_EQ(store.ChainLength(1), 1u);
    EXPECT_EQ(store.First(1)->x, 3);
    EXPECT_TRUE(store.ChainEmpty(2));
    EXPECT_TRUE(store.ChainEmpty(DrawingStore::ScratchChain));
    EXPECT_EQ(store.First(3)->next->next->selected, Selected);
}

TEST(DrawingStore, BackupRestoreAndShift) {
    DrawingStore store;
    store.AppendRecord(RecordKind::Vector, 10, 20, 30);
    store.BackupCoordinates();
    store.ShiftAll(2.5, -1.0);
    EXPECT_EQ(store.First(1)->x, 8);  // 7.5 rounds away from zero
    EXPECT_EQ(store.First(1)->y, 21);
    store.RestoreCoordinates();
    EXPECT_EQ(store.First(1)->x, 10);
    EXPECT_EQ(store.First(1)->y, 20);
}

// A shift beyond the 32-bit range flattens at its edge instead of wrapping; a shift that is not a
// number leaves a defined value.
TEST(DrawingStore, ShiftSaturatesAndSurvivesNaN) {
    DrawingStore store;
    store.AppendRecord(RecordKind::Vector, 10, 20, 30);
    store.ShiftAll(-3e9, 3e9);
    EXPECT_EQ(store.First(1)->x, INT32_MAX);
    EXPECT_EQ(store.First(1)->y, INT32_MIN);
    store.ShiftAll(std::nan(""), 0.0);
    EXPECT_EQ(store.First(1)->x, 0);
    EXPECT_EQ(store.First(1)->y, INT32_MIN);
}

TEST(DrawingStore, CheckNilRecordReportsDamage) {
    test::RecordingReporter reporter;
    DrawingStore store(&reporter);
    EXPECT_TRUE(store.CheckNilRecord());
    store.Nil()->next = store.Head(1);
    EXPECT_FALSE(store.CheckNilRecord());
    EXPECT_EQ(reporter.LastPrompt(), "Nil Record Destroyed !!");
    store.Nil()->next = store.Nil();
}

class LayerOpsTest : public ::testing::Test {
protected:
    test::RecordingReporter reporter;
    Workspace ws{reporter};
};

TEST_F(LayerOpsTest, ExtentsOfAnEmptyDrawing) {
    const Extents e = ComputeExtents(ws.store, ws.layers, 0);
    EXPECT_EQ(e.minX, 1000000);
    EXPECT_EQ(e.maxX, -1000000);
    EXPECT_EQ(e.width, -2000000.0);
    EXPECT_EQ(e.height, -2000000.0);
}

TEST_F(LayerOpsTest, ExtentsCountRapidsAndEndsButNotArcCentres) {
    ws.store.AppendRecord(RecordKind::Rapid, 0, 0, 0);
    ws.store.AppendRecord(RecordKind::ArcEndB, 100, 0, 0);
    ws.store.AppendRecord(RecordKind::ArcCenter, 50, 900, 1800000);
    ws.store.AppendRecord(RecordKind::ArcEndA, 0, 0, 0);
    ws.store.AppendRecord(RecordKind::Rapid, -5000, 0, 0);
    const Extents e = ComputeExtents(ws.store, ws.layers, 0);
    EXPECT_EQ(e.minX, -5000);
    EXPECT_EQ(e.maxY, 0);
    EXPECT_EQ(e.width, 5100.0);
    EXPECT_EQ(e.height, 1.0);  // all on one line: zero becomes 1
}

TEST_F(LayerOpsTest, ExtentsSkipLayersBelowTheMinimumStatus) {
    ws.store.insertPoint = ws.store.Head(2);
    ws.store.AppendRecord(RecordKind::Vector, 500, 500, 0);
    ws.layers[2].status = LayerStatus::Off;
    EXPECT_EQ(ComputeExtents(ws.store, ws.layers, 1).maxX, -1000000);
    EXPECT_EQ(ComputeExtents(ws.store, ws.layers, 0).maxX, 500);
}

TEST_F(LayerOpsTest, LiveLayerIsTheHighestLiveOr50) {
    EXPECT_EQ(LiveLayer(ws.layers), 1);
    ws.layers[7].status = LayerStatus::Live;
    EXPECT_EQ(LiveLayer(ws.layers), 7);
    for (int l = 1; l <= 50; ++l) ws.layers[l].status = LayerStatus::Hot;
    EXPECT_EQ(LiveLayer(ws.layers), 50);
}

TEST_F(LayerOpsTest, SelectAllSkipsOffLayers) {
    const int layers[] = {1, 2, 3};
    for (int layer : layers) {
        ws.store.insertPoint = ws.store.Head(layer);
        ws.store.AppendRecord(RecordKind::Vector, 0, 0, 0);
    }
    ws.layers[2].status = LayerStatus::Cold;
    ws.layers[3].status = LayerStatus::Off;
    SetSelectedAll(ws.store, ws.layers, Selected, 1);
    EXPECT_EQ(ws.store.First(1)->selected, Selected);
    EXPECT_EQ(ws.store.First(2)->selected, Selected);
    EXPECT_EQ(ws.store.First(3)->selected, 0);
    EXPECT_EQ(ws.store.Nil()->selected, 0);
}

TEST_F(LayerOpsTest, ClearDrawingResetsStatusNamesAndPen) {
    ws.store.AppendRecord(RecordKind::Vector, 0, 0, 0);
    ws.layers[30].status = LayerStatus::Hot;
    ws.hpglPen = 4;
    ClearDrawing(ws);
    EXPECT_TRUE(ws.store.ChainEmpty(1));
    EXPECT_EQ(ws.layers[1].status, LayerStatus::Live);
    EXPECT_EQ(ws.layers[21].status, LayerStatus::Hot);
    EXPECT_EQ(ws.layers[22].status, LayerStatus::Off);
    EXPECT_EQ(ws.layers[1].name, "LAYER  1");
    EXPECT_EQ(ws.layers[50].name, "LAYER 50");
    EXPECT_EQ(ws.hpglPen, 1);
    EXPECT_EQ(ws.store.insertPoint, ws.store.Head(1));
}

TEST_F(LayerOpsTest, DataFlags) {
    ws.store.AppendRecord(RecordKind::Rapid, 0, 0, 0);
    ws.store.insertPoint = ws.store.Head(2);
    ws.store.AppendRecord(RecordKind::Drill, 0, 0, 0);
    UpdateLayerDataFlags(ws.store, ws.layers);
    EXPECT_EQ(ws.layers[1].dataFlag, 'E');  // a rapid alone is no drawing data
    EXPECT_EQ(ws.layers[2].dataFlag, 'D');
}

TEST_F(LayerOpsTest, SwapLayersMovesDrawingButNotTooling) {
    ws.store.insertPoint = ws.store.Head(3);
    ws.store.AppendRecord(RecordKind::Drill, 33, 0, 0);
    ws.layers[3].name = "three";
    ws.layers[3].depth = 250;
    ws.layers[3].toolNumber = 5;
    ws.layers[3].xyFeed = 40;
    ws.layers[7].status = LayerStatus::Cold;
    SwapLayers(ws.store, ws.layers, 3, 7);
    EXPECT_TRUE(ws.store.ChainEmpty(3));
    EXPECT_EQ(ws.store.First(7)->x, 33);
    EXPECT_EQ(ws.layers[7].name, "three");
    EXPECT_EQ(ws.layers[7].depth, 250);
    EXPECT_EQ(ws.layers[3].status, LayerStatus::Cold);
    EXPECT_EQ(ws.layers[3].toolNumber, 5);
    EXPECT_EQ(ws.layers[3].xyFeed, 40);
    EXPECT_EQ(ws.layers[7].toolNumber, 1);
}

TEST(LayerTable, StartupValuesAndLiveSwitching) {
    LayerTable t;
    EXPECT_EQ(t[1].name, "Layer1");
    EXPECT_EQ(t[50].name, "Layer50");
    EXPECT_EQ(t[1].status, LayerStatus::Live);
    EXPECT_EQ(t[30].status, LayerStatus::Hot);
    EXPECT_EQ(t[51].status, LayerStatus::Off);
    EXPECT_EQ(t[4].valueQ3, 'Z');
    EXPECT_EQ(t[4].colour, 0x008000u);
    t.MakeLayerLive(2);
    t.MakeLayerLive(5);
    EXPECT_EQ(t[2].status, LayerStatus::Hot);
    EXPECT_EQ(t[5].status, LayerStatus::Live);
    t.SetLiveLayerTool(9);
    EXPECT_EQ(t[5].toolNumber, 9);
}

}  // namespace
}  // namespace zarn
