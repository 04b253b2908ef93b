#pragma once
// The tool library: 30 cutting tools, slots 1..30. Jobs store tool numbers, never tool data.

#include <array>
#include <cstdint>
#include <string>

namespace zarn {

struct ToolRecord {
    std::string name;        // at most 30 characters; a slot is in use when it has two or more
    int32_t diameter = 0;    // user units x 10000
    int32_t spare = 0;       // carried with the file only
    int32_t maxCut = 0;      // maximum cut per pass, user units x 10000
    char CutterType = 0;     // F B V E D T L
    int32_t xyFeed = 25;
    int32_t zFeed = 20;
    int32_t rpm = 10000;
    int32_t lengthComp = 0;  // user units x 1000
    int32_t coneLength = 0;  // user units x 1000, V and E only
    int32_t coneFlat = 0;    // user units x 1000, V and E only

    bool InUse() const { return name.size() >= 2; }
};

class ToolLibrary {
public:
    static constexpr int SlotCount = 30;

    ToolLibrary() { ApplyDefaults(); }
    void ApplyDefaults() { slots_.fill(ToolRecord{}); }

    // Slot 1..30. Slot 0 (a drafting layer) and anything out of range give an unused default tool.
    ToolRecord& operator[](int slot) { return slot >= 1 && slot <= SlotCount ? slots_[slot - 1] : scratch_ = {}; }
    const ToolRecord& operator[](int slot) const {
        static const ToolRecord none{};
        return slot >= 1 && slot <= SlotCount ? slots_[slot - 1] : none;
    }

    // The lowest slot not in use, where a new tool goes; 0 when all 30 are in use.
    int FirstFreeSlot() const {
        for (int slot = 1; slot <= SlotCount; ++slot)
            if (!slots_[slot - 1].InUse())
                return slot;
        return 0;
    }

private:
    std::array<ToolRecord, SlotCount> slots_{};
    ToolRecord scratch_{};
};

}  // namespace zarn
