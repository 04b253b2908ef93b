#include "toolpath/route_estimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "files/extra_settings.h"
#include "files/job_file.h"
#include "files/safe_file.h"
#include "files/tool_library_file.h"
#include "support/test_support.h"
#include "toolpath/chain_fixture.h"
#include "toolpath/gcode_export.h"
#include "toolpath/rapid_distance.h"
#include "toolpath/route_stats.h"
#include "toolpath/router_file.h"

namespace zarn::test {
namespace {

constexpr int32_t Z = ZByLayer;
using namespace RouterCode;

// Rapids at 2540 mm/min = 100 inch/min; raises to 0.2 inch; drill cycles from 0.1 inch.
ExtraSettings Machine() {
    ExtraSettings s;
    s.rapidRateMmPerMin = 2540.0;
    s.safeZMm = 5.08;
    s.drillRetractMm = 2.54;
    return s;
}

// Inch job. Layer 1: a closed 1 x 1 inch square, depth 0.250, tool 1 cutting 0.1 inch per pass,
// layer feeds 60 (XY) and 30 (Z, which the plunges take over the tool's 20). Layer 2: one drill
// hole at (2, 0), depth 0.300, tool 2 pecking 0.1 inch, feeds 40 and 10 from the tool.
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
    const RouteEstimate e = EstimateRoute(ws, options, Machine());
    // Plunges from the raise height 0.2 to -0.1, then -0.2 and -0.25 (0.45 at 30); three passes of 4
    // inch at 60; the hole from the retract plane 0.1 to -0.3 (0.4 at 10).
    EXPECT_NEAR(e.cutLength, 450 + 3 * 4000 + 400, 1e-6);
    EXPECT_NEAR(e.plungeSeconds, 0.45 / 30 * 60, 1e-9);
    EXPECT_NEAR(e.cutSeconds, 12.0 / 60 * 60, 1e-9);
    EXPECT_NEAR(e.drillSeconds, 0.4 / 10 * 60, 1e-9);
    // Rapids: the raise from -0.25 to 0.2 after the square (0.45); 2 inch to the hole; down to the
    // plane (0.1), out of the hole and back after the pecks at -0.0, -0.1 and -0.2 (0.1 + 0.2 + 0.3,
    // twice), and up from the bottom to 0.2 (0.5); then the park move from (2, 0) to the upper left
    // corner (0, 1). The first rapid starts where it ends.
    const double park = std::hypot(2000.0, 1000.0);
    EXPECT_NEAR(e.rapidZLength, 450 + 100 + 1200 + 500, 1e-6);
    EXPECT_NEAR(e.parkLength, park, 1e-6);
    EXPECT_NEAR(e.rapidLength, 2250 + 2000 + park, 1e-6);
    EXPECT_NEAR(e.rapidSeconds, (4.25 + park / 1000) / 100 * 60, 1e-9);
    EXPECT_NEAR(e.seconds, e.rapidSeconds + e.cutSeconds + e.plungeSeconds + e.drillSeconds, 1e-9);
    EXPECT_EQ(e.toolChanges, 2);
    EXPECT_EQ(e.movesWithoutFeed, 0);
    EXPECT_DOUBLE_EQ(e.betweenContours, 2000.0);
    EXPECT_TRUE(e.complete);
    // The selection is as it was, and nothing was said.
    EXPECT_EQ(ws.store.First(1)->selected, Selected);
    EXPECT_EQ(ws.store.First(2)->next->selected, Selected);
    EXPECT_TRUE(reporter.prompts.empty());
}

// The route dialog and `stats` show the estimate's lines, the G-code file carries its header: one
// job, one time, whatever the raise height, the Z feeds of the layers and the pecks of the holes.
TEST_F(RouteEstimateTest, DialogStatsAndGcodeHeaderGiveOneTime) {
    TempDir dir;
    const ExtraSettings machine = Machine();
    ASSERT_TRUE(WriteExtraSettings(ExtraSettingsPath(dir.path().string()), machine));
    ASSERT_TRUE(SaveToolLibrary(ws, dir.Path("tools.ls2")));
    ASSERT_TRUE(SaveJob(ws, dir.Path("job.mvf")));

    SelectForRouteAll(ws);
    const RouteEstimate e = EstimateRoute(ws, options, machine);
    const std::string time = RouteEstimateLines(e, ws.UnitScale, ws.DecimalPlaces, ws.UnitSign)[2];
    ASSERT_EQ(time, "Estimated time 0:00:19");

    const GcodeResult g = ExportGcode(ws, options, machine, dir.Path("job.nc"), true);
    ASSERT_TRUE(g.ok) << g.error;
    EXPECT_DOUBLE_EQ(g.estimatedSeconds, e.seconds);
    std::string program;
    ASSERT_TRUE(ReadWholeFile(dir.Path("job.nc"), program));
    EXPECT_NE(program.find("(" + time + " with rapids at 2540 mm/min)\n"), std::string::npos) << program;

    const CliResult s = Cli({"--start-values", "--settings", dir.Path("none.cfg"), "--tools",
                             dir.Path("tools.ls2"), "stats", "--machine", "router", dir.Path("job.mvf")});
    ASSERT_EQ(s.status, 0) << s.err;
    EXPECT_NE(s.out.find("\n" + time + "\n"), std::string::npos) << s.out;
}

// Nothing selected: no run is made, so none stops early; nothing is said.
TEST_F(RouteEstimateTest, NothingToRouteIsNoEarlyStop) {
    const RouteEstimate e = EstimateRoute(ws, options, Machine());
    EXPECT_EQ(e.cutLength, 0);
    EXPECT_EQ(e.rapidLength, 0);
    EXPECT_TRUE(e.complete);
    const std::vector<std::string> lines = RouteEstimateLines(e, 1000.0, 3, "\"");
    EXPECT_EQ(lines[1], "Rapid length  0.000\"");
    EXPECT_EQ(lines[2], "Estimated time 0:00:00");
    EXPECT_TRUE(reporter.prompts.empty() && reporter.errors.empty());
}

TEST_F(RouteEstimateTest, SameFiguresFromTheRecordsOfTheRun) {
    SelectForRouteAll(ws);
    const RouteEstimate dry = EstimateRoute(ws, options, Machine());
    options.totalVectors = ComputeRouteStatistics(ws.store, ws.layers).totalVectors;
    RouterRecordList list;
    GenerateRouterRecords(ws, options, list);
    const JobTime fromRecords = JobTimeOfRecords(list.records, MachineMotionFrom(ws.UnitScale, Machine()));
    EXPECT_DOUBLE_EQ(dry.cutLength, fromRecords.cutLength);
    EXPECT_DOUBLE_EQ(dry.rapidLength, fromRecords.rapidLength);
    EXPECT_DOUBLE_EQ(dry.seconds, fromRecords.seconds);
}

// The sort's figure and the dialog's rapid length of one job: the sort counts the way from the end of
// each contour to the start of the next (a Rapid that starts no contour and a point mark are not
// places the machine goes to); the dialog counts every move at the rapid rate.
TEST(RapidFigures, SortAndRouteDialogOfOneJob) {
    RecordingReporter reporter;
    Workspace ws{reporter};
    ws.tools[1] = {.name = "Mill", .maxCut = 1000, .CutterType = 'F', .xyFeed = 25, .zFeed = 20, .rpm = 0};
    ws.layers[1].depth = 150;  // two passes of at most 0.1 inch
    Fill(ws.store, 1,
         {{19, 0, 0, Z},
          {10, 1000, 0, Z},
          {19, 1000, 1000, Z},
          {10, 2000, 1000, Z},
          {19, 5000, 5000, Z},  // followed by a Rapid: starts nothing
          {19, 2000, 2000, Z},
          {RecordKind::PointMark, 9000, 9000, Z},
          {10, 3000, 2000, Z}});
    // From (1, 0) to (1, 1) and from (2, 1) to (2, 2).
    EXPECT_DOUBLE_EQ(RapidDistance(ws.store, ws.layers), 2000.0);

    RouteOptions options;
    options.machineType = MachineType::RouterMill;
    options.ending = {EndingMode::Absolute, 3.0, 6.0};
    SelectForRouteAll(ws);
    const RouteEstimate e = EstimateRoute(ws, options, Machine());
    EXPECT_DOUBLE_EQ(e.betweenContours, 2000.0);
    // Each open line is cut twice: the second pass goes back 1 inch to its start. Raises from -0.1
    // (0.3) after each first pass, from -0.15 (0.35) after each second; the park from (3, 2) to (3, 6).
    EXPECT_NEAR(e.rapidZLength, 3 * 300 + 3 * 350, 1e-9);
    EXPECT_NEAR(e.parkLength, 4000, 1e-9);
    EXPECT_NEAR(e.rapidLength, 2000 + 3 * 1000 + 1950 + 4000, 1e-9);
    EXPECT_EQ(RouteEstimateLines(e, 1000.0, 3, "\"")[1], "Rapid length 10.950\" (2.000\" between contours)");
}

// Arcs follow their circle from the head's position; a start equal to the end holds no sweep.
TEST(JobClockArcs, LengthAlongTheCircle) {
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
        {"start equal to the end", {ArcCW, 0, 0, 0, 100}, 0},
        {"centre on the end: a straight move", {ArcCW, 100, 0, 100, 0}, std::hypot(100.0, 100.0)},
    };
    MachineMotion motion = MachineMotionFrom(1000.0, ExtraSettings{});
    for (const Case& c : cases) {
        const JobTime t = JobTimeOfRecords({{SetFeed, 50, 1}, {RapidMove, 0, 100}, c.arc}, motion);
        EXPECT_NEAR(t.cutLength, c.length, 1e-9) << c.name;
        EXPECT_NEAR(t.cutSeconds, c.length / 1000 / 50 * 60, 1e-9) << c.name;
    }
}

TEST(JobClockRecords, MillimetreRapidsLaserMovesDwellsAndMissingFeeds) {
    // Millimetre job (hundredths): a 50 mm rapid at 5000 mm/min, a laser layer's 10 mm move at 100
    // mm/min, a 1.5 s dwell; then on a cutter layer a plasma torch-off (no move) and a 10 mm move
    // without a feed.
    ExtraSettings s;
    s.rapidRateMmPerMin = 5000.0;
    const JobTime t = JobTimeOfRecords({{SetFeed, 100, 1},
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
                                       MachineMotionFrom(100.0, s));
    EXPECT_NEAR(t.rapidLength, 5000, 1e-9);
    EXPECT_NEAR(t.cutLength, 2000, 1e-9);
    EXPECT_NEAR(t.seconds, 50.0 / 5000 * 60 + 10.0 / 100 * 60 + 1.5, 1e-9);
    EXPECT_EQ(t.movesWithoutFeed, 1);
    RouteEstimate e;
    static_cast<JobTime&>(e) = t;
    const std::vector<std::string> lines = RouteEstimateLines(e, 100.0, 2, "mm");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Cutting length  20.00mm");
    EXPECT_EQ(lines[1], "Rapid length  50.00mm (0.00mm between contours)");
    EXPECT_EQ(lines[2], "Estimated time 0:00:08 (1 moves without a feed not counted)");
}

// A plunge runs at the Z feed its layer set; the record's own feed only where the layer set none.
TEST(JobClockRecords, PlungeFeedOfTheLayerFirst) {
    const MachineMotion motion = MachineMotionFrom(1000.0, ExtraSettings{});
    struct Case {
        const char* name;
        std::vector<RouterRecord> records;
        double seconds;
    };
    const Case cases[] = {
        {"layer feed",
         {{LayerBegin, 1}, {SetFeed, 30, 2}, {ZFeedMove, 0, 20}, {ZFeedMove, -300, 20}},
         0.3 / 30 * 60},
        {"none set in this layer",
         {{SetFeed, 30, 2}, {LayerBegin, 2}, {ZFeedMove, 0, 20}, {ZFeedMove, -300, 20}},
         0.3 / 20 * 60},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(JobTimeOfRecords(c.records, motion).seconds, c.seconds, 1e-9) << c.name;
}

}  // namespace
}  // namespace zarn::test
