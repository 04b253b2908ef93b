#include "edit/sort_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "support/test_support.h"
#include "toolpath/chain_fixture.h"
#include "toolpath/rapid_distance.h"

namespace zarn::test {
namespace {

constexpr int32_t Z = ZByLayer;
constexpr int BigLayerLines = 2 * static_cast<int>(SortCheckEvery) + 500;

// Everything of the job a sort touches: every node of the layers in chain order with its contents,
// the chain ends, the append point, the record count and the changed flag.
struct JobState {
    std::vector<std::vector<std::pair<const EntityRecord*, Rec>>> layers;
    std::vector<const EntityRecord*> tails;
    const EntityRecord* insertPoint = nullptr;
    const EntityRecord* lastInserted = nullptr;
    int64_t recordCount = 0;
    bool changed = false;
    bool operator==(const JobState&) const = default;
};

JobState StateOf(const Workspace& ws) {
    JobState s;
    for (int layer = 1; layer <= LayerTable::LayerCount; ++layer) {
        auto& nodes = s.layers.emplace_back();
        for (const EntityRecord* r = ws.store.First(layer); !ws.store.IsNil(r); r = r->next)
            nodes.emplace_back(r, Rec{r->kind, r->x, r->y, r->z});
        s.tails.push_back(ws.store.chainTail[layer]);
    }
    s.insertPoint = ws.store.insertPoint;
    s.lastInserted = ws.store.lastInserted;
    s.recordCount = ws.store.recordCount;
    s.changed = ws.Changed;
    return s;
}

// Layer 1 holds thousands of short lines in no order, with records for the tidy-up to drop (a
// doubled Rapid, and a spare Rapid at the end where the append point stands); layers 2 and 3 a few
// lines and an arc whose end lies nearest, so that their sort reverses it and copies its end.
// `inPlace` adds a contour to layer 1 that does not begin with a Rapid, which makes the sort move
// each contour as it is placed instead of choosing the whole order first.
void FillJob(Workspace& ws, bool inPlace) {
    for (int layer : {2, 3}) {
        Fill(ws.store, layer, {{19, 0, 0, Z}, {10, 100, 0, Z}, {19, 9000, 0, Z}, {10, 9100, 0, Z}});
        Fill(ws.store, layer, {{19, 5000, 0, Z}, {4, 5000, 0, Z}, {3, 4000, 0, 900}, {1, 3000, 0, Z}});
    }
    std::mt19937 rng(17);
    std::uniform_int_distribution<int32_t> pos(0, 40000), delta(-400, 400);
    std::vector<Rec> lines;
    for (int i = 0; i < BigLayerLines; ++i) {
        const int32_t x = pos(rng), y = pos(rng);
        if (i == 7)
            lines.push_back({19, x + 1, y, Z});
        lines.push_back({19, x, y, Z});
        lines.push_back({10, x + delta(rng), y + delta(rng), Z});
    }
    if (inPlace) {
        // Far beyond the sort's reach, so it keeps its place at the end.
        lines.push_back({18, 5000000, 0, Z});
        lines.push_back({10, 5000100, 0, Z});
    }
    lines.push_back({19, 1, 1, Z});
    Fill(ws.store, 1, lines);
    ws.store.FindChainTails();
    ws.store.insertPoint = ws.store.LastNode(1);
    ws.layers.MakeLayerLive(1);
    for (int layer : {2, 3}) ws.layers[layer].status = LayerStatus::Hot;
}

class SortRun : public ::testing::Test {
  protected:
    RecordingReporter reporter;
    Workspace ws{reporter};
};

TEST_F(SortRun, CancelPutsTheJobBackExactlyWhereverItComes) {
    struct Case {
        const char* name;
        bool inPlace, liveOnly;
        std::function<bool(const SortProgress&)> stopAt;
        bool insideALayer;
    };
    const auto insideLayer1 = [](const SortProgress& p) { return p.layer == 1 && p.placed > 0; };
    const std::vector<Case> cases = {
        {"before the first layer", false, false, [](const SortProgress&) { return true; }, false},
        {"inside a layer whose order is chosen first", false, false, insideLayer1, true},
        {"inside a layer sorted contour by contour", true, false, insideLayer1, true},
        {"inside the live layer alone", true, true, insideLayer1, true},
        {"between layers", false, false, [](const SortProgress& p) { return p.layersDone == 3; }, false},
    };
    for (const Case& c : cases) {
        RecordingReporter otherReporter;
        Workspace plain(otherReporter);
        ClearDrawing(ws);
        FillJob(ws, c.inPlace);
        FillJob(plain, c.inPlace);
        ws.Changed = false;
        const JobState before = StateOf(ws);

        std::vector<SortProgress> seen;
        bool changedWhenCancelled = false;
        SortRunHooks hooks;
        hooks.progress = [&](const SortProgress& p) { seen.push_back(p); };
        hooks.cancel = [&] {
            if (!c.stopAt(seen.back()))
                return false;
            changedWhenCancelled = StateOf(ws).layers != before.layers;
            return true;
        };
        SortOptions options;
        options.liveOnly = c.liveOnly;
        const SortRunResult result = RunContourSort(ws, options, hooks);
        EXPECT_TRUE(result.cancelled) << c.name;
        EXPECT_TRUE(StateOf(ws) == before) << c.name;
        EXPECT_FALSE(ws.Changed) << c.name;
        if (c.insideALayer) {
            // The chain had changed (the tidy-up at least) when the cancel came, a few thousand
            // contours into the layer.
            EXPECT_TRUE(changedWhenCancelled) << c.name;
            ASSERT_FALSE(seen.empty());
            EXPECT_EQ(seen.back().layersDone, 0) << c.name;
            EXPECT_EQ(seen.back().placed, SortCheckEvery) << c.name;
            EXPECT_GT(seen.back().contours, 2 * SortCheckEvery) << c.name;
        }

        // What comes back sorts as a job that was never touched.
        ASSERT_FALSE(RunContourSort(ws, options).cancelled);
        ASSERT_FALSE(RunContourSort(plain, options).cancelled);
        for (int layer = 1; layer <= 3; ++layer)
            ASSERT_EQ(Chain(ws, layer), Chain(plain, layer)) << c.name << ", layer " << layer;
    }
}

// The window's run (progress shown, asked for a cancel that does not come) and the command line's
// (no hooks) sort a job alike; the window sees each layer end and the big layer's progress within.
TEST_F(SortRun, TheWindowsRunAndThePlainRunSortAlike) {
    for (const bool inPlace : {false, true}) {
        RecordingReporter otherReporter;
        Workspace plain(otherReporter);
        ClearDrawing(ws);
        FillJob(ws, inPlace);
        FillJob(plain, inPlace);
        const double before = RapidDistance(ws.store, ws.layers);

        std::vector<SortProgress> seen;
        SortRunHooks hooks;
        hooks.progress = [&](const SortProgress& p) { seen.push_back(p); };
        hooks.cancel = [] { return false; };
        const SortRunResult result = RunContourSort(ws, SortOptions{}, hooks);
        SortRunHooks cli;
        cli.measureAfter = false;
        const SortRunResult plainResult = RunContourSort(plain, SortOptions{}, cli);

        ASSERT_FALSE(result.cancelled);
        for (int layer = 1; layer <= LayerTable::LayerCount; ++layer)
            ASSERT_EQ(Chain(ws, layer), Chain(plain, layer)) << "layer " << layer;
        EXPECT_TRUE(ws.Changed && plain.Changed);
        EXPECT_EQ(result.rapidBefore, before);
        EXPECT_EQ(plainResult.rapidBefore, before);
        EXPECT_EQ(result.rapidAfter, RapidDistance(ws.store, ws.layers));
        EXPECT_LT(result.rapidAfter, before / 10);

        std::vector<std::pair<int, std::size_t>> steps;  // (layers done, contours placed) as reported
        for (const SortProgress& p : seen) {
            EXPECT_EQ(p.layerCount, LayerTable::LayerCount);
            steps.emplace_back(p.layersDone, p.placed);
        }
        std::vector<std::pair<int, std::size_t>> expected = {
            {0, 0}, {0, SortCheckEvery}, {0, 2 * SortCheckEvery}};
        for (int layer = 1; layer <= LayerTable::LayerCount; ++layer) expected.emplace_back(layer, 0);
        EXPECT_EQ(steps, expected) << "inPlace " << inPlace;
    }
}

}  // namespace
}  // namespace zarn::test
