#include "cli/startup.h"

#include <filesystem>

#include "toolpath/startup_files.h"

namespace zarn::cli {

// The window's start-up without the window: start values, then colours, settings and tool library.
void LoadStartupFiles(Context& context, Workspace& ws) {
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    SetStartValues(ws, ec ? std::string(".") : here.string());
    ReadStartupFiles(ws, {context.coloursFile, context.settingsFile, context.toolsFile});
}

}  // namespace zarn::cli
