#include "export/dos_export.h"

#include "core/printable_text.h"
#include "files/job_file.h"
#include "files/safe_file.h"

namespace zarn {

namespace {
constexpr int DosLayerCount = 20;
constexpr std::size_t RecordsPerLayer = 4;
}  // namespace

std::string DosJobFileBytes(Workspace& ws) {
    const std::string full = JobFileBytes(ws);
    constexpr std::size_t size = JobRecordSize;
    // The ordinary file: header, four settings records per layer for all 50 layers, then the rest.
    const std::size_t keptEnd = (1 + DosLayerCount * RecordsPerLayer) * size;
    const std::size_t droppedEnd = (1 + LayerTable::LayerCount * RecordsPerLayer) * size;
    std::string bytes = full.substr(0, keptEnd);
    bytes.append(full, droppedEnd, std::string::npos);
    // Records after the settings leave auxA as the last settings record had it (it carries no meaning):
    // write it as a file with 20 layers would have it.
    const char auxA = bytes[keptEnd - size + 1];
    for (std::size_t at = keptEnd; at + size <= bytes.size(); at += size) bytes[at + 1] = auxA;
    return bytes;
}

bool SaveJobForDos(Workspace& ws, const std::string& name) {
    ws.ShowPrompt("SAVING " + PrintableText(name) + " ...");
    std::string reason;
    if (!ReplaceFileContents(name, DosJobFileBytes(ws), &reason)) {
        ws.ShowPrompt(SaveErrorText(name, reason));
        return false;
    }
    ws.ShowPrompt(" ");
    return true;
}

}  // namespace zarn
