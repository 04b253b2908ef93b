#pragma once
// Topographical profile data: tab-separated lines of layer key, piece name, x and y. Each piece
// becomes one profile, closed down to y = 0; pieces lie side by side, each layer key gets the next
// layer. The import replaces the whole drawing.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/import_report.h"
#include "core/workspace.h"

namespace zarn {

// The values of the profile data dialog.
struct TopoOptions {
    double unitsPerValue = 393.7;   // stored units per unit of the file's x and y
    int32_t pieceSpacing = 100000;  // stored units from one piece to the next
};

struct TopoResult {
    bool declined = false;               // the question was answered No: nothing changed
    std::vector<std::string> listLines;  // the lines read, fields joined by " , "
    int pieceCount = 0;
    ImportReport report;  // lines read and skipped
    std::string PieceLabel() const { return "Number of parts " + std::to_string(pieceCount); }
};

// Asks "Clear Drawing from memory, Are you sure ?"; on Yes reads the file, and only when it could
// be read clears the drawing and draws the profiles. False (with "Error opening ...") when the file
// cannot be read.
bool ImportTopo(Workspace& ws, const std::string& path, const TopoOptions& options, TopoResult& result);
// The same with the dialog's start values; shows the number of parts on the prompt line.
bool ImportTopo(Workspace& ws, const std::string& path);
// Clears the drawing and draws the profiles of a file already in memory (no question).
void ReadTopo(Workspace& ws, std::string_view text, const TopoOptions& options, TopoResult& result);

}  // namespace zarn
