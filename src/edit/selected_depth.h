#pragma once
// "Set Z depth": a fixed cutting depth for the selected objects, or their layer's depth again.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/tool_library.h"
#include "core/workspace.h"
#include "store/drawing_store.h"

namespace zarn {

// Gives z to every selected record (selection exactly Selected, so not one carrying direction
// marks) of layers 1..50 whose kind is below 20 and that is not an arc centre. Pass ZByLayer to hand
// the records back to their layer's depth. Returns the number of records given z. A depth that
// changed can be undone with "Undo Modify".
int64_t SetSelectedDepth(Workspace& ws, int32_t z);

// The stored z for a depth typed in user units (negative below the surface): -0.25 inch is 250.
// Nothing when it does not fit a stored coordinate or would read as "depth of the layer".
std::optional<int32_t> StoredDepth(double typed, double unitScale);

// One entry of the "Available Tools" list: a slot in use and its text "slot - name".
struct ToolListEntry {
    int slot;
    std::string text;
};
std::vector<ToolListEntry> AvailableTools(const ToolLibrary& tools);

}  // namespace zarn
