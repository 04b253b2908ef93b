// From drawing to router file: a DXF of one million separate LINE entities (about 70 MB) imported
// into a job, the job sorted and routed, as `zarncam-cli import`, `sort` and `route` do it. Each
// step is timed on its own and shown as a counter (milliseconds); the benchmark's time is the total.
//
// BM_PipelineSteps makes the commands' own core calls one by one, so that opening, saving and the
// work itself get separate figures; BM_PipelineCli runs the three commands themselves in-process.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/startup.h"
#include "core/workspace.h"
#include "files/job_file.h"
#include "import/import_driver.h"
#include "toolpath/contour_sort.h"
#include "toolpath/route_stats.h"
#include "toolpath/router_file.h"
#include "toolpath/router_session.h"

namespace {

namespace fs = std::filesystem;
using namespace zarn;

constexpr int LineCount = 1'000'000;

// A folder of its own for the drawing, the jobs and the router file, removed when the program ends;
// the commands run in it, as an operator runs zarncam-cli in the folder of the job (no settings
// files there: the defaults).
class WorkFolder {
  public:
    WorkFolder()
        : dir_(fs::temp_directory_path() /
               ("zarn-pipeline-bench-" + std::to_string(std::random_device{}()))) {
        fs::create_directories(dir_);
    }
    ~WorkFolder() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    const fs::path& Path() const { return dir_; }

  private:
    fs::path dir_;
};

const fs::path& WorkDir() {
    static const WorkFolder folder;
    return folder.Path();
}

// Short lines of random direction anywhere on a 40 x 40 inch table, none touching another, each one
// contour after import, written the way CAD programs write R12 files.
const std::string& DxfFile() {
    static const std::string path = [] {
        const std::string p = (WorkDir() / "lines.dxf").string();
        std::mt19937 rng(42);
        std::uniform_real_distribution<double> pos(0.0, 40.0), delta(-0.4, 0.4);
        std::string text = "  0\nSECTION\n  2\nENTITIES\n";
        text.reserve(static_cast<std::size_t>(LineCount) * 80);
        char buf[256];
        for (int i = 0; i < LineCount; ++i) {
            const double x = pos(rng), y = pos(rng), dx = delta(rng), dy = delta(rng);
            const int n = std::snprintf(
                buf, sizeof buf,
                "  0\nLINE\n  8\n0\n 10\n%.4f\n 20\n%.4f\n 30\n0.0\n 11\n%.4f\n 21\n%.4f\n 31\n0.0\n", x, y,
                x + dx, y + dy);
            text.append(buf, static_cast<std::size_t>(n));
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

struct CurrentDir {
    explicit CurrentDir(const fs::path& dir) : saved(fs::current_path()) { fs::current_path(dir); }
    ~CurrentDir() { fs::current_path(saved); }
    fs::path saved;
};

// Each step's wall time in milliseconds under its own name, and the processor time the process
// spent on it under the name with "_cpu" added (on a busy machine the wall time says little).
class Stopwatch {
  public:
    explicit Stopwatch(benchmark::State& state) : state_(state) {}
    void Mark(const std::string& name) {
        const auto now = std::chrono::steady_clock::now();
        const std::clock_t cpuNow = std::clock();
        const double ms = std::chrono::duration<double, std::milli>(now - last_).count();
        const double cpuMs = 1000.0 * static_cast<double>(cpuNow - cpuLast_) / CLOCKS_PER_SEC;
        state_.counters[name] = ms;
        state_.counters[name + "_cpu"] = cpuMs;
        total_ += ms;
        cpuTotal_ += cpuMs;
        last_ = now;
        cpuLast_ = cpuNow;
        state_.counters["total_cpu"] = cpuTotal_;
    }
    double TotalSeconds() const { return total_ / 1000.0; }

  private:
    benchmark::State& state_;
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
    std::clock_t cpuLast_ = std::clock();
    double total_ = 0, cpuTotal_ = 0;
};

void BM_PipelineSteps(benchmark::State& state) {
    const std::string dxf = DxfFile();
    const CurrentDir here(WorkDir());
    const std::string job = "imported.mvf", sorted = "sorted.mvf", router = "Temp0.MVS";
    std::ostringstream out, err;
    cli::StreamReporter reporter(err);
    for (auto _ : state) {
        Stopwatch clock(state);
        {  // zarncam-cli import -o imported.mvf lines.dxf
            cli::Context c{{}, out, err, reporter};
            Workspace ws(reporter);
            cli::LoadStartupFiles(c, ws);
            clock.Mark("1_start");
            ImportSession session(ws, ImportOptions{});
            if (!session.Import(dxf, ImportFormat::Dxf))
                state.SkipWithError("import failed");
            clock.Mark("2_import");
            if (!SaveJob(ws, job))
                state.SkipWithError("save failed");
            clock.Mark("3_save");
        }
        clock.Mark("4_teardown");
        {  // zarncam-cli sort imported.mvf -o sorted.mvf
            cli::Context c{{}, out, err, reporter};
            Workspace ws(reporter);
            cli::LoadStartupFiles(c, ws);
            if (!OpenJob(ws, job, true))
                state.SkipWithError("open failed");
            clock.Mark("5_open");
            SortContours(ws, SortOptions{});
            clock.Mark("6_sort");
            if (!SaveJob(ws, sorted))
                state.SkipWithError("save failed");
            clock.Mark("7_save");
        }
        clock.Mark("8_teardown");
        {  // zarncam-cli route sorted.mvf -o Temp0.MVS
            cli::Context c{{}, out, err, reporter};
            Workspace ws(reporter);
            cli::LoadStartupFiles(c, ws);
            RouteOptions options = RouteOptionsFromSettings(ws.settings);
            if (!OpenJob(ws, sorted, true))
                state.SkipWithError("open failed");
            clock.Mark("9_open");
            SelectForRouteAll(ws);
            options.totalVectors = ComputeRouteStatistics(ws.store, ws.layers).totalVectors;
            const RouteResult result = GenerateRouterFile(ws, options, router);
            ClearRouteSelection(ws);
            if (result.failed)
                state.SkipWithError("route failed");
            clock.Mark("10_route");
            state.counters["router_records"] = static_cast<double>(result.recordsWritten);
        }
        clock.Mark("11_teardown");
        state.SetIterationTime(clock.TotalSeconds());
        out.str("");
        err.str("");
    }
    state.counters["dxf_MB"] = static_cast<double>(fs::file_size(dxf)) / 1e6;
}

void BM_PipelineCli(benchmark::State& state) {
    const std::string dxf = DxfFile();
    const CurrentDir here(WorkDir());
    std::ostringstream out, err;
    const std::vector<std::vector<std::string>> commands = {
        {"import", "-o", "imported.mvf", dxf},
        {"sort", "imported.mvf", "-o", "sorted.mvf"},
        {"route", "sorted.mvf", "-o", "Temp0.MVS"},
    };
    const char* const names[] = {"1_import", "2_sort", "3_route"};
    for (auto _ : state) {
        Stopwatch clock(state);
        for (std::size_t i = 0; i < commands.size(); ++i) {
            if (cli::RunCli(commands[i], out, err) != cli::ExitOk)
                state.SkipWithError(err.str().c_str());
            clock.Mark(names[i]);
        }
        state.SetIterationTime(clock.TotalSeconds());
        out.str("");
        err.str("");
    }
}

}  // namespace

BENCHMARK(BM_PipelineSteps)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PipelineCli)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
