// Repainting the table with a job of a million records (plates with rounded corners, circular holes,
// drill points and pockets) into a 1280 x 800 picture, offscreen: the painter alone. What the operator
// waits for after a zoom or a pan, the engine and the window's own paint events included, is measured by
// window_ui_bench.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "core/workspace.h"
#include "store/layer_ops.h"
#include "ui/scene_painter.h"
#include "ui_bench_job.h"
#include "view/view_transform.h"

namespace {

using namespace zarn;

struct Job {
    NullReporter reporter;
    Workspace ws{reporter};
    int64_t records = 0;
    Job() { records = bench::FillMillionRecordJob(ws); }
};

Job& SharedJob() {
    static Job job;
    return job;
}

view::ViewState ZoomAllView() {
    view::ViewState v;
    v.ViewWidth = 1280;
    v.ViewHeight = 800;
    const Extents e = ComputeExtents(SharedJob().ws.store, SharedJob().ws.layers, 0);
    double cx = 0, cy = 0;
    view::FitBox(v, view::BoxOf(e), 0.6, cx, cy);
    return v;
}

void Repaint(benchmark::State& state, const view::ViewState& v) {
    Job& job = SharedJob();
    QImage image(1280, 800, QImage::Format_RGB32);
    view::SceneOptions options;
    view::SceneResult result;
    for (auto _ : state) {
        result = ui::RenderScene(image, job.ws, v, options);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["records"] = static_cast<double>(result.records);
}

void BM_Repaint1M_ZoomAll(benchmark::State& state) {
    Repaint(state, ZoomAllView());
}
BENCHMARK(BM_Repaint1M_ZoomAll)->Unit(benchmark::kMillisecond);

// Zoomed in eight times on the middle of the job: most of it lies outside the view.
void BM_Repaint1M_Zoomed8(benchmark::State& state) {
    view::ViewState v = ZoomAllView();
    const Extents e = ComputeExtents(SharedJob().ws.store, SharedJob().ws.layers, 0);
    view::ZoomBy(v, 8.0, (e.minX + e.maxX) / 2.0, (e.minY + e.maxY) / 2.0);
    Repaint(state, v);
}
BENCHMARK(BM_Repaint1M_Zoomed8)->Unit(benchmark::kMillisecond);

// Every record selected: drawn in the highlight colour.
void BM_Repaint1M_AllSelected(benchmark::State& state) {
    Job& job = SharedJob();
    SetSelectedAll(job.ws.store, job.ws.layers, Selected, 1);
    Repaint(state, ZoomAllView());
    SetSelectedAll(job.ws.store, job.ws.layers, 0, 1);
}
BENCHMARK(BM_Repaint1M_AllSelected)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Painting needs no screen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
