// Selection and clipboard on a job of one million records.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/workspace.h"
#include "edit/clipboard.h"
#include "edit/selection.h"

namespace {

using namespace zarn;

// 200 000 squares of five records on a 1000 x 200 grid 100 units apart, over ten layers: in
// bands of rows as an import fills them, or (interleaved) square by square in turn, which scatters
// each layer's records through memory.
std::unique_ptr<Workspace> MillionRecordJob(Reporter& reporter, bool interleaved = false) {
    auto ws = std::make_unique<Workspace>(reporter);
    for (int i = 0; i < 200000; ++i) {
        const int layer = 1 + (interleaved ? i % 10 : i / 20000);
        ws->store.insertPoint = ws->store.chainTail[layer];
        const int32_t x = (i % 1000) * 100, y = (i / 1000) * 100;
        ws->store.AppendRecord(RecordKind::Rapid, x, y, ZByLayer);
        ws->store.AppendRecord(RecordKind::VectorUser, x + 50, y, ZByLayer);
        ws->store.AppendRecord(RecordKind::VectorUser, x + 50, y + 50, ZByLayer);
        ws->store.AppendRecord(RecordKind::VectorUser, x, y + 50, ZByLayer);
        ws->store.AppendRecord(RecordKind::VectorUser, x, y, ZByLayer);
        ws->store.chainTail[layer] = ws->store.insertPoint;
    }
    return ws;
}

void BM_WindowSelect(benchmark::State& state) {
    NullReporter reporter;
    auto ws = MillionRecordJob(reporter, state.range(1) != 0);
    int marked = 0;
    for (auto _ : state) {
        // Half the job lies inside the window.
        marked = WindowSelect(*ws, -10, -10, 50000 - 10, 20000, state.range(0) != 0);
    }
    state.counters["objects"] = marked;
}
// Arguments: select (1) or deselect (0); layers filled in bands (0) or interleaved (1).
BENCHMARK(BM_WindowSelect)->Args({1, 0})->Args({0, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);

void BM_PickNearestSegment(benchmark::State& state) {
    NullReporter reporter;
    auto ws = MillionRecordJob(reporter);
    for (auto _ : state) benchmark::DoNotOptimize(PickNearestSegment(*ws, 50025, 10010, 4));
}
BENCHMARK(BM_PickNearestSegment)->Unit(benchmark::kMillisecond);

void BM_ScanSelection(benchmark::State& state) {
    NullReporter reporter;
    auto ws = MillionRecordJob(reporter);
    SelectAllObjects(*ws);
    for (auto _ : state) benchmark::DoNotOptimize(ScanSelection(ws->store));
}
BENCHMARK(BM_ScanSelection)->Unit(benchmark::kMillisecond);

void BM_CopyPasteUndo(benchmark::State& state) {
    NullReporter reporter;
    auto ws = MillionRecordJob(reporter);
    SelectAllObjects(*ws);
    for (auto _ : state) {
        CopyToClipboard(*ws);
        PasteClipboard(*ws, 0, 0);
        UndoLastAction(*ws);
        SelectAllObjects(*ws);
    }
}
BENCHMARK(BM_CopyPasteUndo)->Unit(benchmark::kMillisecond);

// "Paste Array": a clipboard of 100 records (20 squares) pasted 100 x 100 times, one million records
// in one paste; "Undo Paste" (not timed) clears them before the next round.
void BM_PasteArrayMillionRecords(benchmark::State& state) {
    NullReporter reporter;
    Workspace ws(reporter);
    for (int i = 0; i < 20; ++i) {
        ws.store.insertPoint = ws.store.LastNode(1 + i % 4);
        const int32_t x = i * 100;
        ws.store.AppendRecord(RecordKind::Rapid, x, 0, ZByLayer);
        ws.store.AppendRecord(RecordKind::VectorUser, x + 50, 0, ZByLayer);
        ws.store.AppendRecord(RecordKind::VectorUser, x + 50, 50, ZByLayer);
        ws.store.AppendRecord(RecordKind::VectorUser, x, 50, ZByLayer);
        ws.store.AppendRecord(RecordKind::VectorUser, x, 0, ZByLayer);
    }
    SelectAllObjects(ws);
    CopyToClipboard(ws);
    int64_t records = 0;
    for (auto _ : state) {
        records =
            PasteArray(ws, 0, 0, {.rows = 100, .columns = 100, .spacingX = 100, .spacingY = 100}).records;
        state.PauseTiming();
        UndoLastAction(ws);
        state.ResumeTiming();
    }
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_PasteArrayMillionRecords)->Unit(benchmark::kMillisecond);

}  // namespace
