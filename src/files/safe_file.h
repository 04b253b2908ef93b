#pragma once
// Reading whole files and replacing files without ever leaving a half-written one behind.

#include <string>
#include <string_view>

namespace zarn {

// Reads the whole file into `data`; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& data);

// Writes `data` to a temporary file in the target's folder and renames it over the target,
// so a failed write keeps the previous file. False on any failure (the temporary file is removed).
bool ReplaceFileContents(const std::string& path, std::string_view data);

}  // namespace zarn
