// DXF import speed: a drawing of one million LINE entities, read from its file into an empty job.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/reporter.h"
#include "core/workspace.h"
#include "files/job_file.h"
#include "import/dxf_reader.h"

namespace {

constexpr int LineCount = 1'000'000;

// Squares of four lines each, written the way CAD programs write R12 files. With several layers the
// squares take them in turn, so that every layer's chain runs through the whole store.
std::string WriteDxfFile(int layers) {
    const std::string p =
        (std::filesystem::temp_directory_path() / ("zarn-bench-lines-" + std::to_string(layers) + ".dxf")).string();
    std::string text = "  0\nSECTION\n  2\nENTITIES\n";
    text.reserve(static_cast<std::size_t>(LineCount) * 110);
    char buf[256];
    for (int i = 0; i < LineCount / 4; ++i) {
        const std::string layer = layers == 1 ? "OUTLINE" : "LAYER" + std::to_string(i % layers);
        const double x = (i % 500) * 12.5, y = (i / 500) * 12.5, s = 10.0;
        const double corners[5][2] = {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}, {x, y}};
        for (int k = 0; k < 4; ++k) {
            const int n =
                std::snprintf(buf, sizeof buf,
                              "  0\nLINE\n  8\n%s\n 10\n%.6f\n 20\n%.6f\n 30\n0.0\n 11\n%.6f\n "
                              "21\n%.6f\n 31\n0.0\n",
                              layer.c_str(), corners[k][0], corners[k][1], corners[k + 1][0],
                              corners[k + 1][1]);
            text.append(buf, static_cast<std::size_t>(n));
        }
    }
    text += "  0\nENDSEC\n  0\nEOF\n";
    if (std::FILE* f = std::fopen(p.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    return p;
}

const std::string& DxfFile(int layers = 1) {
    static const std::string one = WriteDxfFile(1);
    static const std::string seven = WriteDxfFile(7);
    return layers == 7 ? seven : one;
}

// range(0): the number of layers the lines are spread over (1 or 7).
void BM_DxfImportMillionLines(benchmark::State& state) {
    const std::string& path = DxfFile(static_cast<int>(state.range(0)));
    const auto bytes = static_cast<int64_t>(std::filesystem::file_size(path));
    zarn::NullReporter reporter;
    for (auto _ : state) {
        zarn::Workspace ws(reporter);
        const zarn::ImportReport result = zarn::ReadDxf(ws, path);
        if (result.read != LineCount) state.SkipWithError("not every line was read");
        benchmark::DoNotOptimize(ws.store.recordCount);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_DxfImportMillionLines)->Arg(1)->Arg(7)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The same, file to saved job, as `zarncam-cli import -o JOB.mvf` does it.
void BM_DxfToSavedJob(benchmark::State& state) {
    const std::string& path = DxfFile(static_cast<int>(state.range(0)));
    const std::string job = path + ".mvf";
    const auto bytes = static_cast<int64_t>(std::filesystem::file_size(path));
    zarn::NullReporter reporter;
    for (auto _ : state) {
        zarn::Workspace ws(reporter);
        if (zarn::ReadDxf(ws, path).read != LineCount)
            state.SkipWithError("not every line was read");
        if (!zarn::SaveJob(ws, job))
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    std::filesystem::remove(job);
}
BENCHMARK(BM_DxfToSavedJob)->Arg(1)->Arg(7)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
