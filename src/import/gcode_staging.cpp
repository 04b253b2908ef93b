/*
 * Gathers imported records on a staging chain, then hands them out to the layers. BeginStaging
 * empties that chain and points insertion at its head, so appends made after it land there.
 * CopyStagingToLayers then walks the chain, and each LayerMark record whose x is a valid layer
 * switches the target layer. Other records are copied to the target layer as selected, or are
 * unlinked and moved there themselves when no copy is wanted or the store is full.
 */
#include "import/gcode_staging.h"

#include <array>

namespace zarn {

void BeginStaging(DrawingStore& store) {
    store.FindChainTails();
    store.ClearChain(StagingChain);
    store.insertPoint = store.Head(StagingChain);
}

void CopyStagingToLayers(Workspace& ws, StagedRecords staged) {
    const bool copy = staged == StagedRecords::KeptAsClipboard;
    DrawingStore& store = ws.store;
    store.FindChainTails();
    std::array<EntityRecord*, DrawingStore::LayerCount + 1> tail{};
    // Each layer keeps its own tail, so returning to a layer resumes after its last record.
    for (int layer = 1; layer <= DrawingStore::LayerCount; ++layer) tail[layer] = store.chainTail[layer];
    int current = 1;
    store.insertPoint = tail[current];
    EntityRecord* previous = store.Head(StagingChain);
    for (EntityRecord* r = previous->next; !store.IsNil(r);) {
        EntityRecord* const next = r->next;
        if (r->kind == RecordKind::LayerMark) {
            // A mark naming no valid layer is passed over, and records keep going to the current
            // layer.
            if (r->x >= 1 && r->x <= DrawingStore::LayerCount) {
                tail[current] = store.insertPoint;
                current = r->x;
                store.insertPoint = tail[current];
            }
        } else if (copy && !store.memoryFull) {
            store.AppendRecord(r->kind, r->x, r->y, r->z);
            if (!store.memoryFull)
                store.insertPoint->selected = Selected;
        }
        if (r->kind != RecordKind::LayerMark && (!copy || store.memoryFull)) {
            // No copy wanted, or no node left for one: the staged record itself moves over, so
            // nothing read is lost.
            previous->next = next;
            r->next = store.Nil();
            r->selected = Selected;
            store.insertPoint->next = r;
            store.insertPoint = r;
        } else {
            // previous only moves past records left in the chain, so unlinking a record keeps the
            // chain joined.
            previous = r;
        }
        r = next;
    }
    if (!copy)
        store.ClearChain(StagingChain);  // only its layer marks are left
}

}  // namespace zarn
