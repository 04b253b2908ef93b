#pragma once
// DXF import: the lines, arcs, circles, points and polylines of a text DXF drawing become records,
// each DXF layer (group 8) on one of the 50 layers. One pass; nothing of the file is kept.

#include <string>
#include <string_view>

#include "core/workspace.h"

namespace zarn {

// What one import did. The messages have already gone to the reporter; this is for callers and tests.
struct DxfImportResult {
    bool opened = false;
    long entitiesRead = 0;   // entities (and polyline vertices) that added records or were empty
    long outOfRange = 0;     // skipped: a coordinate does not fit 32 bits once scaled
    long unreadable = 0;     // skipped: a number of the entity could not be read
    long notImported = 0;    // entities of kinds this reader does not understand
    bool truncated = false;  // the file ended inside an entity, which was dropped
    bool aborted = false;    // the user stopped the import
};

// Reads the DXF file into the workspace, appending to its layers. Z values follow
// `ws.import.UseFileZ`. When the file cannot be opened, the store is left untouched.
DxfImportResult ReadDxf(Workspace& ws, const std::string& path);

// The same on text already in memory.
DxfImportResult ReadDxfText(Workspace& ws, std::string_view text);

}  // namespace zarn
