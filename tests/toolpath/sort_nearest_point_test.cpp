// The contour sort's nearest-point index against a plain scan: the same point for every query,
// whatever part of the tree a search starts from, while points are removed one by one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <random>
#include <vector>

#include "toolpath/nearest_point_index.h"

namespace zarn {
namespace {

// Reference answer for the index. It walks every point, skips keys marked removed, and keeps the
// smallest Manhattan distance strictly below `limit`. Ties go to the smaller key, so the answer is
// a single point even when many lie at one distance. It returns nullopt when nothing qualifies.
// The Hit's third field is left 0 and is never compared against the index.
std::optional<NearestPointIndex::Hit> PlainNearest(const std::vector<NearestPointIndex::Point>& points,
                                                   const std::vector<bool>& removed, int32_t px, int32_t py,
                                                   int64_t limit) {
    std::optional<NearestPointIndex::Hit> best;
    for (const auto& p : points) {
        if (removed[p.key])
            continue;
        // Differences are taken in 64 bits so that coordinates near the int32 range cannot
        // overflow. For example, point (3, -2) and query (0, 1) give 3 + 3 = 6.
        const int64_t d = std::llabs(int64_t(p.x) - px) + std::llabs(int64_t(p.y) - py);
        // The limit is exclusive: a point exactly at `limit` is not a hit, so a limit of 0 never
        // finds anything.
        if (d >= limit)
            continue;
        if (!best || d < best->distance || (d == best->distance && p.key < best->key))
            best = NearestPointIndex::Hit{p.key, d, 0};
    }
    return best;
}

TEST(SortNearestPoint, AgreesWithAPlainScanFromEveryStart) {
    // A fixed seed makes every round repeat the same points, queries and removals.
    std::mt19937 rng(17);
    for (int round = 0; round < 40; ++round) {
        // Coarse grids put many points on one spot and many at one distance.
        const int32_t grid = round % 4 == 0 ? 3 : round % 4 == 1 ? 20 : round % 4 == 2 ? 200 : 100000;
        // From 1 to 700 draws. The first draw always succeeds because every key starts out free,
        // so the index is never built empty.
        const int count = 1 + int(rng() % 700);
        // Twice as many keys as draws leaves gaps in the key range. `removed` starts all true, so
        // keys never given behave like keys already taken out.
        const uint32_t keyCount = uint32_t(count) * 2;
        std::vector<NearestPointIndex::Point> points;
        std::vector<bool> removed(keyCount, true);
        for (int i = 0; i < count; ++i) {
            const uint32_t key = uint32_t(rng() % keyCount);
            if (!removed[key])
                continue;  // keys stay unique; some are never given
            removed[key] = false;
            // The x spacing is stretched by 1, 2 or 3 depending on the round, while y is not.
            // Subtracting grid / 2 centres both axes on zero.
            const int32_t x = int32_t(rng() % uint32_t(grid)) * (round % 3 + 1) - grid / 2;
            const int32_t y = int32_t(rng() % uint32_t(grid)) - grid / 2;
            points.push_back({x, y, key});
        }
        NearestPointIndex index;
        index.Build(points, keyCount);
        std::vector<NearestPointIndex::Place> places = {NearestPointIndex::Anywhere};
        while (true) {
            // Queries range two units past the points on every side, so some fall outside the
            // cloud.
            const int32_t px = int32_t(rng() % uint32_t(grid + 4)) - grid / 2 - 2;
            const int32_t py = int32_t(rng() % uint32_t(grid + 4)) - grid / 2 - 2;
            // One query in five gets a limit below the grid size, possibly 0. The others get
            // 1000000, which is larger than any distance these grids can produce.
            const int64_t limit = rng() % 5 == 0 ? int64_t(rng() % uint32_t(grid)) : 1000000;
            const auto expected = PlainNearest(points, removed, px, py, limit);
            // Each query runs twice: from the place the latest removal returned (Anywhere before
            // any removal), and from a random earlier place.
            for (const NearestPointIndex::Place near : {places.back(), places[rng() % places.size()]}) {
                const auto got = index.Nearest(px, py, limit, near);
                ASSERT_EQ(got.has_value(), expected.has_value()) << "round " << round;
                if (got) {
                    ASSERT_EQ(got->key, expected->key) << "round " << round;
                    ASSERT_EQ(got->distance, expected->distance);
                }
            }
            // Take the nearest away (or, now and then, any point), as the sort does.
            uint32_t key = 0;
            // Three times in four the point just found is removed. Otherwise a random key is
            // drawn, which may be absent or already removed.
            if (expected && rng() % 4 != 0) {
                key = expected->key;
            } else {
                key = uint32_t(rng() % keyCount);
                if (removed[key]) {
                    // Removing an absent key returns Anywhere and must leave the index as it was.
                    // The loop then moves on to a fresh query.
                    EXPECT_EQ(index.Remove(key), NearestPointIndex::Anywhere);
                    if (index.Size() == 0)
                        break;
                    continue;
                }
            }
            removed[key] = true;
            // The returned place becomes a possible start for later searches.
            places.push_back(index.Remove(key));
            EXPECT_NE(places.back(), NearestPointIndex::Anywhere);
            if (index.Size() == 0)
                break;
        }
        // With every point removed, a search with the default start finds nothing.
        EXPECT_FALSE(index.Nearest(0, 0, 1000000).has_value());
    }
}

// An index large enough to be built on more than one thread gives the plain scan's answers too.
TEST(SortNearestPoint, ALargeIndexAgreesWithAPlainScan) {
    std::mt19937 rng(23);
    const uint32_t count = 150000;
    std::vector<NearestPointIndex::Point> points;
    for (uint32_t key = 0; key < count; ++key)
        points.push_back({int32_t(rng() % 20000), int32_t(rng() % (key % 2 ? 300 : 20000)), key});
    std::vector<bool> removed(count, false);
    NearestPointIndex index;
    index.Build(points, count);
    for (int query = 0; query < 150; ++query) {
        const int32_t px = int32_t(rng() % 20000), py = int32_t(rng() % 20000);
        const auto expected = PlainNearest(points, removed, px, py, 1000000);
        // Default start, with a limit that every point here lies within, so a hit is always
        // expected.
        const auto got = index.Nearest(px, py, 1000000);
        ASSERT_TRUE(got && expected);
        ASSERT_EQ(got->key, expected->key) << "query " << query;
        ASSERT_EQ(got->distance, expected->distance);
        removed[got->key] = true;
        // Removal by the hit's `at` field, not by key.
        index.RemoveAt(got->at);
    }
    // Each of the 150 queries removed exactly one point.
    EXPECT_EQ(index.Size(), count - 150);
}

}  // namespace
}  // namespace zarn
