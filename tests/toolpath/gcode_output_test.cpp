#include "toolpath/gcode_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "core/number_text.h"
#include "import/gcode_reader.h"
#include "support/test_support.h"
#include "toolpath/chain_fixture.h"
#include "toolpath/gcode_export.h"
#include "toolpath/route_stats.h"
#include "toolpath/router_file.h"

namespace zarn::test {
namespace {

constexpr int32_t Z = ZByLayer;
using Records = std::vector<RouterRecord>;

std::string Translate(const Records& records, const GcodeJobInfo& job, const ExtraSettings& settings) {
    std::string program;
    const GcodeResult r = TranslateRouterRecords(records, job, settings, program);
    EXPECT_TRUE(r.ok) << r.error;
    return program;
}

ExtraSettings Dialect(GcodeDialect d) {
    ExtraSettings s;
    s.gcodeDialect = d;
    return s;
}

// The program from its first G17 line on (the header's comments left out).
std::string Body(const std::string& program) {
    const std::size_t at = program.find("G17 ");
    return at == std::string::npos ? program : program.substr(at);
}

// ---------------------------------------------------------------------------------------------
// Golden programs, each written by hand from the router records beside it.

GcodeJobInfo SquareJob() {
    GcodeJobInfo job;
    job.jobName = "square";
    job.layers[1] = {"Outline", 1};
    job.toolNames[1] = "Mill";
    job.machineType = MachineType::RouterMill;
    return job;
}

const Records SquareRecords = {{4, 0, 0, 1000, 1000},
                               {5, 250, 250},
                               {13},
                               {0, 1},
                               {51, 1},
                               {13},
                               {60},
                               {61, 10000},
                               {64},
                               {80, 25, 1},
                               {80, 20, 2},
                               {1, 1, 1},
                               {13},
                               {10, 0, 0, 4000},
                               {14},
                               {17, -100, 20},
                               {16, 1000, 0, -100},
                               {16, 1000, 1000, -100},
                               {13},
                               {99},
                               {62},
                               {72},
                               {73, 0},
                               {13},
                               {10, 0, 1000, -100}};

TEST(GcodeGolden, SquareForLinuxCnc) {
    // Safe Z 5 mm = 0.197 inch. Time: plunge 0.297 in at 20, two inches at 25, rise 0.297 in and
    // one inch of rapid at 196.85 in/min: 6.1 s.
    const std::string expected =
        "(ZarnCam Layout job square)\n"
        "(G-code for LinuxCNC, inches)\n"
        "(Extents X 0.000 .. 1.000, Y 0.000 .. 1.000)\n"
        "(Depths Z -0.250 .. -0.250)\n"
        "(Estimated time 0:00:06 with rapids at 5000 mm/min)\n"
        "G17 G20 G40 G49 G80 G90 G94\n"
        "G0 Z0.197\n"
        "(Layer 1 Outline, tool 1 Mill)\n"
        "M5\n"
        "(Tool 1 Mill)\n"
        "T1 M6\n"
        "G0 Z0.197\n"
        "M3 S10000\n"
        "G0 Z0.197\n"
        "G0 X0.000 Y0.000\n"
        "G1 Z-0.100 F20\n"
        "G1 X1.000 Y0.000 F25\n"
        "G1 X1.000 Y1.000\n"
        "G0 Z0.197\n"
        "M5\n"
        "M65 P2\n"
        "G0 Z0.197\n"
        "G0 X0.000 Y1.000\n"
        "M2\n";
    EXPECT_EQ(Translate(SquareRecords, SquareJob(), Dialect(GcodeDialect::LinuxCnc)), expected);
}

TEST(GcodeGolden, SquareForGrbl) {
    const std::string expected =
        "G17 G20 G90 G94\n"
        "G0 Z0.197\n"
        "(Layer 1 Outline, tool 1 Mill)\n"
        "M5\n"
        "M0 (Change to tool 1 Mill)\n"
        "G0 Z0.197\n"
        "M3 S10000\n"
        "G0 Z0.197\n"
        "G0 X0.000 Y0.000\n"
        "G1 Z-0.100 F20\n"
        "G1 X1.000 Y0.000 F25\n"
        "G1 X1.000 Y1.000\n"
        "G0 Z0.197\n"
        "M5\n"
        "G0 Z0.197\n"
        "G0 X0.000 Y1.000\n"
        "M30\n";
    const std::string program = Translate(SquareRecords, SquareJob(), Dialect(GcodeDialect::Grbl));
    EXPECT_EQ(Body(program), expected);
    EXPECT_NE(program.find("(G-code for GRBL 1.1, inches)\n"), std::string::npos);
}

// Millimetres (0.01 mm): a peck drill of 3 mm with 1 mm pecks, then a clockwise and a
// counter-clockwise half circle of radius 5 mm.
GcodeJobInfo HolesJob() {
    GcodeJobInfo job;
    job.jobName = "holes";
    job.unitScale = 100.0;
    job.decimals = 2;
    job.layers[2] = {"Holes", 2};
    job.toolNames[2] = "Drill";
    return job;
}

const Records HolesRecords = {{4, 0, 0, 2000, 1000},
                              {5, 0, 300},
                              {13},
                              {0, 2},
                              {64},
                              {80, 600, 1},
                              {80, 300, 2},
                              {1, 2, 1},
                              {13},
                              {10, 1000, 500, 0},
                              {80, 200, 2},
                              {22, 1000, 500, -300, 100},
                              {1, 2, 2},
                              {13},
                              {10, 0, 0, -300},
                              {14},
                              {17, -50, 200},
                              {30, 500, 0, 1000, 0},
                              {31, 1500, 0, 2000, 0},
                              {13},
                              {99},
                              {62},
                              {72},
                              {73, 0},
                              {13},
                              {10, 0, 1000, -50}};

TEST(GcodeGolden, DrillAndArcsForLinuxCnc) {
    // Safe Z 5.00, R plane 1.00; the plunge keeps the drill's F200.
    const std::string expected =
        "G17 G21 G40 G49 G80 G90 G94\n"
        "G0 Z5.00\n"
        "(Layer 2 Holes, tool 2 Drill)\n"
        "G0 Z5.00\n"
        "G0 X10.00 Y5.00\n"
        "G98 G83 X10.00 Y5.00 Z-3.00 R1.00 Q1.00 F200\n"
        "G80\n"
        "G0 Z5.00\n"
        "G0 X0.00 Y0.00\n"
        "G1 Z-0.50\n"
        "G2 X10.00 Y0.00 I5.00 J0.00 F600\n"
        "G3 X20.00 Y0.00 I5.00 J0.00\n"
        "G0 Z5.00\n"
        "M5\n"
        "M65 P2\n"
        "G0 Z5.00\n"
        "G0 X0.00 Y10.00\n"
        "M2\n";
    EXPECT_EQ(Body(Translate(HolesRecords, HolesJob(), Dialect(GcodeDialect::LinuxCnc))), expected);
}

TEST(GcodeGolden, DrillAndArcsForGrbl) {
    // The cycle as moves: to the R plane, feed 1 mm deeper each peck, back to R, rapid down to
    // 0.25 mm above the last depth; finally back up to where the cycle began.
    const std::string expected =
        "G17 G21 G90 G94\n"
        "G0 Z5.00\n"
        "(Layer 2 Holes, tool 2 Drill)\n"
        "G0 Z5.00\n"
        "G0 X10.00 Y5.00\n"
        "G0 X10.00 Y5.00\n"
        "G0 Z1.00\n"
        "G1 Z0.00 F200\n"
        "G0 Z1.00\n"
        "G0 Z0.25\n"
        "G1 Z-1.00\n"
        "G0 Z1.00\n"
        "G0 Z-0.75\n"
        "G1 Z-2.00\n"
        "G0 Z1.00\n"
        "G0 Z-1.75\n"
        "G1 Z-3.00\n"
        "G0 Z1.00\n"
        "G0 Z5.00\n"
        "G0 Z5.00\n"
        "G0 X0.00 Y0.00\n"
        "G1 Z-0.50\n"
        "G2 X10.00 Y0.00 I5.00 J0.00 F600\n"
        "G3 X20.00 Y0.00 I5.00 J0.00\n"
        "G0 Z5.00\n"
        "M5\n"
        "G0 Z5.00\n"
        "G0 X0.00 Y10.00\n"
        "M30\n";
    EXPECT_EQ(Body(Translate(HolesRecords, HolesJob(), Dialect(GcodeDialect::Grbl))), expected);
}

// A grey-scale run on a laser layer (power 255 and 128 of 600: S425 and S213 of 1000), then the
// multi-head outputs, the preheat dwell and the keypress of a router layer.
GcodeJobInfo LaserAndOutputsJob() {
    GcodeJobInfo job;
    job.jobName = "laser";
    job.layers[3] = {"Picture", 2};
    job.layers[4] = {"Scribe", 3};
    job.toolNames[2] = "Laser";
    job.toolNames[3] = "Pen";
    return job;
}

const Records LaserAndOutputsRecords = {{0, 3},
                                        {62},
                                        {63, 1, 1},
                                        {80, 300, 1},
                                        {1, 3, 1},
                                        {28},
                                        {10, 0, 0, 0},
                                        {27, 255},
                                        {26, 100, 0, 255},
                                        {26, 200, 0, 128},
                                        {28},
                                        {13},
                                        {0, 4},
                                        {64},
                                        {80, 40, 1},
                                        {80, 10, 2},
                                        {55, 2},
                                        {1, 4, 1},
                                        {13},
                                        {10, 0, 100, 0},
                                        {55, 1},
                                        {56, 1},
                                        {73, 1},
                                        {70, 1500},
                                        {14},
                                        {17, -10, 10},
                                        {76},
                                        {16, 100, 100, -10},
                                        {55, 0},
                                        {56, 0},
                                        {13},
                                        {73, 0},
                                        {72}};

TEST(GcodeGolden, LaserAndOutputsForLinuxCnc) {
    const std::string expected =
        "G17 G20 G40 G49 G80 G90 G94\n"
        "(Layer 3 Picture, tool 2 Laser)\n"
        "G0 X0.000 Y0.000\n"
        "M3 S425\n"
        "G1 X0.100 Y0.000 F300\n"
        "G1 X0.200 Y0.000 S213\n"
        "M5\n"
        "G0 Z0.197\n"
        "(Layer 4 Scribe, tool 3 Pen)\n"
        "(Auxillary 1 at layer start)\n"
        "G0 Z0.197\n"
        "G0 X0.000 Y0.100\n"
        "M64 P0\n"
        "M64 P1\n"
        "M64 P2\n"
        "G4 P1.500\n"
        "G1 Z-0.010 F10\n"
        "M0\n"
        "G1 X0.100 Y0.100 F40\n"
        "M65 P0\n"
        "M65 P1\n"
        "G0 Z0.197\n"
        "M65 P2\n"
        "M5\n"
        "M2\n";
    EXPECT_EQ(Body(Translate(LaserAndOutputsRecords, LaserAndOutputsJob(), Dialect(GcodeDialect::LinuxCnc))),
              expected);
}

TEST(GcodeGolden, LaserAndOutputsForGrbl) {
    const std::string expected =
        "G17 G20 G90 G94\n"
        "(Layer 3 Picture, tool 2 Laser)\n"
        "G0 X0.000 Y0.000\n"
        "M4 S425\n"
        "G1 X0.100 Y0.000 S425 F300\n"
        "G1 X0.200 Y0.000 S213\n"
        "M5\n"
        "G0 Z0.197\n"
        "(Layer 4 Scribe, tool 3 Pen)\n"
        "(Auxillary 1 at layer start)\n"
        "G0 Z0.197\n"
        "G0 X0.000 Y0.100\n"
        "M8\n"
        "(Auxillary 2 on: GRBL has no output for it)\n"
        "(torch preheat on: GRBL has no output for it)\n"
        "G4 P1.500\n"
        "G1 Z-0.010 F10\n"
        "M0\n"
        "G1 X0.100 Y0.100 F40\n"
        "M9\n"
        "(Auxillary 2 off: GRBL has no output for it)\n"
        "G0 Z0.197\n"
        "(torch preheat off: GRBL has no output for it)\n"
        "M5\n"
        "M30\n";
    const std::string program =
        Translate(LaserAndOutputsRecords, LaserAndOutputsJob(), Dialect(GcodeDialect::Grbl));
    EXPECT_EQ(Body(program), expected);
    EXPECT_NE(program.find("(Laser layers run in laser mode: set $32=1)"), std::string::npos);
}

TEST(GcodeGolden, PlasmaTorchAndGrblMistOutput) {
    GcodeJobInfo job;
    job.machineType = MachineType::Plasma;
    job.autoZ = false;
    const Records records = {{80, 50, 1}, {10, 0, 0, 0}, {25},    {16, 100, 0, 0}, {26, 0, 0, 0, 0},
                             {55, 1},     {56, 1},       {55, 0}, {56, 0}};
    ExtraSettings grbl = Dialect(GcodeDialect::Grbl);
    grbl.grblM7 = true;
    grbl.torchS = 800;
    // M9 stops both coolant outputs: the one still on comes back at once.
    EXPECT_EQ(Body(Translate(records, job, grbl)),
              "G17 G20 G90 G94\nG0 X0.000 Y0.000\nM3 S800\nG1 X0.100 Y0.000 Z0.000 "
              "F50\nM5\nM8\nM7\nM9\nM7\nM9\nM30\n");
    // Without a plasma machine the same record is a laser move to the origin.
    job.machineType = MachineType::RouterMill;
    EXPECT_NE(Translate(records, job, grbl).find("G1 X0.000 Y0.000 S0"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// Exactness.

TEST(GcodeExact, EveryValueComesFromItsStoredInteger) {
    struct Case {
        double scale;
        int decimals;
        int32_t value;
        const char* text;
    };
    const Case cases[] = {
        {1000.0, 3, 1, "0.001"},
        {1000.0, 3, -1, "-0.001"},
        {1000.0, 3, -2147483647 - 1, "-2147483.648"},
        {10000.0, 3, 12345, "1.2345"},
        {100.0, 2, -5, "-0.05"},
        {100.0, 4, 123456, "1234.5600"},
        {1000.0, 3, 0, "0.000"},
        {1000.0, 3, 2147483647, "2147483.647"},
    };
    for (const Case& c : cases) {
        GcodeJobInfo job;
        job.unitScale = c.scale;
        job.decimals = c.decimals;
        const std::string program = Translate({{10, c.value, 0, 0}}, job, ExtraSettings{});
        EXPECT_NE(program.find(std::string("G0 X") + c.text + " Y"), std::string::npos) << c.value << "\n"
                                                                                        << program;
    }
    // A long contour of 0.001 steps: no drift, the last point is exactly where it is stored.
    Records line = {{80, 10, 1}, {10, 0, 0, 0}};
    for (int i = 1; i <= 100000; ++i) line.push_back({16, i, 3 * i, -1});
    const std::string program = Translate(line, GcodeJobInfo{}, ExtraSettings{});
    EXPECT_NE(program.find("G1 X100.000 Y300.000\nM2\n"), std::string::npos);
}

// The numbers of the words of one line.
std::map<char, double> Words(const std::string& line) {
    std::map<char, double> out;
    std::istringstream in(line);
    std::string word;
    while (in >> word)
        if (word.size() > 1 && std::isalpha(static_cast<unsigned char>(word[0])))
            if (auto v = ParseNumber(word.substr(1)))
                out[word[0]] = *v;
    return out;
}

std::vector<std::string> Lines(const std::string& program) {
    std::vector<std::string> out;
    std::istringstream in(program);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(GcodeExact, ArcsEndOnTheirCircle) {
    struct Case {
        const char* name;
        RouterRecord arc;
        bool straightStep;  // finished with a short straight step to the stored end
    };
    // All start at (1000, 0) around (0, 0) or near it, inch units.
    const Case cases[] = {
        {"exact radius", {31, 0, 0, 600, 800}, false},
        {"end rounded off the circle", {31, 0, 0, 866, 500}, false},
        {"clockwise, rounded", {30, 0, 0, 707, -707}, false},
        {"nearly closed, badly off", {31, 0, 0, 1001, -3}, true},
        {"nearly closed, end on the circle", {31, 0, 0, 1000, -1}, false},
    };
    for (const Case& c : cases) {
        const Records records = {{80, 10, 1}, {10, 1000, 0, 0}, c.arc};
        const std::vector<std::string> lines = Lines(Translate(records, GcodeJobInfo{}, ExtraSettings{}));
        const auto arcLine = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.rfind("G2 ", 0) == 0 || l.rfind("G3 ", 0) == 0;
        });
        ASSERT_NE(arcLine, lines.end()) << c.name;
        EXPECT_EQ(arcLine->substr(0, 2), c.arc.code == 30 ? "G2" : "G3") << c.name;
        std::map<char, double> w = Words(*arcLine);
        const double cx = 1.0 + w['I'], cy = w['J'];
        const double rs = std::hypot(1.0 - cx, 0.0 - cy), re = std::hypot(w['X'] - cx, w['Y'] - cy);
        // Both radii agree far inside what any controller checks (0.0002 in, 0.005 mm).
        EXPECT_LT(std::abs(rs - re), 2e-6) << c.name << ": " << *arcLine;
        // The centre stays within a stored unit of the stored one.
        EXPECT_LT(std::hypot(cx - c.arc.a / 1000.0, cy - c.arc.b / 1000.0), c.straightStep ? 1e-9 : 0.001)
            << c.name;
        const std::map<char, double> next = Words(*(arcLine + 1));
        if (c.straightStep) {
            EXPECT_EQ((arcLine + 1)->substr(0, 3), "G1 ") << c.name;
            EXPECT_EQ(next.at('X'), c.arc.c / 1000.0) << c.name;
            EXPECT_EQ(next.at('Y'), c.arc.d / 1000.0) << c.name;
        } else {
            EXPECT_EQ(w['X'], c.arc.c / 1000.0) << c.name;
            EXPECT_EQ(w['Y'], c.arc.d / 1000.0) << c.name;
        }
    }
}

TEST(GcodeExact, DegenerateArcsMakeNoCircle) {
    const std::string program =
        Translate({{80, 10, 1}, {10, 1000, 0, 0}, {30, 0, 0, 1000, 0}}, GcodeJobInfo{}, ExtraSettings{});
    EXPECT_EQ(program.find("\nG2 "), std::string::npos);
    EXPECT_NE(program.find("(zero-length arc passed over)"), std::string::npos);
}

TEST(GcodeExact, MoveWithoutFeedOrWithNegativeSpindleSpeedWritesNothing) {
    TempDir dir;
    const std::string path = dir.Path("old.nc");
    WriteFile(path, "old");
    for (const Records& records :
         {Records{{10, 0, 0, 0}, {16, 5, 5, 0}}, Records{{80, 0, 1}, {10, 0, 0, 0}, {17, -5, 0}},
          Records{{22, 0, 0, -5, 1}}}) {
        const GcodeResult r = WriteGcodeFile(records, GcodeJobInfo{}, ExtraSettings{}, path);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("No feed rate above 0"), std::string::npos) << r.error;
        EXPECT_EQ(ReadFile(path), "old");
    }
    const GcodeResult spindle = WriteGcodeFile({{60}, {61, -100}}, GcodeJobInfo{}, ExtraSettings{}, path);
    EXPECT_FALSE(spindle.ok);
    EXPECT_EQ(spindle.error, "Spindle speed -100 below 0 in router record 2: no G-code written");
    EXPECT_EQ(ReadFile(path), "old");
}

// ---------------------------------------------------------------------------------------------
// Whole jobs: every router code, read back by the G-code import.

constexpr int R_ = RecordKind::Rapid, V_ = RecordKind::VectorImport, D_ = RecordKind::Drill,
              A_ = RecordKind::ArcEndA, B_ = RecordKind::ArcEndB, C_ = RecordKind::ArcCenter;

// Tool 1 a mill, 2 a laser, 3 and 4 the auxiliary heads; layer 1 has closed and open contours in
// passes, a drill and arcs both ways, layers 2 and 3 use the auxiliary heads, layer 4 engraves.
void BuildRouterJob(Workspace& ws, double unitScale) {
    ws.UnitScale = unitScale;
    ws.DecimalPlaces = unitScale == 100.0 ? 2 : 3;
    ws.JobName = "every code";
    const struct {
        int slot;
        const char* name;
        char type;
    } tools[] = {{1, "Mill", 'F'}, {2, "Laser", 'L'}, {3, "Aux head", 'F'}, {4, "Second head", 'B'}};
    for (const auto& t : tools) {
        ws.tools[t.slot].name = t.name;
        ws.tools[t.slot].CutterType = t.type;
        ws.tools[t.slot].maxCut = 1000;
    }
    ws.tools[2].xyFeed = 300;
    ws.layers[1] = {};
    ws.layers[1].name = "Cut";
    ws.layers[1].depth = 250;
    Fill(ws.store, 1, SquareCcw(0, 0, 1000));
    Fill(ws.store, 1, {{19, 2000, 0, Z}, {10, 3000, 0, Z}, {10, 3000, 500, Z}});
    Fill(ws.store, 1, {{19, 5000, 5000, Z}, {2, 5000, 5000, Z}});
    Fill(ws.store, 1,
         {{19, 0, 2000, 50},
          {4, 0, 2000, 50},
          {3, 300, 2400, -1800000},
          {1, 600, 2800, 50},
          {3, 900, 3200, 1800000},
          {1, 1200, 3600, 50}});
    const struct {
        int layer, tool;
        int32_t depth;
    } more[] = {{2, 3, 100}, {3, 4, 100}, {4, 2, 0}};
    for (const auto& m : more) {
        ws.layers[m.layer] = {};
        ws.layers[m.layer].toolNumber = uint8_t(m.tool);
        ws.layers[m.layer].depth = m.depth;
    }
    Fill(ws.store, 2, {{19, 0, 4000, Z}, {10, 500, 4000, Z}});
    Fill(ws.store, 3, {{19, 0, 4500, Z}, {10, 500, 4500, Z}});
    ws.layers[4].zFeedOrPower = 400;
    Fill(
        ws.store, 4,
        {{19, 0, 5000, 0}, {16, 100, 5000, 255}, {16, 200, 5000, 128}, {19, 0, 5100, 0}, {10, 300, 5100, 0}});
}

RouteOptions RouterJobOptions() {
    RouteOptions o;
    o.machineType = MachineType::RouterMill;
    o.preheatOnDrop = true;
    o.dwellSeconds = 0.5;
    o.keypressOnDrop = true;
    o.tool3Aux1 = true;
    o.tool4Aux2 = true;
    o.ending.mode = EndingMode::Absolute;
    o.ending.x = 1.0;
    o.ending.y = 2.0;
    return o;
}

void BuildPlasmaJob(Workspace& ws, double unitScale) {
    ws.UnitScale = unitScale;
    ws.tools[1].name = "Torch";
    ws.tools[1].CutterType = 'F';
    ws.layers[1].depth = 0;
    Fill(ws.store, 1, SquareCcw(100, 100, 2000, 0));
}

RouteOptions PlasmaOptions() {
    RouteOptions o;
    o.machineType = MachineType::Plasma;
    o.autoZ = false;
    return o;
}

Records Route(Workspace& ws, const RouteOptions& options) {
    SelectForRouteAll(ws);
    RouterRecordList list;
    const RouteResult r = GenerateRouterRecords(ws, options, list);
    EXPECT_FALSE(r.failed);
    return list.records;
}

// What the G-code import makes of the program, record by record, from the router records: one
// record per motion; a rapid keeps the Z of the last Z word, as the import does.
std::vector<Rec> ReadBackModel(const Records& records, int32_t safeZ, bool plasmaTorch, bool toolWords) {
    std::vector<Rec> out;
    int32_t x = 0, y = 0, z = 0;
    for (const RouterRecord& r : records) {
        switch (r.code) {
            case 13:
                z = safeZ;
                out.push_back({uint8_t(R_), x, y, -z});
                break;
            case 10:
                x = r.a, y = r.b;
                out.push_back({uint8_t(R_), x, y, -z});
                break;
            case 16:
                x = r.a, y = r.b, z = r.c;
                out.push_back({uint8_t(V_), x, y, -z});
                break;
            case 51:  // a T word counts as a motion word: a rapid where the tool is
                if (toolWords)
                    out.push_back({uint8_t(R_), x, y, -z});
                break;
            case 17:
                z = r.a;
                out.push_back({uint8_t(V_), x, y, -z});
                break;
            case 26:
                if (plasmaTorch && r.a == 0 && r.b == 0 && r.c == 0)
                    break;
                x = r.a, y = r.b;
                out.push_back({uint8_t(V_), x, y, -z});
                break;
            case 22:
                x = r.a, y = r.b, z = r.c;
                out.push_back({uint8_t(R_), x, y, -z});
                out.push_back({uint8_t(D_), x, y, -z});
                break;
            case 30:
            case 31: {
                const bool cw = r.code == 30;
                out.push_back({uint8_t(cw ? A_ : B_), x, y, -z});
                out.push_back({uint8_t(C_), r.a, r.b, cw ? -1 : 1});
                x = r.c, y = r.d;
                out.push_back({uint8_t(cw ? B_ : A_), x, y, -z});
                break;
            }
            default:
                break;
        }
    }
    return out;
}

std::vector<Rec> ReadBack(const std::string& program, double unitScale) {
    RecordingReporter reporter;
    Workspace ws(reporter);
    ws.UnitScale = unitScale;
    ws.import.Tools2Layers = false;
    ReadGcode(ws, program);
    std::vector<Rec> out = Chain(ws.store, 1);
    if (!out.empty() && out.front() == Rec{uint8_t(R_), 0, 0, 0})
        out.erase(out.begin());
    return out;
}

// Cutting moves that change X or Y, arcs, and the deepest point of each drill.
std::vector<Rec> CutPath(const std::vector<Rec>& recs) {
    std::vector<Rec> out;
    for (std::size_t i = 0; i < recs.size(); ++i) {
        const Rec& r = recs[i];
        const bool moved = i == 0 || r.x != recs[i - 1].x || r.y != recs[i - 1].y;
        if (r.kind == R_)
            continue;
        if (r.kind == V_ && !moved)
            continue;
        out.push_back(r);
    }
    return out;
}

int32_t SafeZStored(double unitScale) {
    return int32_t(std::llround(5.0 * (unitScale == 100.0 ? unitScale : unitScale / 25.4)));
}

class GcodeJobs : public ::testing::TestWithParam<double> {};

TEST_P(GcodeJobs, JobsCoverEveryRouterCode) {
    std::set<int32_t> codes;
    {
        RecordingReporter reporter;
        Workspace ws(reporter);
        BuildRouterJob(ws, GetParam());
        for (const RouterRecord& r : Route(ws, RouterJobOptions())) codes.insert(r.code);
    }
    {
        RecordingReporter reporter;
        Workspace ws(reporter);
        BuildPlasmaJob(ws, GetParam());
        for (const RouterRecord& r : Route(ws, PlasmaOptions())) codes.insert(r.code);
    }
    EXPECT_EQ(codes, (std::set<int32_t>{0,  1,  4,  5,  10, 13, 14, 16, 17, 22, 25, 26, 27, 28, 30,
                                        31, 51, 55, 56, 60, 61, 62, 63, 64, 70, 72, 73, 76, 80, 99}));
}

TEST_P(GcodeJobs, LinuxCncProgramReadsBackMoveForMove) {
    const double scale = GetParam();
    for (bool plasma : {false, true}) {
        RecordingReporter reporter;
        Workspace ws(reporter);
        plasma ? BuildPlasmaJob(ws, scale) : BuildRouterJob(ws, scale);
        const RouteOptions options = plasma ? PlasmaOptions() : RouterJobOptions();
        const Records records = Route(ws, options);
        std::string program;
        ASSERT_TRUE(
            TranslateRouterRecords(records, GcodeJobInfoFromWorkspace(ws, options), ExtraSettings{}, program)
                .ok);
        const std::vector<Rec> expected = ReadBackModel(records, SafeZStored(scale), plasma, true);
        EXPECT_EQ(ReadBack(program, scale), expected) << program;
        // The job's own geometry is all there: every drawn point of layer 1 is a cut point.
        const std::vector<Rec> cut = CutPath(expected);
        for (const Rec& drawn : Chain(ws.store, 1)) {
            if (drawn.kind == R_ || drawn.kind == C_)
                continue;
            EXPECT_TRUE(std::any_of(cut.begin(), cut.end(), [&](const Rec& c) {
                return c.x == drawn.x && c.y == drawn.y;
            })) << drawn;
        }
    }
}

// Words GRBL 1.1 accepts, and only those (M7 only where the controller was built with it).
void ExpectGrblWords(const std::string& program, bool m7) {
    const std::set<std::string> g = {"G0", "G1", "G2", "G3", "G4", "G17", "G20", "G21", "G90", "G94"};
    std::set<std::string> m = {"M0", "M3", "M4", "M5", "M8", "M9", "M30"};
    if (m7)
        m.insert("M7");
    for (std::string line : Lines(program)) {
        // Comments out, and never one inside another.
        std::string words;
        bool inComment = false;
        for (char c : line) {
            if (c == '(') {
                EXPECT_FALSE(inComment) << line;
                inComment = true;
            } else if (c == ')') {
                inComment = false;
            } else if (!inComment) {
                words += c;
            }
        }
        EXPECT_FALSE(inComment) << line;
        line = words;
        std::istringstream in(line);
        for (std::string word; in >> word;) {
            ASSERT_GE(word.size(), 2u) << line;
            const char letter = word[0];
            ASSERT_NE(std::string("XYZIJFSPGM").find(letter), std::string::npos)
                << "word " << word << " in " << line;
            if (letter == 'G' || letter == 'M') {
                EXPECT_TRUE((letter == 'G' ? g : m).count(word)) << "GRBL rejects " << word;
            }
            EXPECT_TRUE(ParseNumber(word.substr(1))) << word;
        }
        EXPECT_LE(line.size(), 70u) << line;
    }
}

TEST_P(GcodeJobs, GrblProgramCutsTheSamePathWithWordsGrblKnows) {
    const double scale = GetParam();
    for (bool plasma : {false, true}) {
        RecordingReporter reporter;
        Workspace ws(reporter);
        plasma ? BuildPlasmaJob(ws, scale) : BuildRouterJob(ws, scale);
        const RouteOptions options = plasma ? PlasmaOptions() : RouterJobOptions();
        const Records records = Route(ws, options);
        for (bool m7 : {false, true}) {
            ExtraSettings grbl = Dialect(GcodeDialect::Grbl);
            grbl.grblM7 = m7;
            std::string program;
            ASSERT_TRUE(
                TranslateRouterRecords(records, GcodeJobInfoFromWorkspace(ws, options), grbl, program).ok);
            ExpectGrblWords(program, m7);
            const std::vector<Rec> back = ReadBack(program, scale);
            std::vector<Rec> expected = CutPath(ReadBackModel(records, SafeZStored(scale), plasma, false));
            // Drills come back as their peck moves: the deepest one stands for the hole.
            std::vector<Rec> got;
            for (const Rec& r : CutPath(back)) got.push_back(r);
            for (const RouterRecord& r : records) {
                if (r.code != 22)
                    continue;
                const Rec hole{uint8_t(D_), r.a, r.b, -r.c};
                expected.erase(std::remove(expected.begin(), expected.end(), hole), expected.end());
                EXPECT_TRUE(std::any_of(
                    back.begin(), back.end(),
                    [&](const Rec& b) { return b.kind == V_ && b.x == r.a && b.y == r.b && b.z == -r.c; }))
                    << "hole at " << r.a << ", " << r.b;
            }
            EXPECT_EQ(got, expected);
        }
    }
}

// The feed each motion runs at by the router records: cutting moves and arcs at the XY feed last set;
// a plunge at the Z feed its layer set (the tool's own, in its operand, where the layer set none);
// a drill at the Z feed last set. One entry per record that moves at a feed.
std::vector<int64_t> RecordFeeds(const Records& records) {
    std::vector<int64_t> out;
    int64_t xy = 0, z = 0, layerZ = 0;
    for (const RouterRecord& r : records) {
        switch (r.code) {
            case RouterCode::LayerBegin: layerZ = 0; break;
            case RouterCode::SetFeed:
                if (r.b == 1) xy = r.a;
                if (r.b == 2) z = layerZ = r.a;
                break;
            case RouterCode::LinearMove:
            case RouterCode::ArcCW:
            case RouterCode::ArcCCW: out.push_back(xy); break;
            case RouterCode::LaserMove:
                if (r.a != 0 || r.b != 0 || r.c != 0) out.push_back(xy);
                break;
            case RouterCode::ZFeedMove: out.push_back(layerZ > 0 ? layerZ : r.b); break;
            case RouterCode::DrillCycle: out.push_back(z); break;
            default: break;
        }
    }
    return out;
}

// The feed of every line of the program that moves at a feed (G1, G2, G3, the drill cycles), F being modal.
std::vector<int64_t> ProgramFeeds(const std::string& program) {
    std::vector<int64_t> out;
    int64_t f = -1;
    for (const std::string& line : Lines(program)) {
        if (line.empty() || line[0] == '(') continue;
        std::istringstream in(line.substr(0, line.find('(')));
        bool feedMove = false;
        for (std::string word; in >> word;) {
            if (word == "G1" || word == "G2" || word == "G3" || word == "G81" || word == "G83") feedMove = true;
            if (word[0] == 'F') f = std::llround(*ParseNumber(word.substr(1)));
        }
        if (feedMove) out.push_back(f);
    }
    return out;
}

// Consecutive equal feeds as one: GRBL spells a drill cycle as several feed moves.
std::vector<int64_t> Runs(std::vector<int64_t> v) {
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

TEST_P(GcodeJobs, EveryMoveRunsAtTheFeedOfItsRouterRecords) {
    RecordingReporter reporter;
    Workspace ws(reporter);
    BuildRouterJob(ws, GetParam());
    // Layer 1 plunges at its own Z feed (a layer's Z feed was once lost to the tool's), layer 2 runs at
    // its own XY feed and its tool's Z feed, layer 3 at its tool's XY feed and its own Z feed.
    ws.layers[1].zFeedOrPower = 30;
    ws.layers[2].xyFeed = 40;
    ws.tools[3].zFeed = 12;
    ws.layers[3].zFeedOrPower = 7;
    ws.tools[4].xyFeed = 55;
    const RouteOptions options = RouterJobOptions();
    const Records records = Route(ws, options);
    const std::vector<int64_t> expected = RecordFeeds(records);
    for (GcodeDialect dialect : {GcodeDialect::LinuxCnc, GcodeDialect::Grbl}) {
        std::string program;
        ASSERT_TRUE(TranslateRouterRecords(records, GcodeJobInfoFromWorkspace(ws, options), Dialect(dialect), program).ok);
        if (dialect == GcodeDialect::LinuxCnc)
            EXPECT_EQ(ProgramFeeds(program), expected) << program;
        else
            EXPECT_EQ(Runs(ProgramFeeds(program)), Runs(expected)) << program;
        if (dialect != GcodeDialect::LinuxCnc) continue;
        // Each layer's first plunge in the program, by the layer table.
        const std::vector<int64_t> got = ProgramFeeds(program);
        std::vector<int64_t> firstPlunges;
        std::size_t k = 0;
        int layer = 0;
        bool plunged = false;
        for (const RouterRecord& r : records) {
            if (r.code == RouterCode::LayerBegin) layer = r.a, plunged = false;
            const bool feedMove = r.code == RouterCode::LinearMove || r.code == RouterCode::ArcCW ||
                                  r.code == RouterCode::ArcCCW || r.code == RouterCode::ZFeedMove ||
                                  r.code == RouterCode::DrillCycle ||
                                  (r.code == RouterCode::LaserMove && (r.a != 0 || r.b != 0 || r.c != 0));
            if (r.code == RouterCode::ZFeedMove && !plunged && k < got.size()) {
                firstPlunges.push_back(layer * 1000 + got[k]);
                plunged = true;
            }
            k += feedMove;
        }
        // Layer 4 is a laser layer: its plunge has only the laser tool's own Z feed.
        EXPECT_EQ(firstPlunges, (std::vector<int64_t>{1030, 2012, 3007, 4020}));
    }
    // The drills of layer 1 run at the tool's Z feed, which the router file sets before them.
    EXPECT_NE(std::find(expected.begin(), expected.end(), 20), expected.end());
}

INSTANTIATE_TEST_SUITE_P(Units, GcodeJobs, ::testing::Values(1000.0, 10000.0, 100.0));

// ---------------------------------------------------------------------------------------------
// Where it is used.

TEST(GcodeFiles, BesideTheRouterFileFromItsRecords) {
    TempDir dir;
    RecordingReporter reporter;
    Workspace ws(reporter);
    BuildRouterJob(ws, 1000.0);
    const RouteOptions options = RouterJobOptions();
    SelectForRouteAll(ws);
    const std::string routerPath = dir.Path("Temp0.MVS");
    ASSERT_TRUE(GenerateRouterFile(ws, options, routerPath).created);
    ExtraSettings settings;
    settings.gcodeExtension = "ngc";
    const GcodeResult r = WriteGcodeBesideRouterFile(ws, options, settings, routerPath);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.path, dir.Path("Temp0.ngc"));
    std::string expected;
    TranslateRouterRecords(ParseRouterFile(ReadFile(routerPath)), GcodeJobInfoFromWorkspace(ws, options),
                           settings, expected);
    EXPECT_EQ(ReadFile(r.path), expected);
    EXPECT_EQ(reporter.LastPrompt().rfind(
                  "G-code written to " + r.path + " (" + std::to_string(r.lines) + " lines, about ", 0),
              0u);
    EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'), r.lines);

    // No router file: nothing written, the reason on the error line.
    const GcodeResult missing = WriteGcodeBesideRouterFile(ws, options, settings, dir.Path("none.MVS"));
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(reporter.errors.back(), "Error opening " + dir.Path("none.MVS"));
}

TEST(GcodeFiles, ExportOfTheSelectionKeepsTheSelection) {
    TempDir dir;
    RecordingReporter reporter;
    Workspace ws(reporter);
    ws.layers[1].depth = 100;
    ws.tools[1].maxCut = 1000;
    Fill(ws.store, 1, SquareCcw(0, 0, 1000));
    Fill(ws.store, 1, SquareCcw(5000, 0, 1000));
    // Only the second square is selected.
    for (int i = 5; i < 10; ++i) NthRecord(ws.store, 1, i)->selected = Selected;
    RouteOptions options;
    options.machineType = MachineType::RouterMill;
    const GcodeResult r = ExportGcode(ws, options, ExtraSettings{}, dir.Path("part.nc"), false);
    ASSERT_TRUE(r.ok) << r.error;
    const std::string program = ReadFile(dir.Path("part.nc"));
    EXPECT_NE(program.find("G1 X6.000 Y0.000"), std::string::npos);
    EXPECT_EQ(program.find("G1 X1.000 Y0.000"), std::string::npos);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(NthRecord(ws.store, 1, i)->selected, i >= 5 ? Selected : 0) << i;

    // The whole job: both squares; and the selection is again as it was.
    ASSERT_TRUE(ExportGcode(ws, options, ExtraSettings{}, dir.Path("all.nc"), true).ok);
    EXPECT_NE(ReadFile(dir.Path("all.nc")).find("G1 X1.000 Y0.000"), std::string::npos);
    EXPECT_EQ(NthRecord(ws.store, 1, 0)->selected, 0);
    EXPECT_EQ(NthRecord(ws.store, 1, 5)->selected, Selected);
}

TEST(GcodeFiles, FailedRunWritesNoProgram) {
    TempDir dir;
    RecordingReporter reporter;
    Workspace ws(reporter);
    // A grey-scale record on a layer without a laser stops the run.
    Fill(ws.store, 1, {{19, 0, 0, 0}, {16, 100, 0, 200}});
    RouteOptions options;
    const GcodeResult r = ExportGcode(ws, options, ExtraSettings{}, dir.Path("bad.nc"), true);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(std::filesystem::exists(dir.Path("bad.nc")));
    EXPECT_EQ(reporter.errors.back(), "The router run failed (Laser Tool not defined on Grayscale layer 1): no G-code "
                                      "written to " + dir.Path("bad.nc"));
}

TEST(GcodeFiles, TheRouterFileExtensionIsRefused) {
    TempDir dir;
    RecordingReporter reporter;
    Workspace ws(reporter);
    BuildRouterJob(ws, 1000.0);
    const RouteOptions options = RouterJobOptions();
    SelectForRouteAll(ws);
    const std::string routerPath = dir.Path("Temp0.MVS");
    ASSERT_TRUE(GenerateRouterFile(ws, options, routerPath).created);
    const std::string router = ReadFile(routerPath);
    // The G-code once replaced the router file it was made from, which the spooler then read as records.
    for (const char* extension : {"MVS", "mvs", "Mvs"}) {
        ExtraSettings settings;
        settings.gcodeExtension = extension;
        const GcodeResult r = WriteGcodeBesideRouterFile(ws, options, settings, routerPath);
        EXPECT_FALSE(r.ok) << extension;
        EXPECT_EQ(r.error, "Not a G-code file name: " + dir.Path("Temp0." + std::string(extension)) +
                               " (.MVS is the router file's extension): no G-code written; choose another "
                               "gcode_extension in Zarncam.ext");
        EXPECT_EQ(reporter.errors.back(), r.error);
        EXPECT_EQ(ReadFile(routerPath), router);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    // Nor does an export go to such a name.
    const GcodeResult exported = ExportGcode(ws, options, ExtraSettings{}, routerPath, true);
    EXPECT_FALSE(exported.ok);
    EXPECT_EQ(ReadFile(routerPath), router);
}

TEST(GcodeFiles, WriteErrorsSayWhyAndShowTheNamePrintable) {
    TempDir dir;
    const Records records = {{80, 25, 1}, {16, 1000, 0, -100}};
    const std::string path = dir.Path("no\nsuch/out.nc");
    const GcodeResult r = WriteGcodeFile(records, GcodeJobInfo{}, ExtraSettings{}, path);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "Error writing " + dir.Path("no\\x0Asuch/out.nc") + " !!: No such file or directory");
}

}  // namespace
}  // namespace zarn::test
