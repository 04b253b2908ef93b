#pragma once
// Records that belong together go into the store together: an arc is its ends and its centre, a
// circle two such arcs. A reader asks for room first, so a full store never leaves a centre
// without its end.

#include "core/workspace.h"

namespace zarn {

// The prompt the store shows when it cannot take another record.
constexpr char MemoryFullPrompt[] = " MEMORY FULL !!! ";

// True when `count` more records (a handful) fit the store without it reporting MEMORY FULL.
inline bool RoomFor(const DrawingStore& store, int count) {
    if (store.memoryFull)
        return false;
    const EntityRecord* node = store.chainHead[DrawingStore::FreeListEntry];
    for (int i = 0; i < count; ++i) {
        // An empty free list is refilled with a whole batch, if the record limit allows one.
        if (store.IsNil(node))
            return store.NodeCount() + DrawingStore::RefillBatch + 1 <= store.RecordLimit();
        node = node->next;
    }
    return true;
}

// RoomFor, and when there is none the store counts as full from now on, as if the first record
// had been refused: readers stop as they do at a full store.
inline bool ReserveRecords(Workspace& ws, int count) {
    if (RoomFor(ws.store, count))
        return true;
    if (!ws.store.memoryFull) {
        ws.store.memoryFull = true;
        ws.ShowPrompt(MemoryFullPrompt);
    }
    return false;
}

}  // namespace zarn
