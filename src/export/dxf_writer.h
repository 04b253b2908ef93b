#pragma once
// DXF export: every contour of the layers that are not off becomes a POLYLINE (arcs as vertex
// bulges) and every drill point a POINT, in a minimal text DXF that other programs and our own
// import read.

#include <cstdint>
#include <string>

#include "core/workspace.h"

namespace zarn {

// The whole export, lines ended by CR LF.
std::string DxfExportText(Workspace& ws);

// Writes the export to `name` (ImportFileName becomes `name`). The old file stays as it was when the
// new one cannot be written; false after "  Error saving file !!" with the file and the reason.
bool ExportDxf(Workspace& ws, const std::string& name);

// The DXF colour index (1..255) nearest to a colour written 0xBBGGRR.
int NearestDxfColour(uint32_t bgr);

}  // namespace zarn
