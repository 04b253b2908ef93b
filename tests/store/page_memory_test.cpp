#include "store/page_memory.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace zarn {
namespace {

// A vector that grows from the ordinary heap into page memory and back keeps what it holds, and the
// pieces it is given are aligned to huge pages and start out zero.
TEST(PageMemory, VectorKeepsItsContentsAcrossTheThreshold) {
    PageVector<uint32_t> values;
    const std::size_t count = 3 * PageMemoryThreshold / sizeof(uint32_t) + 5;
    for (std::size_t i = 0; i < count; ++i) values.push_back(static_cast<uint32_t>(i * 2654435761u));
    ASSERT_GE(values.capacity() * sizeof(uint32_t), PageMemoryThreshold);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(values.data()) % (std::size_t{2} << 20), 0u);
    for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(values[i], static_cast<uint32_t>(i * 2654435761u)) << i;
    values.resize(10);
    values.shrink_to_fit();
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(values[i], static_cast<uint32_t>(i * 2654435761u));

    PageVector<uint64_t> zeros(PageMemoryThreshold);  // fresh pages, as the allocator hands them out
    for (std::size_t i = 0; i < zeros.size(); i += 4099) ASSERT_EQ(zeros[i], 0u);
}

TEST(PageMemory, PopulatedPiecesAreWritableToTheEnd) {
    for (const std::size_t bytes : {std::size_t{1}, std::size_t{2} << 20, (std::size_t{2} << 20) + 1}) {
        auto* piece = static_cast<unsigned char*>(AllocatePages(bytes, true));
        EXPECT_EQ(piece[0], 0);
        EXPECT_EQ(piece[bytes - 1], 0);
        piece[0] = 1;
        piece[bytes - 1] = 2;
        EXPECT_EQ(piece[bytes - 1], 2);
        FreePages(piece, bytes);
    }
}

}  // namespace
}  // namespace zarn
