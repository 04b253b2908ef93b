#pragma once
// Pictures for the command line: read by the picture reader module (loaded only then) and reduced to the
// core's grey image.

#include <string>

#include "bitmap/grey_image.h"
#include "cli/cli.h"
#include "core/workspace.h"

namespace zarn::cli {

// False (with a message) when the picture cannot be read or is too large.
bool LoadPicture(Context& c, const std::string& path, GreyImage& image);

// Warns on the error stream when a raster is about to go into `layer` and that layer's tool is not a
// laser; `how` says how to name another layer. The raster is still made: the layer's tool may be set
// before routing.
void WarnIfNotLaserLayer(Context& c, const Workspace& ws, int layer, const std::string& how);

}  // namespace zarn::cli
