#pragma once
// The import benchmarks' common loop: a drawing written once to a temporary file, then imported
// into a fresh workspace each round, and saved as a job when asked (as `zarncam-cli import -o` does).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "core/workspace.h"
#include "files/job_file.h"
#include "files/safe_file.h"

namespace zarn::bench {

template <class Import>
void RunImport(benchmark::State& state, const std::string& fileName, const std::string& text, Import import,
               bool saveJob) {
    const std::string path = (std::filesystem::temp_directory_path() / fileName).string();
    ReplaceFileContents(path, text);
    NullReporter reporter;
    for (auto _ : state) {
        Workspace ws(reporter);
        import(ws, path);
        if (saveJob && !SaveJob(ws, path + ".mvf"))
            state.SkipWithError("save failed");
        benchmark::DoNotOptimize(ws.store.recordCount);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    std::filesystem::remove(path);
    std::filesystem::remove(path + ".mvf");
}

}  // namespace zarn::bench
