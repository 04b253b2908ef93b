// The toolpath viewer on a job of a million records and on its router file: drawing the picture
// again after a turn of the view or a zoom, as the window does it, and opening the window. Runs on
// whatever display Qt is given (offscreen when none is set).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "toolpath/route_stats.h"
#include "toolpath/router_file.h"
#include "ui/viewer_box.h"
#include "ui_bench_job.h"
#include "ui_bench_window.h"

namespace {

using namespace zarn;

struct Viewer {
    NullReporter reporter;
    Workspace ws{reporter};
    QTemporaryDir dir;
    QString routerFile;
    ui::TViewer_box box{ws};
    Viewer() {
        bench::FillMillionRecordJob(ws);
        ws.tools[1].maxCut = 1000;
        ws.layers[1].depth = 250;
        ws.layers[2].depth = 500;
        ws.layers[3].depth = 300;
        ws.layers[4].depth = 100;
        SelectForRouteAll(ws);
        RouteOptions options;
        options.machineType = MachineType::RouterMill;
        routerFile = dir.filePath("Temp0.MVS");
        GenerateRouterFile(ws, options, routerFile.toStdString());
        box.resize(1280, 720);
    }
    void Open(int source) {
        box.hide();
        box.SetSource(source, routerFile);
        box.show();
        bench::WaitUntilExposed(box);
        QCoreApplication::processEvents();
    }
};

void Counters(benchmark::State& state, Viewer& v) {
    state.counters["lines"] = v.box.Path().lineCount;
    state.counters["points"] = static_cast<double>(v.box.Path().Size());
    state.counters["w"] = v.box.Picture().width();
    state.counters["h"] = v.box.Picture().height();
}

// One degree of turn (a step of a right-button drag, let go): the whole picture drawn again.
void BM_Viewer1M_Rotate(benchmark::State& state) {
    Viewer& v = bench::Shared<Viewer>();
    v.Open(static_cast<int>(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        v.box.RotateBy(i++ % 40 < 20 ? -1 : 1, 0);
        QCoreApplication::processEvents();
    }
    Counters(state, v);
}
BENCHMARK(BM_Viewer1M_Rotate)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Zoom in and out in turn (the wheel's zoom step).
void BM_Viewer1M_Zoom(benchmark::State& state) {
    Viewer& v = bench::Shared<Viewer>();
    v.Open(static_cast<int>(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        v.box.ZoomStep(i++ % 2 == 0);
        QCoreApplication::processEvents();
    }
    Counters(state, v);
}
BENCHMARK(BM_Viewer1M_Zoom)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Zoomed in four steps on the middle: most lines leave the picture.
void BM_Viewer1M_RotateZoomedIn(benchmark::State& state) {
    Viewer& v = bench::Shared<Viewer>();
    v.Open(static_cast<int>(state.range(0)));
    for (int k = 0; k < 4; ++k) v.box.ZoomStep(true);
    int i = 0;
    for (auto _ : state) {
        v.box.RotateBy(i++ % 40 < 20 ? -1 : 1, 0);
        QCoreApplication::processEvents();
    }
    Counters(state, v);
}
BENCHMARK(BM_Viewer1M_RotateZoomedIn)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opening the window: reading the job or the file, the extents, zoom all and the first picture.
void BM_Viewer1M_Open(benchmark::State& state) {
    Viewer& v = bench::Shared<Viewer>();
    for (auto _ : state) v.Open(static_cast<int>(state.range(0)));
    Counters(state, v);
}
BENCHMARK(BM_Viewer1M_Open)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return zarn::bench::RunWindowBenchmarks<Viewer>(argc, argv); }
