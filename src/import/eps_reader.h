#pragma once
// EPS and Adobe Illustrator (PostScript-based) files: the painted paths become Rapid and Vector
// records on the live layer, selected, in stored units (coordinates are PostScript points).

#include <string>
#include <string_view>

#include "core/import_report.h"
#include "core/workspace.h"
#include "import/gcode_staging.h"

namespace zarn {

// Reads the file and appends its paths (through the staging chain, like the G-code reader). Not
// opened (with a message) when the file cannot be opened or is not PostScript the reader
// understands.
ImportReport ImportEps(Workspace& ws, const std::string& path,
                       StagedRecords staged = StagedRecords::KeptAsClipboard);
// The same for a file already in memory; `name` is used in messages.
ImportReport ReadEps(Workspace& ws, std::string_view data, const std::string& name,
                     StagedRecords staged = StagedRecords::KeptAsClipboard);

}  // namespace zarn
