#include "store/selection_memory.h"

#include <gtest/gtest.h>

#include <vector>

namespace zarn {
namespace {

class SelectionMemoryTest : public ::testing::Test {
  protected:
    void Append(int chain, int count) {
        store.insertPoint = store.LastNode(chain);
        for (int i = 0; i < count; ++i) store.AppendRecord(RecordKind::Vector, i, i, 0);
    }
    std::vector<int> Bytes(int chain) const {
        std::vector<int> bytes;
        store.ForEach(chain, [&](const EntityRecord& r) { bytes.push_back(r.selected); });
        return bytes;
    }
    void Set(int chain, const std::vector<uint8_t>& bytes) {
        std::size_t i = 0;
        store.ForEach(chain, [&](EntityRecord& r) { r.selected = bytes[i++]; });
    }
    DrawingStore store;
};

TEST_F(SelectionMemoryTest, GivesBackSelectionAndDirectionMarksAcrossLayers) {
    Append(1, 3);
    Append(7, 2);
    Append(50, 1);
    Set(1, {0x80, 0, 0xC0});
    Set(7, {0, 0xA0});
    Set(50, {0x80});
    const SelectionMemory memory(store);
    EXPECT_EQ(memory.Size(), 6u);
    // What a route run does: everything selected, then cleared.
    for (int layer : {1, 7, 50}) store.ForEach(layer, [](EntityRecord& r) { r.selected = 0x80; });
    for (int layer : {1, 7}) store.ForEach(layer, [](EntityRecord& r) { r.selected = 0; });
    memory.Restore(store);
    EXPECT_EQ(Bytes(1), (std::vector<int>{0x80, 0, 0xC0}));
    EXPECT_EQ(Bytes(7), (std::vector<int>{0, 0xA0}));
    EXPECT_EQ(Bytes(50), (std::vector<int>{0x80}));
}

TEST_F(SelectionMemoryTest, RecordsAppendedMeanwhileComeBackUnselected) {
    Append(2, 2);
    Set(2, {0x80, 0x80});
    const SelectionMemory memory(store);
    Append(2, 2);
    store.ForEach(2, [](EntityRecord& r) { r.selected = 0x80; });
    memory.Restore(store);
    EXPECT_EQ(Bytes(2), (std::vector<int>{0x80, 0x80, 0, 0}));
}

TEST_F(SelectionMemoryTest, LeavesTheScratchAndClipboardChainsAlone) {
    Append(3, 1);
    Append(DrawingStore::ClipboardChain, 2);
    const SelectionMemory memory(store);
    EXPECT_EQ(memory.Size(), 1u);
    store.ForEach(DrawingStore::ClipboardChain, [](EntityRecord& r) { r.selected = 0x80; });
    memory.Restore(store);
    EXPECT_EQ(Bytes(DrawingStore::ClipboardChain), (std::vector<int>{0x80, 0x80}));
}

}  // namespace
}  // namespace zarn
