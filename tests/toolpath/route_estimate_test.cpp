#include "toolpath/route_estimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "support/test_support.h"
#include "toolpath/chain_fixture.h"
#include "toolpath/route_stats.h"
#include "toolpath/router_file.h"

namespace zarn::test {
namespace {

constexpr int32_t Z = ZByLayer;
using namespace RouterCode;

// Inch job. Layer 1: a closed 1 x 1 inch square, depth 0.250, tool 1 cutting 0.1 inch per pass,
// layer feeds 60 (XY) and 30 (Z, not used by plunges, which take the tool's 20). Layer 2: one
// drill hole at (2, 0), depth 0.300, tool 2 pecking 0.1 inch, its own feeds 40 and 10. Rapids at
// 2540 mm/min = 100 inch/min.
class RouteEstimateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ws.tools[1] = {
            .name = "Mill", .maxCut = 1000, .CutterType = 'F', .xyFeed = 25, .zFeed = 20, .rpm = 0};
        ws.tools[2] = {
            .name = "Drill", .maxCut = 1000, .CutterType = 'D', .xyFeed = 40, .zFeed = 10, .rpm = 0};
        ws.layers[1].depth = 250;
        ws.layers[1].xyFeed = 60;
        ws.layers[1].zFeedOrPower = 30;
        ws.layers[2].depth = 300;
        ws.layers[2].toolNumber = 2;
        Fill(ws.store, 1, SquareCcw(0, 0, 1000));
        Fill(ws.store, 2, {{19, 2000, 0, Z}, {2, 2000, 0, Z}});
        options.machineType = MachineType::RouterMill;
    }
    RecordingReporter reporter;
    Workspace ws{reporter};
    RouteOptions options;
};

TEST_F(RouteEstimateTest, JobDerivedByHand) {
    SelectForRouteAll(ws);
    const RouteEstimate e = EstimateRoute(ws, options, 2540.0);
    // Cutting: plunges 0.1 + 0.1 + 0.05 at 20; three passes of 4 inch at 60; the hole 0.3 at 10.
    EXPECT_NEAR(e.cutLength, 250 + 3 * 4000 + 300, 1e-6);
    // Rapids: the raise from 0.250 after the square, 2 inch to the hole, out of the hole after the
    // pecks at 0.1 and 0.2 and from the bottom (0.2 + 0.4 + 0.3 = 0.9), then the park move from (2, 0)
    // to the upper left corner (0, 1). The first rapid starts where it ends.
    const double park = std::hypot(2000.0, 1000.0);
    EXPECT_NEAR(e.rapidLength, 250 + 2000 + 900 + park, 1e-6);
    const double minutes = 0.25 / 20 + 12.0 / 60 + 0.3 / 10 + (3.15 + park / 1000) / 100;
    EXPECT_NEAR(e.seconds, minutes * 60, 1e-6);
    EXPECT_EQ(e.movesWithoutFeed, 0);
    EXPECT_TRUE(e.complete);
    // The selection is as it was, and nothing was said.
    EXPECT_EQ(ws.store.First(1)->selected, Selected);
    EXPECT_EQ(ws.store.First(2)->next->selected, Selected);
    EXPECT_TRUE(reporter.prompts.empty());
}

// Nothing selected: no run is made, so none stops early; nothing is said.
TEST_F(RouteEstimateTest, NothingToRouteIsNoEarlyStop) {
    const RouteEstimate e = EstimateRoute(ws, options, 2540.0);
    EXPECT_EQ(e.cutLength, 0);
    EXPECT_EQ(e.rapidLength, 0);
    EXPECT_TRUE(e.complete);
    EXPECT_EQ(RouteEstimateLines(e, 1000.0, 3, "\"")[2], "Estimated time 0:00:00");
    EXPECT_TRUE(reporter.prompts.empty() && reporter.errors.empty());
}

TEST_F(RouteEstimateTest, SameFiguresFromTheRecordsOfTheRun) {
    SelectForRouteAll(ws);
    const RouteEstimate dry = EstimateRoute(ws, options, 2540.0);
    options.totalVectors = ComputeRouteStatistics(ws.store, ws.layers).totalVectors;
    RouterRecordList list;
    GenerateRouterRecords(ws, options, list);
    const RouteEstimate fromRecords = EstimateRouterRecords(list.records, ws.UnitScale, 2540.0);
    EXPECT_DOUBLE_EQ(dry.cutLength, fromRecords.cutLength);
    EXPECT_DOUBLE_EQ(dry.rapidLength, fromRecords.rapidLength);
    EXPECT_DOUBLE_EQ(dry.seconds, fromRecords.seconds);
}

// Arcs follow their circle from the head's position; a start equal to the end is a full circle.
TEST(RouteEstimateArcs, LengthAlongTheCircle) {
    const double pi = std::numbers::pi;
    struct Case {
        const char* name;
        RouterRecord arc;
        double length;
    };
    // The head stands at (0, 100); the centre is the origin.
    const Case cases[] = {
        {"quarter clockwise", {ArcCW, 0, 0, 100, 0}, 100 * pi / 2},
        {"three quarters counter-clockwise", {ArcCCW, 0, 0, 100, 0}, 100 * 3 * pi / 2},
        {"half", {ArcCCW, 0, 0, 0, -100}, 100 * pi},
        {"full circle", {ArcCW, 0, 0, 0, 100}, 100 * 2 * pi},
    };
    for (const Case& c : cases) {
        const RouteEstimate e =
            EstimateRouterRecords({{SetFeed, 50, 1}, {RapidMove, 0, 100}, c.arc}, 1000.0, 5000.0);
        EXPECT_NEAR(e.cutLength, c.length, 1e-9) << c.name;
        EXPECT_NEAR(e.seconds, c.length / 1000 / 50 * 60, 1e-9) << c.name;
    }
}

TEST(RouteEstimateRecords, MillimetreRapidsLaserMovesDwellsAndMissingFeeds) {
    // Millimetre job (hundredths): a 50 mm rapid at 5000 mm/min, a laser layer's 10 mm move at 100
    // mm/min, a 1.5 s dwell; then on a cutter layer a plasma torch-off (no move) and a 10 mm move
    // without a feed.
    const RouteEstimate e = EstimateRouterRecords({{SetFeed, 100, 1},
                                                   {LaserSection},
                                                   {LaserSetup, 1, 1},
                                                   {RapidMove, 0, 0, 300},
                                                   {RapidMove, 5000, 0, 300},
                                                   {LaserMove, 5000, 1000, 300},
                                                   {Dwell, 1500},
                                                   {CutterSection},
                                                   {SetFeed, 0, 1},
                                                   {TorchOff},
                                                   {LinearMove, 5000, 2000, 0}},
                                                  100.0, 5000.0);
    EXPECT_NEAR(e.rapidLength, 5000, 1e-9);
    EXPECT_NEAR(e.cutLength, 2000, 1e-9);
    EXPECT_NEAR(e.seconds, 50.0 / 5000 * 60 + 10.0 / 100 * 60 + 1.5, 1e-9);
    EXPECT_EQ(e.movesWithoutFeed, 1);
    const std::vector<std::string> lines = RouteEstimateLines(e, 100.0, 2, "mm");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Cutting length  20.00mm");
    EXPECT_EQ(lines[1], "Rapid length  50.00mm");
    EXPECT_EQ(lines[2], "Estimated time 0:00:08 (1 moves without a feed not counted)");
}

}  // namespace
}  // namespace zarn::test
