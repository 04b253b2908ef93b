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

// How many more records the store takes before it reports MEMORY FULL, counted no further than
// `wanted`: the free nodes, and the batches the record limit still allows.
inline std::size_t RecordsLeft(const DrawingStore& store, std::size_t wanted) {
    if (store.memoryFull)
        return 0;
    std::size_t free = 0;
    for (const EntityRecord* node = store.chainHead[DrawingStore::FreeListEntry];
         !store.IsNil(node) && free < wanted; node = node->next)
        ++free;
    if (free >= wanted)
        return free;
    // A refill comes only once the list is empty, and then as a head and a batch behind it.
    constexpr std::size_t Batch = DrawingStore::RefillBatch + 1;
    const std::size_t unmade =
        store.RecordLimit() > store.NodeCount() ? store.RecordLimit() - store.NodeCount() : 0;
    return free + unmade / Batch * Batch;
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

// ReserveRecords for a run of any length (the strokes of a long text): the run fits whole, or the
// store counts as full before any of it is built.
inline bool ReserveRecordRun(Workspace& ws, std::size_t count) {
    if (RecordsLeft(ws.store, count) >= count)
        return true;
    if (!ws.store.memoryFull) {
        ws.store.memoryFull = true;
        ws.ShowPrompt(MemoryFullPrompt);
    }
    return false;
}

}  // namespace zarn
