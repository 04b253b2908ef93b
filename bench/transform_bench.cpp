// The editing operations of zarncam-cli edit on a selection of one million records: each timed
// run is one operation as the command runs it, modify snapshot included.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "core/workspace.h"
#include "edit/edit_ops.h"
#include "edit/path_examine.h"
#include "edit/selected_depth.h"
#include "edit/selection.h"
#include "edit/transform.h"

namespace {

using namespace zarn;

// 200 000 closed squares of five records, 0.1 inch apart on a 1000 x 200 grid over ten layers, cut
// 0.1 deep (a depth of their own, so the Z operations have work), every record selected.
std::unique_ptr<Workspace> SelectedMillionRecords(Reporter& reporter) {
    auto ws = std::make_unique<Workspace>(reporter);
    for (int i = 0; i < 200000; ++i) {
        const int layer = 1 + i / 20000;
        ws->store.insertPoint = ws->store.chainTail[layer];
        const int32_t x = (i % 1000) * 100, y = (i / 1000) * 100;
        ws->store.AppendRecord(RecordKind::Rapid, x, y, 100);
        ws->store.AppendRecord(RecordKind::VectorUser, x + 50, y, 100);
        ws->store.AppendRecord(RecordKind::VectorUser, x + 50, y + 50, 100);
        ws->store.AppendRecord(RecordKind::VectorUser, x, y + 50, 100);
        ws->store.AppendRecord(RecordKind::VectorUser, x, y, 100);
        ws->store.chainTail[layer] = ws->store.insertPoint;
    }
    SelectAllObjects(*ws);
    return ws;
}

// `op` gets whether this is an even run, so that runs can alternate and the job stays in range.
void Transform(benchmark::State& state, const std::function<void(Workspace&, bool)>& op) {
    NullReporter reporter;
    auto ws = SelectedMillionRecords(reporter);
    bool even = true;
    for (auto _ : state) {
        op(*ws, even);
        even = !even;
    }
    state.counters["records"] = static_cast<double>(ScanSelection(ws->store).selectedRecords);
}

BENCHMARK_CAPTURE(Transform, move, [](Workspace& ws, bool even) { ApplyMove(ws, false, even ? 1.5 : -1.5, 0.25); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Transform, move_to, [](Workspace& ws, bool even) { ApplyMove(ws, true, even ? 1.0 : 0.0, 2.0); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Transform, rotate, [](Workspace& ws, bool even) { ApplyRotate(ws, even ? 33.3 : -33.3); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Transform, rotate_90, [](Workspace& ws, bool) { ApplyRotate(ws, 90.0); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Transform, rotate_about_point,
                  [](Workspace& ws, bool even) { ApplyRotate(ws, even ? 10.0 : -10.0, 1.0, 2.0); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Transform, mirror, [](Workspace& ws, bool even) {
    ApplyMirror(ws, RefreshModifyNumbers(ws).box, even ? 'V' : 'H');
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Transform, scale, [](Workspace& ws, bool even) {
    ApplyScaleBy(ws, even ? 2.0 : 0.5, even ? 3.0 : 1.0 / 3.0, !even);
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Transform, scale_z, [](Workspace& ws, bool even) { ModifyZ(ws, 'S', even ? 2.0 : 0.5); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Transform, shift_z, [](Workspace& ws, bool even) { ModifyZ(ws, 'H', even ? 0.1 : -0.1); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Transform, set_z, [](Workspace& ws, bool even) { SetSelectedDepth(ws.store, even ? 250 : 100); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Transform, reverse, [](Workspace& ws, bool) { ReverseSelectedContours(ws); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Transform, to_layer, [](Workspace& ws, bool even) { MoveSelectionToLayer(ws, even ? 20 : 30); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Transform, rotate_job_90, [](Workspace& ws, bool) { RotateAll90(ws); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Transform, auto_position, [](Workspace& ws, bool even) {
    AutoPosition(ws, even ? AutoPositionMode::CentredOnOrigin : AutoPositionMode::PositiveQuadrant);
})->Unit(benchmark::kMillisecond);

}  // namespace
