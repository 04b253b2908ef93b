#pragma once
// DXF import: the lines, arcs, circles, points, polylines, splines, ellipses and texts of a text DXF
// drawing become records, each DXF layer (group 8) on one of the 50 layers; block references place
// their blocks. The drawing's unit is brought into the job's. Nothing of the file is kept.

#include <string>
#include <string_view>

#include "core/import_report.h"
#include "core/workspace.h"
#include "import/dxf_units.h"

namespace zarn {

struct Font;

struct DxfOptions {
    // The drawing's unit: from its header ($INSUNITS, else $MEASUREMENT), or the one chosen.
    DxfUnit unit = DxfUnit::FromFile;
    // TEXT, MTEXT and ATTRIB drawn with the single-stroke font; off: they are counted as skipped.
    bool text = true;
    // The font to draw them with; nullptr: SIMCURV.MEF is loaded when the first text comes.
    const Font* font = nullptr;
};

// Reads the DXF file into the workspace, appending to its layers. Z values follow
// `ws.import.UseFileZ`. When the file cannot be opened (or is refused: not a regular file, too
// large), the store is left untouched and the report says so.
ImportReport ReadDxf(Workspace& ws, const std::string& path, const DxfOptions& options = {});

// The same on text already in memory.
ImportReport ReadDxfText(Workspace& ws, std::string_view text, const DxfOptions& options = {});

}  // namespace zarn
