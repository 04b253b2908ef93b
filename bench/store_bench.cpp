// Appending records, and saving and opening a job of a million records.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/workspace.h"
#include "files/job_file.h"
#include "store/layer_ops.h"

namespace {

using namespace zarn;

void BM_Append10M(benchmark::State& state) {
    NullReporter reporter;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<DrawingStore>(&reporter);
        state.ResumeTiming();
        for (int32_t i = 0; i < 10'000'000; ++i) store->AppendRecord(RecordKind::VectorUser, i, -i, ZByLayer);
        benchmark::DoNotOptimize(store->recordCount);
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 10'000'000);
}
BENCHMARK(BM_Append10M)->Unit(benchmark::kMillisecond)->Iterations(3);

void FillJob(Workspace& ws, int records) {
    for (int i = 0; i < records; ++i) {
        const int layer = 1 + (i / 20000) % 50;
        if (i % 20000 == 0) ws.store.insertPoint = ws.store.LastNode(layer);
        const uint8_t kind = i % 10 == 0 ? RecordKind::Rapid : (i % 10 == 5 ? RecordKind::Drill : RecordKind::VectorUser);
        ws.store.AppendRecord(kind, i * 3, i * 7 % 100000, ZByLayer);
    }
}

void BM_SaveAndOpen1M(benchmark::State& state) {
    NullReporter reporter;
    Workspace ws(reporter);
    FillJob(ws, 1'000'000);
    const std::string path = (std::filesystem::temp_directory_path() / "zarn-bench-job.mvf").string();
    for (auto _ : state) {
        SaveJob(ws, path);
        Workspace back(reporter);
        OpenJob(back, path, true);
        benchmark::DoNotOptimize(back.store.recordCount);
    }
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations() * 1'000'000);
}
BENCHMARK(BM_SaveAndOpen1M)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RecordSize(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(sizeof(EntityRecord));
    state.counters["EntityRecord_bytes"] = sizeof(EntityRecord);
}
BENCHMARK(BM_RecordSize)->Iterations(1);

}  // namespace
