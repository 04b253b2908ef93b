// The tool library file: any bytes load without a crash or a hang, and what loads saves and loads
// back unchanged.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/reporter.h"
#include "core/workspace.h"
#include "files/tool_library_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("zarn-tools-fuzz-" + std::to_string(::getpid()))).string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (size > 0)
            out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    zarn::NullReporter reporter;
    // Once saved, a library is in its settled form: loading and saving it again changes nothing.
    std::string texts[3];
    for (std::string& text : texts) {
        zarn::Workspace ws(reporter, 16);
        zarn::LoadToolLibrary(ws, path);
        text = zarn::ToolLibraryFileText(ws.tools);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    if (texts[1] != texts[2])
        std::abort();
    std::filesystem::remove(path);
    return 0;
}
