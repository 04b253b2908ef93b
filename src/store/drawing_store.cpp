/*
 * Keeps drawing records in singly linked chains (layers, a free list and a scratch chain), each
 * ending at the self-linked sentinel `nil_`, so any walk that steps past the end stays on `nil_`.
 * Nodes are carved from large page blocks and are never freed one by one: cleared chains hand
 * their nodes back to the free list, which `RefillFreeList` and `ReserveAppends` grow in batches
 * up to `recordLimit_`. `InitStore` must run first; it builds the sentinel and the pool, then
 * `ClearAllChainNodes` gives every chain a head node. Records of a chain hang behind its head, so
 * most walks start at `head->next`.
 */
#include "store/drawing_store.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "geometry/rounding.h"
#include "store/page_memory.h"

namespace zarn {

namespace {
// Nodes come in blocks of one huge page, populated in one call.
constexpr std::size_t BlockBytes = std::size_t{2} << 20;
// The node count per block follows from the record size: a 64-byte record would give 32768 nodes
// per block.
constexpr std::size_t NodesPerBlock = BlockBytes / sizeof(EntityRecord);

EntityRecord* AllocateBlock() { return static_cast<EntityRecord*>(AllocatePages(BlockBytes, true)); }
}  // namespace

// A block goes back with the same byte count it was taken with, so blocks are released only whole,
// when `blocks_` lets them go.
void DrawingStore::BlockDeleter::operator()(EntityRecord* block) const { FreePages(block, BlockBytes); }

DrawingStore::DrawingStore(StoreMessages* reporter, std::size_t recordLimit)
    : reporter_(reporter), recordLimit_(recordLimit) {
    InitStore();
}

EntityRecord* DrawingStore::NewNode() {
    // A new block is taken once every node of the current one has been handed out. `nodeCount_`
    // counts every node ever made, and the limit checks compare it with `recordLimit_`.
    if (blockUsed_ == blockSize_) {
        blocks_.emplace_back(AllocateBlock());
        blockSize_ = NodesPerBlock;
        blockUsed_ = 0;
    }
    // Fresh anonymous memory is already zero: only the non-zero fields need writing.
    EntityRecord* node = blocks_.back().get() + blockUsed_++;
    node->kind = RecordKind::FreeNode;
    node->next = &nil_;
    ++nodeCount_;
    return node;
}

void DrawingStore::ReportMemoryFull() {
    if (reporter_) reporter_->ShowPrompt(" MEMORY FULL !!! ");
}

void DrawingStore::InitStore() {
    nil_ = EntityRecord{};
    nil_.kind = RecordKind::LayerEnd;
    nil_.next = &nil_;
    nil_.x = -50;
    nil_.y = -51;
    nil_.z = -52;
    nil_.serial = -9999;
    // With every chain at `nil_`, `ClearAllChainNodes` below finds no heads and takes one for each
    // chain from the front of the pool.
    chainHead.fill(&nil_);
    chainTail.fill(&nil_);
    insertPoint = &nil_;
    lastInserted = &nil_;

    // The pool: a head node (serial 1) and nodes 2..InitialPoolSize behind it.
    EntityRecord* head = NewNode();
    head->serial = 1;
    chainHead[FreeListEntry] = head;
    EntityRecord* last = head;
    for (int serial = 2; serial <= InitialPoolSize; ++serial) {
        EntityRecord* node = NewNode();
        node->serial = serial;
        last->next = node;
        last = node;
    }
    nextSerial = InitialPoolSize + 1;
    ClearAllChainNodes();
}

void DrawingStore::RefillFreeList() {
    const bool empty = chainHead[FreeListEntry] == &nil_;
    const std::size_t wanted = RefillBatch + (empty ? 1 : 0);
    // Nothing is added when the batch would pass the limit; `memoryFull` is set and the list stays
    // as it was. With a batch of 100 and an empty list, 101 nodes must still fit.
    if (nodeCount_ + wanted > recordLimit_) {
        memoryFull = true;
        return;
    }
    EntityRecord* last;
    if (empty) {
        last = NewNode();
        last->serial = nextSerial;  // the new head takes the next serial without advancing it
        chainHead[FreeListEntry] = last;
    } else {
        last = chainHead[FreeListEntry];
        while (last->next != &nil_) last = last->next;
    }
    for (int i = 0; i < RefillBatch; ++i) {
        EntityRecord* node = NewNode();
        // After an empty-list refill, the head and the first batch node carry the same serial,
        // since the head does not advance `nextSerial`.
        node->serial = nextSerial++;
        last->next = node;
        last = node;
    }
}

void DrawingStore::ReserveAppends(std::size_t count) {
    EntityRecord* last = nullptr;
    std::size_t free = 0;
    for (EntityRecord* r = chainHead[FreeListEntry]; r != &nil_; r = r->next) {
        last = r;
        ++free;
    }
    // Free nodes are counted from the list's first node. When the need is already met, nothing is
    // made.
    if (free >= count)
        return;
    // Appends take the free nodes first; each time the list runs dry a head and a batch come in.
    constexpr std::size_t Batch = RefillBatch + 1;
    // Rounds up to whole batches: with 3 free, a count of 250 and a batch of 101, (247 + 100) /
    // 101 gives 3 batches.
    std::size_t batches = (count - free + Batch - 1) / Batch;
    const std::size_t room = recordLimit_ > nodeCount_ ? (recordLimit_ - nodeCount_) / Batch : 0;
    // When the limit leaves too little room, fewer batches are added than asked for, and
    // `memoryFull` is not set here.
    batches = std::min(batches, room);
    for (std::size_t b = 0; b < batches; ++b) {
        EntityRecord* head = NewNode();
        head->serial = nextSerial;  // as RefillFreeList gives an empty list its head
        if (last)
            last->next = head;
        else
            chainHead[FreeListEntry] = head;
        last = head;
        for (int i = 0; i < RefillBatch; ++i) {
            EntityRecord* node = NewNode();
            node->serial = nextSerial++;
            last->next = node;
            last = node;
        }
    }
}

// Splices a new record in behind `after` by pointing `insertPoint` at it for `AppendRecord`, then
// reading the new node back from `insertPoint`. It returns nullptr when `recordCount` did not
// change.
EntityRecord* DrawingStore::InsertRecordAfter(uint8_t kind, int32_t x, int32_t y, EntityRecord* after,
                                              int32_t z) {
    EntityRecord* savedInsert = insertPoint;
    EntityRecord* savedNext = after->next;
    insertPoint = after;
    const int64_t before = recordCount;
    AppendRecord(kind, x, y, z);
    EntityRecord* node = nullptr;
    if (recordCount != before) {
        node = insertPoint;
        // Relinks the rest of the chain that followed `after` behind the new node.
        node->next = savedNext;
        lastInserted = node;
    }
    // When `after` was the insert point, the new node takes its place at the end of the chain.
    insertPoint = (savedInsert == after && node) ? node : savedInsert;
    return node;
}

// Leaves the chain as a head node with no records. A chain with no head takes one from the free
// list, refilling first. A chain with records gives them all back to the front of the free list by
// walking to its last record.
void DrawingStore::ClearChain(int chain) {
    EntityRecord*& head = chainHead[chain];
    if (head == &nil_) {
        if (chainHead[FreeListEntry] == &nil_) RefillFreeList();
        if (chainHead[FreeListEntry] == &nil_) {
            if (reporter_) reporter_->ShowPrompt("101 MEMORY FULL !!! ");
            memoryFull = true;
            return;
        }
        head = chainHead[FreeListEntry];
        chainHead[FreeListEntry] = head->next;
        head->next = &nil_;
    } else if (head->next != &nil_) {
        EntityRecord* last = head->next;
        while (last->next != &nil_) last = last->next;
        last->next = chainHead[FreeListEntry];
        chainHead[FreeListEntry] = head->next;
        head->next = &nil_;
    }
    head->kind = RecordKind::ChainHead;
    head->x = -100;
    head->y = -101;
    head->z = 0;
    head->selected = 0;
    head->mark = 0;
    // The head doubles as the tail of an empty chain, so appends can link straight to `chainTail`.
    chainTail[chain] = head;
}

void DrawingStore::ClearAllChainNodes() {
    for (int chain = 1; chain <= ChainCount; ++chain) ClearChain(chain);
    // Appending starts again on layer 1 after a full clear.
    insertPoint = chainHead[1];
    pickLayer = 1;
}

void DrawingStore::ResetFreeNodes() {
    EntityRecord* node = chainHead[FreeListEntry];
    if (node == &nil_) return;
    // The free list's first node is left as it is; the walk starts at the second.
    for (node = node->next; node != &nil_; node = node->next) {
        node->kind = RecordKind::FreeNode;
        node->x = node->y = node->z = 0;
    }
}

void DrawingStore::FindChainTails() {
    // The chains are walked side by side, one node of each in turn. Where several layers were filled
    // together (an import spreading its lines over them) their nodes lie mixed in memory, and walking
    // one chain after another waits for memory at every node; walked side by side, those waits overlap.
    std::array<EntityRecord*, ScratchChain> at{};
    std::array<int, ScratchChain> chains{};
    int walking = 0;
    for (int chain = 1; chain <= ScratchChain; ++chain) {
        if (chainHead[chain] == &nil_) {
            chainTail[chain] = &nil_;  // no head node yet
            continue;
        }
        at[walking] = chainHead[chain];
        chains[walking++] = chain;
    }
    // Each round moves every chain still being walked one node on. A chain that has reached its
    // end stores its tail, and the last walker is moved into its slot. `i` then stays put, so the
    // moved chain is still stepped in the same round.
    while (walking > 0) {
        for (int i = 0; i < walking;) {
            EntityRecord* next = at[i]->next;
            if (next != &nil_) {
                at[i++] = next;
                continue;
            }
            chainTail[chains[i]] = at[i];
            --walking;
            at[i] = at[walking];
            chains[i] = chains[walking];
        }
    }
}

void DrawingStore::TruncateChainsAtTails() {
    for (int layer = 1; layer <= LayerCount; ++layer) {
        for (EntityRecord* node = chainHead[layer]; node != &nil_; node = node->next) {
            // The chain is cut after the tail recorded for it. When that tail is not on the chain,
            // the chain is left whole.
            if (node == chainTail[layer]) {
                node->next = &nil_;
                break;
            }
        }
    }
}

EntityRecord* DrawingStore::LastNode(int chain) const {
    EntityRecord* node = chainHead[chain];
    // Returns `nil_` for a chain with no head, and the head itself when the chain has no records.
    if (node == &nil_) return node;
    while (node->next != &nil_) node = node->next;
    return node;
}

std::size_t DrawingStore::ChainLength(int chain) const {
    std::size_t n = 0;
    // Only records behind the head are counted. A headless chain gives 0, because `nil_->next` is
    // `nil_`.
    for (EntityRecord* r = chainHead[chain]->next; r != &nil_; r = r->next) ++n;
    return n;
}

int DrawingStore::LayerHolding(const EntityRecord* record) const {
    if (!record || record == &nil_) return 0;
    // Head nodes are never matched, since each walk starts behind the head. Null, `nil_` and
    // records on no layer give 0.
    for (int layer = 1; layer <= LayerCount; ++layer)
        for (const EntityRecord* r = chainHead[layer]->next; r != &nil_; r = r->next)
            if (r == record) return layer;
    return 0;
}

std::size_t DrawingStore::FreeCount() const {
    std::size_t n = 0;
    // Unlike `ChainLength`, this count includes the list's first node.
    for (EntityRecord* r = chainHead[FreeListEntry]; r != &nil_; r = r->next) ++n;
    return n;
}

EntityRecord* DrawingStore::FindPredecessor(EntityRecord* node) const {
    EntityRecord* head = chainHead[pickLayer];
    // Gives back `node` itself when it is the head of `pickLayer`, or when that layer has no head
    // or no records. When `node` is not on the layer, the last record is returned.
    if (head == node || head == &nil_ || head->next == &nil_) return node;
    EntityRecord* previous = head;
    EntityRecord* walk = head->next;
    while (walk != node && walk->next != &nil_) {
        previous = walk;
        walk = walk->next;
    }
    return previous;
}

void DrawingStore::BackupCoordinates() {
    for (int layer = 1; layer <= LayerCount; ++layer) {
        // Heads are walked too, so their coordinates are saved and restored along with the
        // records.
        for (EntityRecord* r = chainHead[layer]; r != &nil_; r = r->next) {
            r->savedX = r->x;
            r->savedY = r->y;
            r->savedZ = r->z;
        }
    }
}

void DrawingStore::RestoreCoordinates() {
    for (int layer = 1; layer <= LayerCount; ++layer) {
        for (EntityRecord* r = chainHead[layer]; r != &nil_; r = r->next) {
            r->x = r->savedX;
            r->y = r->savedY;
            r->z = r->savedZ;
        }
    }
}

void DrawingStore::ShiftAll(double dx, double dy) {
    for (int layer = 1; layer <= LayerCount; ++layer) {
        for (EntityRecord* r = chainHead[layer]->next; r != &nil_; r = r->next) {
            // Only records whose kind is below 21 are moved; heads are skipped because the walk
            // starts behind them.
            if (r->kind < 21) {
                r->x = RoundCoord(r->x - dx);
                r->y = RoundCoord(r->y - dy);
            }
        }
    }
}

void DrawingStore::MoveSelectedToLayer(int layer) {
    if (layer < 1 || layer > LayerCount) return;
    // The target's last node is found before any record moves. The target layer is skipped as a
    // source, so this node is still its end when the moved records are hung on it.
    EntityRecord* target = LastNode(layer);
    // The scratch chain is emptied to one head, and it gathers the moved runs in order of source
    // layer, then position.
    ClearChain(ScratchChain);
    CheckNilRecord();
    EntityRecord* scratchTail = chainHead[ScratchChain];
    for (int source = 1; source <= LayerCount; ++source) {
        if (source == layer) continue;
        EntityRecord* previous = chainHead[source];
        EntityRecord* node = previous->next;
        while (node != &nil_) {
            if (node->selected != Selected) {
                previous = node;
                node = node->next;
                continue;
            }
            EntityRecord* runFirst = node;
            EntityRecord* runLast = node;
            while (runLast->next != &nil_ && runLast->next->selected == Selected) runLast = runLast->next;
            EntityRecord* after = runLast->next;
            previous->next = after;
            runLast->next = &nil_;
            scratchTail->next = runFirst;
            scratchTail = runLast;
            node = after;
        }
    }
    if (chainHead[ScratchChain]->next != &nil_) {
        target->next = chainHead[ScratchChain]->next;
        chainHead[ScratchChain]->next = &nil_;
    }
    chainTail[ScratchChain] = chainHead[ScratchChain];
}

bool DrawingStore::CheckNilRecord() {
    // The sentinel is intact only while it still points to itself; every chain walk relies on this
    // to stop.
    if (nil_.next == &nil_) return true;
    if (reporter_) reporter_->ShowPrompt("Nil Record Destroyed !!");
    return false;
}

}  // namespace zarn
