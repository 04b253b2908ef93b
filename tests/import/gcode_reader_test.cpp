#include "import/gcode_reader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

#include <ostream>
#include <sstream>
#include <vector>

#include "cli/cli.h"
#include "support/records.h"
#include "support/test_support.h"

namespace zarn {
namespace {

using test::RecordingReporter;

using test::Rec;

using Recs = std::vector<Rec>;

constexpr int R = RecordKind::Rapid, V = RecordKind::VectorImport, D = RecordKind::Drill,
              A = RecordKind::ArcEndA, B = RecordKind::ArcEndB, C = RecordKind::ArcCenter;

Recs Layer(const Workspace& ws, int layer) { return test::Chain(ws, layer); }

// Layer 1 without the rapid to the origin every program starts with.
Recs Path(const Workspace& ws) {
    Recs out = Layer(ws, 1);
    if (!out.empty() && out.front() == Rec{R, 0, 0, 0})
        out.erase(out.begin());
    return out;
}

class GcodeReader : public ::testing::Test {
  protected:
    GcodeReader() { ws.import.CodeListOn = true; }
    void Read(const std::string& program) { ReadGcode(ws, program); }

    RecordingReporter reporter;
    Workspace ws{reporter};
};

TEST_F(GcodeReader, MovesKeepTheirDepth) {
    Read("G0 X1 Y2\nG1 Z-0.1\nX3\n");
    EXPECT_EQ(Layer(ws, 1),
              (Recs{{R, 0, 0, 0}, {R, 1000, 2000, 0}, {V, 1000, 2000, 100}, {V, 3000, 2000, 100}}));
    EXPECT_EQ(reporter.codeLines, (std::vector<std::string>{"G0 X1 Y2", "G1 Z-0.1", "X3"}));
}

TEST_F(GcodeReader, ImportedPathIsAppendedAndSelected) {
    ws.store.AppendRecord(RecordKind::Drill, 7, 7, 0);
    Read("G1 X1\r\n");
    ASSERT_EQ(Layer(ws, 1), (Recs{{D, 7, 7, 0}, {R, 0, 0, 0}, {V, 1000, 0, 0}}));
    std::vector<int> selected;
    ws.store.ForEach(1, [&](const EntityRecord& r) { selected.push_back(r.selected); });
    EXPECT_EQ(selected, (std::vector<int>{0, Selected, Selected}));
}

TEST_F(GcodeReader, CommentsYieldNoWords) {
    for (const char* program : {"(T2 CUTTER)\nG1 X1\n", "G1 X1 (T2)\n", "G1 X1 ; T3 M6\n", "G1 X1 (T2\n",
                                "G1 (PLANE XY) X1\n", "%\nG\n/G1 X9\nG1 X1\n"}) {
        RecordingReporter r;
        Workspace w(r);
        ReadGcode(w, program);
        EXPECT_EQ(Path(w), (Recs{{V, 1000, 0, 0}})) << program;
        EXPECT_TRUE(w.store.ChainEmpty(2)) << program;
    }
}

TEST_F(GcodeReader, ToolsGoToTheirLayers) {
    Read("T0 M6\nG1 X1\nT75 M6\nG1 X2\nT3\nG1 X3\nM6\nT4 M3\nG1 X4\nT40 M6\n");
    EXPECT_EQ(Layer(ws, 1), (Recs{{R, 0, 0, 0}, {R, 0, 0, 0}}));
    EXPECT_EQ(Layer(ws, 30), (Recs{{R, 0, 0, 0}, {V, 1000, 0, 0}, {V, 1000, 0, 0}}));
    EXPECT_EQ(Layer(ws, 50), (Recs{{R, 1000, 0, 0}, {V, 2000, 0, 0}, {V, 2000, 0, 0}}));
    // A T word changes the tool, and so does an M6 on its own; a later M word on the line overrides it.
    EXPECT_EQ(Layer(ws, 3), (Recs{{R, 2000, 0, 0},
                                  {V, 3000, 0, 0},
                                  {R, 3000, 0, 0},
                                  {V, 3000, 0, 0},
                                  {V, 4000, 0, 0},
                                  {V, 4000, 0, 0}}));
    EXPECT_TRUE(ws.store.ChainEmpty(4));
    EXPECT_EQ(Layer(ws, 40), (Recs{{R, 4000, 0, 0}}));
    EXPECT_EQ(ws.layers[30].toolNumber, 30);
    EXPECT_EQ(ws.layers[3].toolNumber, 3);
    EXPECT_EQ(ws.layers[40].toolNumber, 1);  // no such slot in the tool library
    EXPECT_EQ(ws.layers[50].toolNumber, 1);
}

TEST_F(GcodeReader, NegativeToolChangesNoLayer) {
    Read("T2 M6\nT-3 M6\nG1 X1\n");
    EXPECT_EQ(Layer(ws, 2), (Recs{{R, 0, 0, 0}, {R, 0, 0, 0}, {V, 1000, 0, 0}}));
    EXPECT_TRUE(reporter.Saw("Tool number out of range"));
}

TEST_F(GcodeReader, ToolsStayOnLayerOneWhenNotSeparated) {
    ws.import.Tools2Layers = false;
    Read("T2 M6\nG1 X1\n");
    EXPECT_EQ(Path(ws), (Recs{{R, 0, 0, 0}, {V, 1000, 0, 0}}));
    EXPECT_TRUE(ws.store.ChainEmpty(2));
    EXPECT_EQ(ws.layers[2].toolNumber, 1);
}

TEST_F(GcodeReader, HomingMakesNoRecord) {
    Read("G28 Z0\nG91 G28 Z0\nG0 X1\n");
    EXPECT_EQ(Path(ws), (Recs{{R, 1000, 0, 0}}));
    EXPECT_EQ(reporter.codeLines,
              (std::vector<std::string>{"G28 Z0", "G91 G28 Z0", "G28 Ignored ", "G0 X1"}));
}

TEST_F(GcodeReader, DrillCycles) {
    Read("G81 X1 Y1 Z-0.2 R0.1\nX2 Y2\nG80\nX3 Y3\nG0 Z1\nG82 X4 Y4 Z-0.3 R0.1 P0.5\nG0 X0 Y0\n");
    EXPECT_EQ(Path(ws), (Recs{{R, 1000, 1000, 200},
                              {D, 1000, 1000, 200},
                              {R, 2000, 2000, 200},
                              {D, 2000, 2000, 200},
                              {R, 2000, 2000, -1000},
                              {R, 4000, 4000, 300},
                              {D, 4000, 4000, 300},
                              {R, 0, 0, 300}}));
}

TEST_F(GcodeReader, ProgramEndStopsReading) {
    Read("G1 X1\nM2\nG1 X2\n");
    EXPECT_EQ(Path(ws), (Recs{{V, 1000, 0, 0}}));
    EXPECT_EQ(reporter.codeLines, (std::vector<std::string>{"G1 X1", "M2", "Optional Stop Detected"}));
}

TEST_F(GcodeReader, OtherPlanesStopReading) {
    for (const char* plane : {"G18", "G19"}) {
        RecordingReporter r;
        Workspace w(r);
        w.import.CodeListOn = true;
        ReadGcode(w, std::string("G1 X1\n") + plane + "\nG1 X2\n");
        const std::string message = std::string("Error ") + plane + " YZ plane not supported";
        EXPECT_EQ(Path(w), (Recs{{V, 1000, 0, 0}}));
        EXPECT_EQ(r.codeLines, (std::vector<std::string>{"G1 X1", plane, message}));
        EXPECT_EQ(r.errors, std::vector<std::string>{message});  // also seen with the code list hidden
        const ImportReport report = ReadGcode(w, std::string("G1 X1\n") + plane + "\nG1 X2\n");
        ASSERT_EQ(report.problems.size(), 1u);
        EXPECT_EQ(report.problems[0].line, 2);
        EXPECT_EQ(report.problems[0].text, message + ": the rest of the program was not read");
    }
}

TEST_F(GcodeReader, Arcs) {
    struct Case {
        const char* program;
        Recs arc;
    };
    const Case cases[] = {
        {"G2 X0 Y-1 I-1 J0", {{A, 1000, 0, 0}, {C, 0, 0, -1}, {B, 0, -1000, 0}}},
        {"Z-0.1\nG3 X0 Y1 I-1", {{V, 1000, 0, 100}, {B, 1000, 0, 100}, {C, 0, 0, 1}, {A, 0, 1000, 100}}},
        // I and J hold for their own line only.
        {"G3 X0 Y1 I-1 J0\nG3 X-1 Y0 I0 J-1\nG3 X0 Y-1 I1",
         {{B, 1000, 0, 0},
          {C, 0, 0, 1},
          {A, 0, 1000, 0},
          {B, 0, 1000, 0},
          {C, 0, 0, 1},
          {A, -1000, 0, 0},
          {B, -1000, 0, 0},
          {C, 0, 0, 1},
          {A, 0, -1000, 0}}},
        {"G91 G3 X-1 Y1 I-1", {{B, 1000, 0, 0}, {C, 0, 0, 1}, {A, 0, 1000, 0}}},
        {"G3 X0 Y1 R1", {{B, 1000, 0, 0}, {C, 0, 0, 1}, {A, 0, 1000, 0}}},
        {"G3 X0 Y1 R-1", {{B, 1000, 0, 0}, {C, 1000, 1000, 1}, {A, 0, 1000, 0}}},
        {"G2 X0 Y1 R1", {{A, 1000, 0, 0}, {C, 1000, 1000, -1}, {B, 0, 1000, 0}}},
        {"G90.1 G3 X-1 Y0 I0 J0", {{B, 1000, 0, 0}, {C, 0, 0, 1}, {A, -1000, 0, 0}}},
        {"G2 I-1",
         {{A, 1000, 0, 0},
          {C, 0, 0, -1},
          {B, -1000, 0, 0},
          {A, -1000, 0, 0},
          {C, 0, 0, -1},
          {B, 1000, 0, 0}}},
        {"G2 X3", {{V, 3000, 0, 0}}},
        {"G2 X3 R0.1", {{A, 1000, 0, 0}, {C, 2000, 0, -1}, {B, 3000, 0, 0}}},
        {"G2\nZ-1", {{V, 1000, 0, 1000}}},
    };
    for (const Case& c : cases) {
        RecordingReporter r;
        Workspace w(r);
        ReadGcode(w, std::string("G1 X1\n") + c.program + "\n");
        Recs got = Path(w);
        ASSERT_FALSE(got.empty()) << c.program;
        EXPECT_EQ(got.front(), (Rec{V, 1000, 0, 0}));
        got.erase(got.begin());
        EXPECT_EQ(got, c.arc) << c.program;
    }
}

TEST_F(GcodeReader, ArcsThatCannotBeCutAsAsked) {
    Read("G1 X1\nG2 X3\nG2 X5 R0.1\n");
    EXPECT_EQ(reporter.codeLines,
              (std::vector<std::string>{"G1 X1", "G2 X3", "Arc without centre, cut as a line", "G2 X5 R0.1",
                                        "Arc radius too small, cut as a half circle"}));
}

// The angle a run of points turns through round the origin, in turns (counter-clockwise positive).
double TurnsRound(const Recs& points, Rec from) {
    double turned = 0.0, last = std::atan2(from.y, from.x);
    for (const Rec& r : points) {
        const double a = std::atan2(r.y, r.x);
        double d = a - last;
        if (d > 3.14159265358979) d -= 2 * 3.14159265358979;
        if (d < -3.14159265358979) d += 2 * 3.14159265358979;
        turned += d;
        last = a;
    }
    return turned / (2 * 3.14159265358979);
}

TEST_F(GcodeReader, HelixGoesDownAsItTurns) {
    struct Case {
        const char* arc;
        double turns;
        Rec end;
        std::size_t before;  // records of the lines before the helix
    };
    const Case cases[] = {
        {"G3 X1 Y0 I-1 Z-0.1", 1.0, {V, 1000, 0, 100}, 1},
        {"G2 X0 Y-1 I-1 Z-0.5 P3", -2.25, {V, 0, -1000, 500}, 1},
        {"G3 X-1 Y0 R1 Z-0.2", 0.5, {V, -1000, 0, 200}, 1},
        {"G91 G3 X-2 Y0 I-1 Z-0.3 P2", 1.5, {V, -1000, 0, 300}, 1},
        // Upwards too.
        {"G1 Z-1\nG2 X1 Y0 I-1 Z0", -1.0, {V, 1000, 0, 0}, 2},
    };
    for (const Case& c : cases) {
        RecordingReporter r;
        Workspace w(r);
        w.import.CodeListOn = true;
        const ImportReport report = ReadGcode(w, std::string("G1 X1\n") + c.arc + "\n");
        Recs got = Path(w);
        ASSERT_GE(got.size(), c.before + 8) << c.arc;
        got.erase(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(c.before));
        EXPECT_EQ(got.back(), c.end) << c.arc;
        const int32_t z0 = c.end.z == 0 ? 1000 : 0;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].kind, V) << c.arc;
            EXPECT_NEAR(std::hypot(got[i].x, got[i].y), 1000.0, 1.0) << c.arc;
            if (i > 0) {
                EXPECT_GE((got[i].z - got[i - 1].z) * (c.end.z - z0), 0) << c.arc;  // steadily
            }
        }
        // Halfway round, halfway down.
        const Rec& middle = got[got.size() / 2];
        EXPECT_NEAR(middle.z, (z0 + c.end.z) / 2.0, std::abs(c.end.z - z0) / 10.0 + 1) << c.arc;
        EXPECT_NEAR(TurnsRound(got, {V, 1000, 0, 0}), c.turns, 0.001) << c.arc;
        EXPECT_EQ(report.approximated, 1) << c.arc;
        EXPECT_TRUE(r.Saw("Helix cut as straight moves")) << c.arc;
    }
}

TEST_F(GcodeReader, ArcOfSeveralTurnsAtOneDepthIsCutOnce) {
    const ImportReport report = ReadGcode(ws, "G1 X1\nG2 X0 Y-1 I-1 P2\n");
    EXPECT_EQ(Path(ws), (Recs{{V, 1000, 0, 0}, {A, 1000, 0, 0}, {C, 0, 0, -1}, {B, 0, -1000, 0}}));
    EXPECT_TRUE(reporter.Saw("Arc of several turns at one depth, cut once round"));
    EXPECT_EQ(report.approximated, 1);
}

TEST_F(GcodeReader, ArcWhoseEndIsOffItsCircleStopsTheProgram) {
    struct Case {
        const char* program;
        bool accepted;
    };
    const Case cases[] = {
        // Inches: up to 0.00283 off passes, more fails when it is also over 0.1 % of the radius,
        // and over 0.283 fails always.
        {"G20\nG1 X1\nG3 X0 Y1.0028 I-1", true},
        {"G20\nG1 X1\nG3 X0 Y1.0029 I-1", false},
        {"G20\nG1 X100\nG3 X0 Y100.1 I-100", true},
        {"G20\nG1 X100\nG3 X0 Y100.2 I-100", false},
        {"G20\nG1 X1000\nG3 X0 Y1000.28 I-1000", true},
        {"G20\nG1 X1000\nG3 X0 Y1000.29 I-1000", false},
        // Millimetres: ten times as much.
        {"G21\nG1 X1\nG3 X0 Y1.028 I-1", true},
        {"G21\nG1 X1\nG3 X0 Y1.029 I-1", false},
        {"G21\nG1 X1000\nG3 X0 Y1000.6 I-1000", true},
        {"G21\nG1 X1000\nG3 X0 Y1002 I-1000", false},
        {"G21\nG1 X10000\nG3 X0 Y10002.8 I-10000", true},
        {"G21\nG1 X10000\nG3 X0 Y10002.9 I-10000", false},
        // A centre named outright (G90.1) is checked the same way.
        {"G20\nG1 X1\nG90.1 G2 X0 Y-1.01 I0 J0", false},
    };
    for (const Case& c : cases) {
        RecordingReporter r;
        Workspace w(r);
        w.import.CodeListOn = true;
        const ImportReport report = ReadGcode(w, std::string(c.program) + "\nG1 X5\n");
        EXPECT_EQ(report.skipped, c.accepted ? 0 : 1) << c.program;
        EXPECT_EQ(report.read, c.accepted ? 3 : 1) << c.program;  // nothing after a refused arc is read
        if (c.accepted)
            continue;
        ASSERT_EQ(report.problems.size(), 1u) << c.program;
        EXPECT_EQ(report.problems[0].line, 3) << c.program;
        const std::string& text = report.problems[0].text;
        EXPECT_EQ(text.rfind("Radius to end of arc differs from radius to start (start radius ", 0), 0u)
            << text;
        EXPECT_EQ(r.errors.size(), 2u) << c.program;  // the line itself, and the count of skipped lines
    }
    Read("G20\nG1 X1\nG3 X0 Y1.01 I-1\nG1 X5\n");
    EXPECT_EQ(reporter.codeLines.back(),
              "Line 3 skipped: Radius to end of arc differs from radius to start (start radius 1.0000, "
              "end radius 1.0100); the rest of the program was not read");
}

TEST_F(GcodeReader, ProgramUnitsBecomeJobUnits) {
    Read("G21 G1 X25.4 Z-2.54\nG20 X2\n");
    EXPECT_EQ(Path(ws), (Recs{{V, 1000, 0, 100}, {V, 2000, 0, 100}}));

    RecordingReporter r;
    Workspace metric(r);
    metric.ApplyUnitMode(3);
    ReadGcode(metric, "G1 X1\nG20 X1\nG21 X3\n");
    EXPECT_EQ(Path(metric), (Recs{{V, 100, 0, 0}, {V, 2540, 0, 0}, {V, 300, 0, 0}}));
}

TEST_F(GcodeReader, DecimalCodesAreNotTheirWholeNumbers) {
    Read("G91.1\nG1 X1\nG1 X2\nG64.1\nG4 X1.5\nG1 X3\n");
    EXPECT_EQ(Path(ws), (Recs{{V, 1000, 0, 0}, {V, 2000, 0, 0}, {V, 3000, 0, 0}}));
}

TEST_F(GcodeReader, BadLinesAreSkippedWhole) {
    Read("G1 X1\nG1 X Y5\nG1 Y99999999\nG91 X3000000\nG1 X2 Y1\n");
    EXPECT_EQ(Path(ws), (Recs{{V, 1000, 0, 0}, {V, 2000, 1000, 0}}));
    EXPECT_TRUE(reporter.Saw("Line 2 skipped: bad number or coordinate out of range"));
    EXPECT_EQ(reporter.errors,
              std::vector<std::string>{
                  "3 lines skipped (bad number or coordinate out of range), the first is line 2"});
}

TEST_F(GcodeReader, ParametersAreSkippedAsNotSupported) {
    const ImportReport report = ReadGcode(ws, "#1=0.5\nG1 X#1\nG1 X [1+2] Y1\nG1 X2 Y#<depth>\nG1 X3\n");
    EXPECT_EQ(Path(ws), (Recs{{V, 3000, 0, 0}}));
    for (int line = 1; line <= 4; ++line)
        EXPECT_TRUE(reporter.Saw("Line " + std::to_string(line) +
                                 " skipped: parameters and expressions are not supported"))
            << line;
    EXPECT_EQ(reporter.errors, std::vector<std::string>{"4 lines skipped (parameters and expressions are not "
                                                        "supported), the first is line 1"});
    EXPECT_EQ(report.skipped, 4);
}

TEST_F(GcodeReader, BadTurnCountsAreSkipped) {
    struct Case {
        const char* p;
        const char* reason;
        bool stops;  // the controller refuses the program there
    };
    const Case cases[] = {
        {"P0", "P must be a whole number of turns, 1 or more", true},
        {"P-1", "P must be a whole number of turns, 1 or more", true},
        {"P1.5", "P must be a whole number of turns, 1 or more", true},
        {"P2000000", "too many turns", false},
    };
    for (const Case& c : cases) {
        RecordingReporter r;
        Workspace w(r);
        const ImportReport report = ReadGcode(w, std::string("G1 X1\nG2 X0 Y-1 I-1 Z-1 ") + c.p + "\nG1 X2\n");
        EXPECT_EQ(Path(w).size(), c.stops ? 1u : 2u) << c.p;
        EXPECT_EQ(report.skipped, 1) << c.p;
        EXPECT_EQ(r.errors.back(), std::string("1 lines skipped (") + c.reason + "), the first is line 2");
    }
}

TEST_F(GcodeReader, ReadingNothingSaysSo) {
    struct Case {
        std::string program;
        bool nothing;
    };
    const Case cases[] = {
        {"", true},
        {"%\n(only a comment)\nfoo bar baz\n", true},
        {std::string("\x01\xff\xfe\x80\x00\x13 kz \x7f\n\xc3\xa9\xe2\x82\xac", 13), true},
        {"G90 G20\nM3 S1000\nM5\n", true},
        {"G0 X1\n", false},
        {"G81 X1 Y1 Z-1 R0.1\n", false},
    };
    for (const Case& c : cases) {
        RecordingReporter r;
        Workspace w(r);
        const ImportReport report = ReadGcode(w, c.program);
        EXPECT_EQ(report.read == 0, c.nothing) << c.program;
        const bool said = !report.problems.empty() &&
                          report.problems.back().text == "no moves, arcs or drill points found";
        EXPECT_EQ(said, c.nothing) << c.program;
    }
}

TEST_F(GcodeReader, WordsReadInEitherCase) {
    const std::string upper =
        "G20 G90\nT2 M6\nG0 X1 Y1\nG1 Z-0.1 F20\nG2 X2 Y2 I1 J0\nG3 X1 Y1 R1\nG81 X3 Y3 Z-0.2 R0.1\nG80\n"
        "G1 X0 (T5 CUTTER)\nM2\nG1 X9\n";
    std::string lower = upper, mixed = upper;
    for (std::size_t i = 0; i < lower.size(); ++i) {
        lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[i])));
        if (i % 2 == 0) mixed[i] = lower[i];
    }
    RecordingReporter r;
    Workspace reference(r);
    ReadGcode(reference, upper);
    const Recs expected = Layer(reference, 2);  // the moves after "T2 M6"
    ASSERT_GE(expected.size(), 10u);
    for (const std::string& program : {lower, mixed}) {
        RecordingReporter r2;
        Workspace w(r2);
        ReadGcode(w, program);
        EXPECT_EQ(Layer(w, 2), expected) << program;
        EXPECT_EQ(Layer(w, 1), Layer(reference, 1)) << program;
        EXPECT_TRUE(Layer(w, 5).empty()) << program;  // T5 stands in a comment
        EXPECT_TRUE(r2.errors.empty()) << program;
    }
}

TEST_F(GcodeReader, CoordinateJustBeyond32BitsIsRefusedNotWrapped) {
    ws.ApplyUnitMode(1);
    Read("G1 X-2147483.6485\nG1 X1\n");
    EXPECT_EQ(Path(ws), (Recs{{V, 1000, 0, 0}}));
    EXPECT_TRUE(reporter.Saw("Line 1 skipped: bad number or coordinate out of range"));
}

// Control characters anywhere in a line are dropped before it is read: "X1<tab>2.5" is X12.5.
TEST(GcodeImport, ControlCharactersAnywhereInALineAreDropped) {
    const std::string clean = "N120 G1 X12.5 Y-3.25 Z-0.0625 F30";
    RecordingReporter r0;
    Workspace expected(r0);
    ReadGcode(expected, clean + "\n");
    ASSERT_EQ(Layer(expected, 1).size(), 2u);
    for (const char control : {'\t', '\x01', '\x1f'})
        for (std::size_t at = 0; at <= clean.size(); ++at) {
            std::string line = clean;
            line.insert(at, 1, control);
            if (at % 5 == 0)
                line.insert(std::min(line.size(), at + 9), 1, control);  // and a second one further on
            RecordingReporter r;
            Workspace ws(r);
            ReadGcode(ws, line + "\n");
            ASSERT_EQ(Layer(ws, 1), Layer(expected, 1)) << "control " << int(control) << " at " << at;
        }
}

TEST_F(GcodeReader, CodeListOffEchoesNothing) {
    ws.import.CodeListOn = false;
    Read("G91 G28 Z0\nM2\n");
    EXPECT_TRUE(reporter.codeLines.empty());
}

// Moving the staged records instead of copying them gives the layers the same records, selected,
// and leaves nothing to paste; copying keeps the program in the clipboard.
TEST(GcodeImport, MovedRecordsMakeTheSameLayersAndAnEmptyClipboard) {
    const std::string program = "G20\nG0 X1 Y1\nG1 Z-0.1\nG2 X2 Y2 I1\nT3 M6\nG1 X4\nT75 M6\nG1 X5\nM2\n";
    const auto layers = [](const Workspace& ws) {
        std::vector<Recs> out;
        for (int layer = 1; layer <= LayerTable::LayerCount; ++layer) {
            out.push_back(Layer(ws, layer));
            ws.store.ForEach(layer, [&](const EntityRecord& r) {
                if (r.selected != (r.kind == RecordKind::Drill ? 0 : Selected))
                    ADD_FAILURE() << "layer " << layer << ": record " << r.kind << " selected " << int(r.selected);
            });
        }
        return out;
    };
    RecordingReporter r1, r2;
    Workspace kept(r1), moved(r2);
    for (Workspace* ws : {&kept, &moved}) ws->store.AppendRecord(RecordKind::Drill, 7, 7, 0);
    ReadGcode(kept, program, StagedRecords::KeptAsClipboard);
    ReadGcode(moved, program, StagedRecords::Moved);
    EXPECT_EQ(layers(moved), layers(kept));
    EXPECT_EQ(Layer(moved, 3).size(), 3u);
    EXPECT_TRUE(moved.store.ChainEmpty(DrawingStore::ClipboardChain));
    int clipboardRecords = 0;
    kept.store.ForEach(DrawingStore::ClipboardChain, [&](const EntityRecord& r) {
        clipboardRecords += r.kind != RecordKind::LayerMark;
    });
    std::size_t layerRecords = 0;
    for (const Recs& layer : layers(kept)) layerRecords += layer.size();
    EXPECT_EQ(clipboardRecords, int(layerRecords) - 1);  // all but the drill point that was there
}

TEST(GcodeImport, ThroughTheCommandLine) {
    test::TempDir dir;
    test::WriteFile(dir.Path("in.ngc"), "G20\nT2 M6\nG0 X1 Y1\nG1 Z-0.1\nG2 X2 Y2 I1\nM2\n");
    std::ostringstream out, err;
    ASSERT_EQ(cli::RunCli({"import", "-o", dir.Path("out.mvf"), dir.Path("in.ngc")}, out, err), 0)
        << err.str();
    std::ostringstream dump, dumpErr;
    ASSERT_EQ(cli::RunCli({"dump", dir.Path("out.mvf")}, dump, dumpErr), 0);
    std::istringstream lines(dump.str());
    Recs layer2;
    bool in2 = false;
    for (int kind, a, b, x, y, z; lines >> kind >> a >> b >> x >> y >> z;) {
        if (kind == 55) {
            in2 = x == 2;
        } else if (in2 && kind < 20) {
            layer2.push_back({kind, x, y, z});
        }
    }
    EXPECT_EQ(layer2, (Recs{{R, 0, 0, 0},
                            {R, 1000, 1000, 0},
                            {V, 1000, 1000, 100},
                            {A, 1000, 1000, 100},
                            {C, 2000, 1000, -1},
                            {B, 2000, 2000, 100}}));
}

}  // namespace
}  // namespace zarn
