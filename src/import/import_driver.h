#pragma once
// The import driver: picks the reader for a file and carries the state that one import hands to
// the next.

#include <string>

#include "core/workspace.h"

namespace zarn {

enum class ImportFormat { Unknown, Dxf, Hpgl, Gcode, Excellon, Eps, Topo, Mvf, Bitmap, Text };

// "dxf", "hpgl", "gcode", "excellon", "eps", "topo", "mvf", "bitmap", "text".
ImportFormat ParseImportFormat(const std::string& name);
ImportFormat FormatFromExtension(const std::string& path);

struct ImportOptions {
    bool useFileZ = false;      // take depths from the file instead of the layer
    bool toolsToLayers = true;  // "Separate Tools to Layers"
};

class ImportSession {
public:
    ImportSession(Workspace& ws, ImportOptions options) : ws_(ws), options_(options) {}
    // Imports one file into the workspace; false when the file could not be read.
    bool Import(const std::string& path, ImportFormat format);

private:
    Workspace& ws_;
    ImportOptions options_;
};

}  // namespace zarn
