/*
 * Tests router-record generation and router-file writing. The fixture gives layer 1 a multi-pass
 * mill and also defines a laser tool. Each test fills layers with records, selects them and runs
 * GenerateRouterRecords, then compares the records it produced, either whole or as one layer's
 * slice, with an expected list. Other tests call GenerateRouterFile and WriteRouterFile against a
 * temporary folder: a failed, empty or stopped run must leave any old file untouched and create
 * nothing, and G-code is written beside a finished file only when the output type asks for it.
 * Park positions, table warnings, progress callbacks and statistics lines are checked as well.
 */
#include "toolpath/router_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "geometry/rounding.h"
#include "store/layer_ops.h"
#include "support/test_support.h"
#include "toolpath/chain_fixture.h"
#include "toolpath/gcode_export.h"
#include "toolpath/route_stats.h"

namespace zarn {
// Lets gtest print a mismatched record as its five fields rather than raw bytes. It is declared in
// namespace zarn so argument-dependent lookup finds it from inside the tests.
inline std::ostream& operator<<(std::ostream& os, const RouterRecord& r) {
    return os << "{" << r.code << ", " << r.a << ", " << r.b << ", " << r.c << ", " << r.d << "}";
}
}  // namespace zarn

namespace zarn::test {
namespace {

// Points given this Z take their depth from the layer: in the first test such points are cut down
// to -250, the negative of layer 1's depth of 250.
constexpr int32_t Z = ZByLayer;
using Records = std::vector<RouterRecord>;
using namespace RouterCode;

// Inch units, tool 1 an end mill cutting 0.1 inch per pass, layer 1 live at depth 0.250.
class RouterFile : public ::testing::Test {
protected:
    // With maxCut 1000 the expected records step 100 units per pass, so a depth of 250 is cut at
    // -100, -200 and then the remainder, -250. The laser's xyFeed of 300 reappears as its SetFeed
    // record in the laser test.
    void SetUp() override {
        ToolRecord& mill = ws.tools[1];
        mill.name = "Mill";
        mill.maxCut = 1000;
        mill.CutterType = 'F';
        ToolRecord& laser = ws.tools[2];
        laser.name = "Laser";
        laser.CutterType = 'L';
        laser.xyFeed = 300;
        ws.layers[1].depth = 250;
        options.machineType = MachineType::RouterMill;
    }
    // Selects every routable record, passes the selection's vector count in through
    // options.totalVectors, and keeps the RouteResult in result for the test to inspect. The
    // generator clears the selection again, so each call reselects.
    Records Route() {
        SelectForRouteAll(ws);
        options.totalVectors = ComputeRouteStatistics(ws.store, ws.layers).totalVectors;
        RouterRecordList out;
        result = GenerateRouterRecords(ws, options, out);
        return out.records;
    }
    // The records from the first {0, layer} up to the layer's closing raise.
    static Records LayerSlice(const Records& all, int layer) {
        // Matches all five fields, so it finds only the exact {LayerBegin, layer, 0, 0, 0} record.
        // If there is none, begin equals end and the slice is empty.
        auto begin = std::find(all.begin(), all.end(), RouterRecord{LayerBegin, layer, 0, 0, 0});
        // Starts one past the found LayerBegin so that record does not end its own slice. When
        // nothing was found the offset is 0, which keeps the iterator from moving past end.
        auto end = std::find_if(begin + (begin != all.end()), all.end(),
                                [](const RouterRecord& r) { return r.code == LayerBegin || r.code == LayersEnd; });
        return Records(begin, end);
    }
    static int Count(const Records& all, int32_t code) {
        return int(std::count_if(all.begin(), all.end(), [code](const RouterRecord& r) { return r.code == code; }));
    }

    // Declared before ws, which is initialised with a reference to it; members are built in
    // declaration order.
    RecordingReporter reporter;
    Workspace ws{reporter};
    // Where a tool change leaves the head: three units above the surface, plus 1000.
    const int32_t toolChangeZ = RoundCoord(3 * ws.UnitScale) + 1000;
    RouteOptions options;
    RouteResult result;
};

// A closed contour ends at its start, so each later pass only feeds down from -100 to -200 to -250
// in place and runs the loop again, with no HeadUp between passes. The program then parks at (0,
// 1000), the upper-left corner of the job's extents.
TEST_F(RouterFile, ClosedContourGoesDownInPassesWithoutLiftingTheTool) {
    Fill(ws.store, 1, SquareCcw(0, 0, 1000));
    const Records expected = {
        {JobExtentsXY, 0, 0, 1000, 1000}, {JobExtentsZ, 250, 250, 0, 0}, {HeadUp},
        {LayerBegin, 1},  {ToolChange, 1}, {HeadUp}, {SpindleOn}, {SpindleSpeed, 10000}, {CutterSection}, {SetFeed, 25, 1}, {SetFeed, 20, 2},
        {PassBegin, 1, 1}, {HeadUp}, {RapidMove, 0, 0, toolChangeZ}, {HeadDown}, {ZFeedMove, -100, 20},
        {LinearMove, 1000, 0, -100}, {LinearMove, 1000, 1000, -100}, {LinearMove, 0, 1000, -100}, {LinearMove, 0, 0, -100},
        {PassBegin, 1, 2}, {ZFeedMove, -200, 20}, {LinearMove, 0, 0, -200},
        {LinearMove, 1000, 0, -200}, {LinearMove, 1000, 1000, -200}, {LinearMove, 0, 1000, -200}, {LinearMove, 0, 0, -200},
        {PassBegin, 1, 3}, {ZFeedMove, -250, 20}, {LinearMove, 0, 0, -250},
        {LinearMove, 1000, 0, -250}, {LinearMove, 1000, 1000, -250}, {LinearMove, 0, 1000, -250}, {LinearMove, 0, 0, -250},
        {HeadUp},
        {LayersEnd}, {LaserSection}, {ProgramEnd}, {PreheatOutput, 0}, {HeadUp}, {RapidMove, 0, 1000, -250}};
    EXPECT_EQ(Route(), expected);
    EXPECT_EQ(result.linesOfCode, 15);
    EXPECT_FALSE(result.failed);
    EXPECT_TRUE(reporter.Saw("Creating Router File ..."));
    EXPECT_EQ(reporter.LastPrompt(), " ");
    // Nothing stays selected.
    EXPECT_EQ(ws.store.First(1)->selected, 0);
}

// An open contour ends away from its start. Each new pass therefore raises the head, rapids back
// to (0, 0) at the depth the previous pass reached, and plunges again.
TEST_F(RouterFile, OpenContourRisesAndPlungesEveryPass) {
    Fill(ws.store, 1, {{19, 0, 0, Z}, {10, 1000, 0, Z}});
    const Records layer = LayerSlice(Route(), 1);
    // Skips the eight set-up records that the first test shows for a layer: LayerBegin,
    // ToolChange, HeadUp, SpindleOn, SpindleSpeed, CutterSection and the two SetFeed records.
    const Records tail(layer.begin() + 8, layer.end());
    const Records expected = {{PassBegin, 1, 1}, {HeadUp}, {RapidMove, 0, 0, toolChangeZ}, {HeadDown}, {ZFeedMove, -100, 20}, {LinearMove, 1000, 0, -100},
                              {PassBegin, 1, 2}, {HeadUp}, {RapidMove, 0, 0, -100}, {HeadDown}, {ZFeedMove, -200, 20}, {LinearMove, 1000, 0, -200},
                              {PassBegin, 1, 3}, {HeadUp}, {RapidMove, 0, 0, -200}, {HeadDown}, {ZFeedMove, -250, 20}, {LinearMove, 1000, 0, -250},
                              {HeadUp}};
    EXPECT_EQ(tail, expected);
}

// Points carrying their own Z are cut in one pass at those depths (-500, then -400). The drill
// becomes one DrillCycle at the layer depth, after a rapid at -400, the depth the first contour
// ended on. In the expected records the zero-sweep arc writes no record at all, between the
// clockwise arc about (500, 0) and the counter-clockwise arc about (1500, 0).
TEST_F(RouterFile, OwnDepthsDrillsAndArcs) {
    Fill(ws.store, 1, {{19, 0, 0, 500}, {10, 100, 0, 500}, {10, 200, 0, 400}});        // own depth: once
    Fill(ws.store, 1, {{19, 5, 5, Z}, {2, 5, 5, Z}});                                   // drill at full depth
    Fill(ws.store, 1, {{19, 0, 0, 50}, {4, 0, 0, 50}, {3, 500, 0, -1800000}, {1, 1000, 0, 50},  // clockwise
                       {3, 1500, 0, 0}, {4, 2000, 0, 50},                                        // sweep 0
                       {3, 1500, 0, 900000}, {1, 1000, 0, 50}});                                 // counter-clockwise
    const Records layer = LayerSlice(Route(), 1);
    const Records body(layer.begin() + 8, layer.end());
    const Records expected = {
        {PassBegin, 1, 1}, {HeadUp}, {RapidMove, 0, 0, toolChangeZ}, {HeadDown}, {ZFeedMove, -500, 20}, {LinearMove, 100, 0, -500}, {LinearMove, 200, 0, -400},
        {PassBegin, 1, 2}, {HeadUp}, {RapidMove, 5, 5, -400}, {SetFeed, 20, 2}, {DrillCycle, 5, 5, -250, 100},
        {PassBegin, 1, 3}, {HeadUp}, {RapidMove, 0, 0, -400}, {HeadDown}, {ZFeedMove, -50, 20}, {LinearMove, 0, 0, -50}, {ArcCW, 500, 0, 1000, 0},
        {ArcCCW, 1500, 0, 1000, 0},
        {HeadUp}};
    EXPECT_EQ(body, expected);
}

// Each case leaves nothing routable. The run must then produce no records at all, not even the
// header and end records, and must report the shared nothing-to-route text.
TEST_F(RouterFile, NothingToRouteWritesNoProgramAndKeepsTheOldFile) {
    struct Case {
        const char* name;
        void (*prepare)(Workspace&);
    };
    const Case cases[] = {
        {"empty drawing", [](Workspace&) {}},
        {"drafting layer", [](Workspace& w) { w.layers[1].toolNumber = 0; }},
        {"layer off", [](Workspace& w) { w.layers[1].status = LayerStatus::Off; }},
    };
    // Such a run used to park at the empty box's corner (X 1000000, Y -1000000) at the height the head
    // had before anything was cut.
    for (const Case& c : cases) {
        ClearDrawing(ws);
        // Every case except the empty drawing gets a square, so the failure comes from the layer
        // settings and not from an empty store.
        if (std::string(c.name) != "empty drawing") Fill(ws.store, 1, SquareCcw(0, 0, 10));
        c.prepare(ws);
        EXPECT_EQ(Route(), Records{}) << c.name;
        EXPECT_TRUE(result.failed && result.nothingToRoute && !result.created) << c.name;
        EXPECT_EQ(result.error, NothingToRouteText) << c.name;
    }
    // Selected records somewhere, but none on this layer: "Route Selected" with nothing selected.
    ClearDrawing(ws);
    // Fill alone selects nothing, so the generator is called directly without Route's
    // SelectForRouteAll. The layer's routeFlag is left at 'N'.
    Fill(ws.store, 1, SquareCcw(0, 0, 10));
    RouterRecordList out;
    EXPECT_TRUE(GenerateRouterRecords(ws, options, out).nothingToRoute);
    EXPECT_EQ(out.records, Records{});
    EXPECT_EQ(ws.layers[1].routeFlag, 'N');

    // Into a file: said on the error line, the old file untouched, nothing else in the folder.
    TempDir dir;
    const std::string path = dir.Path("Temp0.MVS");
    WriteFile(path, "old");
    const RouteResult r = GenerateRouterFile(ws, options, path);
    EXPECT_TRUE(r.failed && r.nothingToRoute);
    ASSERT_FALSE(reporter.errors.empty());
    EXPECT_EQ(reporter.errors.back(),
              "Failed: " + std::string(NothingToRouteText) + " - " + path + " not written, the old file is kept");
    EXPECT_EQ(ReadFile(path), "old");
    // Exactly one entry remains, the old file, so the run leaves no partial or temporary file
    // behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(RouterFile, MachineSwitchesChangeWhatRaisesAndPlungesWrite) {
    Fill(ws.store, 1, {{19, 0, 0, Z}, {10, 1000, 0, Z}});
    // This setting applies to every case in the loop.
    ws.tools[1].maxCut = 0;  // one pass at full depth
    struct Case {
        const char* name;
        uint8_t machine;
        bool autoZ;
        Records expected;  // the layer from its pass on
    };
    const std::vector<Case> cases = {
        {"router", MachineType::RouterMill, true,
         {{PassBegin, 1, 1}, {HeadUp}, {RapidMove, 0, 0, toolChangeZ}, {HeadDown}, {ZFeedMove, -250, 20}, {LinearMove, 1000, 0, -250}, {HeadUp}}},
        {"router without auto Z", MachineType::RouterMill, false,
         {{PassBegin, 1, 1}, {RapidMove, 0, 0, toolChangeZ}, {LinearMove, 1000, 0, -250}}},
        {"plasma", MachineType::Plasma, true,
         {{PassBegin, 1, 1}, {TorchOff}, {RapidMove, 0, 0, UnsetPosition}, {TorchOn}, {LinearMove, 1000, 0, -250}, {TorchOff}}},
    };
    for (const Case& c : cases) {
        // Resets the route selection before Route selects everything again for the next machine
        // setting.
        ClearRouteSelection(ws);
        options.machineType = c.machine;
        options.autoZ = c.autoZ;
        const Records all = Route();
        const Records layer = LayerSlice(all, 1);
        auto pass = std::find(layer.begin(), layer.end(), RouterRecord{PassBegin, 1, 1});
        EXPECT_EQ(Records(pass, layer.end()), c.expected) << c.name;
        if (!c.autoZ) {
            // Without automatic Z, no raise, lower or Z-feed record may appear anywhere in the
            // program, not only in the layer compared above.
            EXPECT_EQ(Count(all, HeadUp) + Count(all, HeadDown) + Count(all, ZFeedMove), 0) << c.name;
        }
    }
    // The plasma cutter gets no tool change and no spindle.
    EXPECT_EQ(LayerSlice(Route(), 1)[1], (RouterRecord{CutterSection}));
}

// Tool 3 is a copy of the mill set to one full-depth pass. Aux1 is set to 2 during the tool
// set-up, to 1 before the plunge and to 0 after the cut. The preheat output is 0 at each raise and
// 1 just before the dwell. A dwell of 1.5 seconds is written as 1500, and the keypress wait
// follows the plunge. Tool 4 is never used, so tool4Aux2 adds no records.
TEST_F(RouterFile, AuxiliaryOutputsPreheatDwellAndKeypress) {
    ws.layers[1].toolNumber = 3;
    ws.tools[3] = ws.tools[1];
    ws.tools[3].maxCut = 0;
    Fill(ws.store, 1, {{19, 0, 0, Z}, {10, 1000, 0, Z}});
    options.tool3Aux1 = true;
    options.tool4Aux2 = true;
    options.preheatOnDrop = true;
    options.dwellSeconds = 1.5;
    options.keypressOnDrop = true;
    const Records expected = {{LayerBegin, 1},         {ToolChange, 3},      {HeadUp},       {PreheatOutput, 0},         {SpindleOn},
                              {SpindleSpeed, 10000},    {CutterSection},         {SetFeed, 25, 1}, {SetFeed, 20, 2},    {Aux1Output, 2},
                              {PassBegin, 1, 1},      {HeadUp},         {PreheatOutput, 0},    {RapidMove, 0, 0, toolChangeZ}, {Aux1Output, 1},
                              {PreheatOutput, 1},        {Dwell, 1500},   {HeadDown},       {ZFeedMove, -250, 20},  {WaitKeypress},
                              {LinearMove, 1000, 0, -250}, {Aux1Output, 0}, {HeadUp},       {PreheatOutput, 0}};
    EXPECT_EQ(LayerSlice(Route(), 1), expected);
}

// Layer 2 uses the laser. The layer's zFeedOrPower of 70 becomes the Z of the first rapid. Each
// run of grey moves writes one LaserPower record, taken from its first move's value: the move at
// 120 that follows 200 gets none. The second contour's rapid carries 120, the last value reached.
TEST_F(RouterFile, LaserLayerWithGreyRuns) {
    ws.layers[2].toolNumber = 2;
    ws.layers[2].zFeedOrPower = 70;
    Fill(ws.store, 2, {{19, 0, 0, Z}, {16, 10, 0, 200}, {16, 20, 0, 120}, {19, 0, 5, Z}, {16, 10, 5, 90}});
    const Records expected = {{LayerBegin, 2},        {LaserSection},          {LaserSetup, 1, 1},    {SetFeed, 300, 1}, {PassBegin, 2, 1},
                              {LaserOff},          {RapidMove, 0, 0, 70}, {LaserPower, 200},    {LaserMove, 10, 0, 200}, {LaserMove, 20, 0, 120},
                              {PassBegin, 2, 2},     {LaserOff},          {RapidMove, 0, 5, 120}, {LaserPower, 90},  {LaserMove, 10, 5, 90},
                              {LaserOff},          {HeadUp}};
    EXPECT_EQ(LayerSlice(Route(), 2), expected);
    EXPECT_FALSE(result.failed);
}

// Every case also puts two contours on layer 2. Only the arc error lets the run go on to cut them.
// In all cases the program still closes with the end records and the park move.
TEST_F(RouterFile, ErrorsStopTheRunButTheFileIsFinished) {
    struct Case {
        const char* name;
        void (*prepare)(Workspace&);
        const char* message;
        bool layerTwoCut;
    };
    const Case cases[] = {
        {"laser below the surface",
         [](Workspace& w) {
             w.layers[1].toolNumber = 2;
             Fill(w.store, 1, {{19, 0, 0, Z}, {16, 10, 0, 200}});
         },
         "Z depth too low on Laser Layer ", false},
        {"grey moves without a laser",
         [](Workspace& w) { Fill(w.store, 1, {{19, 0, 0, Z}, {16, 10, 0, 200}, {16, 20, 0, 200}}); },
         "Laser Tool not defined on Grayscale layer", false},
        {"depth out of all reach",
         [](Workspace& w) {
             // At 100 units a pass this depth needs about twenty million passes, which the
             // generator refuses.
             w.layers[1].depth = 2000000000;
             Fill(w.store, 1, {{19, 0, 0, Z}, {10, 1, 1, Z}});
         },
         "Too many depth passes on layer 1", false},
        {"arc centre without its end",
         [](Workspace& w) {
             // An arc centre record followed by a record that is not the arc's end. The second
             // contour on layer 1 must then be skipped.
             Fill(w.store, 1, {{19, 0, 0, 5}, {4, 0, 0, 5}, {3, 5, 0, 10000}, {10, 9, 9, 5}, {10, 7, 7, 5}});
             Fill(w.store, 1, {{19, 50, 50, 5}, {10, 60, 60, 5}});
         },
         "Arc endpoint error ", true},
    };
    for (const Case& c : cases) {
        ClearDrawing(ws);
        // Clears earlier messages so that Saw matches only this case's message.
        reporter.prompts.clear();
        reporter.warnings.clear();
        // Restores the layer, since an earlier case's prepare may have switched it to the laser or
        // made it deeper.
        ws.layers[1].toolNumber = 1;
        ws.layers[1].depth = 250;
        c.prepare(ws);
        Fill(ws.store, 2, {{19, 0, 0, 5}, {10, 1, 1, 5}, {19, 3, 3, 5}, {10, 4, 4, 5}});
        const Records all = Route();
        EXPECT_TRUE(result.failed) << c.name;
        EXPECT_TRUE(reporter.Saw(c.message)) << c.name;
        EXPECT_EQ(LayerSlice(all, 2).empty(), !c.layerTwoCut) << c.name;
        ASSERT_GE(all.size(), 6u);
        // These are the last six records minus the final two. In the first test those two are the
        // closing HeadUp and the park rapid.
        EXPECT_EQ(Records(all.end() - 6, all.end() - 2), (Records{{LayersEnd}, {LaserSection}, {ProgramEnd}, {PreheatOutput, 0}})) << c.name;
    }
    // After the arc error the rest of its contour's pass is cut, the layer's later contours are not,
    // and both contours of the next layer are.
    const Records again = Route();
    EXPECT_EQ(Count(LayerSlice(again, 1), LinearMove), 2);
    EXPECT_EQ(Count(LayerSlice(again, 2), LinearMove), 2);
    EXPECT_TRUE(result.arcError);
}

// The job spans X 1000 to 5000 and Y 1000 to 3000, and park values are in units of 1000. Absolute
// (2.5, -0.25) gives (2500, -250). RelativeUpperRight (1.0, 0.5) offsets the corner (5000, 3000)
// to (6000, 3500). The corner modes ignore the 9s.
TEST_F(RouterFile, ParkPositions) {
    Fill(ws.store, 1, {{19, 1000, 1000, Z}, {10, 5000, 3000, Z}});
    struct Case {
        EndingChoice choice;
        RouterRecord park;
    };
    const std::vector<Case> cases = {
        {{EndingMode::LowerLeft, 9, 9}, {RapidMove, 1000, 1000, -250}},
        {{EndingMode::UpperLeft, 9, 9}, {RapidMove, 1000, 3000, -250}},
        {{EndingMode::UpperRight, 9, 9}, {RapidMove, 5000, 3000, -250}},
        {{EndingMode::LowerRight, 9, 9}, {RapidMove, 5000, 1000, -250}},
        {{EndingMode::Absolute, 2.5, -0.25}, {RapidMove, 2500, -250, -250}},
        {{EndingMode::RelativeUpperRight, 1.0, 0.5}, {RapidMove, 6000, 3500, -250}},
    };
    ws.tools[1].maxCut = 0;
    for (const Case& c : cases) {
        options.ending = c.choice;
        EXPECT_EQ(Route().back(), c.park) << EndingModeCaption(c.choice.mode);
        // The chosen mode is also recorded on the workspace's job.
        EXPECT_EQ(ws.job.endingMode, c.choice.mode);
    }
}

// Absolute and relative park values must be finite and lie within -100000 to 100000, bounds
// included: (-100000, 100000) is accepted, while 100000.5, NaN and infinity are refused. The
// corner modes never read the values, so even NaN passes there.
TEST_F(RouterFile, ParkValuesBeyondAnyTableAreRefused) {
    Fill(ws.store, 1, {{19, 1000, 1000, Z}, {10, 5000, 3000, Z}});
    ws.tools[1].maxCut = 0;
    struct Case {
        EndingChoice choice;
        bool refused;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        // A settings file's 1e300 once parked at X 2147483.647.
        {{EndingMode::Absolute, 1e300, 0}, true},
        {{EndingMode::Absolute, 0, -1e300}, true},
        {{EndingMode::RelativeUpperRight, 100000.5, 0}, true},
        {{EndingMode::Absolute, nan, 0}, true},
        {{EndingMode::RelativeUpperRight, 0, std::numeric_limits<double>::infinity()}, true},
        {{EndingMode::Absolute, -100000, 100000}, false},
        // The corner modes do not use the values.
        {{EndingMode::UpperLeft, 1e300, nan}, false},
        {{EndingMode::LowerRight, -1e300, 1e300}, false},
    };
    TempDir dir;
    const std::string path = dir.Path("Temp0.MVS");
    for (const Case& c : cases) {
        WriteFile(path, "old");
        options.ending = c.choice;
        SelectForRouteAll(ws);
        const RouteResult r = GenerateRouterFile(ws, options, path);
        EXPECT_EQ(r.failed, c.refused) << c.choice.x << " " << c.choice.y;
        // A refused run keeps the old file. An accepted run overwrites it.
        EXPECT_EQ(ReadFile(path) == "old", c.refused) << c.choice.x << " " << c.choice.y;
        EXPECT_EQ(r.error.starts_with("Park position out of range"), c.refused) << r.error;
    }
    options.ending = {EndingMode::Absolute, 1e300, 0};
    EXPECT_EQ(EndingChoiceProblem(options.ending),
              "Park position out of range: X park 1e+300 (Absolute Position) is not a number from -100000 to 100000");
    // Route with the refused park produces no records at all.
    EXPECT_EQ(Route(), Records{});
}

// TableWarning compares the job extents, and the park point, with a table that spans from the
// origin to TableX by TableY. A table size of 0 on either axis turns the check off. The expected
// warnings print coordinates in inches with three decimals.
TEST_F(RouterFile, JobOrParkOffTheTableIsWarnedOf) {
    ws.UnitSign = "\"";
    struct Case {
        const char* name;
        double tableX, tableY;
        int32_t fromX, toX;  // the job: one line along Y = 0 .. 1000
        EndingChoice park;
        const char* warning;  // empty: none
    };
    const EndingChoice upperLeft{EndingMode::UpperLeft, 0, 0};
    const Case cases[] = {
        {"inside", 24, 18, 0, 24000, upperLeft, ""},
        {"wider than the table", 24, 18, 0, 26800, upperLeft,
         "Warning: off the table (24.000 x 18.000 \" from 0, 0): the job spans X 0.000 to 26.800, Y 0.000 to 1.000"},
        {"left of the origin", 24, 18, -500, 1000, upperLeft,
         "Warning: off the table (24.000 x 18.000 \" from 0, 0): the job spans X -0.500 to 1.000, Y 0.000 to 1.000; "
         "the park point is X -0.500 Y 1.000"},
        {"table size not set", 0, 0, 0, 26800, upperLeft, ""},
        {"only the Y size set", 0, 18, 0, 26800, upperLeft, ""},
        {"park beyond the table", 24, 18, 0, 1000, {EndingMode::RelativeUpperRight, 30, 0},
         "Warning: off the table (24.000 x 18.000 \" from 0, 0): the park point is X 31.000 Y 1.000"},
        {"park out of range is the run's refusal", 24, 18, 0, 1000, {EndingMode::Absolute, 1e300, 0}, ""},
    };
    for (const Case& c : cases) {
        ClearDrawing(ws);
        // One line from (fromX, 0) to (toX, 1000). The job's Y extent is therefore 0 to 1.000, and
        // its upper-left park point is (fromX, 1.000).
        Fill(ws.store, 1, {{19, c.fromX, 0, Z}, {10, c.toX, 1000, Z}});
        ws.settings.TableX = c.tableX;
        ws.settings.TableY = c.tableY;
        options.ending = c.park;
        SelectForRouteAll(ws);
        // For the relative park, the park X is the job's X maximum of 1.000 plus 30, which gives
        // 31.000, past the 24-inch table. An out-of-range park gets no warning here, because the
        // run itself refuses it.
        EXPECT_EQ(TableWarning(ws, options), c.warning) << c.name;
    }
    // Nothing selected: nothing to warn of.
    ClearRouteSelection(ws);
    ws.settings.TableX = 1;
    options.ending = upperLeft;
    EXPECT_EQ(TableWarning(ws, options), "");
}

TEST_F(RouterFile, FailedRunKeepsTheOldFile) {
    struct Case {
        const char* name;
        void (*prepare)(Workspace&);
        const char* error;
    };
    const Case cases[] = {
        {"too many depth passes",
         [](Workspace& w) {
             w.layers[1].depth = 2000000000;
             Fill(w.store, 1, {{19, 0, 0, Z}, {10, 1, 1, Z}});
         },
         "Too many depth passes on layer 1"},
        {"arc centre without its end",
         [](Workspace& w) { Fill(w.store, 1, {{19, 0, 0, 5}, {4, 0, 0, 5}, {3, 5, 0, 10000}, {10, 9, 9, 5}}); },
         "Arc endpoint error on layer 1"},
        {"laser below the surface",
         [](Workspace& w) {
             w.layers[1].toolNumber = 2;
             Fill(w.store, 1, {{19, 0, 0, Z}, {16, 10, 0, 200}});
         },
         "Z depth too low on Laser Layer 1"},
    };
    TempDir dir;
    const std::string path = dir.Path("Temp0.MVS");
    int progressAt100 = 0;
    // Counts progress reports of 100 %. A failed run must never report completion.
    options.progress = [&](int percent, int64_t) { progressAt100 += percent == 100; };
    for (const Case& c : cases) {
        ClearDrawing(ws);
        ws.layers[1].toolNumber = 1;
        ws.layers[1].depth = 250;
        c.prepare(ws);
        WriteFile(path, "the old router file");
        SelectForRouteAll(ws);
        const RouteResult r = GenerateRouterFile(ws, options, path);
        EXPECT_TRUE(r.failed && !r.created) << c.name;
        EXPECT_EQ(r.error, c.error) << c.name;
        EXPECT_EQ(ReadFile(path), "the old router file") << c.name;
        // Only the old file remains. A failed run leaves no half-written or temporary file.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << c.name;
        ASSERT_FALSE(reporter.errors.empty());
        EXPECT_EQ(reporter.errors.back(),
                  "Failed: " + std::string(c.error) + " - " + path + " not written, the old file is kept");
    }
    EXPECT_EQ(progressAt100, 0);
}

TEST_F(RouterFile, ExtentsFollowArcsAroundTheirSweep) {
    // A half circle from (1000, 0) to (-1000, 0) round (0, 0): clockwise it passes below the centre,
    // counter-clockwise above it. Samples every 0.1 radian fall just short of the extreme.
    for (int32_t sweep : {-1800000, 1800000}) {
        ClearDrawing(ws);
        Fill(ws.store, 1, {{19, 1000, 0, Z}, {4, 1000, 0, Z}, {3, 0, 0, sweep}, {1, -1000, 0, 30}});
        // The first record is the XY extents: minimum X, minimum Y, maximum X, maximum Y.
        const RouterRecord extents = Route()[0];
        if (sweep < 0) EXPECT_EQ(extents, (RouterRecord{JobExtentsXY, -1000, -1000, 1000, 0}));
        else EXPECT_EQ(extents, (RouterRecord{JobExtentsXY, -1000, 0, 1000, 1000}));
    }
    // A quarter arc: its samples stop 2.5 units short of the top, where the end point lies.
    ClearDrawing(ws);
    Fill(ws.store, 1, {{19, 1000, 0, Z}, {4, 1000, 0, Z}, {3, 0, 0, 900000}, {1, 0, 1000, Z}});
    // A negative layer depth. The Z extents record then carries -40 in its first field and 0 in
    // its second.
    ws.layers[1].depth = -40;
    const Records all = Route();
    EXPECT_EQ(all[0], (RouterRecord{JobExtentsXY, 0, 0, 1000, 1000}));
    EXPECT_EQ(all[1], (RouterRecord{JobExtentsZ, -40, 0}));
}

TEST_F(RouterFile, ProgressAndClose) {
    const int64_t total = 30;  // ten contours of three records
    for (int i = 0; i < 10; ++i) Fill(ws.store, 1, {{19, i * 10, 0, 5}, {10, i * 10 + 5, 0, 5}, {10, i * 10 + 5, 5, 5}});
    std::vector<std::pair<int, int64_t>> seen;
    options.progress = [&](int percent, int64_t lines) { seen.emplace_back(percent, lines); };
    Route();
    // After the 12th record and every 11th after it, the share of the total; 100 % at the end.
    std::vector<std::pair<int, int64_t>> expected;
    // Reports come at record 12 and every 11th record after it while within the total of 30. That
    // gives n = 12, reported as llround(40.0) = 40, then n = 23, reported as llround(76.67) = 77,
    // and finally (100, 30).
    for (int64_t n = 12; n <= total; n += 11) expected.emplace_back(int(std::llround(100.0 * double(n) / double(total))), n);
    expected.emplace_back(100, total);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(LinesOfCodeText(total), "Lines of Code =30");

    // "Close" during the run: the walk stops at once, the end records are still written.
    struct Closing : RecordingReporter {
        // Reports a close request at every check, so the run stops at the first check it makes.
        bool ProcessEventsAndCheckAbort() override { return true; }
    } closing;
    ws.SetReporter(closing);
    const Records all = Route();
    EXPECT_TRUE(result.aborted);
    // The stopped run has counted 12 lines, the same count as the first progress report in the run
    // above.
    EXPECT_EQ(result.linesOfCode, 12);
    EXPECT_EQ(all.back().code, RapidMove);
    EXPECT_EQ(Count(all, LayersEnd), 1);
    // Restores the fixture's reporter, since ws holds a reference to the local closing reporter
    // that goes out of scope at the end of the test.
    ws.SetReporter(reporter);
}

TEST_F(RouterFile, FileIsReplacedOnlyWhenComplete) {
    TempDir dir;
    Fill(ws.store, 1, SquareCcw(0, 0, 1000));
    ws.ProgramDir = dir.path().string();
    const std::string path = RouterFilePath(ws);
    EXPECT_EQ(path, (dir.path() / "Temp0.MVS").string());
    SelectForRouteAll(ws);
    RouteResult r = GenerateRouterFile(ws, options, path);
    EXPECT_TRUE(r.created);
    const std::string bytes = ReadFile(path);
    // Each record takes 20 bytes in the file, so the file size must be exactly 20 times the
    // records written.
    ASSERT_EQ(int64_t(bytes.size()), 20 * r.recordsWritten);
    // The first 20 bytes must match the expected encoding of the opening extents record.
    EXPECT_EQ(bytes.substr(0, 20), std::string("\x04\0\0\0\0\0\0\0\0\0\0\0\xe8\x03\0\0\xe8\x03\0\0", 20));
    EXPECT_EQ(ParseRouterFile(bytes).back(), (RouterRecord{RapidMove, 0, 1000, -250}));
    // Only the router file remains in the folder after a successful run.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    // A folder that does not exist: reported, nothing written, the selection still cleared.
    SelectForRouteAll(ws);
    const std::string bad = dir.Path("missing/Temp0.MVS");
    r = GenerateRouterFile(ws, options, bad);
    EXPECT_FALSE(r.created);
    EXPECT_TRUE(r.failed);
    // The prompt carries the path and the system's error text.
    EXPECT_EQ(reporter.LastPrompt(), "Error creating " + bad + ": No such file or directory");
    EXPECT_EQ(ws.store.First(1)->selected, 0);
    // The file at the good path keeps the bytes from the earlier run.
    EXPECT_EQ(ReadFile(path), bytes);
}

// The one routine of the route dialog and the command line: the router file, then its G-code beside it
// when the output type asks for it (the planer's file too), as the translation of the file written.
TEST_F(RouterFile, GcodeGoesBesideACompletedRouterFileWhenTheOutputTypeAsks) {
    TempDir dir;
    const std::string path = dir.Path("Temp0.MVS");
    Fill(ws.store, 1, SquareCcw(0, 0, 1000));
    struct Case {
        const char* name;
        OutputType type;
        bool planer;
        const char* extension;
        const char* report;  // the route dialog's report box
    };
    const Case cases[] = {
        {"spooler", OutputType::Spooler, false, "nc", ""},
        {"gcode", OutputType::Gcode, false, "nc", ""},
        {"planer", OutputType::Gcode, true, "ngc", ""},
        // G-code under the router file's extension would replace a router file: refused, the router file stays.
        {"mvs extension", OutputType::Gcode, false, "mvs", "G-code not written: Not a G-code file name: "},
    };
    for (const Case& c : cases) {
        // Empties the folder, so the file count below reflects only this case.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove(entry);
        SelectForRouteAll(ws);
        RouterFileJob job{path, options, ExtraSettings{}, std::nullopt};
        job.extra.outputType = c.type;
        job.extra.gcodeExtension = c.extension;
        if (c.planer) job.planer = PlanerOptions{};
        const RouterFileOutcome o = WriteRouterFile(ws, job);
        // G-code is wanted only for the Gcode output type, and it is written only when the report
        // stays empty. With the mvs extension it would have replaced the router file, so it is
        // refused.
        const bool wanted = c.type == OutputType::Gcode, written = wanted && std::string(c.report).empty();
        EXPECT_TRUE(o.route.created && !o.route.failed) << c.name;
        EXPECT_EQ(o.gcodeBeside, wanted) << c.name;
        // A spooler run succeeds without any G-code. A G-code run succeeds only if its G-code file
        // was written.
        EXPECT_EQ(o.Succeeded(), !wanted || written) << c.name;
        EXPECT_EQ(RouterFileReport(o, path).substr(0, std::string(c.report).size()), c.report) << c.name;
        EXPECT_EQ(RouterFileReport(o, path).empty(), std::string(c.report).empty()) << c.name;
        // Two files when the G-code was written beside the router file, otherwise only the router
        // file.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), written ? 2 : 1) << c.name;
        const std::string router = ReadFile(path);
        EXPECT_EQ(int64_t(router.size()), 20 * o.route.recordsWritten) << c.name;
        if (!written) continue;
        const std::string nc = dir.Path(std::string("Temp0.") + c.extension);
        EXPECT_EQ(o.gcode.path, nc) << c.name;
        std::string program;
        // Re-translates the router file read back from disk with the same job info and extra
        // settings. The G-code file must match this byte for byte, so it is the translation of the
        // file that was actually written.
        ASSERT_TRUE(TranslateRouterRecords(ParseRouterFile(router), GcodeJobInfoFromWorkspace(ws, options), job.extra,
                                           program)
                        .ok);
        EXPECT_EQ(ReadFile(nc), program) << c.name;
        EXPECT_EQ(reporter.LastPrompt(), GcodeWrittenText(o.gcode)) << c.name;
    }
}

// A run that writes no router file writes no G-code either, and whatever files were there stay as they were.
TEST_F(RouterFile, RunThatWritesNoFileWritesNoGcodeAndKeepsTheOldFiles) {
    struct Closing : RecordingReporter {
        bool ProcessEventsAndCheckAbort() override { return true; }
    } closing;
    struct Case {
        const char* name;
        void (*prepare)(Workspace&);
        bool close;
        bool oldFiles;
        std::string report;  // the route dialog's report box, before the path
    };
    const Case cases[] = {
        {"stopped by Close",
         [](Workspace& w) {
             // Ten squares give enough records for the first abort check to come before the end.
             for (int i = 0; i < 10; ++i) Fill(w.store, 1, SquareCcw(i * 2000, 0, 1000));
         },
         true, true, ""},
        {"arc centre without its end",
         [](Workspace& w) { Fill(w.store, 1, {{19, 0, 0, 5}, {4, 0, 0, 5}, {3, 5, 0, 10000}, {10, 9, 9, 5}}); },
         false, true, "Failed: Arc endpoint error on layer 1\n"},
        {"nothing to route", [](Workspace&) {}, false, true, "Failed: " + std::string(NothingToRouteText) + "\n"},
        {"nothing to route, no old file", [](Workspace&) {}, false, false,
         "Failed: " + std::string(NothingToRouteText) + "\n"},
    };
    TempDir dir;
    const std::string path = dir.Path("Temp0.MVS"), nc = dir.Path("Temp0.nc");
    for (const Case& c : cases) {
        // Starts each case with an empty folder. Old files are then written only when the case
        // asks for them.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove(entry);
        ClearDrawing(ws);
        c.prepare(ws);
        if (c.oldFiles) {
            WriteFile(path, "the old router file");
            WriteFile(nc, "the old program");
        }
        SelectForRouteAll(ws);
        RouterFileJob job{path, options, ExtraSettings{}, std::nullopt};
        job.extra.outputType = OutputType::Gcode;
        // The closing reporter is swapped in only for the Close case and swapped back straight
        // after the run. This keeps later error lines going to the fixture's reporter, which the
        // checks below read.
        if (c.close) ws.SetReporter(closing);
        const RouterFileOutcome o = WriteRouterFile(ws, job);
        ws.SetReporter(reporter);
        EXPECT_FALSE(o.route.created) << c.name;
        EXPECT_EQ(o.route.aborted, c.close) << c.name;
        EXPECT_FALSE(o.gcodeBeside || o.Succeeded()) << c.name;
        EXPECT_EQ(o.oldFileKept, c.oldFiles) << c.name;
        // Either both old files remain untouched, or the folder stays empty.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), c.oldFiles ? 2 : 0) << c.name;
        if (c.oldFiles) {
            EXPECT_EQ(ReadFile(path), "the old router file") << c.name;
            EXPECT_EQ(ReadFile(nc), "the old program") << c.name;
        }
        // The report names the path and adds the old-file clause only when there was an old file.
        // The Close case gives no report here; its line goes to the prompt instead.
        const std::string report = c.report.empty() ? std::string()
                                   : c.report + path + " was not written" +
                                         (c.oldFiles ? ", the old file is kept" : "");
        EXPECT_EQ(RouterFileReport(o, path), report) << c.name;
        // The line the window and the command line show.
        if (c.close) {
            EXPECT_EQ(closing.LastPrompt(), "Stopped: " + path + " was not written, the old file is kept") << c.name;
        } else {
            ASSERT_FALSE(reporter.errors.empty());
            // The error line repeats the route's own error text and then the path.
            EXPECT_EQ(reporter.errors.back(), "Failed: " + o.route.error + " - " + path + " not written" +
                                                  (c.oldFiles ? ", the old file is kept" : ""))
                << c.name;
        }
    }
}

TEST_F(RouterFile, RouteAllLeavesOffLayersOutAndStatisticsLines) {
    // Layer 1 gets a square, layer 2 an arc contour whose points carry Z 125, and layer 3 a square
    // that is then switched off.
    Fill(ws.store, 1, SquareCcw(0, 0, 1000));
    Fill(ws.store, 2, {{19, 0, 0, 125}, {4, 0, 0, 125}, {3, 0, 500, 1800000}, {1, 0, 1000, 125}});
    Fill(ws.store, 3, SquareCcw(-9000, -9000, 1000));
    ws.layers[3].status = LayerStatus::Off;
    SelectForRouteAll(ws);
    const RouteStatistics stats = ComputeRouteStatistics(ws.store, ws.layers);
    // These counts come from layers 1 and 2 only; the switched-off layer 3 adds nothing.
    EXPECT_EQ(stats.totalVectors, 8);
    EXPECT_EQ(stats.totalContours, 2);
    ws.UnitSign = "\"";
    // The width and length are 1.000 inch from the 0 to 1000 extents. Z high is -0.125, from the
    // arc contour's own Z of 125. Z low is -0.250, from layer 1's depth.
    const std::vector<std::string> lines = RouteStatisticsLines(stats, ws.UnitScale, ws.DecimalPlaces, ws.UnitSign);
    const std::vector<std::string> expected = {"Total Vectors 8",          "Total Contours 2",
                                               "Object Width  (X)  1.000\"", "Object Length (Y)  1.000\"",
                                               "Z high (Z) -0.125\"",       "Z low  (Y) -0.250\""};
    EXPECT_EQ(lines, expected);
    const Records all = Route();
    EXPECT_TRUE(LayerSlice(all, 3).empty());
    // The switched-off layer contributes no records, and its routeFlag stays 'N'.
    EXPECT_EQ(ws.layers[3].routeFlag, 'N');
    // Nothing selected: nothing counted, and the extents show 0 rather than the start of the search.
    const std::vector<std::string> none =
        RouteStatisticsLines(ComputeRouteStatistics(ws.store, ws.layers), ws.UnitScale, ws.DecimalPlaces, ws.UnitSign);
    const std::vector<std::string> zero = {"Total Vectors 0",          "Total Contours 0",
                                           "Object Width  (X)  0.000\"", "Object Length (Y)  0.000\"",
                                           "Z high (Z)  0.000\"",       "Z low  (Y)  0.000\""};
    EXPECT_EQ(none, zero);
}

}  // namespace
}  // namespace zarn::test
