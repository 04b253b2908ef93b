#pragma once
// The files the program reads at start-up, in its order: layer colours, settings, tool library.
// The window and the command-line tool both start with SetStartValues (core/workspace.h) and then
// ReadStartupFiles, so both begin from the same values.

#include <string>

#include "core/workspace.h"

namespace zarn {

// An empty name reads the file of the usual name in ProgramDir.
struct StartupFiles {
    std::string colours;
    std::string settings;
    std::string tools;
};

void ReadStartupFiles(Workspace& ws, const StartupFiles& files);

}  // namespace zarn
