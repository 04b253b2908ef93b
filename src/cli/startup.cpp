#include "cli/startup.h"

#include <filesystem>
#include <vector>

#include "core/printable_text.h"
#include "files/startup_files.h"

namespace zarn::cli {

// The window's start-up without the window: start values, then colours, settings, tool library and
// extra settings.
void LoadStartupFiles(Context& context, Workspace& ws, bool needsTools) {
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    SetStartValues(ws, ec ? std::string(".") : here.string());
    StartupFiles files{context.coloursFile, context.settingsFile, context.toolsFile, context.extraFile};
    files.settingsOptional = !needsTools && !context.settingsFound;
    files.toolsOptional = !needsTools && !context.toolsFound;
    context.startup = ReadStartupFiles(ws, files);
    for (const std::string& problem : context.startup.problems) context.reporter.ShowError(problem);
}

bool MachineOutputAllowed(const Context& c, bool usesExtra) {
    std::vector<std::string> unread;
    if (!c.startup.settingsRead) unread.push_back(PrintableText(c.settingsFile));
    if (!c.startup.toolsRead) unread.push_back(PrintableText(c.toolsFile));
    if (usesExtra && c.startup.extraUnreadable) unread.push_back(PrintableText(c.startup.extraPath));
    if (unread.empty()) return true;
    std::string names;
    for (std::size_t i = 0; i < unread.size(); ++i)
        names += (i == 0 ? "" : i + 1 == unread.size() ? " and " : ", ") + unread[i];
    if (c.startValues) {
        c.err << c.command << ": --start-values: the program's start values stand in for what " << names
              << " should have given\n";
        return true;
    }
    c.err << c.command << ": " << names << (unread.size() == 1 ? " was" : " were")
          << " not read in full, so nothing is written: the program's start values are not a machine's "
             "settings. Give --settings FILE and --tools FILE that read, or --start-values to run on the "
             "start values.\n";
    return false;
}

}  // namespace zarn::cli
