#pragma once
// Excellon drill files from circuit-board tools: one Rapid and one Drill per hole, the holes of
// tool T on layer T, holes before the first tool on layer 31.

#include <string>
#include <string_view>

#include "core/import_report.h"
#include "core/workspace.h"

namespace zarn {

constexpr int ExcellonDefaultLayer = 31;

// Reads the file and appends its holes. Not opened (with "Error opening ...") when it cannot be read.
ImportReport ImportExcellon(Workspace& ws, const std::string& path);
// The same for a file already in memory.
ImportReport ReadExcellon(Workspace& ws, std::string_view text);

}  // namespace zarn
