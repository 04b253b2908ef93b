#include "toolpath/planer_file.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/test_support.h"
#include "toolpath/chain_fixture.h"
#include "toolpath/route_stats.h"

namespace zarn {
inline std::ostream& operator<<(std::ostream& os, const RouterRecord& r) {
    return os << "{" << r.code << ", " << r.a << ", " << r.b << ", " << r.c << ", " << r.d << "}";
}
}  // namespace zarn

namespace zarn::test {
namespace {

using Records = std::vector<RouterRecord>;

TEST(PlanerStrokeOffsets, StrokesLieOneStepoverApartCentredOnZero) {
    struct Case {
        int n;
        double w;
        std::vector<int32_t> first;  // offsets 1..n
    };
    const std::vector<Case> cases = {
        {0, 3.0, {0}}, {1, 3.0, {0}}, {2, 3.0, {-1500, 1500}}, {3, 3.0, {-3000, 0, 3000}},
        {4, 1.0, {-1500, -500, 500, 1500}}, {10, 0.001, {-5, -4, -3, -2, -1, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        PlanerOptions o;
        o.stepovers = c.n;
        o.stepover = c.w;
        const auto offsets = PlanerStrokeOffsets(o, 1000.0);
        EXPECT_EQ(std::vector<int32_t>(offsets.begin() + 1, offsets.begin() + 1 + c.first.size()), c.first) << c.n;
        EXPECT_EQ(offsets[0], 0);
    }
}

class PlanerFile : public ::testing::Test {
protected:
    void SetUp() override {
        ws.tools[1].name = "Planer";
        ws.tools[1].CutterType = 'F';
        options.machineType = MachineType::Plasma;  // the planer changes tools whatever the machine
    }
    Records Run() {
        SelectForRouteAll(ws);
        RouterRecordList out;
        result = GeneratePlanerRecords(ws, options, planer, out);
        return out.records;
    }
    RecordingReporter reporter;
    Workspace ws{reporter};
    RouteOptions options;
    PlanerOptions planer;
    RouteResult result;
};

TEST_F(PlanerFile, ProfileFromYAcrossStrokesAndLevels) {
    Fill(ws.store, 1, {{19, 0, 100, ZByLayer}, {10, 500, 200, ZByLayer}, {10, 1000, 150, ZByLayer}});
    planer.zPasses = 2;
    planer.stepovers = 2;
    planer.stepover = 1.0;
    options.autoZ = false;  // the planer still plunges, but a head never raised needs no drop
    options.machineType = MachineType::RouterMill;
    const Records expected = {
        {4, 0, 100, 1000, 200}, {5, 0, 0},
        {0, 1, 0, 0, 2}, {51, 1}, {60}, {61, 10000}, {80, 25, 1}, {80, 20, 2},
        {1, 1, 1},
        {10, 0, -500, 4000}, {17, 300, 20}, {16, 500, -500, 400}, {16, 1000, -500, 350},
        {10, 0, 500, 350}, {17, 300, 20}, {16, 500, 500, 400}, {16, 1000, 500, 350},
        {1, 1, 2},
        {10, 0, -500, 350}, {17, 100, 20}, {16, 500, -500, 200}, {16, 1000, -500, 150},
        {10, 0, 500, 150}, {17, 100, 20}, {16, 500, 500, 200}, {16, 1000, 500, 150},
        {62}, {72}, {73, 0}, {10, 0, 200, 150}};
    EXPECT_EQ(Run(), expected);
    EXPECT_FALSE(result.failed);
    EXPECT_EQ(result.linesOfCode, 12);
}

TEST_F(PlanerFile, RaisesBetweenStrokesWithAutoZ) {
    Fill(ws.store, 1, {{19, 0, 100, ZByLayer}, {10, 500, 200, ZByLayer}});
    options.machineType = MachineType::RouterMill;
    const Records all = Run();
    const Records expected = {{0, 1, 0, 0, 2}, {51, 1},   {13},         {60},       {61, 10000},
                              {80, 25, 1},     {80, 20, 2}, {1, 1, 1},  {13},       {10, 0, 0, 4000},
                              {14},            {17, 100, 20}, {16, 500, 0, 200}, {13}};
    EXPECT_EQ(Records(all.begin() + 3, all.begin() + 3 + expected.size()), expected);
}

TEST_F(PlanerFile, MarksStopTheRunAfterTheStrokeAndWarnAfterClosing) {
    struct Case {
        const char* name;
        std::vector<Rec> contour;
        const char* warning;
    };
    const std::vector<Case> cases = {
        {"depth out of range", {{19, 0, 0, 100}, {10, 500, 0, 2500}, {10, 900, 0, 100}}, "Z paramater out of range"},
        {"arc", {{19, 0, 0, 100}, {4, 0, 0, 100}, {3, 50, 0, 100}, {1, 100, 0, 100}}, "Arc found in Planer contour"},
    };
    planer.flipYZ = false;
    planer.stepovers = 3;
    for (const Case& c : cases) {
        ws.store.ClearChain(1);
        reporter.warnings.clear();
        Fill(ws.store, 1, c.contour);
        Fill(ws.store, 1, {{19, 0, 0, 100}, {10, 5, 5, 100}});
        const Records all = Run();
        EXPECT_TRUE(result.failed) << c.name;
        EXPECT_EQ(reporter.warnings, std::vector<std::string>{c.warning}) << c.name;
        // One stroke of the first contour, then the end.
        EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const RouterRecord& r) { return r.code == 17; }), 1) << c.name;
        EXPECT_EQ(all[all.size() - 5], (RouterRecord{62})) << c.name;
    }
}

}  // namespace
}  // namespace zarn::test
