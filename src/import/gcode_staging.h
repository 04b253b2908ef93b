#pragma once
// The staging chain, used by the G-code reader (gcode_reader.cpp, one layer per tool) and the
// EPS/AI reader (eps_reader.cpp, the live layer). They collect their records in chain 54 behind
// LayerMark records naming the layer, and then copy them over with CopyStagingToLayers. This is
// the one copy step: when the store fills during the copy, the staged records themselves move
// over, so nothing read is lost and an arc is never split. Where nothing will paste them again (the
// command line saves the job and ends), all of them move over: the import then needs half the
// memory.

#include "core/workspace.h"

namespace zarn {

constexpr int StagingChain = DrawingStore::ClipboardChain;

// Empties the staging chain and points InsertPoint at its head.
void BeginStaging(DrawingStore& store);

// What becomes of the staged records once the layers have them.
enum class StagedRecords {
    KeptAsClipboard,  // the layers get copies; the staging chain, the clipboard, keeps the records
    Moved,            // the records themselves go to the layers; the clipboard is left empty
};

// Appends every record of the staging chain to the end of its layer (layer 1 until the first
// LayerMark; marks naming no layer 1..50 are passed over), selected. Stops copying when the store
// is full (the rest moves over).
void CopyStagingToLayers(Workspace& ws, StagedRecords staged = StagedRecords::KeptAsClipboard);

}  // namespace zarn
