#pragma once
// What the program does at start-up, for the command-line tool: the workspace's start values and
// the files read from the current folder (settings, layer colours, tool library, extra settings).

#include "cli/cli.h"
#include "core/workspace.h"

namespace zarn::cli {

// Sets the start values and reads the start-up files into `ws` (the extra settings into ws.extra,
// which every command then asks); every file that could not be read,
// or only in part, is named on standard error with the line and the reason. What was found stays
// in context.startup. Without `needsTools` (a command that makes no use of the tool library or the
// machine's settings) the settings file and the tool library that are in neither folder are passed
// over without a word; a file there that does not read is still named.
void LoadStartupFiles(Context& context, Workspace& ws, bool needsTools = true);

// Before a command writes machine output (a router file, a G-code program): true when the settings
// and the tool library were read in full (and, with `usesExtra`, the extra settings could be read),
// or when the user asked for the start values (--start-values). Otherwise says on standard error
// what was not read and how to go on, and returns false: nothing may be written then.
bool MachineOutputAllowed(const Context& context, bool usesExtra = false);

}  // namespace zarn::cli
