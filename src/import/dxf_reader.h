#pragma once
// DXF import: the lines, arcs, circles, points and polylines of a text DXF drawing become records,
// each DXF layer (group 8) on one of the 50 layers. One pass; nothing of the file is kept.

#include <string>
#include <string_view>

#include "core/import_report.h"
#include "core/workspace.h"

namespace zarn {

// Reads the DXF file into the workspace, appending to its layers. Z values follow
// `ws.import.UseFileZ`. When the file cannot be opened (or is refused: not a regular file, too
// large), the store is left untouched and the report says so.
ImportReport ReadDxf(Workspace& ws, const std::string& path);

// The same on text already in memory.
ImportReport ReadDxfText(Workspace& ws, std::string_view text);

}  // namespace zarn
