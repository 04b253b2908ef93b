// Importing a DXF drawing of 200,000 lines through the window's DXF entry, as the operator does it:
// with the import code list shown (as it is at start) and hidden. Each run starts from an empty
// job; --benchmark_min_time=0.01 with --benchmark_filter runs one import, for /usr/bin/time -v.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "core/workspace.h"
#include "import/import_driver.h"
#include "ui/zarnform.h"
#include "ui_bench_window.h"

namespace {

using namespace zarn;

// Target number of text lines for the file: each LINE entity below takes 16 lines, and 14 lines of
// header and section start come before them.
constexpr int FileLines = 200'000;
constexpr int LinesPerEntity = 16;

// Squares of four LINE entities in inches, so that no unit has to be assumed.
const std::string& DxfFile() {
    // Built once, on the first call; later calls return the same path without rewriting the file.
    static const std::string path = [] {
        const std::string p = (std::filesystem::temp_directory_path() / "zarn-bench-window.dxf").string();
        std::string text = "  0\nSECTION\n  2\nHEADER\n  9\n$INSUNITS\n 70\n1\n  0\nENDSEC\n"
                           "  0\nSECTION\n  2\nENTITIES\n";
        char buf[256];
        // (200,000 − 14) / 16 / 4 with integer division gives 3,124 squares and 12,496 LINE
        // entities, so the file has 14 + 12,496 × 16 + 4 = 199,954 lines.
        for (int i = 0; i < (FileLines - 14) / LinesPerEntity / 4; ++i) {
            // Fifty squares of side 1.0 per row, placed 1.25 apart, so neighbouring squares are
            // 0.25 apart and never touch.
            const double x = (i % 50) * 1.25, y = (i / 50) * 1.25, s = 1.0;
            const double corners[5][2] = {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}, {x, y}};
            for (int k = 0; k < 4; ++k) {
                const int n =
                    std::snprintf(buf, sizeof buf,
                                  "  0\nLINE\n  8\nOUTLINE\n 10\n%.6f\n 20\n%.6f\n 30\n0.0\n 11\n%.6f\n "
                                  "21\n%.6f\n 31\n0.0\n",
                                  corners[k][0], corners[k][1], corners[k + 1][0], corners[k + 1][1]);
                text.append(buf, static_cast<std::size_t>(n));
            }
        }
        text += "  0\nENDSEC\n  0\nEOF\n";
        if (std::FILE* f = std::fopen(p.c_str(), "wb")) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
        return p;
    }();
    return path;
}

struct Window {
    ui::TZarnform form;
    Window() {
        // Replaces the startup-file step with a no-op, and the Z source hook answers true every
        // time, so every round runs with the same choices.
        form.readStartupFiles = [](Workspace&) {};
        form.chooseZValueSource = [] { return std::optional<bool>(true); };
        form.resize(1280, 960);
        form.show();
        // Timing starts only after the window has been shown and exposed.
        bench::WaitUntilExposed(form);
    }
};

void Import(benchmark::State& state, bool listShown) {
    const QString path = QString::fromStdString(DxfFile());
    Window& w = bench::Shared<Window>();
    QAction* viewer = w.form.Action("GcodeViewer1");
    // trigger() flips the action, so it is called only when the current state differs from the one
    // wanted.
    if (viewer->isChecked() != listShown)
        viewer->trigger();
    for (auto _ : state) {
        // Clearing the job and draining the events it posts stay outside the timed part, so each
        // round times an import into an empty job.
        state.PauseTiming();
        ClearDrawing(w.form.workspace());
        QCoreApplication::processEvents();
        state.ResumeTiming();
        w.form.ImportDrawingFile(path, ImportFormat::Dxf);
        // This stays inside the timing, so the window's handling of the events the import posted
        // counts toward the import.
        QCoreApplication::processEvents();
    }
    // Read after the last round: the record count left by that round's import.
    state.counters["records"] = static_cast<double>(w.form.workspace().store.recordCount);
}

void BM_WindowDxf200kLines_ListShown(benchmark::State& state) { Import(state, true); }
BENCHMARK(BM_WindowDxf200kLines_ListShown)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WindowDxf200kLines_ListHidden(benchmark::State& state) { Import(state, false); }
BENCHMARK(BM_WindowDxf200kLines_ListHidden)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return zarn::bench::RunWindowBenchmarks<Window>(argc, argv); }
