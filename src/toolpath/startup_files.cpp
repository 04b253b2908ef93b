#include "toolpath/startup_files.h"

#include "files/settings_file.h"
#include "toolpath/tool_library_file.h"

namespace zarn {

void ReadStartupFiles(Workspace& ws, const StartupFiles& files) {
    ReadLayerColours(ws, files.colours.empty() ? ColoursPath(ws) : files.colours);
    ReadSettings(ws, files.settings.empty() ? SettingsPath(ws) : files.settings);
    LoadToolLibrary(ws, files.tools.empty() ? ToolLibraryPath(ws) : files.tools);
}

}  // namespace zarn
