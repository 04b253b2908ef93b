#pragma once
// TOOLLIST.LS2: the version line "V3", then a block of 14 lines per used slot, CR LF line ends.

#include <string>
#include <vector>

#include "core/workspace.h"

namespace zarn {

constexpr const char* ToolLibraryFileName = "TOOLLIST.LS2";
constexpr std::size_t ToolNameLength = 30;

// TOOLLIST.LS2 in ProgramDir.
std::string ToolLibraryPath(const Workspace& ws);

// A name cut to at most `length` bytes, without splitting a UTF-8 character of a valid UTF-8 name.
std::string TruncateToolName(const std::string& name, std::size_t length = ToolNameLength);

// Applies the defaults to all 30 slots, then fills slots 1, 2, 3 ... from the file's blocks in file
// order (at most 30; the block numbers are not looked at, so gaps close up). When the file cannot be
// opened: "Tool load Error " then "Error finding Toollist.LS2 !" on the prompt line. A value that is
// not a whole number of 32 bits stops the reading at that block ("Error reading Toollist.LS2 at
// line N"); the blocks before it stay. False when the file was missing or a value was bad.
// Whatever kept the file from being read in full (it cannot be opened, it is empty, a block is cut
// short or holds a bad value) adds a line to `problems` with the file's name and the reason.
bool LoadToolLibrary(Workspace& ws, const std::string& path, std::vector<std::string>* problems = nullptr);
bool LoadToolLibrary(Workspace& ws);

// The file's bytes for the used slots, each block under its real slot number.
std::string ToolLibraryFileText(const ToolLibrary& tools);

// Writes the file through a temporary file; on failure "Tool save Error # " then
// "Error saving Toollist.TOL !" on the prompt line, the file's real name and the reason on the
// error line, and the old file stays.
bool SaveToolLibrary(Workspace& ws, const std::string& path);
bool SaveToolLibrary(Workspace& ws);

}  // namespace zarn
