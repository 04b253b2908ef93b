#include "files/startup_files.h"

#include <filesystem>

#include "files/settings_file.h"
#include "files/tool_library_file.h"

namespace zarn {

StartupReport ReadStartupFiles(Workspace& ws, const StartupFiles& files) {
    StartupReport report;
    const auto passOver = [](bool optional, const std::string& path) {
        std::error_code ec;
        return optional && !std::filesystem::exists(std::filesystem::symlink_status(path, ec));
    };
    ReadLayerColours(ws, files.colours.empty() ? ColoursPath(ws) : files.colours, &report.problems);
    const std::string settingsPath = files.settings.empty() ? SettingsPath(ws) : files.settings;
    SettingsReadResult settings = ReadSettings(ws, settingsPath);
    report.settingsRead = settings.ReadInFull();
    if (!passOver(files.settingsOptional, settingsPath))
        report.problems.insert(report.problems.end(), settings.problems.begin(), settings.problems.end());
    const std::string toolsPath = files.tools.empty() ? ToolLibraryPath(ws) : files.tools;
    if (passOver(files.toolsOptional, toolsPath)) {
        ws.tools.ApplyDefaults();
    } else {
        const std::size_t before = report.problems.size();
        const bool toolsLoaded = LoadToolLibrary(ws, toolsPath, &report.problems);
        report.toolsRead = toolsLoaded && report.problems.size() == before;
    }
    report.extraPath =
        files.extra.empty() ? ExtraSettingsPath(std::filesystem::path(settingsPath).parent_path().string())
                            : files.extra;
    ExtraSettingsReadResult extra = ReadExtraSettings(ws, report.extraPath);
    report.extraUnreadable = extra.unreadable;
    report.problems.insert(report.problems.end(), extra.problems.begin(), extra.problems.end());
    return report;
}

}  // namespace zarn
