#include "cli/startup.h"

#include <filesystem>

#include "files/settings_file.h"
#include "toolpath/tool_library_file.h"

namespace zarn::cli {

void LoadStartupFiles(Context& context, Workspace& ws) {
    std::error_code ec;
    ws.ProgramDir = std::filesystem::current_path(ec).string();
    if (ec) ws.ProgramDir = ".";
    // In the program's own order: start values, layer colours, settings, tool library.
    SetSettingsStartValues(ws);
    ReadLayerColours(ws, context.coloursFile);
    ReadSettings(ws, context.settingsFile);
    LoadToolLibrary(ws, context.toolsFile);
}

}  // namespace zarn::cli
