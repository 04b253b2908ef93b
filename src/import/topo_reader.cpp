#include "import/topo_reader.h"

#include <array>
#include <cmath>

#include "core/number_text.h"
#include "files/text_lines.h"
#include "geometry/rounding.h"
#include "import/reader_file.h"
#include "store/layer_ops.h"

namespace zarn {

namespace {

// One number of a field, by the plotter parameter rule: separators first, then the run of digits,
// signs and points. Anything else before a digit means the number is missing.
bool FieldNumber(std::string_view field, double& value) {
    std::size_t pos = 0;
    const std::optional<double> v = ParseDecimal(ScanParameter(field, pos));
    if (!v) return false;
    value = *v;
    return true;
}

}  // namespace

void ReadTopo(Workspace& ws, std::string_view text, const TopoOptions& options, TopoResult& result) {
    DrawingStore& store = ws.store;
    ClearDrawing(ws);
    store.FindChainTails();
    int layer = 1;
    store.insertPoint = store.LastNode(layer);
    int64_t xOffset = -static_cast<int64_t>(options.pieceSpacing);
    std::string previousPiece;
    bool anyPiece = false;
    std::string previousKey = "L1";
    bool profileOpen = false;
    int32_t lastX = 0;
    int skipped = 0;
    const int64_t before = store.recordCount;

    TextCursor cursor(text);
    std::string line;
    cursor.ReadLine(line);  // column headings
    int lineCount = 0;
    while (!store.memoryFull && cursor.ReadLine(line)) {
        if (++lineCount % 256 == 0) ws.reporter().ProcessEventsAndCheckAbort();
        // Up to four fields; whatever follows a fourth tab is dropped.
        std::array<std::string_view, 4> f;
        std::string_view rest = line;
        for (std::size_t i = 0; i < f.size(); ++i) {
            const std::size_t tab = rest.find('\t');
            f[i] = rest.substr(0, tab);
            if (tab == std::string_view::npos) {
                rest = std::string_view();
                for (std::size_t j = i + 1; j < f.size(); ++j) f[j] = std::string_view();
                break;
            }
            rest.remove_prefix(tab + 1);
        }
        if (f[0].size() < 2) continue;
        result.listLines.push_back(std::string(f[0]) + " , " + std::string(f[1]) + " , " + std::string(f[2]) + " , " +
                                   std::string(f[3]));
        double x, y;
        if (!FieldNumber(f[2], x) || !FieldNumber(f[3], y)) {
            ++skipped;
            result.report.Skip(lineCount + 1, "line skipped, unreadable value");
            continue;
        }
        // A new layer key also starts a new piece, so that every profile lies wholly on one layer
        // and begins with its rapid move.
        const bool newKey = f[0] != previousKey;
        const bool newPiece = !anyPiece || f[1] != previousPiece || newKey;
        const bool nextLayer = newKey && layer < LayerTable::LayerCount;
        int64_t offset = xOffset;
        if (newPiece) offset = nextLayer ? 0 : xOffset + options.pieceSpacing;
        const double sx = std::round(x * options.unitsPerValue) + static_cast<double>(offset);
        const double sy = std::round(y * options.unitsPerValue);
        if (!FitsCoord(sx) || !FitsCoord(sy) || !FitsCoord(static_cast<double>(offset))) {
            ++skipped;
            result.report.Skip(lineCount + 1, "line skipped, value out of range");
            continue;
        }
        ++result.report.read;
        const auto px = static_cast<int32_t>(sx), py = static_cast<int32_t>(sy);
        if (!newPiece) {
            store.AppendRecord(RecordKind::VectorUser, px, py, ZByLayer);
            lastX = px;
            profileOpen = true;
            continue;
        }
        if (profileOpen) {
            store.AppendRecord(RecordKind::VectorUser, lastX, 0, ZByLayer);
            store.AppendRecord(RecordKind::VectorUser, static_cast<int32_t>(xOffset), 0, ZByLayer);
            profileOpen = false;
        }
        if (nextLayer) {
            ++layer;
            ws.layers[layer].name = std::string(f[0].substr(0, 30));
            store.insertPoint = store.LastNode(layer);
        }
        if (newKey) previousKey = std::string(f[0]);
        xOffset = offset;
        store.AppendRecord(RecordKind::Rapid, px, py, ZByLayer);
        previousPiece = std::string(f[1]);
        anyPiece = true;
        ++result.pieceCount;
    }
    if (skipped > 0)
        ws.ShowError(std::to_string(skipped) + " lines with unreadable or out-of-range values were skipped");
    if (store.recordCount != before) ws.Changed = true;
    result.report.opened = true;
    result.report.storeFull = store.memoryFull;
}

bool ImportTopo(Workspace& ws, const std::string& path, const TopoOptions& options, TopoResult& result) {
    if (!ws.reporter().AskYesNo("Clear Drawing from memory, Are you sure ?")) {
        result.declined = true;
        return true;
    }
    InputFile file;
    if (!OpenDrawingFile(ws, path, file, result.report)) {
        ws.ShowError(OpenFailureText(path, file));
        return false;
    }
    ReadTopo(ws, file.Data(), options, result);
    result.report.file = path;
    return true;
}

bool ImportTopo(Workspace& ws, const std::string& path) {
    TopoResult result;
    const bool ok = ImportTopo(ws, path, TopoOptions{}, result);
    if (ok && !result.declined) ws.ShowPrompt(result.PieceLabel());
    return ok;
}

}  // namespace zarn
