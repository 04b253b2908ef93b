#include "import/excellon_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "support/records.h"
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
        // Coordinates are modal: a line with only X or only Y drills with the other one in force.
        {"X1234\n", {{12340, 0}}},
        {"X1234\nY5\nX2Y2\nX3\n", {{12340, 0}, {12340, 50000}, {20000, 20000}, {30000, 20000}}},
        {"X 12 Y 34\r\n", {{12000, 34000}}},         // blanks dropped, CR ignored
        {"M48\n%\nG90\n; X1Y1 comment\nM30\n", {}},  // only T, X and Y lines are read
    };
    for (const Case& c : cases) {
        test::RecordingReporter r;
        Workspace w(r);
        ReadExcellon(w, c.text);
        EXPECT_EQ(Holes(w, ExcellonDefaultLayer), c.holes) << c.text;
    }
}

// Whole numbers are read by what the header states: unit, which zeros are written, and the digits.
TEST_F(ExcellonReaderTest, HeaderDecidesHowWholeNumbersRead) {
    struct Case {
        double unitScale;
        const char* text;
        Hole hole;
    };
    const Case cases[] = {
        {1000.0, "INCH,LZ\nX015Y0025\n", {1500, 250}},        // 2.4, trailing zeros left out
        {1000.0, "INCH,TZ\nX15000Y2500\n", {1500, 250}},      // 2.4, leading zeros left out
        {1000.0, "INCH,LZ\nX015000Y002500\n", {1500, 250}},   // all six digits written
        {1000.0, "METRIC,TZ\nX25400Y-2540\n", {1000, -100}},  // 3.3
        {1000.0, "METRIC,LZ\nX0254Y00254\n", {1000, 100}},
        {1000.0, "M72\nX15000Y2500\n", {1500, 250}},  // a unit alone: leading zeros left out
        {1000.0, "M71\nX25400Y100\n", {1000, 4}},     // 0.1 mm is 3.94 thousandths
        {1000.0, ";FILE_FORMAT=3:3\nINCH,LZ\nX001Y0005\n", {1000, 500}},
        {1000.0, "M48\n;FILE_FORMAT=2:5\nINCH,TZ\n%\nX150000Y2500\n", {1500, 25}},
        {1000.0, "METRIC,TZ,000.00\nX2540Y254\n", {1000, 100}},
        {1000.0, "; FORMAT={2:4/ absolute / inch / suppress trailing zeros}\nX015Y0025\n", {1500, 250}},
        {1000.0, "; FORMAT={-:-/ absolute / metric / decimal}\nX25.4Y2.54\n", {1000, 100}},
        {100.0, "INCH,TZ\nX10000Y5000\n", {2540, 1270}},
        {10000.0, "METRIC,TZ\nX254Y-2540\n", {100, -1000}},
        // Nothing stated: thousandths of an inch, filled up to five digits, in any job unit.
        {100.0, "X1234Y5\n", {31344, 127000}},
    };
    for (const Case& c : cases) {
        test::RecordingReporter r;
        Workspace w(r);
        w.UnitScale = c.unitScale;
        ReadExcellon(w, c.text);
        EXPECT_EQ(Holes(w, ExcellonDefaultLayer), std::vector<Hole>{c.hole}) << c.text;
    }
}

TEST_F(ExcellonReaderTest, ReportNamesTheFormatAndTheHolesPerTool) {
    const ImportReport stated = ReadExcellon(ws, "M48\nINCH,TZ\n%\nT1\nX15000Y2500\nX1Y1\nT02\nX3Y3\n");
    EXPECT_EQ(stated.notes,
              (std::vector<std::string>{"inch, trailing zeros written (TZ), format 2.4 (default)",
                                        "holes: T1 2, T2 1"}));
    EXPECT_NE(stated.Summary().find("3 read; inch, trailing zeros written (TZ)"), std::string::npos);

    test::RecordingReporter r;
    Workspace w(r);
    const ImportReport unstated = ReadExcellon(w, "X1Y1\n;FILE_FORMAT=2:4\nX2Y2\n");
    EXPECT_EQ(unstated.notes,
              (std::vector<std::string>{"no unit or number format stated: whole numbers are thousandths of "
                                        "an inch, filled up to 5 digits",
                                        "inch (assumed), trailing zeros written (assumed), format 2.4",
                                        "holes: no tool 2"}));
    EXPECT_EQ(Holes(w, ExcellonDefaultLayer), (std::vector<Hole>{{10000, 10000}, {0, 0}}));
}

using test::Rec;

std::vector<Rec> Records(const Workspace& ws, int layer) {
    const std::vector<Rec> out = test::Chain(ws, layer);
    for (const Rec& r : out) EXPECT_EQ(r.z, ZByLayer);
    return out;
}

constexpr int R = RecordKind::Rapid, V = RecordKind::VectorImport, D = RecordKind::Drill;

// Slots and routed paths are contours on their tool's layer.
TEST_F(ExcellonReaderTest, SlotsAndRoutedPaths) {
    struct Case {
        const char* text;
        std::vector<Rec> records;
    };
    const Case cases[] = {
        {"T2\nX1.0Y1.0G85X2.0Y1.5\n", {{R, 1000, 1000}, {V, 2000, 1500}}},
        // The slot's end keeps the start's Y; the next slot is a contour of its own.
        {"T2\nX1.0Y1.0G85X2.0\nX2.0Y1.0G85X3.0\n",
         {{R, 1000, 1000}, {V, 2000, 1000}, {R, 2000, 1000}, {V, 3000, 1000}}},
        {"T2\nX1.0Y1.0\nG85X2.0\n", {{R, 1000, 1000}, {D, 1000, 1000}, {R, 1000, 1000}, {V, 2000, 1000}}},
        {"T2\nG00X0Y0\nM15\nG01X1.0Y0\nX1.0Y1.0\nM16\nG00X5.0Y5.0\nM15\nG01X6.0\nM17\nG05\nX7.0Y7.0\n",
         {{R, 0, 0},
          {V, 1000, 0},
          {V, 1000, 1000},
          {R, 5000, 5000},
          {V, 6000, 5000},
          {R, 7000, 7000},
          {D, 7000, 7000}}},
        // Moves in rout mode with the tool up, or rapid, cut nothing and drill nothing.
        {"T2\nG00X1.0Y1.0\nG01X2.0\nM15\nG00X3.0\nG01Y2.0\n", {{R, 3000, 1000}, {V, 3000, 2000}}},
        // A repeat code: two more holes, each 0.5 further.
        {"T2\nX1.0Y1.0\nR2X0.5\n",
         {{R, 1000, 1000},
          {D, 1000, 1000},
          {R, 1500, 1000},
          {D, 1500, 1000},
          {R, 2000, 1000},
          {D, 2000, 1000}}},
        // Incremental coordinates.
        {"T2\nG91\nX1.0Y1.0\nX1.0\nG90\nX0.5\n",
         {{R, 1000, 1000},
          {D, 1000, 1000},
          {R, 2000, 1000},
          {D, 2000, 1000},
          {R, 500, 1000},
          {D, 500, 1000}}},
    };
    for (const Case& c : cases) {
        test::RecordingReporter r;
        Workspace w(r);
        ReadExcellon(w, c.text);
        EXPECT_EQ(Records(w, 2), c.records) << c.text;
    }
}

TEST_F(ExcellonReaderTest, ReportCountsSlotsPathsAndArcs) {
    const ImportReport report = ReadExcellon(
        ws, "T1\nX1.0Y1.0G85X2.0\nT4\nG00X0.Y0.\nM15\nG01X1.0\nG02X2.0Y1.0\nM16\nG05\nT1\nX5.0Y5.0\n");
    EXPECT_EQ(report.read, 4);
    EXPECT_EQ(report.approximated, 1);
    EXPECT_EQ(report.notes, (std::vector<std::string>{"decimal coordinates in inches (no unit stated)",
                                                      "holes: T1 1", "slots: T1 1", "routed paths: T4 1"}));
    EXPECT_EQ(Records(ws, 4), (std::vector<Rec>{{R, 0, 0}, {V, 1000, 0}, {V, 2000, 1000}}));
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
    EXPECT_EQ(Holes(ws, 3),
              (std::vector<Hole>{{20000, 20000}, {40000, 40000}, {50000, 50000}, {60000, 60000}}));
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

TEST_F(ExcellonReaderTest, ZeroSetMakesNoHole) {
    struct Case {
        const char* text;
        std::vector<Hole> holes;
    };
    const Case cases[] = {
        {"G93X1Y1\nX2Y2\nX3Y3\n", {{30000, 30000}, {40000, 40000}}},
        {"G93X1Y1\n", {}},
        // Each axis given moves its zero; a later zero set replaces the earlier one.
        {"X2Y2\nG93X1\nX2Y2\nG93X0Y0\nX2Y2\n", {{20000, 20000}, {30000, 20000}, {20000, 20000}}},
        // Incremental moves step from the hole before, wherever the zero is.
        {"G93X1Y1\nX1Y1\nICI,ON\nX1Y0\n", {{20000, 20000}, {30000, 20000}}},
        // G930 is no zero set.
        {"G930X1Y1\n", {{10000, 10000}}},
    };
    for (const Case& c : cases) {
        test::RecordingReporter r;
        Workspace w(r);
        ReadExcellon(w, c.text);
        EXPECT_EQ(Holes(w, ExcellonDefaultLayer), c.holes) << c.text;
    }
}

TEST_F(ExcellonReaderTest, ReadingNothingSaysSo) {
    struct Case {
        std::string text;
        bool nothing;
    };
    const Case cases[] = {
        {"", true},
        {"M48\nINCH,LZ\nT1C0.035\n%\nM30\n", true},
        {std::string("\x01\xff\xfe\x80\x00 TZ \x7f\n\xc3\xa9XY\n", 16), true},
        {"X1Y1\n", false},
    };
    for (const Case& c : cases) {
        test::RecordingReporter r;
        Workspace w(r);
        const ImportReport report = ReadExcellon(w, c.text);
        EXPECT_EQ(report.read == 0, c.nothing) << c.text;
        const bool said = !report.problems.empty() &&
                          report.problems.back().text == "no holes, slots or routed paths found";
        EXPECT_EQ(said, c.nothing) << c.text;
    }
}

}  // namespace
}  // namespace zarn
