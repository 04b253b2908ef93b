// The job file readers on any bytes: Open (binary or legacy text), Import Job, and the text form.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/reporter.h"
#include "core/workspace.h"
#include "files/job_file.h"

namespace {

// The readers take a file name, so the bytes go through one file per process.
const std::string& ScratchPath() {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("zarn-job-fuzz-" + std::to_string(::getpid()) + ".mvf"))
            .string();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = ScratchPath();
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        return 0;
    }
    zarn::NullReporter reporter;
    {
        zarn::Workspace ws(reporter, 200'000);
        zarn::OpenJob(ws, path, true);
        zarn::ImportJob(ws, path);
        zarn::JobFileBytes(ws);
    }
    {
        zarn::Workspace ws(reporter, 200'000);
        zarn::ReadTextJob(ws, path, true);
    }
    std::remove(path.c_str());
    return 0;
}
