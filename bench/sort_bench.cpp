// Sorting many contours: the nearest-neighbour order must not cost quadratic time, on a chain still
// in memory order, on one whose records are scattered in memory (as after an earlier sort or a
// paste), and through the panel's "Sort all layers", which sorts layer after layer (also as the window
// runs it, ready to be cancelled).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "core/workspace.h"
#include "edit/sort_run.h"
#include "store/layer_ops.h"
#include "toolpath/contour_sort.h"

namespace {

using namespace zarn;

struct Rec {
    uint8_t kind;
    int32_t x, y;
};

// Small open and closed shapes scattered over a 40 x 40 inch table; a coarse grid makes ties common.
std::vector<Rec> Shapes(int contours, int grid, std::mt19937& rng) {
    std::uniform_int_distribution<int> cell(0, grid - 1), shape(0, 3);
    const int32_t step = 40000 / grid;
    std::vector<Rec> out;
    out.reserve(static_cast<std::size_t>(contours) * 5);
    for (int i = 0; i < contours; ++i) {
        const int32_t x = cell(rng) * step, y = cell(rng) * step;
        out.push_back({19, x, y});
        if (shape(rng) == 0) {
            out.push_back({10, x + 300, y + 100});
        } else {
            out.push_back({10, x + 200, y});
            out.push_back({10, x + 200, y + 200});
            out.push_back({10, x, y + 200});
            out.push_back({10, x, y});
        }
    }
    return out;
}

void Append(Workspace& ws, int layer, const std::vector<Rec>& recs) {
    ws.store.insertPoint = ws.store.LastNode(layer);
    for (const Rec& r : recs) ws.store.AppendRecord(r.kind, r.x, r.y, ZByLayer);
}

// Puts at least `records` nodes on the free list in a random order, so that the records appended
// next lie scattered over the store's memory.
void ScatterFreeList(Workspace& ws, std::size_t records, std::mt19937& rng) {
    DrawingStore& store = ws.store;
    const int spare = DrawingStore::ChainCount - 1;  // an internal chain nobody else uses here
    store.insertPoint = store.Head(spare);
    for (std::size_t i = 0; i < records; ++i) store.AppendRecord(9, 0, 0, 0);
    std::vector<EntityRecord*> nodes;
    nodes.reserve(records);
    store.ForEach(spare, [&](EntityRecord& r) { nodes.push_back(&r); });
    std::shuffle(nodes.begin(), nodes.end(), rng);
    EntityRecord* p = store.Head(spare);
    for (EntityRecord* n : nodes) p = p->next = n;
    p->next = store.Nil();
    store.ClearChain(spare);
}

// Fills the job: `contours` spread evenly over the first `layers` layers, every layer Hot.
void FillJob(Workspace& ws, int contours, int layers, bool scattered, int grid = 4000) {
    std::mt19937 rng(7);
    for (int layer = 1; layer <= LayerTable::LayerCount; ++layer)
        if (ws.layers[layer].status < LayerStatus::Hot)
            ws.layers[layer].status = LayerStatus::Hot;
    std::vector<std::vector<Rec>> shapes;
    std::size_t records = 0;
    for (int layer = 1; layer <= layers; ++layer) {
        shapes.push_back(Shapes(contours / layers, grid, rng));
        records += shapes.back().size();
    }
    if (scattered)
        ScatterFreeList(ws, records, rng);
    for (int layer = 1; layer <= layers; ++layer)
        Append(ws, layer, shapes[static_cast<std::size_t>(layer - 1)]);
    ws.store.FindChainTails();
}

// Separate short lines anywhere on the table, one contour each, as a DXF of LINE entities imports.
std::vector<Rec> Lines(int contours, std::mt19937& rng) {
    std::uniform_int_distribution<int32_t> pos(0, 40000), delta(-400, 400);
    std::vector<Rec> out;
    out.reserve(static_cast<std::size_t>(contours) * 2);
    for (int i = 0; i < contours; ++i) {
        const int32_t x = pos(rng), y = pos(rng);
        out.push_back({19, x, y});
        out.push_back({10, x + delta(rng), y + delta(rng)});
    }
    return out;
}

// One layer of separate lines sorted on its own.
void BM_SortLayerLines(benchmark::State& state) {
    NullReporter reporter;
    std::unique_ptr<Workspace> job;
    const int contours = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh store each time: one cleared after a sort hands out its nodes in the sorted order.
        job.reset();
        job = std::make_unique<Workspace>(reporter);
        Workspace& ws = *job;
        std::mt19937 rng(5);
        Append(ws, 1, Lines(contours, rng));
        ws.store.FindChainTails();
        state.ResumeTiming();
        SortLayer(*job, 1, true, 5, true);
    }
    state.SetItemsProcessed(state.iterations() * contours);
}

// One layer sorted on its own, as "Only live layer" does.
void BM_SortLayer(benchmark::State& state) {
    NullReporter reporter;
    std::unique_ptr<Workspace> job;
    const int contours = int(state.range(0));
    const bool scattered = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh store each time: one cleared after a sort hands out its nodes in the sorted order.
        job.reset();
        job = std::make_unique<Workspace>(reporter);
        Workspace& ws = *job;
        FillJob(ws, contours, 1, scattered);
        state.ResumeTiming();
        SortLayer(*job, 1, true, 5, true);
    }
    state.SetItemsProcessed(state.iterations() * contours);
}

// Many contours crowded onto few points: ties everywhere.
void BM_SortLayerCrowded(benchmark::State& state) {
    NullReporter reporter;
    std::unique_ptr<Workspace> job;
    const int contours = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh store each time: one cleared after a sort hands out its nodes in the sorted order.
        job.reset();
        job = std::make_unique<Workspace>(reporter);
        Workspace& ws = *job;
        FillJob(ws, contours, 1, false, 100);
        state.ResumeTiming();
        SortLayer(*job, 1, true, 5, true);
    }
    state.SetItemsProcessed(state.iterations() * contours);
}

// "Sort all layers" with every layer Hot: the contours on one layer or spread over 50.
void BM_SortContours(benchmark::State& state) {
    NullReporter reporter;
    std::unique_ptr<Workspace> job;
    const int contours = int(state.range(0));
    const int layers = int(state.range(1));
    const bool scattered = state.range(2) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh store each time: one cleared after a sort hands out its nodes in the sorted order.
        job.reset();
        job = std::make_unique<Workspace>(reporter);
        Workspace& ws = *job;
        FillJob(ws, contours, layers, scattered);
        state.ResumeTiming();
        SortContours(*job, SortOptions{});
    }
    state.SetItemsProcessed(state.iterations() * contours);
}

// The window's sort: the run with the copy of the chains for Cancel, the rapid distances, and a
// progress and cancel check that never cancels.
void BM_SortRunWithCancel(benchmark::State& state) {
    NullReporter reporter;
    std::unique_ptr<Workspace> job;
    const int contours = int(state.range(0));
    const int layers = int(state.range(1));
    int64_t checks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        job.reset();
        job = std::make_unique<Workspace>(reporter);
        Workspace& ws = *job;
        FillJob(ws, contours, layers, false);
        state.ResumeTiming();
        SortRunHooks hooks;
        hooks.progress = [&](const SortProgress&) { ++checks; };
        hooks.cancel = [] { return false; };
        benchmark::DoNotOptimize(RunContourSort(*job, SortOptions{}, hooks));
    }
    state.counters["checks"] = double(checks) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * contours);
}

}  // namespace

// Contours, scattered in memory (0/1).
BENCHMARK(BM_SortLayer)
    ->ArgNames({"contours", "scattered"})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond);
// The same number of runs for both sizes, so that both pay alike for memory that is touched the first time.
BENCHMARK(BM_SortLayerLines)->Arg(100000)->Arg(1000000)->Iterations(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortLayerCrowded)->Arg(100000)->Unit(benchmark::kMillisecond);
// Contours, layers holding them, scattered in memory (0/1).
BENCHMARK(BM_SortContours)
    ->ArgNames({"contours", "layers", "scattered"})
    ->Args({100000, 1, 0})
    ->Args({100000, 50, 0})
    ->Args({1000000, 1, 0})
    ->Args({1000000, 50, 0})
    ->Args({1000000, 50, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortRunWithCancel)
    ->ArgNames({"contours", "layers"})
    ->Args({1000000, 1})
    ->Args({1000000, 50})
    ->Unit(benchmark::kMillisecond);
