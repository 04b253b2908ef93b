// Importing a G-code program of one million lines, file reading included.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "import/gcode_reader.h"
#include "import_bench.h"

namespace {

// What CAM output looks like: numbered lines of cuts with blanks and three decimals, an arc now and
// then, rapids and plunges between contours and a tool change every so often.
std::string MakeProgram(int lines) {
    std::string text = "%\n(bench program)\nG20 G90 G17\n";
    char buffer[96];
    for (int i = 0; i < lines; ++i) {
        const double x = (i % 4000) * 0.013, y = (i % 3000) * 0.011;
        if (i % 100000 == 0) {
            std::snprintf(buffer, sizeof buffer, "T%d M6\n", 1 + (i / 100000) % 5);
        } else if (i % 50 == 0) {
            std::snprintf(buffer, sizeof buffer, "G0 X%.3f Y%.3f\n", x, y);
        } else if (i % 50 == 1) {
            std::snprintf(buffer, sizeof buffer, "G1 Z-0.125 F20\n");
        } else if (i % 10 == 5) {
            std::snprintf(buffer, sizeof buffer, "G2 X%.3f Y%.3f I0.250 J-0.125\n", x, y);
        } else {
            std::snprintf(buffer, sizeof buffer, "N%d G1 X%.4f Y%.4f\n", i, x, y);
        }
        text += buffer;
    }
    return text + "M2\n";
}

void BM_ImportGcode(benchmark::State& state) {
    zarn::bench::RunImport(
        state, "zarn_bench_program.nc", MakeProgram(1000000),
        [](zarn::Workspace& ws, const std::string& p) { zarn::ImportGcode(ws, p); }, false);
}
BENCHMARK(BM_ImportGcode)->Unit(benchmark::kMillisecond);

// The same, file to saved job, as `zarncam-cli import -o JOB.mvf` does it.
void BM_GcodeToSavedJob(benchmark::State& state) {
    zarn::bench::RunImport(
        state, "zarn_bench_program.nc", MakeProgram(1000000),
        [](zarn::Workspace& ws, const std::string& p) { zarn::ImportGcode(ws, p); }, true);
}
BENCHMARK(BM_GcodeToSavedJob)->Unit(benchmark::kMillisecond);

}  // namespace
