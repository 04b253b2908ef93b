#pragma once
// G-code programs: rapids, straight cuts, arcs and drill cycles come back as records, one layer
// per tool when "Separate Tools to Layers" is on. The dialect is small and fixed; what it does not
// know is passed over.

#include <string>
#include <string_view>

#include "core/import_report.h"
#include "core/workspace.h"
#include "import/gcode_staging.h"

namespace zarn {

// Imports the program at `path`. Not opened (after "Error opening " + path) when it cannot be read.
// Word letters count in either case.
ImportReport ImportGcode(Workspace& ws, const std::string& path,
                         StagedRecords staged = StagedRecords::KeptAsClipboard);

// Reads a program held in memory into the layers.
ImportReport ReadGcode(Workspace& ws, std::string_view program,
                       StagedRecords staged = StagedRecords::KeptAsClipboard);

}  // namespace zarn
