#pragma once
// The staging chain, used by the G-code reader (gcode_reader.cpp, one layer per tool) and the
// EPS/AI reader (eps_reader.cpp, the live layer). They collect their records in chain 54 behind
// LayerMark records naming the layer, and then copy them over with CopyStagingToLayers. This is
// the one copy step: when the store fills during the copy, the staged records themselves move
// over, so nothing read is lost and an arc is never split.

#include "core/workspace.h"

namespace zarn {

constexpr int StagingChain = DrawingStore::ClipboardChain;

// Empties the staging chain and points InsertPoint at its head.
void BeginStaging(DrawingStore& store);

// Appends every record of the staging chain to the end of its layer (layer 1 until the first
// LayerMark; marks naming no layer 1..50 are passed over), selected. Stops when the store is full.
void CopyStagingToLayers(Workspace& ws);

}  // namespace zarn
