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
#include <random>
#include <utility>
#include <vector>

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

// A million separate lines, each a rapid to its start and a cut: the sides of 250 000 squares in a
// 500 by 500 grid. At Zoom All a square is half a pixel wide. `shuffled`: in any order, so that the
// dotted rapids cross the table; otherwise square after square, each side drawn against the way round,
// so that no line starts where the last one ended and every rapid is shorter than a pixel.
struct UnsortedJob {
    NullReporter reporter;
    Workspace ws{reporter};
    int64_t records = 0;
    explicit UnsortedJob(bool shuffled) {
        constexpr int Squares = 250'000, Columns = 500;
        constexpr double Pitch = 12'500.0, Side = 10'000.0;
        std::vector<std::pair<int, int>> lines;  // (square, side)
        lines.reserve(4 * Squares);
        for (int i = 0; i < Squares; ++i)
            for (int k = 0; k < 4; ++k) lines.emplace_back(i, k);
        std::mt19937 random(29);
        if (shuffled)
            for (std::size_t i = lines.size() - 1; i > 0; --i)
                std::swap(lines[i], lines[std::uniform_int_distribution<std::size_t>(0, i)(random)]);
        ws.store.FindChainTails();
        ws.store.insertPoint = ws.store.chainTail[1];
        bench::JobWriter w{ws.store};
        for (const auto& [square, side] : lines) {
            const double x = (square % Columns) * Pitch, y = (square / Columns) * Pitch;
            const double corners[5][2] = {{x, y}, {x + Side, y}, {x + Side, y + Side}, {x, y + Side}, {x, y}};
            const int from = shuffled ? side : side + 1, to = shuffled ? side + 1 : side;
            w.Put(RecordKind::Rapid, corners[from][0], corners[from][1]);
            w.Put(RecordKind::VectorImport, corners[to][0], corners[to][1]);
        }
        ws.store.FindChainTails();
        records = w.records;
    }
};

Job& SharedJob() {
    static Job job;
    return job;
}

UnsortedJob& SharedUnsortedJob(bool shuffled) {
    if (shuffled) {
        static UnsortedJob job(true);
        return job;
    }
    static UnsortedJob job(false);
    return job;
}

view::ViewState ZoomAllView(const Workspace& ws) {
    view::ViewState v;
    v.ViewWidth = 1280;
    v.ViewHeight = 800;
    const Extents e = ComputeExtents(ws.store, ws.layers, 0);
    double cx = 0, cy = 0;
    view::FitBox(v, view::BoxOf(e), 0.6, cx, cy);
    return v;
}

view::ViewState ZoomAllView() {
    return ZoomAllView(SharedJob().ws);
}

void Repaint(benchmark::State& state, const view::ViewState& v, const Workspace& ws) {
    QImage image(1280, 800, QImage::Format_RGB32);
    view::SceneOptions options;
    view::SceneResult result;
    for (auto _ : state) {
        result = ui::RenderScene(image, ws, v, options);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["records"] = static_cast<double>(result.records);
}

void Repaint(benchmark::State& state, const view::ViewState& v) {
    Repaint(state, v, SharedJob().ws);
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

// range(0): 1 for the shuffled lines, 0 for the lines in place.
void BM_Repaint1MUnsorted_ZoomAll(benchmark::State& state) {
    const Workspace& ws = SharedUnsortedJob(state.range(0) != 0).ws;
    Repaint(state, ZoomAllView(ws), ws);
}
BENCHMARK(BM_Repaint1MUnsorted_ZoomAll)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The same, panned by a tenth of the view to the right.
void BM_Repaint1MUnsorted_Pan(benchmark::State& state) {
    const Workspace& ws = SharedUnsortedJob(state.range(0) != 0).ws;
    view::ViewState v = ZoomAllView(ws);
    v.PanX += 0.1 * v.ViewWidth * v.DivX / v.ScaleX;
    Repaint(state, v, ws);
}
BENCHMARK(BM_Repaint1MUnsorted_Pan)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The same, zoomed in twice on the middle (the menu's Zoom Double from Zoom All).
void BM_Repaint1MUnsorted_ZoomDouble(benchmark::State& state) {
    const Workspace& ws = SharedUnsortedJob(state.range(0) != 0).ws;
    view::ViewState v = ZoomAllView(ws);
    const Extents e = ComputeExtents(ws.store, ws.layers, 0);
    view::ZoomBy(v, 2.0, (e.minX + e.maxX) / 2.0, (e.minY + e.maxY) / 2.0);
    Repaint(state, v, ws);
}
BENCHMARK(BM_Repaint1MUnsorted_ZoomDouble)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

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
