// Redrawing the main window with a job of a million records after a zoom or a pan, as the operator
// sees it: the engine's zoom and pan commands, then the window's own paint events until the picture
// is on the screen. Runs on whatever display Qt is given (QT_QPA_PLATFORM=xcb under a virtual X
// server, or offscreen when none is set). ZARN_BENCH_JOB=FILE paints that job instead.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <cstdlib>
#include <memory>

#include "ui/draw_canvas.h"
#include "ui/zarnform.h"
#include "ui_bench_job.h"
#include "ui_bench_window.h"

namespace {

using namespace zarn;

// Counts the paint events the drawing area receives.
class PaintCounter : public QObject {
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

struct Window {
    ui::TZarnform form;
    PaintCounter counter;
    Window() {
        form.readStartupFiles = [](Workspace&) {};
        form.resize(1280, 960);
        form.show();
        bench::WaitUntilExposed(form);
        // A job of one's own (ZARN_BENCH_JOB=FILE) is opened as the window opens a job given at start.
        if (const char* job = std::getenv("ZARN_BENCH_JOB"); job && *job)
            form.OpenFromCommandLine(QString::fromLocal8Bit(job));
        else
            bench::FillMillionRecordJob(form.workspace());
        form.engine().ZoomAll();
        Settle();
        form.DrawArea->installEventFilter(&counter);
    }
    // Runs the event loop until the window has painted everything asked of it and the display has it.
    void Settle() {
        QCoreApplication::processEvents();
        QGuiApplication::sync();
        QCoreApplication::processEvents();
    }
};

// Zoomed in by 2^range(0) on the middle of the view before the steps are taken.
template <typename Step>
void Redraw(benchmark::State& state, Step step) {
    Window& w = bench::Shared<Window>();
    for (int64_t i = 0; i < state.range(0); ++i) w.form.engine().ZoomDouble();
    w.Settle();
    w.counter.paints = 0;
    int i = 0;
    for (auto _ : state) {
        step(w, i++);
        w.Settle();
    }
    state.counters["paints"] =
        benchmark::Counter(static_cast<double>(w.counter.paints) / static_cast<double>(state.iterations()));
    state.counters["w"] = w.form.DrawArea->width();
    state.counters["h"] = w.form.DrawArea->height();
    w.form.engine().ZoomAll();
    w.Settle();
}

// Zoom in and out again in turn, around the cursor (the menu's zoom commands).
void BM_Window1M_Zoom(benchmark::State& state) {
    Redraw(state, [](Window& w, int i) {
        if (i % 2)
            w.form.engine().ZoomHalf();
        else
            w.form.engine().ZoomDouble();
    });
}
BENCHMARK(BM_Window1M_Zoom)->Arg(0)->Arg(3)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond)->UseRealTime();

// Zoom Double alone (the picture twice as wide, the costlier of the two): the way back out is not timed.
void BM_Window1M_ZoomDouble(benchmark::State& state) {
    Window& w = bench::Shared<Window>();
    for (int64_t i = 0; i < state.range(0); ++i) w.form.engine().ZoomDouble();
    w.Settle();
    for (auto _ : state) {
        w.form.engine().ZoomDouble();
        w.Settle();
        state.PauseTiming();
        w.form.engine().ZoomHalf();
        w.Settle();
        state.ResumeTiming();
    }
    w.form.engine().ZoomAll();
    w.Settle();
}
BENCHMARK(BM_Window1M_ZoomDouble)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The mouse wheel, one notch in, one out.
void BM_Window1M_Wheel(benchmark::State& state) {
    Redraw(state, [](Window& w, int i) { w.form.engine().Wheel(i % 2 == 0); });
}
BENCHMARK(BM_Window1M_Wheel)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ctrl and an arrow key: a pan step to the right, then back.
void BM_Window1M_Pan(benchmark::State& state) {
    view::Modifiers ctrl;
    ctrl.ctrl = true;
    Redraw(state, [ctrl](Window& w, int i) {
        w.form.engine().KeyDown(i % 2 ? view::Key::Left : view::Key::Right, ctrl);
    });
}
BENCHMARK(BM_Window1M_Pan)->Arg(0)->Arg(3)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond)->UseRealTime();

// Everything selected: the records in the highlight colour and the selection handles on the picture.
void BM_Window1M_ZoomAllSelected(benchmark::State& state) {
    bench::Shared<Window>().form.engine().SelectAll();
    BM_Window1M_Zoom(state);
    bench::Shared<Window>().form.engine().KeyDown(view::Key::Escape, {});
}
BENCHMARK(BM_Window1M_ZoomAllSelected)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return zarn::bench::RunWindowBenchmarks<Window>(argc, argv); }
