// Sorted jobs as they are written: the job file and the router file of generated jobs, sorted with
// each of the panel's choices, must stay byte for byte what the sort wrote when these figures were
// recorded (with the quadratic sort that scanned every remaining contour for each place). Any change
// to the order, a reversal, a join or the tidy-up shows here as a different checksum.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "core/workspace.h"
#include "files/job_file.h"
#include "store/layer_ops.h"
#include "support/test_support.h"
#include "toolpath/contour_sort.h"
#include "toolpath/route_stats.h"
#include "toolpath/router_file.h"
#include "toolpath/router_session.h"

namespace zarn::test {
namespace {

constexpr int32_t Z = ZByLayer;

uint64_t Fnv1a(const std::string& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

// A job over eight layers as imports and drawing commands leave them: separate lines, outlines drawn
// as lines that meet at their corners (joins at no distance), circles, drills, grey runs, spare
// Rapids and repeated points, on a grid coarse enough for ties. Only the generator's raw output is
// used, so the job is the same with every standard library.
void FillJob(Workspace& ws, uint32_t seed, int contours) {
    std::mt19937 rng(seed);
    const auto pick = [&](uint32_t n) { return static_cast<int32_t>(rng() % n); };
    DrawingStore& store = ws.store;
    for (int layer = 1; layer <= 8; ++layer) {
        ws.layers[layer].depth = 100 * layer;
        ws.layers[layer].toolNumber = static_cast<uint8_t>(1 + layer % 4);
    }
    for (int t = 1; t <= 4; ++t) {
        ws.tools[t].name = "Tool " + std::to_string(t);
        ws.tools[t].CutterType = 'F';
        ws.tools[t].maxCut = 2500;
        ws.tools[t].diameter = 1250;
    }
    ws.layers[3].status = LayerStatus::Cold;
    ws.layers[6].status = LayerStatus::Off;
    ws.layers.MakeLayerLive(5);
    for (int i = 0; i < contours; ++i) {
        const int layer = 1 + pick(8);
        store.insertPoint = store.LastNode(layer);
        const int32_t x = pick(30) * 250, y = pick(30) * 250;
        switch (pick(7)) {
            case 0:  // a line
                store.AppendRecord(19, x, y, Z);
                store.AppendRecord(10, x + pick(3) * 250, y + pick(3) * 250, Z);
                break;
            case 1:  // an outline drawn as four lines
                for (int k = 0; k < 4; ++k) {
                    const int32_t cx[] = {x, x + 250, x + 250, x, x};
                    const int32_t cy[] = {y, y, y + 250, y + 250, y};
                    store.AppendRecord(19, cx[k], cy[k], Z);
                    store.AppendRecord(10, cx[k + 1], cy[k + 1], Z);
                }
                break;
            case 2:  // a circle
                store.AppendRecord(19, x, y, Z);
                store.AppendRecord(4, x, y, Z);
                store.AppendRecord(3, x + 125, y, 1800000);
                store.AppendRecord(1, x + 250, y, Z);
                store.AppendRecord(4, x + 250, y, Z);
                store.AppendRecord(3, x + 125, y, 1800000);
                store.AppendRecord(1, x, y, Z);
                break;
            case 3:  // a drill, sometimes behind a spare Rapid
                if (pick(2))
                    store.AppendRecord(19, x + 3, y, Z);
                store.AppendRecord(19, x, y, Z);
                store.AppendRecord(2, x, y, 400);
                break;
            case 4:  // a grey run that a kind 17 cuts into parts for reversing
                store.AppendRecord(19, x, y, Z);
                store.AppendRecord(16, x + 50, y, 40);
                store.AppendRecord(17, x + 100, y, 41);
                store.AppendRecord(16, x + 150, y, 42);
                break;
            default:  // a polyline with repeated points, ending on one sometimes
                store.AppendRecord(19, x, y, Z);
                for (int k = 1 + pick(4); k > 0; --k) {
                    const int32_t px = pick(30) * 250, py = pick(30) * 250;
                    for (int r = pick(3); r >= 0; --r) store.AppendRecord(15, px, py, Z);
                }
                break;
        }
    }
    store.FindChainTails();
}

struct Written {
    uint64_t job, router;
};

Written SortAndWrite(uint32_t seed, int contours, const SortOptions& options, int sorts) {
    NullReporter reporter;
    Workspace ws(reporter);
    FillJob(ws, seed, contours);
    for (int i = 0; i < sorts; ++i) SortContours(ws, options);
    const TempDir dir;
    EXPECT_TRUE(SaveJob(ws, dir.Path("sorted.mvf")));
    RouteOptions route;
    route.machineType = MachineType::RouterMill;
    SelectForRouteAll(ws);
    route.totalVectors = ComputeRouteStatistics(ws.store, ws.layers).totalVectors;
    // The grey runs stop the run on the first layer whose tool is no laser, so no router file is kept:
    // the records as they would stand in the file are what is pinned.
    RouterRecordList records;
    GenerateRouterRecords(ws, route, records);
    std::string bytes(records.records.size() * RouterRecordSize, '\0');
    for (std::size_t i = 0; i < records.records.size(); ++i)
        PackRouterRecord(records.records[i], bytes.data() + i * RouterRecordSize);
    return {Fnv1a(ReadFile(dir.Path("sorted.mvf"))), Fnv1a(bytes)};
}

SortOptions Options(bool allowReverse, bool join, double joinGap, bool liveOnly) {
    SortOptions o;
    o.allowReverse = allowReverse;
    o.join = join;
    o.joinGap = joinGap;
    o.liveOnly = liveOnly;
    return o;
}

TEST(ContourSortGolden, SortedJobsAndRouterFilesStayAsTheyWere) {
    struct Case {
        const char* name;
        uint32_t seed;
        int contours;
        SortOptions options;
        int sorts;
        Written expected;
    };
    const Case cases[] = {
        {"defaults",
         1,
         600,
         Options(true, true, 0.005, false),
         1,
         {2025546646859505594ull, 1184818536520474693ull}},
        {"no reversing",
         2,
         600,
         Options(false, true, 0.005, false),
         1,
         {16904316264285614977ull, 3072706621037564208ull}},
        {"no joining",
         3,
         600,
         Options(true, false, 0.005, false),
         1,
         {5054898709690273540ull, 6555644314944843062ull}},
        {"wide gap",
         4,
         600,
         Options(true, true, 0.3, false),
         1,
         {13064374021087564603ull, 18157718208188904356ull}},
        {"live layer only",
         5,
         600,
         Options(true, true, 0.005, true),
         1,
         {829129441045399353ull, 11177399039367998857ull}},
        {"sorted twice",
         6,
         600,
         Options(true, true, 0.005, false),
         2,
         {14402330715924275155ull, 10225181967142789421ull}},
        {"many contours",
         7,
         20000,
         Options(true, true, 0.005, false),
         1,
         {14930744497483073266ull, 9175489124845292867ull}},
    };
    for (const Case& c : cases) {
        const Written w = SortAndWrite(c.seed, c.contours, c.options, c.sorts);
        EXPECT_EQ(w.job, c.expected.job) << c.name;
        EXPECT_EQ(w.router, c.expected.router) << c.name;
    }
}

}  // namespace
}  // namespace zarn::test
