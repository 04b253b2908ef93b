#pragma once
// Pictures for the command line: read by the picture reader module (loaded only then) and reduced to the
// core's grey image.

#include <string>

#include "bitmap/grey_image.h"
#include "cli/cli.h"

namespace zarn::cli {

// False (with a message) when the picture cannot be read or is too large.
bool LoadPicture(Context& c, const std::string& path, GreyImage& image);

}  // namespace zarn::cli
