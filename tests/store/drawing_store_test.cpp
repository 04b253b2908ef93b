#include <gtest/gtest.h>

#include "store/drawing_store.h"

namespace zarn {
TEST(DrawingStore, Builds) {
    DrawingStore store;
    EXPECT_TRUE(store.ChainEmpty(1));
}
}  // namespace zarn
