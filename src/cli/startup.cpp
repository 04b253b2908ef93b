#include "cli/startup.h"

#include <filesystem>

namespace zarn::cli {

void LoadStartupFiles(Context& /*context*/, Workspace& ws) {
    std::error_code ec;
    ws.ProgramDir = std::filesystem::current_path(ec).string();
    if (ec) ws.ProgramDir = ".";
}

}  // namespace zarn::cli
