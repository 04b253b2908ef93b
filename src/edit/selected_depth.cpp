#include "edit/selected_depth.h"

#include "edit/clipboard.h"
#include "geometry/rounding.h"
#include "store/layer_table.h"

namespace zarn {

int64_t SetSelectedDepth(Workspace& ws, int32_t z) {
    DrawingStore& store = ws.store;
    int64_t changed = 0;
    bool marked = false;
    for (int layer = 1; layer <= LayerTable::LayerCount; ++layer) {
        for (EntityRecord* r = store.First(layer); !store.IsNil(r); r = r->next) {
            if (r->selected != Selected || r->kind >= 20 || r->kind == RecordKind::ArcCenter)
                continue;
            if (r->z != z && !marked) {
                MarkModified(ws);
                marked = true;
            }
            r->z = z;
            ++changed;
        }
    }
    return changed;
}

std::optional<int32_t> StoredDepth(double typed, double unitScale) {
    const std::optional<int32_t> z = UserToStoredChecked(-typed, unitScale);
    if (!z || *z == ZByLayer)
        return std::nullopt;
    return z;
}

std::vector<ToolListEntry> AvailableTools(const ToolLibrary& tools) {
    std::vector<ToolListEntry> entries;
    for (int slot = 1; slot <= ToolLibrary::SlotCount; ++slot)
        if (tools[slot].InUse())
            entries.push_back({slot, std::to_string(slot) + " - " + tools[slot].name});
    return entries;
}

}  // namespace zarn
