#include "import/excellon_reader.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "support/test_support.h"

namespace zarn {
namespace {

struct Hole {
    int32_t x, y;
    bool operator==(const Hole&) const = default;
};

// The holes of a layer; every hole must be a Rapid followed by a Drill at the same point.
std::vector<Hole> Holes(const Workspace& ws, int layer) {
    std::vector<Hole> holes;
    for (EntityRecord* r = ws.store.First(layer); !ws.store.IsNil(r); r = r->next) {
        if (r->kind != RecordKind::Rapid) {
            ADD_FAILURE() << "layer " << layer << ": record of kind " << int(r->kind) << " outside a hole";
            continue;
        }
        EntityRecord* drill = r->next;
        EXPECT_EQ(drill->kind, RecordKind::Drill);
        EXPECT_EQ(std::tie(drill->x, drill->y), std::tie(r->x, r->y));
        EXPECT_EQ(r->z, ZByLayer);
        EXPECT_EQ(drill->z, ZByLayer);
        holes.push_back({r->x, r->y});
        r = drill;
    }
    return holes;
}

class ExcellonReaderTest : public ::testing::Test {
protected:
    test::RecordingReporter reporter;
    Workspace ws{reporter};
};

TEST_F(ExcellonReaderTest, CoordinatesWithoutPointHaveTrailingZerosSuppressed) {
    struct Case {
        const char* text;
        std::vector<Hole> holes;
    };
    const Case cases[] = {
        {"X1234Y5678\n", {{12340, 56780}}},
        {"X012345Y5\n", {{12345, 50000}}},
        {"X-12Y+3\n", {{-1200, 3000}}},
        {"X1234\n", {}},                                          // no Y: no hole
        {"X1234\nY5\nX2Y2\n", {{12340, 50000}, {20000, 20000}}},  // the last X stays in force
        {"X 12 Y 34\r\n", {{12000, 34000}}},                      // blanks dropped, CR ignored
        {"M48\n%\nG90\n; X1Y1 comment\nM30\n", {}},               // only T, X and Y lines are read
    };
    for (const Case& c : cases) {
        test::RecordingReporter r;
        Workspace w(r);
        ReadExcellon(w, c.text);
        EXPECT_EQ(Holes(w, ExcellonDefaultLayer), c.holes) << c.text;
    }
}

TEST_F(ExcellonReaderTest, ToolsSelectLayers) {
    ReadExcellon(ws,
                 "X1Y1\n"  // before any tool: layer 31
                 "M48\nT1C0.0350\nT3C0.125\n%\n"
                 "T3\nX2Y2\nT4\nX3Y3\nT3\nX4Y4\n"
                 "T0\nX5Y5\n"  // unloading selects no layer
                 "T-2\nX6Y6\n"
                 "T75\nX7Y7\n");
    EXPECT_EQ(Holes(ws, 31), (std::vector<Hole>{{10000, 10000}}));
    EXPECT_EQ(Holes(ws, 3), (std::vector<Hole>{{20000, 20000}, {40000, 40000}, {50000, 50000}, {60000, 60000}}));
    EXPECT_EQ(Holes(ws, 4), (std::vector<Hole>{{30000, 30000}}));
    EXPECT_EQ(Holes(ws, 50), (std::vector<Hole>{{70000, 70000}}));
    EXPECT_TRUE(Holes(ws, 1).empty());
    EXPECT_EQ(ws.layers[1].name, "0.0350");
    EXPECT_EQ(ws.layers[3].name, "0.125");
    EXPECT_TRUE(ws.Changed);
}

TEST_F(ExcellonReaderTest, LayerNamesAreCutToThirtyCharacters) {
    ReadExcellon(ws, "T2C0.1234567890123456789012345678901234\n");
    EXPECT_EQ(ws.layers[2].name, "0.1234567890123456789012345678");
}

TEST_F(ExcellonReaderTest, DecimalCoordinatesAreInTheFilesUnit) {
    struct Case {
        double unitScale;
        const char* text;
        Hole hole;
    };
    const Case cases[] = {
        {1000.0, "X1.5Y-2.25\n", {1500, -2250}},  // inch by default
        {1000.0, "METRIC,TZ\nX25.4Y-2.54\n", {1000, -100}},
        {1000.0, "M71\nX25.4Y0.\n", {1000, 0}},
        {100.0, "INCH\nX1.Y0.5\n", {2540, 1270}},  // millimetre job
        {100.0, "METRIC\nM72\nX1.Y0.5\n", {2540, 1270}},
        {100.0, "METRIC\nX12.34Y5.\n", {1234, 500}},
        {10000.0, "X0.0001Y1.\n", {1, 10000}},
    };
    for (const Case& c : cases) {
        test::RecordingReporter r;
        Workspace w(r);
        w.UnitScale = c.unitScale;
        ReadExcellon(w, c.text);
        EXPECT_EQ(Holes(w, ExcellonDefaultLayer), std::vector<Hole>{c.hole}) << c.text;
    }
}

TEST_F(ExcellonReaderTest, LayerThirtyOneKeepsWhatItHeld) {
    ws.store.insertPoint = ws.store.Head(31);
    ws.store.AppendRecord(RecordKind::Rapid, 7, 8, ZByLayer);
    ws.store.AppendRecord(RecordKind::Drill, 7, 8, ZByLayer);
    ReadExcellon(ws, "X1Y1\n");
    std::vector<Hole> holes = Holes(ws, 31);
    ASSERT_EQ(holes.size(), 2u);
    EXPECT_EQ(holes[0], (Hole{7, 8}));
    EXPECT_EQ(holes[1], (Hole{10000, 10000}));
}

TEST_F(ExcellonReaderTest, BadCoordinatesSkipTheHoleWithAMessage) {
    ReadExcellon(ws,
                 "X99999999999Y1\n"  // does not fit 32 bits
                 "Y2\n"              // still no usable X
                 "X1Y1-2\n"          // not a number
                 "X1.5.5Y1\n"
                 "X3Y3\n"
                 "X1Y99999999999\n");
    EXPECT_EQ(Holes(ws, 31), (std::vector<Hole>{{30000, 30000}}));
    EXPECT_TRUE(reporter.Saw("5 holes with unreadable or out-of-range coordinates were skipped"));
}

}  // namespace
}  // namespace zarn
