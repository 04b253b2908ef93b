#pragma once
// The job file for the maker's older DOS program: the ordinary job file with the layer settings of
// layers 1..20 only, the layers that program knows. The drawing of every layer is kept.

#include <string>

#include "core/workspace.h"

namespace zarn {

// The bytes of the export.
std::string DosJobFileBytes(Workspace& ws);

// Writes the export to `name`. The job keeps its own name: the export is a copy in another
// program's format, and a later Save must not write a normal job over it. False, after "  Error saving file !!" with the file and the reason, when it could not be
// written; the old file then stays.
bool SaveJobForDos(Workspace& ws, const std::string& name);

}  // namespace zarn
