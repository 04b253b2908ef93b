#pragma once
// Readers that sort their records into layers as they go (G-code, EPS/AI) first collect them in
// the staging chain (54), behind LayerMark records naming the layer, and then copy them over.

#include "core/workspace.h"

namespace zarn {

constexpr int StagingChain = DrawingStore::ClipboardChain;

// Empties the staging chain and points InsertPoint at its head.
void BeginStaging(DrawingStore& store);

// Appends every record of the staging chain to the end of its layer (layer 1 until the first
// LayerMark; marks naming no layer 1..50 are passed over), selected. Stops when the store is full.
void CopyStagingToLayers(Workspace& ws);

}  // namespace zarn
