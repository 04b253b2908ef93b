#include "toolpath/contour_sort.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>

#include "store/layer_ops.h"
#include "support/test_support.h"
#include "toolpath/chain_fixture.h"
#include "toolpath/contour_direction.h"

namespace zarn::test {
namespace {

constexpr int32_t Z = ZByLayer;

// The sort rule written the plain way: scan every following contour for each place.
EntityRecord* End(EntityRecord* first) {
    while (first->next->kind < 18) first = first->next;
    return first;
}
int64_t Dist(const EntityRecord* a, const EntityRecord* b) {
    return std::llabs(int64_t(a->x) - b->x) + std::llabs(int64_t(a->y) - b->y);
}
void PlainTidy(DrawingStore& store) {
    for (int layer = 1; layer <= 50; ++layer) {
        for (EntityRecord* p = store.Head(layer); !store.IsNil(p->next);) {
            EntityRecord* r = p->next;
            if (r->kind == 19 && (r->next->kind == 19 || store.IsNil(r->next)))
                p->next = r->next;
            else
                p = r;
        }
        for (EntityRecord* p = store.Head(layer); !store.IsNil(p->next);) {
            EntityRecord* r = p->next;
            if (p->kind >= 5 && r->kind >= 5 && p->z == Z && r->z == Z && (p->kind < 16 || p->kind == 19) &&
                r->kind < 16 && r->next->kind < 16 && p->x == r->x && p->y == r->y)
                p->next = r->next;
            else
                p = r;
        }
    }
}

void PlainSortLayer(Workspace& ws, int layer, bool join, int64_t threshold, bool allowReverse) {
    DrawingStore& store = ws.store;
    if (ws.layers[layer].status < 2)
        return;
    for (int i = 0; i < 3; ++i) PlainTidy(store);
    EntityRecord* cur = store.First(layer);
    while (!store.IsNil(cur) && cur->kind >= 18) cur = cur->next;
    if (!store.IsNil(cur)) {
        cur = End(cur);
        while (!store.IsNil(cur->next)) {
            EntityRecord* best = nullptr;
            int64_t bestD = 1000000;
            bool reverse = false;
            for (EntityRecord* c = cur->next; !store.IsNil(c); c = End(c)->next) {
                int64_t d = Dist(cur, c);
                if (d < bestD)
                    best = c, bestD = d, reverse = false;
                if (allowReverse && (d = Dist(cur, End(c))) < bestD)
                    best = c, bestD = d, reverse = true;
            }
            if (!best)
                break;
            if (best != cur->next) {
                EntityRecord* pred = cur;
                while (pred->next != best) pred = pred->next;
                EntityRecord* last = End(best);
                pred->next = last->next;
                last->next = cur->next;
                cur->next = best;
            }
            if (reverse)
                ReverseContour(store, cur, best);
            cur = End(cur->next);
        }
    }
    if (join)
        for (EntityRecord* r = store.Head(layer); !store.IsNil(r->next); r = r->next)
            if (r->kind < 16 && r->next->kind == 19 && Dist(r, r->next) <= threshold)
                r->next->kind = 10;
}

// "Sort all layers" (or "Only live layer") the plain way: every layer's sort tidies every chain.
void PlainSortContours(Workspace& ws, const SortOptions& options) {
    const auto threshold = static_cast<int64_t>(std::round(options.joinGap * ws.UnitScale));
    if (options.liveOnly) {
        if (const int live = ws.layers.LiveLayerOrNone(); live != 0)
            PlainSortLayer(ws, live, options.join, threshold, options.allowReverse);
        return;
    }
    for (int layer = 1; layer <= 50; ++layer)
        PlainSortLayer(ws, layer, options.join, threshold, options.allowReverse);
}

class ContourSort : public ::testing::Test {
  protected:
    RecordingReporter reporter;
    Workspace ws{reporter};
    DrawingStore& store = ws.store;
};

TEST_F(ContourSort, NearestStartComesNextAndTiesGoToTheEarlierContour) {
    // The first contour ends at (0, 0); the others start 5, 3 and 3 away.
    Fill(store, 1, {{19, 100, 0, Z}, {10, 0, 0, Z}});
    Fill(store, 1, {{19, 5, 0, Z}, {10, 50, 50, Z}});
    Fill(store, 1, {{19, 0, 3, Z}, {10, 60, 60, Z}});
    Fill(store, 1, {{19, 2, 1, Z}, {10, 70, 70, Z}});
    ASSERT_TRUE(SortLayer(ws, 1, false, 0, false));
    EXPECT_EQ(Chain(store, 1), (std::vector<Rec>{{19, 100, 0, Z},
                                                 {10, 0, 0, Z},
                                                 {19, 0, 3, Z},
                                                 {10, 60, 60, Z},
                                                 {19, 5, 0, Z},
                                                 {10, 50, 50, Z},
                                                 {19, 2, 1, Z},
                                                 {10, 70, 70, Z}}));
}

TEST_F(ContourSort, EndNearerThanStartReversesOnlyWhenAllowed) {
    const std::vector<Rec> layout = {{19, 0, 0, Z},   {10, 10, 0, Z}, {19, 900, 0, Z},
                                     {10, 500, 0, Z}, {19, 20, 0, Z}, {10, 400, 0, Z}};
    struct Case {
        bool allowReverse;
        std::vector<Rec> expected;
    };
    const std::vector<Case> cases = {
        {true,
         {{19, 0, 0, Z}, {10, 10, 0, Z}, {19, 20, 0, Z}, {10, 400, 0, Z}, {19, 500, 0, Z}, {10, 900, 0, Z}}},
        {false,
         {{19, 0, 0, Z}, {10, 10, 0, Z}, {19, 20, 0, Z}, {10, 400, 0, Z}, {19, 900, 0, Z}, {10, 500, 0, Z}}},
    };
    for (const Case& c : cases) {
        ClearDrawing(ws);
        Fill(store, 1, layout);
        SortLayer(ws, 1, false, 0, c.allowReverse);
        EXPECT_EQ(Chain(store, 1), c.expected) << "allowReverse " << c.allowReverse;
    }
}

// With the first place open, the contour nearest the origin goes first and the rest follow from it.
TEST_F(ContourSort, TheFirstPlaceGoesToTheContourNearestTheOrigin) {
    const std::vector<Rec> layout = {{19, 900, 0, Z}, {10, 950, 0, Z},  {19, 19, 0, Z},
                                     {10, 400, 0, Z}, {19, 300, 0, Z}, {10, 10, 0, Z}, {19, 7, 7, Z}};
    struct Case {
        const char* name;
        bool keepFirst;
        bool allowReverse;
        std::vector<Rec> expected;
    };
    const std::vector<Case> cases = {
        {"first kept", true, false,
         {{19, 900, 0, Z}, {10, 950, 0, Z}, {19, 300, 0, Z}, {10, 10, 0, Z}, {19, 19, 0, Z}, {10, 400, 0, Z}}},
        // The start at (19, 0) is nearest; a lone Rapid at (7, 7) is no contour.
        {"nearest start", false, false,
         {{19, 19, 0, Z}, {10, 400, 0, Z}, {19, 300, 0, Z}, {10, 10, 0, Z}, {19, 900, 0, Z}, {10, 950, 0, Z}}},
        // The end at (10, 0) is nearer still: that contour goes first, reversed.
        {"nearest end", false, true,
         {{19, 10, 0, Z}, {10, 300, 0, Z}, {19, 400, 0, Z}, {10, 19, 0, Z}, {19, 900, 0, Z}, {10, 950, 0, Z}}},
    };
    for (const Case& c : cases) {
        ClearDrawing(ws);
        Fill(store, 1, layout);
        store.FindChainTails();
        SortOptions options;
        options.join = false;
        options.keepFirst = c.keepFirst;
        options.allowReverse = c.allowReverse;
        ASSERT_TRUE(SortContours(ws, options)) << c.name;
        EXPECT_EQ(Chain(store, 1), c.expected) << c.name;
        // The chain's end is still known: what is appended next lands after the last contour.
        store.AppendRecord(19, 1, 1, 0);
        EXPECT_EQ(Chain(store, 1).back(), (Rec{19, 1, 1, 0})) << c.name;
        EXPECT_EQ(Chain(store, 1).size(), c.expected.size() + 1) << c.name;
    }
}

TEST_F(ContourSort, TheContourNearestTheOriginMovesFromTheChainsEnd) {
    Fill(store, 1, {{19, 500, 0, Z}, {10, 600, 0, Z}, {19, 1, 0, Z}, {10, 2, 0, Z}});
    store.FindChainTails();
    ASSERT_TRUE(BringNearestToOriginFirst(store, 1, true));
    EXPECT_EQ(Chain(store, 1), (std::vector<Rec>{{19, 1, 0, Z}, {10, 2, 0, Z}, {19, 500, 0, Z}, {10, 600, 0, Z}}));
    EXPECT_EQ(store.chainTail[1], NthRecord(store, 1, 3));
    // Already first: nothing moves.
    EXPECT_FALSE(BringNearestToOriginFirst(store, 1, true));
    EXPECT_FALSE(BringNearestToOriginFirst(store, 2, true));
}

TEST_F(ContourSort, JoinsRapidsWithinTheThreshold) {
    Fill(
        store, 1,
        {{19, 0, 0, Z}, {10, 100, 0, Z}, {19, 103, 0, Z}, {10, 200, 0, Z}, {19, 206, 0, Z}, {10, 300, 0, Z}});
    SortContours(ws, SortOptions{});  // inch units: 0.005 is 5 stored units
    EXPECT_EQ(Chain(store, 1), (std::vector<Rec>{{19, 0, 0, Z},
                                                 {10, 100, 0, Z},
                                                 {10, 103, 0, Z},
                                                 {10, 200, 0, Z},
                                                 {19, 206, 0, Z},
                                                 {10, 300, 0, Z}}));
    EXPECT_TRUE(ws.Changed);
    EXPECT_TRUE(reporter.Saw("Sorting layer 1 ..."));
    EXPECT_TRUE(reporter.Saw("Joining close contours ... "));
    EXPECT_EQ(reporter.LastPrompt(), " ");
}

TEST(JoinThreshold, RoundsAsCoordinatesDoAndSaturates) {
    struct Case {
        double gap, unitScale;
        int64_t threshold;
    };
    const Case cases[] = {
        {0.005, 1000.0, 5},       {0.0025, 100.0, 0},   {0.0125, 200.0, 3},  {-0.0003, 1000.0, 0},
        {-0.0007, 1000.0, -1},    {1e300, 1000.0, INT64_MAX},                {-1e300, 1000.0, -1},
        {std::nan(""), 1000.0, -1},  // a gap that is not a number joins nothing
        {2e6, 1000.0, 2000000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JoinThreshold(c.gap, c.unitScale), c.threshold) << c.gap << " at " << c.unitScale;
}

TEST_F(ContourSort, ColdAndOffLayersAndTheLiveOnlyChoice) {
    const std::vector<Rec> layout = {{19, 0, 0, Z},   {10, 10, 0, Z}, {19, 500, 0, Z},
                                     {10, 510, 0, Z}, {19, 20, 0, Z}, {10, 30, 0, Z}};
    for (int layer : {1, 2, 3, 4}) Fill(store, layer, layout);
    ws.layers[2].status = LayerStatus::Cold;
    ws.layers[3].status = LayerStatus::Off;
    ws.layers.MakeLayerLive(4);  // layer 1 becomes Hot
    SortOptions liveOnly;
    liveOnly.liveOnly = true;
    SortContours(ws, liveOnly);
    EXPECT_EQ(Chain(store, 1), layout);
    EXPECT_EQ(Chain(store, 4)[2], (Rec{19, 20, 0, Z}));
    SortContours(ws, SortOptions{});
    EXPECT_EQ(Chain(store, 1)[2], (Rec{19, 20, 0, Z}));
    EXPECT_EQ(Chain(store, 2), layout);
    EXPECT_EQ(Chain(store, 3), layout);
}

TEST_F(ContourSort, NothingBeyondReachIsChosen) {
    // Nothing is within reach of the first contour's end, so the sort stops there, even though
    // the last contour lies next to the second.
    Fill(store, 1, {{19, 5, 0, Z}, {10, 0, 0, Z}, {19, 1000000, 0, Z}, {10, 1000000, 0, Z}});
    Fill(store, 1, {{19, 3000000, 0, Z}, {10, 3000000, 9, Z}, {19, 1000005, 0, Z}, {10, 1000009, 0, Z}});
    const std::vector<Rec> before = Chain(store, 1);
    SortLayer(ws, 1, false, 0, true);
    EXPECT_EQ(Chain(store, 1), before);
}

TEST_F(ContourSort, TidyChainsDropsRepeatsAndSpareRapids) {
    struct Case {
        const char* name;
        std::vector<Rec> in, out;
    };
    const std::vector<Case> cases = {
        {"double rapid keeps the second",
         {{19, 1, 1, Z}, {19, 2, 2, Z}, {10, 3, 3, Z}},
         {{19, 2, 2, Z}, {10, 3, 3, Z}}},
        {"trailing rapids go",
         {{19, 1, 1, Z}, {10, 3, 3, Z}, {19, 4, 4, Z}, {19, 5, 5, Z}},
         {{19, 1, 1, Z}, {10, 3, 3, Z}}},
        {"repeated points inside a run",
         {{19, 1, 1, Z},
          {10, 1, 1, Z},
          {10, 1, 1, Z},
          {10, 1, 1, Z},
          {10, 2, 2, Z},
          {10, 2, 2, Z},
          {10, 3, 3, Z}},
         {{19, 1, 1, Z}, {10, 2, 2, Z}, {10, 3, 3, Z}}},
        {"the last record of a run stays",
         {{19, 1, 1, Z}, {10, 2, 2, Z}, {10, 2, 2, Z}},
         {{19, 1, 1, Z}, {10, 2, 2, Z}, {10, 2, 2, Z}}},
        {"own depths and grey moves stay",
         {{19, 1, 1, 5}, {10, 1, 1, 5}, {10, 2, 2, Z}, {16, 2, 2, Z}, {16, 2, 2, Z}, {10, 3, 3, Z}},
         {{19, 1, 1, 5}, {10, 1, 1, 5}, {10, 2, 2, Z}, {16, 2, 2, Z}, {16, 2, 2, Z}, {10, 3, 3, Z}}},
        {"a repeat before an arc end goes",
         {{19, 1, 1, Z}, {10, 1, 1, Z}, {4, 1, 1, Z}, {3, 5, 1, 1800000}, {1, 9, 1, Z}},
         {{19, 1, 1, Z}, {4, 1, 1, Z}, {3, 5, 1, 1800000}, {1, 9, 1, Z}}},
    };
    for (const Case& c : cases) {
        ClearDrawing(ws);
        Fill(store, 7, c.in);
        store.FindChainTails();
        TidyChains(store);
        EXPECT_EQ(Chain(store, 7), c.out) << c.name;
        // The remembered tail and the append point follow the chain's end.
        EXPECT_EQ(store.chainTail[7], store.LastNode(7)) << c.name;
        store.AppendRecord(19, 99, 99, 0);
        EXPECT_EQ(Chain(store, 7).back(), (Rec{19, 99, 99, 0})) << c.name;
        EXPECT_EQ(Chain(store, 7).size(), c.out.size() + 1) << c.name;
    }
}

TEST_F(ContourSort, AppendsAfterSortingGoToTheEnd) {
    Fill(store, 1,
         {{19, 0, 0, Z}, {10, 1, 0, Z}, {19, 500, 0, Z}, {10, 501, 0, Z}, {19, 2, 0, Z}, {10, 3, 0, Z}});
    store.FindChainTails();
    SortLayer(ws, 1, true, 5, true);
    store.AppendRecord(19, 9, 9, 0);
    EXPECT_EQ(Chain(store, 1).back(), (Rec{19, 9, 9, 0}));
    EXPECT_EQ(Chain(store, 1).size(), 7u);
    EXPECT_EQ(store.chainTail[1], NthRecord(store, 1, 5));
}

// Random layouts crowded onto a coarse grid, so that distances tie and nearly tie all the time.
std::vector<Rec> RandomLayout(std::mt19937& rng, int contours, int grid, int32_t step) {
    std::uniform_int_distribution<int> cell(0, grid), shape(0, 9), jitter(-1, 1), len(1, 4);
    const auto point = [&] {
        return std::pair<int32_t, int32_t>(cell(rng) * step + (shape(rng) == 0 ? jitter(rng) : 0),
                                           cell(rng) * step);
    };
    std::vector<Rec> out;
    for (int i = 0; i < contours; ++i) {
        auto [x, y] = point();
        const int s = shape(rng);
        if (s == 0) {  // far away, out of reach of most
            x += 1500000;
        }
        if (s == 1)  // spare rapids for the tidy-up
            for (int k = len(rng) * len(rng); k > 0; --k) out.push_back({19, x + k, y, Z});
        out.push_back({19, x, y, Z});
        if (s == 2) {  // an arc
            out.push_back({4, x, y, Z});
            out.push_back({3, x + step, y, -1800000});
            out.push_back({1, x + 2 * step, y, Z});
        } else if (s == 3) {  // a closed square
            out.push_back({10, x + step, y, Z});
            out.push_back({10, x + step, y + step, Z});
            out.push_back({10, x, y + step, Z});
            out.push_back({10, x, y, Z});
        } else if (s == 4) {  // a drill
            out.push_back({2, x, y, 30});
        } else if (s == 5) {  // a grey run with a record that stops reversal early
            out.push_back({16, x + step, y, 40});
            out.push_back({17, x + 2 * step, y, 41});
            out.push_back({16, x + 3 * step, y, 42});
        } else {
            for (int k = len(rng); k > 0; --k) {
                auto [px, py] = point();
                if (shape(rng) == 0)  // repeated points
                    for (int r = len(rng) * len(rng); r > 0; --r) out.push_back({15, px, py, Z});
                out.push_back({15, px, py, Z});
            }
        }
    }
    return out;
}

TEST_F(ContourSort, MatchesThePlainScanOnCrowdedRandomLayouts) {
    RecordingReporter otherReporter;
    Workspace plain(otherReporter);
    std::mt19937 rng(1234);
    for (int round = 0; round < 60; ++round) {
        const int contours = round < 50 ? 1 + round * 7 : 2500;
        const int grid = round % 3 == 0 ? 3 : round % 3 == 1 ? 12 : 60;
        const bool allowReverse = round % 4 != 3;
        const std::vector<Rec> layout = RandomLayout(rng, contours, grid, round % 2 ? 10 : 1000);
        ClearDrawing(ws);
        ClearDrawing(plain);
        Fill(store, 5, layout);
        Fill(plain.store, 5, layout);
        Fill(store, 6, {{19, 1, 1, Z}, {19, 2, 2, Z}});  // other layers are tidied as well
        Fill(plain.store, 6, {{19, 1, 1, Z}, {19, 2, 2, Z}});
        const int64_t threshold = round % 5 * 4;
        ASSERT_TRUE(SortLayer(ws, 5, true, threshold, allowReverse));
        PlainSortLayer(plain, 5, true, threshold, allowReverse);
        ASSERT_EQ(Chain(store, 5), Chain(plain.store, 5)) << "round " << round;
        ASSERT_EQ(Chain(store, 6), Chain(plain.store, 6));
    }
}

// The whole panel over several layers of every status: reversing and joining a layer leave records
// that the tidy-up of the next layer's sort drops (a joined Rapid on the point where the contour
// before it ends, a reversed contour that now starts on a repeated point), so this checks that those
// are dropped exactly as the plain way drops them. Odd rounds put the records scattered in memory.
TEST_F(ContourSort, SortAllLayersMatchesThePlainScan) {
    RecordingReporter otherReporter;
    Workspace plain(otherReporter);
    std::mt19937 rng(99);
    const uint8_t statuses[] = {LayerStatus::Off, LayerStatus::Cold, LayerStatus::Hot, LayerStatus::Hot};
    for (int round = 0; round < 24; ++round) {
        ClearDrawing(ws);
        ClearDrawing(plain);
        std::vector<std::vector<Rec>> layouts;
        std::size_t records = 0;
        for (int layer = 1; layer <= 8; ++layer) {
            layouts.push_back(RandomLayout(rng, int(rng() % 120), round % 2 ? 3 : 8, round % 3 ? 10 : 1000));
            records += layouts.back().size();
        }
        if (round % 2)
            ScatterFreeList(store, records, rng);
        for (int layer = 1; layer <= 8; ++layer) {
            Fill(store, layer, layouts[std::size_t(layer - 1)]);
            Fill(plain.store, layer, layouts[std::size_t(layer - 1)]);
            const uint8_t status = statuses[rng() % 4];
            ws.layers[layer].status = plain.layers[layer].status = status;
        }
        const int live = 1 + int(rng() % 8);
        ws.layers.MakeLayerLive(live);
        plain.layers.MakeLayerLive(live);
        store.FindChainTails();
        plain.store.FindChainTails();

        SortOptions options;
        options.allowReverse = round % 4 != 1;
        options.join = round % 5 != 2;
        options.joinGap = round % 3 == 0 ? 0.0 : round % 3 == 1 ? 0.005 : 0.02;
        options.liveOnly = round % 6 == 5;
        // A second sort works on the chains as the first left them, scattered over memory.
        for (int pass = 0; pass < 2; ++pass) {
            SortContours(ws, options);
            PlainSortContours(plain, options);
            for (int layer = 1; layer <= 50; ++layer)
                ASSERT_EQ(Chain(store, layer), Chain(plain.store, layer))
                    << "round " << round << " pass " << pass << " layer " << layer;
            EXPECT_EQ(store.ChainLength(live), plain.store.ChainLength(live));
        }
        // The tail markers follow the chains' ends.
        for (int layer = 1; layer <= 8; ++layer) {
            if (ws.layers[layer].status >= LayerStatus::Hot) {
                EXPECT_EQ(store.chainTail[layer], store.LastNode(layer))
                    << "round " << round << " layer " << layer;
            }
        }
    }
}

// One large layer whose records are scattered over memory, sorted, then sorted again without
// reversing: the same chain as the plain way gives, records, copies of arc ends and joins alike.
TEST_F(ContourSort, ScatteredChainSortsAsThePlainScan) {
    RecordingReporter otherReporter;
    Workspace plain(otherReporter);
    std::mt19937 rng(4321);
    const std::vector<Rec> layout = RandomLayout(rng, 3000, 40, 10);
    ScatterFreeList(store, layout.size(), rng);
    Fill(store, 3, layout);
    Fill(plain.store, 3, layout);
    store.FindChainTails();
    plain.store.FindChainTails();
    ASSERT_TRUE(SortLayer(ws, 3, true, 5, true));
    PlainSortLayer(plain, 3, true, 5, true);
    ASSERT_EQ(Chain(store, 3), Chain(plain.store, 3));
    ASSERT_TRUE(SortLayer(ws, 3, true, 0, false));
    PlainSortLayer(plain, 3, true, 0, false);
    ASSERT_EQ(Chain(store, 3), Chain(plain.store, 3));
    EXPECT_EQ(store.chainTail[3], store.LastNode(3));
}

}  // namespace
}  // namespace zarn::test
