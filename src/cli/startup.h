#pragma once
// What the program does at start-up, for the command-line tool: the workspace's start values and
// the files read from the current folder (settings, layer colours, tool library).

#include "cli/cli.h"
#include "core/workspace.h"

namespace zarn::cli {

void LoadStartupFiles(Context& context, Workspace& ws);

}  // namespace zarn::cli
