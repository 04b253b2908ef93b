#pragma once
// The drawing store: singly linked chains of fixed-size nodes, one per layer, all ending at one
// shared sentinel, with spare nodes on a free list that grows in batches. Nodes are never freed
// while the store lives; they only go back to the free list.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "store/entity_record.h"
#include "store/store_messages.h"

namespace zarn {

class DrawingStore {
public:
    static constexpr int LayerCount = 50;
    static constexpr int ChainCount = 54;
    static constexpr int ScratchChain = 52;
    static constexpr int ClipboardChain = 54;
    static constexpr int FreeListEntry = 55;
    static constexpr int InitialPoolSize = 4010;
    static constexpr int RefillBatch = 501;
    // Upper bound on nodes ever created; beyond it the store reports MEMORY FULL instead of growing.
    static constexpr std::size_t DefaultRecordLimit = 20'000'000;

    explicit DrawingStore(StoreMessages* reporter = nullptr, std::size_t recordLimit = DefaultRecordLimit);
    DrawingStore(const DrawingStore&) = delete;
    DrawingStore& operator=(const DrawingStore&) = delete;

    // Builds the sentinel, the initial pool and empty chains. Called by the constructor.
    void InitStore();
    void RefillFreeList();
    // Makes room for `count` appends at once (a job being opened): the free list gets every node it
    // would have got batch by batch as they ran out, serial numbers included, in one pass. Stops
    // short where a batch would pass the record limit, as the appends themselves would.
    void ReserveAppends(std::size_t count);

    void AppendRecord(uint8_t kind, int32_t x, int32_t y, int32_t z) {
        if (chainHead[FreeListEntry] == &nil_) RefillFreeList();
        if (memoryFull || chainHead[FreeListEntry] == &nil_) {
            ReportMemoryFull();
            return;
        }
        EntityRecord* node = chainHead[FreeListEntry];
        chainHead[FreeListEntry] = node->next;
        node->kind = kind;
        node->x = x;
        node->y = y;
        node->z = z;
        // A recycled node must not carry another record's backup: restoring coordinates after an
        // append would otherwise move the new record to where the old one was.
        node->savedX = x;
        node->savedY = y;
        node->savedZ = z;
        node->mark = 0;
        node->selected = 0;
        node->attribute = attributeValue;
        node->next = &nil_;
        insertPoint->next = node;
        insertPoint = node;
        ++recordCount;
    }
    // Inserts one record right after `after`, leaving InsertPoint alone. Returns the new node
    // (also kept as lastInserted), or nullptr when the store is full.
    EntityRecord* InsertRecordAfter(uint8_t kind, int32_t x, int32_t y, EntityRecord* after, int32_t z);

    // Chain 1..54: its records go to the front of the free list; its head is re-initialised.
    void ClearChain(int chain);
    // ClearChain for every chain, InsertPoint and the pick layer back to layer 1.
    // (Layer statuses belong to the layer table: see ClearAllChains in store/layer_ops.h.)
    void ClearAllChainNodes();
    // Zeroes every free node after the first.
    void ResetFreeNodes();
    void FindChainTails();
    void TruncateChainsAtTails();
    EntityRecord* FindPredecessor(EntityRecord* node) const;
    void BackupCoordinates();
    void RestoreCoordinates();
    void ShiftAll(double dx, double dy);
    void MoveSelectedToLayer(int layer);
    bool CheckNilRecord();

    // Helpers for walking chains.
    EntityRecord* Nil() { return &nil_; }
    const EntityRecord* Nil() const { return &nil_; }
    bool IsNil(const EntityRecord* node) const { return node == &nil_; }
    EntityRecord* Head(int chain) const { return chainHead[chain]; }
    EntityRecord* First(int chain) const { return chainHead[chain]->next; }
    bool ChainEmpty(int chain) const { return chainHead[chain]->next == &nil_; }
    EntityRecord* LastNode(int chain) const;
    std::size_t ChainLength(int chain) const;
    // The layer (1..50) whose chain holds `record`, or 0 when none does (it was freed or moved away).
    int LayerHolding(const EntityRecord* record) const;
    std::size_t FreeCount() const;
    std::size_t NodeCount() const { return nodeCount_; }
    std::size_t RecordLimit() const { return recordLimit_; }
    void SetReporter(StoreMessages* reporter) { reporter_ = reporter; }

    template <class F>
    void ForEach(int chain, F&& f) const {
        for (EntityRecord* r = chainHead[chain]->next; r != &nil_; r = r->next) f(*r);
    }

    // Program-wide store state, named as the rest of the program knows it.
    std::array<EntityRecord*, 56> chainHead{};  // 1..54 chains, 55 the free list
    std::array<EntityRecord*, 55> chainTail{};  // 1..54
    EntityRecord* insertPoint = nullptr;
    EntityRecord* lastInserted = nullptr;
    int pickLayer = 1;  // layer of the last picked record
    int64_t recordCount = 0;
    int32_t nextSerial = 1;
    bool memoryFull = false;
    uint16_t attributeValue = 0;

private:
    EntityRecord* NewNode();
    void ReportMemoryFull();

    EntityRecord nil_{};
    StoreMessages* reporter_ = nullptr;
    std::size_t recordLimit_;
    std::size_t nodeCount_ = 0;
    struct BlockDeleter {
        void operator()(EntityRecord* block) const;
    };
    std::vector<std::unique_ptr<EntityRecord, BlockDeleter>> blocks_;
    std::size_t blockUsed_ = 0;
    std::size_t blockSize_ = 0;
};

}  // namespace zarn
