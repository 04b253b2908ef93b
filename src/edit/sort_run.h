#pragma once
// "Sort Contours" from start to end, for the window and the command line alike: the rapid distance
// before and after, the sort of the layers with its progress, and a cancel that puts the job back.

#include <functional>

#include "core/workspace.h"
#include "toolpath/contour_sort.h"

namespace zarn {

struct SortRunHooks {
    // Told how far the sort has come: before the first layer, after each layer and every
    // SortCheckEvery contours placed within one.
    std::function<void(const SortProgress&)> progress;
    // Asked right after each progress report; true cancels the sort, and the chains are put back
    // node for node as they were. Without it no copy of the chains is taken.
    std::function<bool()> cancel;
    // False when the caller takes the distance after the sort itself (while saving the job, say).
    bool measureAfter = true;
};

struct SortRunResult {
    bool cancelled = false;
    double rapidBefore = 0.0;  // stored units, as RapidDistance gives them
    double rapidAfter = 0.0;   // when completed and measured
};

// Sorts the job with the panel's settings (the join gap in user units). A completed sort marks the
// job as changed; a cancelled one leaves it exactly as it was, the changed flag included.
SortRunResult RunContourSort(Workspace& ws, const SortOptions& options, const SortRunHooks& hooks = {});

}  // namespace zarn
