#include "toolpath/rapid_distance.h"

#include <gtest/gtest.h>

#include "edit/chain_snapshot.h"
#include "files/job_file.h"
#include "support/test_support.h"
#include "toolpath/chain_fixture.h"
#include "toolpath/contour_sort.h"

namespace zarn::test {
namespace {

constexpr uint8_t R = RecordKind::Rapid;
constexpr uint8_t V = RecordKind::VectorUser;

class RapidDistanceTest : public ::testing::Test {
  protected:
    // Four layers: two that count (1000 of rapid moves), one off and one for drafting.
    void FillFourLayers() {
        // Layer 1: a line from (0,0) to (300,0), then a rapid to (300,400): 400.
        Fill(store, 1, {{R, 0, 0, 0}, {V, 300, 0, 0}, {R, 300, 400, 0}, {V, 0, 400, 0}});
        // Layer 2 follows: from (0,400) to (0,1000): 600; an arc centre is not a place the tool goes.
        Fill(store, 2,
             {{R, 0, 1000, 0},
              {RecordKind::ArcEndA, 0, 1000, 0},
              {RecordKind::ArcCenter, 9999, 9999, 0},
              {RecordKind::ArcEndB, 100, 1000, 0}});
        // Layer 3 is off, layer 4 is a drafting layer: neither counts.
        Fill(store, 3, {{R, 5000, 5000, 0}, {V, 6000, 5000, 0}});
        Fill(store, 4, {{R, 7000, 5000, 0}, {V, 8000, 5000, 0}});
        ws.layers[3].status = LayerStatus::Off;
        ws.layers[4].toolNumber = 0;
    }

    RecordingReporter reporter;
    Workspace ws{reporter};
    DrawingStore& store = ws.store;
};

TEST_F(RapidDistanceTest, AddsStraightAirMovesBetweenContoursAndAcrossCutLayersOnly) {
    FillFourLayers();
    EXPECT_DOUBLE_EQ(RapidDistance(store, ws.layers), 1000.0);

    // Layer 5: from (100,1000) to (100,1300): 300 more.
    Fill(store, 5, {{R, 100, 1300, 0}, {V, 200, 1300, 0}});
    EXPECT_DOUBLE_EQ(RapidDistance(store, ws.layers), 1300.0);
}

// The CLI sort takes the distance after sorting from the records its save writes: the same figure
// as a walk of its own, over layers that count and layers that do not, arcs and layer markers.
TEST_F(RapidDistanceTest, TakenWhileSavingAsByAWalk) {
    FillFourLayers();
    Fill(store, 7, {{R, 123, 456, 0}, {V, 789, 1011, 0}, {R, 1213, 1415, 0}});
    RapidTally tally(ws.layers);
    TempDir dir;
    ASSERT_TRUE(SaveJob(ws, dir.Path("job.mvf"), false, &tally));
    EXPECT_EQ(tally.Total(), RapidDistance(store, ws.layers));
    EXPECT_GT(tally.Total(), 0.0);
}

TEST_F(RapidDistanceTest, FiguresInUserUnitsWithTheShareSaved) {
    RapidFigures f = FormatRapidFigures(12000.0, 9000.0, 1000.0, 3);
    EXPECT_EQ(f.before, "12.000");
    EXPECT_EQ(f.after, "9.000");
    EXPECT_EQ(f.saved, "25.0%");
    EXPECT_EQ(RapidDistanceLine(f, "in"),
              "Rapid distance between contours 12.000 in before sorting, 9.000 in after: 25.0% saved");
    EXPECT_EQ(FormatRapidFigures(0.0, 0.0, 100.0, 2).saved, "0.0%");
}

TEST_F(RapidDistanceTest, SortingShortensTheAirMoves) {
    // Contours at x = 0, 3000, 1000, 2000: sorted they are visited left to right.
    for (int x : {0, 3000, 1000, 2000}) Fill(store, 1, {{R, x, 0, 0}, {V, x + 100, 0, 0}});
    const double before = RapidDistance(store, ws.layers);
    SortLayer(ws, 1, false, 0, true);
    const double after = RapidDistance(store, ws.layers);
    EXPECT_DOUBLE_EQ(before, 2900.0 + 2100.0 + 900.0);
    EXPECT_DOUBLE_EQ(after, 900.0 * 3);
}

TEST_F(RapidDistanceTest, SnapshotPutsSortedAndReversedChainsBackNodeForNode) {
    // Contours whose ends lie nearer than their starts (reversed by the sort), one of them an arc, so
    // the sort also inserts a copy of an arc end.
    Fill(store, 1, {{R, 0, 0, 0}, {V, 100, 0, 0}});
    Fill(store, 1,
         {{R, 5000, 0, 0},
          {RecordKind::ArcEndA, 5000, 0, 0},
          {RecordKind::ArcCenter, 4000, 0, 900},
          {RecordKind::ArcEndB, 3000, 0, 0}});
    Fill(store, 1, {{R, 9000, 0, 0}, {V, 200, 0, 0}});
    Fill(store, 2,
         {{R, 7, 7, 0}, {R, 8, 8, 0}, {V, 9, 9, 0}, {R, 1, 1, 0}});  // the tidy-up drops rapids here
    const auto layer1 = Chain(store, 1);
    const auto layer2 = Chain(store, 2);
    const EntityRecord* firstNode = store.First(1);
    const std::size_t freeBefore = [&] {
        std::size_t n = 0;
        for (EntityRecord* r = store.chainHead[DrawingStore::FreeListEntry]; !store.IsNil(r); r = r->next)
            ++n;
        return n;
    }();

    ChainSnapshot snapshot;
    snapshot.Take(store);
    SortLayer(ws, 1, true, 5, true);
    SortLayer(ws, 2, true, 5, true);
    ASSERT_NE(Chain(store, 1), layer1);
    ASSERT_NE(Chain(store, 2), layer2);

    snapshot.Restore(store);
    EXPECT_EQ(Chain(store, 1), layer1);
    EXPECT_EQ(Chain(store, 2), layer2);
    EXPECT_EQ(store.First(1), firstNode);
    std::size_t freeAfter = 0;
    for (EntityRecord* r = store.chainHead[DrawingStore::FreeListEntry]; !store.IsNil(r); r = r->next)
        ++freeAfter;
    EXPECT_EQ(freeAfter, freeBefore);  // the inserted arc-end copy went back
    // The chains stay usable: appending after a restore goes to the end of the layer.
    Fill(store, 1, {{R, 1, 2, 0}});
    EXPECT_EQ(Chain(store, 1).back(), (Rec{R, 1, 2, 0}));
}

TEST_F(RapidDistanceTest, CliSortPrintsTheFiguresOnTheirOwnLines) {
    for (int x : {0, 3000, 1000, 2000}) Fill(store, 1, {{R, x, 0, ZByLayer}, {V, x + 100, 0, ZByLayer}});
    TempDir dir;
    ASSERT_TRUE(SaveJob(ws, dir.Path("job.mvf")));
    const CliResult r = Cli({"sort", dir.Path("job.mvf"), "-o", dir.Path("sorted.mvf")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Rapid distance before: 5.900\nRapid distance after: 2.700 (54.2% saved)\n"),
              std::string::npos)
        << r.out;
}

}  // namespace
}  // namespace zarn::test
