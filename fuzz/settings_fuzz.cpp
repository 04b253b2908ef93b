// Settings and colour files: any bytes read by position without a crash or a hang.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/reporter.h"
#include "core/workspace.h"
#include "files/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("zarn-settings-fuzz-" + std::to_string(::getpid())))
            .string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (size > 0)
            out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    zarn::NullReporter reporter;
    zarn::Workspace ws(reporter, 16);
    zarn::SetSettingsStartValues(ws);
    zarn::ReadSettings(ws, path);
    zarn::ReadLayerColours(ws, path);
    std::filesystem::remove(path);
    return 0;
}
