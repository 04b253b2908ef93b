#pragma once
// Cutting order of the contours of a layer: a tidy-up of the chains, a greedy nearest-neighbour sort
// that may reverse contours to shorten the rapid moves, and the joining of contours that nearly touch.

#include <cstddef>
#include <cstdint>
#include <functional>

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
    bool keepFirst = true;     // "Start at 2nd contour": the first contour keeps its place; when
                               // clear, the contour nearest the origin goes first
};

// Moves the contour of `layer` whose start (or, with allowReverse, whose end, reversing it) lies
// nearest to the origin, by Manhattan distance, to the front of the layer; ties go to the earlier
// contour and to its start. A contour that is only a Rapid is not a candidate. Returns true when the
// chain changed.
bool BringNearestToOriginFirst(DrawingStore& store, int layer, bool allowReverse);

// The join gap of the options in stored units: rounded as coordinates are; a gap beyond the coordinate
// range joins every pair, one that is not a number joins none.
int64_t JoinThreshold(double joinGap, double unitScale);

// How far a sort has come.
struct SortProgress {
    int layersDone = 0;  // of layerCount: 1 for the live layer alone, else 50 (the layers not sorted count)
    int layerCount = 0;
    int layer = 0;             // the layer being sorted, 0 between layers
    std::size_t placed = 0;    // its contours given their place so far
    std::size_t contours = 0;  // its contours after the first, which keeps its place
};

// A sort asks it before the first layer, after each layer, and within a layer every SortCheckEvery
// contours placed; true stops the sort there, leaving the chains whole but part sorted.
using SortCheck = std::function<bool(const SortProgress&)>;
constexpr std::size_t SortCheckEvery = 4096;

// The panel's "Sort Contours" button: the live layer only, or layers 1..50 in turn, asking `check`
// (when given) as it goes. Marks the job as changed and returns true when it ran to the end; false
// when `check` stopped it (the job is then left unmarked, for the caller to put back).
bool SortContours(Workspace& ws, const SortOptions& options, const SortCheck& check = {});

}  // namespace zarn
