#pragma once
// The import driver: picks the reader for a file, sets up the state the readers share, and does
// the steps that follow every import. The window adds its own (zoom, layer grid) from
// FollowUpAfter; the file dialogs and the Z value dialog stay in the window.

#include <span>
#include <string>
#include <string_view>

#include "core/import_report.h"
#include "core/workspace.h"
#include "import/dxf_units.h"
#include "import/gcode_staging.h"

namespace zarn {

enum class ImportFormat { Unknown, Dxf, Hpgl, Gcode, Excellon, Eps, Topo, Mvf, Bitmap, Text };

// "dxf", "hpgl", "gcode", "excellon", "eps", "topo", "mvf", "bitmap", "text".
ImportFormat ParseImportFormat(const std::string& name);
// The kind of file by its extension (any case), from FormatExtensions; Unknown for any other.
ImportFormat FormatFromExtension(const std::string& path);
// The extensions each kind of file is known by, lower case and without the dot, the format's own first,
// then those other programs write. The one list: the window's file dialogs build their filters from it.
std::span<const std::string_view> FormatExtensions(ImportFormat format);

struct ImportOptions {
    bool useFileZ = false;      // the Z value dialog's choice for DXF: depths from the file, not the layer
    bool toolsToLayers = true;  // "Separate Tools to Layers"
    DxfUnit dxfUnit = DxfUnit::FromFile;  // the unit of DXF drawings: their own, or the one chosen
    bool dxfText = true;                  // DXF texts drawn with the single-stroke font
    // G-code and EPS/AI: whether the clipboard keeps what was read (the window's Paste pastes it
    // again) or the records move into the layers (half the memory, for the command line).
    StagedRecords staged = StagedRecords::KeptAsClipboard;
};

// What the window does once the core has imported a file of this format.
struct ImportFollowUp {
    bool zoomToExtents = false;
    bool refreshLayerGrid = false;
};
ImportFollowUp FollowUpAfter(ImportFormat format);

class ImportSession {
public:
    ImportSession(Workspace& ws, ImportOptions options) : ws_(ws), options_(options) {}
    // Imports one file into the workspace; false when the import failed (ImportReport::Failed: the
    // file could not be read, gave nothing, or came in only in part; Report().Shortfall() says
    // which). The job is marked unsaved either way, and the status line cleared where the format
    // asks for it. What the reader did goes to the reporter as an import report (ShowImportReport)
    // and stays in Report().
    bool Import(const std::string& path, ImportFormat format);
    // The report of the last Import (also when the file could not be read).
    const ImportReport& Report() const { return report_; }

private:
    ImportReport RunReader(const std::string& path, ImportFormat format);

    Workspace& ws_;
    ImportOptions options_;
    ImportReport report_;
};

}  // namespace zarn
