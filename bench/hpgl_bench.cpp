// Importing an HPGL file of one million pen moves, file reading included.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "import/hpgl_reader.h"
#include "import_bench.h"

namespace {

// Contours of ten pen-down moves behind a pen-up move, as plotter drivers write them.
std::string MakePlot(int moves) {
    std::string text = "IN;SP1;";
    char buffer[48];
    for (int i = 0; i < moves; i += 11) {
        std::snprintf(buffer, sizeof buffer, "PU%d,%d;PD", (i * 7) % 40000, (i * 13) % 30000);
        text += buffer;
        for (int k = 1; k <= 10; ++k) {
            std::snprintf(buffer, sizeof buffer, k < 10 ? "%d,%d," : "%d,%d;", (i * 7 + k * 37) % 40000,
                          (i * 13 + k * k * 11) % 30000);
            text += buffer;
        }
    }
    return text + "PU0,0;SP0;";
}

void BM_ImportHpgl(benchmark::State& state) {
    zarn::bench::RunImport(
        state, "zarn_bench_moves.plt", MakePlot(1000000),
        [](zarn::Workspace& ws, const std::string& p) { zarn::ImportHpgl(ws, p); }, false);
}
BENCHMARK(BM_ImportHpgl)->Unit(benchmark::kMillisecond);

// The same, file to saved job, as `zarncam-cli import -o JOB.mvf` does it.
void BM_HpglToSavedJob(benchmark::State& state) {
    zarn::bench::RunImport(
        state, "zarn_bench_moves.plt", MakePlot(1000000),
        [](zarn::Workspace& ws, const std::string& p) { zarn::ImportHpgl(ws, p); }, true);
}
BENCHMARK(BM_HpglToSavedJob)->Unit(benchmark::kMillisecond);

}  // namespace
