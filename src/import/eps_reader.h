#pragma once
// EPS and Adobe Illustrator (PostScript-based) files: the painted paths become Rapid and Vector
// records on the live layer, selected, in stored units (coordinates are PostScript points).

#include <string>
#include <string_view>

#include "core/workspace.h"

namespace zarn {

// Reads the file and appends its paths. False (with a message) when the file cannot be opened or
// is not PostScript the reader understands.
bool ImportEps(Workspace& ws, const std::string& path);
// The same for a file already in memory; `name` is used in messages.
bool ReadEps(Workspace& ws, std::string_view data, const std::string& name);

// Copies the staging chain (54) into the layers: a LayerMark sends the records after it to the end
// of the layer its x names; every copied record is selected.
void CopyStagingChainToLayers(DrawingStore& store);

}  // namespace zarn
