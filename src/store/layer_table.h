#pragma once
// The 50 user layers: how each layer's geometry is cut, shown and picked.

#include <array>
#include <cstdint>
#include <string>

namespace zarn {

namespace LayerStatus {
constexpr uint8_t Off = 0;
constexpr uint8_t Cold = 1;
constexpr uint8_t Hot = 2;
constexpr uint8_t Live = 3;
}  // namespace LayerStatus

const char* LayerStatusName(uint8_t status);

struct LayerRecord {
    std::string name;  // at most 30 characters
    uint8_t status = LayerStatus::Hot;
    int32_t depth = 0;  // stored units, positive below the surface
    uint8_t toolNumber = 1;
    int32_t xyFeed = 0;
    int32_t zFeedOrPower = 0;
    double rotaryAngle = 0.0;
    uint32_t colour = 0x008000;  // 0xBBGGRR
    char dataFlag = ' ';
    char routeFlag = 'N';
    // Values the job file carries through unchanged.
    int16_t valueP = 0;
    int32_t valueQ1 = -10000;
    int32_t valueQ2 = -10000;
    int32_t valueQ3 = 'Z';
};

class LayerTable {
public:
    static constexpr int LayerCount = 50;
    static constexpr int EntryCount = 54;  // chains 51..54 carry a status too

    LayerTable() { SetStartupValues(); }

    // The values of a freshly started program.
    void SetStartupValues();
    // Statuses after the chains are cleared: 1..21 Hot, 22..54 Off, layer 1 Live.
    void ResetStatus();
    // Names given by New and Open: "LAYER" and the number right-aligned in two characters.
    void SetDefaultNames();

    LayerRecord& operator[](int layer) { return records_[layer]; }
    const LayerRecord& operator[](int layer) const { return records_[layer]; }

    void MakeLayerLive(int layer);
    // Sets the tool of the live layer (the highest-numbered layer with status Live, if any).
    void SetLiveLayerTool(int toolNumber);
    // Highest-numbered Live layer, or 0 when there is none (grid operations then do nothing).
    int LiveLayerOrNone() const;

private:
    std::array<LayerRecord, EntryCount + 1> records_{};
};

}  // namespace zarn
