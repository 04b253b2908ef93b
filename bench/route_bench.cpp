// Routing a job of a million records to a router file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "core/workspace.h"
#include "store/layer_ops.h"
#include "toolpath/route_stats.h"
#include "toolpath/router_file.h"

namespace {

using namespace zarn;

// Closed squares, open polylines and circles over four layers, each cut in one pass.
void FillJob(Workspace& ws, int64_t records) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int32_t> pos(0, 40000);
    std::uniform_int_distribution<int> shape(0, 9);
    for (int layer = 1; layer <= 4; ++layer) {
        ws.layers[layer].depth = 100;
        ws.layers[layer].toolNumber = uint8_t(layer);
        ws.tools[layer].name = "Tool";
        ws.tools[layer].CutterType = 'F';
        ws.tools[layer].maxCut = 1000;
    }
    int64_t written = 0;
    for (int layer = 1; layer <= 4; ++layer) {
        ws.store.insertPoint = ws.store.LastNode(layer);
        while (written < records * layer / 4) {
            const int32_t x = pos(rng), y = pos(rng);
            const int s = shape(rng);
            ws.store.AppendRecord(19, x, y, ZByLayer);
            if (s == 0) {  // a circle: two half arcs
                ws.store.AppendRecord(4, x, y, ZByLayer);
                ws.store.AppendRecord(3, x - 150, y, 1800000);
                ws.store.AppendRecord(1, x - 300, y, ZByLayer);
                ws.store.AppendRecord(4, x - 300, y, ZByLayer);
                ws.store.AppendRecord(3, x - 150, y, 1800000);
                ws.store.AppendRecord(1, x, y, ZByLayer);
                written += 7;
            } else if (s < 6) {
                ws.store.AppendRecord(10, x + 200, y, ZByLayer);
                ws.store.AppendRecord(10, x + 200, y + 200, ZByLayer);
                ws.store.AppendRecord(10, x, y + 200, ZByLayer);
                ws.store.AppendRecord(10, x, y, ZByLayer);
                written += 5;
            } else {
                for (int k = 1; k <= 6; ++k) ws.store.AppendRecord(15, x + 50 * k, y + (k % 2) * 70, ZByLayer);
                written += 7;
            }
        }
    }
}

void BM_RouteMillionRecords(benchmark::State& state) {
    NullReporter reporter;
    Workspace ws(reporter);
    FillJob(ws, state.range(0));
    const std::string path = (std::filesystem::temp_directory_path() / "zarn_route_bench.MVS").string();
    RouteOptions options;
    options.machineType = MachineType::RouterMill;
    int64_t written = 0;
    for (auto _ : state) {
        SelectForRouteAll(ws);
        options.totalVectors = ComputeRouteStatistics(ws.store, ws.layers).totalVectors;
        written = GenerateRouterFile(ws, options, path).recordsWritten;
    }
    state.counters["records_written"] = double(written);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    std::filesystem::remove(path);
}

}  // namespace

BENCHMARK(BM_RouteMillionRecords)->Arg(1000000)->Unit(benchmark::kMillisecond);
