#pragma once
// Cutting order of the contours of a layer: a tidy-up of the chains, a greedy nearest-neighbour sort
// that may reverse contours to shorten the rapid moves, and the joining of contours that nearly touch.

#include <cstdint>

#include "core/workspace.h"

namespace zarn {

// Cleans the 50 layer chains: drops the first of two consecutive Rapids, a Rapid that ends a
// chain, and a repeated point inside a run of vectors. Dropped records are unlinked only.
void TidyChains(DrawingStore& store);

// Farther than this (stored units) a contour is never chosen as the next one.
constexpr int64_t SortReach = 1000000;

// Sorts layer `layer` when it is Hot or Live: the first contour stays first; each following place
// goes to the remaining contour whose start (or, with allowReverse, whose end, reversing it) lies
// nearest to the end of the contour before, by Manhattan distance; ties go to the earlier contour
// and, within one contour, to its start. With `join`, a Rapid within `threshold` of the record
// before it becomes a cutting move. Returns false when the sort was stopped by a damaged chain end.
bool SortLayer(Workspace& ws, int layer, bool join, int64_t threshold, bool allowReverse);

// The settings of the "Sort Contours" panel.
struct SortOptions {
    bool allowReverse = true;  // "Allow direction swaping"
    bool join = true;          // "Join small gaps"
    double joinGap = 0.005;    // "Join threshhold", user units
    bool liveOnly = false;     // "Only live layer" instead of "Sort all layers"
};

// The panel's "Sort Contours" button: the live layer only, or layers 1..50 in turn, letting pending
// events run between layers (an abort there stops before the next layer). Marks the job as changed.
void SortContours(Workspace& ws, const SortOptions& options);

}  // namespace zarn
