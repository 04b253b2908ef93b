// A million router records becoming a G-code program, in memory and written to a file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "files/extra_settings.h"
#include "toolpath/gcode_output.h"
#include "toolpath/router_record.h"

namespace {

using namespace zarn;

// What the router generator writes for squares, half-circle pairs and drills, layer by layer,
// with tool changes: about `count` records.
std::vector<RouterRecord> RouterStream(int64_t count) {
    // The fixed seed makes every run build the same stream, so timings can be compared between
    // runs.
    std::mt19937 rng(5);
    std::uniform_int_distribution<int32_t> pos(0, 400000);
    std::uniform_int_distribution<int> shape(0, 9);
    std::vector<RouterRecord> r;
    r.reserve(std::size_t(count) + 64);
    r.push_back({4, 0, 0, 400300, 400300});
    r.push_back({5, 100, 100});
    r.push_back({13});
    int layer = 0;
    // The stream can end a little past count, because the check runs only before each pass and one
    // pass can add a layer header and a shape (up to seventeen records); seven closing records
    // follow after that.
    while (int64_t(r.size()) < count) {
        // A new layer begins each time the stream passes another quarter of count, up to four
        // layers. For count 1,000,000, layer 1 starts at once (size 3 ≥ 0), layer 2 at 250,000
        // records, layer 3 at 500,000 and layer 4 at 750,000.
        if (r.size() >= std::size_t(count) * std::size_t(layer) / 4 && layer < 4) {
            ++layer;
            for (RouterRecord rec : std::vector<RouterRecord>{
                     {0, layer}, {51, layer}, {13}, {60}, {61, 18000}, {64}, {80, 60, 1}, {80, 20, 2}})
                r.push_back(rec);
        }
        const int32_t x = pos(rng), y = pos(rng);
        // shape draws 0 to 9. A 0 (one time in ten) ends after a single code-22 record, a 1 gives
        // two code-30 records, and any other value gives four code-16 records around a square of
        // side 200.
        const int s = shape(rng);
        r.push_back({1, layer, 1});
        r.push_back({13});
        r.push_back({10, x, y, -100});
        if (s == 0) {
            r.push_back({22, x, y, -250, 100});
            // Skips the two records below, which the other shapes share.
            continue;
        }
        r.push_back({14});
        r.push_back({17, -100, 20});
        if (s == 1) {
            r.push_back({30, x - 150, y, x - 300, y});
            r.push_back({30, x - 150, y, x, y});
        } else {
            r.push_back({16, x + 200, y, -100});
            r.push_back({16, x + 200, y + 200, -100});
            r.push_back({16, x, y + 200, -100});
            r.push_back({16, x, y, -100});
        }
    }
    for (RouterRecord rec : std::vector<RouterRecord>{{13}, {99}, {62}, {72}, {73, 0}, {13}, {10, 0, 0, 0}})
        r.push_back(rec);
    return r;
}

GcodeJobInfo Job() {
    GcodeJobInfo job;
    job.jobName = "bench";
    // Slots 1 to 4 match the four layers RouterStream numbers; slot 0 keeps its default value.
    for (int l = 1; l <= 4; ++l) job.layers[std::size_t(l)] = {"Layer", l};
    return job;
}

void BM_GcodeTranslate(benchmark::State& state) {
    // range(0) is the record count and range(1) picks the dialect: 0 for LinuxCnc, 1 for Grbl.
    const std::vector<RouterRecord> records = RouterStream(state.range(0));
    ExtraSettings settings;
    settings.gcodeDialect = state.range(1) ? GcodeDialect::Grbl : GcodeDialect::LinuxCnc;
    const GcodeJobInfo job = Job();
    // Declared outside the loop and handed to every round, so its size after the last round can be
    // reported as bytes.
    std::string program;
    for (auto _ : state) {
        const GcodeResult r = TranslateRouterRecords(records, job, settings, program);
        benchmark::DoNotOptimize(r.lines);
    }
    state.counters["records"] = double(records.size());
    state.counters["bytes"] = double(program.size());
}
BENCHMARK(BM_GcodeTranslate)->Args({1000000, 0})->Args({1000000, 1})->Unit(benchmark::kMillisecond);

void BM_GcodeWriteFile(benchmark::State& state) {
    const std::vector<RouterRecord> records = RouterStream(state.range(0));
    const ExtraSettings settings;
    const GcodeJobInfo job = Job();
    // Default settings are used, and the same file in the temporary folder is overwritten each
    // round and removed after the last.
    const std::string path = (std::filesystem::temp_directory_path() / "zarn_gcode_bench.nc").string();
    for (auto _ : state) {
        const GcodeResult r = WriteGcodeFile(records, job, settings, path);
        // A failed write stops the benchmark with the writer's own error text.
        if (!r.ok)
            state.SkipWithError(r.error.c_str());
    }
    state.counters["records"] = double(records.size());
    std::filesystem::remove(path);
}
BENCHMARK(BM_GcodeWriteFile)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
