#include "core/workspace.h"

#include "store/layer_ops.h"

namespace zarn {

Workspace::Workspace(Reporter& reporter, std::size_t recordLimit)
    : store(&reporter, recordLimit), reporter_(&reporter) {}

void Workspace::SetReporter(Reporter& reporter) {
    reporter_ = &reporter;
    store.SetReporter(&reporter);
}

void Workspace::ApplyUnitMode(int unitMode) {
    switch (unitMode) {
        case 1:
            UnitScale = 1000.0;
            DecimalPlaces = 3;
            UnitSign = "\"";
            break;
        case 2:
            UnitScale = 10000.0;
            DecimalPlaces = 3;
            UnitSign = "\"";
            break;
        case 3:
            UnitScale = 100.0;
            DecimalPlaces = 2;
            UnitSign = "mm";
            break;
        default: break;
    }
}

void SetStartValues(Workspace& ws, const std::string& programDir) {
    ws.ProgramDir = programDir.empty() ? "." : programDir;
    ws.UnitScale = 1000.0;
    ws.DecimalPlaces = 3;
    ws.UnitSign = "mm";
    // The record's own defaults are the start values: step 0.25 x UnitScale, sixteen 'X' options.
    ws.settings = SettingsRecord{};
    ws.store.memoryFull = false;
    ws.layers.SetStartupValues();
    ws.LastJobFile = "UNTITLED.MVF";
    ws.job = JobValues{};
    ws.JobName = "untitled";
    ws.ImportFileName = ws.JobName;
    ws.Changed = false;
    ResetImportState(ws);
}

void ClearAllChains(Workspace& ws) {
    ws.store.ClearAllChainNodes();
    ws.layers.ResetStatus();
    ws.hpglPen = 1;
}

void ClearDrawing(Workspace& ws) {
    ClearAllChains(ws);
    ws.store.ResetFreeNodes();
    ws.store.FindChainTails();
    ws.layers.SetDefaultNames();
}

void ResetImportState(Workspace& ws) {
    const ImportState fresh;
    ws.import.PenX = fresh.PenX;
    ws.import.PenY = fresh.PenY;
    ws.import.PenUp = fresh.PenUp;
    ws.hpglPen = 1;
    ws.hpglDotCount = 0;
    ws.hpglPlotMode = 'A';
}

bool RefreshLayerData(Workspace& ws) {
    UpdateLayerDataFlags(ws.store, ws.layers);
    for (int layer = 1; layer <= LayerTable::LayerCount; ++layer)
        if (ws.layers[layer].status != LayerStatus::Off && ws.layers[layer].dataFlag == 'D')
            return true;
    return false;
}

}  // namespace zarn
