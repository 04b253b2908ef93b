#include "store/layer_table.h"

namespace zarn {

const char* LayerStatusName(uint8_t status) {
    switch (status) {
        case LayerStatus::Off: return "Off";
        case LayerStatus::Cold: return "Cold";
        case LayerStatus::Hot: return "Hot";
        case LayerStatus::Live: return "Live";
        default: return "?";
    }
}

void LayerTable::SetStartupValues() {
    ResetStatus();
    for (int layer = 1; layer <= LayerCount; ++layer) {
        LayerRecord& r = records_[layer];
        r = LayerRecord{};
        r.name = "Layer" + std::to_string(layer);
    }
    records_[1].status = LayerStatus::Live;
}

void LayerTable::ResetStatus() {
    for (int layer = 1; layer <= EntryCount; ++layer)
        records_[layer].status = layer <= 21 ? LayerStatus::Hot : LayerStatus::Off;
    records_[1].status = LayerStatus::Live;
}

void LayerTable::SetDefaultNames() {
    for (int layer = 1; layer <= LayerCount; ++layer) {
        records_[layer].name = (layer < 10 ? "LAYER  " : "LAYER ") + std::to_string(layer);
    }
}

void LayerTable::MakeLayerLive(int layer) {
    if (layer < 1 || layer > LayerCount) return;
    for (int other = 1; other <= LayerCount; ++other)
        if (records_[other].status == LayerStatus::Live) records_[other].status = LayerStatus::Hot;
    records_[layer].status = LayerStatus::Live;
}

int LayerTable::LiveLayerOrNone() const {
    for (int layer = LayerCount; layer >= 1; --layer)
        if (records_[layer].status == LayerStatus::Live) return layer;
    return 0;
}

void LayerTable::SetLiveLayerTool(int toolNumber) {
    const int live = LiveLayerOrNone();
    if (live == 0 || toolNumber < 0 || toolNumber > 30) return;
    records_[live].toolNumber = static_cast<uint8_t>(toolNumber);
}

}  // namespace zarn
