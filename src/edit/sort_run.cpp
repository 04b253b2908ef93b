#include "edit/sort_run.h"

#include "edit/chain_snapshot.h"
#include "edit/clipboard.h"
#include "toolpath/rapid_distance.h"

namespace zarn {

SortRunResult RunContourSort(Workspace& ws, const SortOptions& options, const SortRunHooks& hooks) {
    SortRunResult result;
    result.rapidBefore = RapidDistance(ws.store, ws.layers);
    ChainSnapshot snapshot;
    if (hooks.cancel)
        snapshot.Take(ws.store);
    // The tidy-up moves the append point back when it drops the record it stood on, and a reversed
    // arc's copied end becomes the last inserted record: a cancel puts both back as well.
    EntityRecord* const insertPoint = ws.store.insertPoint;
    EntityRecord* const lastInserted = ws.store.lastInserted;
    SortCheck check;
    if (hooks.progress || hooks.cancel) {
        check = [&hooks](const SortProgress& progress) {
            if (hooks.progress)
                hooks.progress(progress);
            return hooks.cancel && hooks.cancel();
        };
    }
    if (!SortContours(ws, options, check)) {
        snapshot.Restore(ws.store);
        ws.store.insertPoint = insertPoint;
        ws.store.lastInserted = lastInserted;
        result.cancelled = true;
        return result;
    }
    // Relinked, joined and reversed contours: neither "Undo Paste" nor "Undo Modify" could take that back.
    ForgetPartialUndo(ws);
    if (hooks.measureAfter)
        result.rapidAfter = RapidDistance(ws.store, ws.layers);
    return result;
}

}  // namespace zarn
