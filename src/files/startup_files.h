#pragma once
// The files the program reads at start-up, in its order: layer colours, settings, tool library, and
// the extra settings beside the settings file. The window and the command-line tool both start with
// SetStartValues (core/workspace.h) and then ReadStartupFiles, so both begin from the same values,
// and both show the same problems.

#include <string>
#include <vector>

#include "core/workspace.h"
#include "files/extra_settings.h"

namespace zarn {

// An empty name reads the file of the usual name in ProgramDir (the extra settings: beside the
// settings file).
struct StartupFiles {
    std::string colours;
    std::string settings;
    std::string tools;
    std::string extra;
    // A file marked optional that is not there is passed over without a word: its start values stand.
    bool settingsOptional = false, toolsOptional = false;
};

struct StartupReport {
    // One line for every file that could not be read, or only in part: its name, the line where
    // that applies, and why ("Zarncam.cfg line 6: "deep" is not a number").
    std::vector<std::string> problems;
    // Read to the end without a problem. Where they are not, start values stand in for what the
    // file should have given.
    bool settingsRead = false;
    bool toolsRead = false;
    // The extra settings file, and whether it was there but could not be read at all (a bad value
    // keeps its default and names it in problems; a missing file gives the defaults). The values
    // themselves go to the workspace (ws.extra).
    std::string extraPath;
    bool extraUnreadable = false;
};

StartupReport ReadStartupFiles(Workspace& ws, const StartupFiles& files);

}  // namespace zarn
