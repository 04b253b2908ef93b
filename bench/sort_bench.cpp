// Sorting one layer of many contours: the nearest-neighbour order must not cost quadratic time.
#include <benchmark/benchmark.h>

#include <random>

#include "core/workspace.h"
#include "store/layer_ops.h"
#include "toolpath/contour_sort.h"

namespace {

using namespace zarn;

// Small open and closed shapes scattered over a 40 x 40 inch table; a coarse grid makes ties common.
void FillLayer(Workspace& ws, int contours, int grid) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> cell(0, grid - 1), shape(0, 3);
    const int32_t step = 40000 / grid;
    ws.store.insertPoint = ws.store.Head(1);
    for (int i = 0; i < contours; ++i) {
        const int32_t x = cell(rng) * step, y = cell(rng) * step;
        ws.store.AppendRecord(19, x, y, ZByLayer);
        if (shape(rng) == 0) {
            ws.store.AppendRecord(10, x + 300, y + 100, ZByLayer);
        } else {
            ws.store.AppendRecord(10, x + 200, y, ZByLayer);
            ws.store.AppendRecord(10, x + 200, y + 200, ZByLayer);
            ws.store.AppendRecord(10, x, y + 200, ZByLayer);
            ws.store.AppendRecord(10, x, y, ZByLayer);
        }
    }
}

void BM_SortLayer(benchmark::State& state) {
    NullReporter reporter;
    Workspace ws(reporter);
    const int contours = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        ClearDrawing(ws);
        FillLayer(ws, contours, int(state.range(1)));
        state.ResumeTiming();
        SortLayer(ws, 1, true, 5, true);
    }
    state.SetItemsProcessed(state.iterations() * contours);
}

}  // namespace

// Contours, grid cells per side (4000: scattered; 100: many on the same points).
BENCHMARK(BM_SortLayer)->Args({100000, 4000})->Args({100000, 100})->Args({10000, 4000})->Unit(benchmark::kMillisecond);
