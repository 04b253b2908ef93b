#include "import/hpgl_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>
#include <sstream>
#include <vector>

#include "cli/cli.h"
#include "import/font.h"
#include "support/records.h"
#include "support/test_support.h"

namespace zarn {
namespace {

using test::RecordingReporter;

using test::Rec;

constexpr int Z = ZByLayer;
constexpr char ParameterError[] = "Parameter error in file ! ";

std::vector<Rec> Layer(const Workspace& ws, int layer) { return test::Chain(ws, layer); }

class HpglReader : public ::testing::Test {
  protected:
    // Without glyphs labels are not drawn (and counted as not read).
    ImportReport Read(const std::string& text) { return ReadHpglWithFont(ws, text, font); }
    void UnitScale() { ws.settings.HpglScale = 1.0; }

    RecordingReporter reporter;
    Workspace ws{reporter};
    Font font;
};

TEST_F(HpglReader, SquareAtPlotterScale) {
    Read("IN;SP1;PU0,0;PD1016,0,1016,1016;PU;");
    EXPECT_EQ(Layer(ws, 1),
              (std::vector<Rec>{{19, 0, 0, Z}, {19, 0, 0, Z}, {10, 1000, 0, Z}, {10, 1000, 1000, Z}}));
    EXPECT_TRUE(reporter.prompts.empty());
}

TEST_F(HpglReader, ShiftsWhatItAddedToTheOrigin) {
    UnitScale();
    ws.store.AppendRecord(RecordKind::Rapid, 5, 5, 0);  // an earlier drawing stays where it is
    Read("PU100,150;PD300,150,300,400;PU500,90;");
    EXPECT_EQ(Layer(ws, 1),
              (std::vector<Rec>{
                  {19, 5, 5, 0}, {19, 0, 0, Z}, {10, 200, 0, Z}, {10, 200, 250, Z}, {19, 400, -60, Z}}));
}

TEST_F(HpglReader, DrawingFarFromTheOriginIsShiftedAllTheWay) {
    UnitScale();
    Read("PU700000,800000;PD700100,800000;");
    EXPECT_EQ(Layer(ws, 1), (std::vector<Rec>{{19, 0, 0, Z}, {10, 100, 0, Z}}));
}

TEST_F(HpglReader, NoPenDownMoveNoShift) {
    UnitScale();
    Read("HO100,200;PU50,60;");
    EXPECT_EQ(Layer(ws, 1), (std::vector<Rec>{{2, 100, 200, Z}, {19, 50, 60, Z}}));
    EXPECT_TRUE(ws.import.PenUp);
}

TEST_F(HpglReader, PenDownAndUpLeavesADot) {
    ws.import.PenX = 40;
    ws.import.PenY = 30;
    EXPECT_EQ(Read("PD;PU;PU;").read, 1);
    EXPECT_EQ(Layer(ws, 1), (std::vector<Rec>{{10, 40, 30, Z}}));
}

TEST_F(HpglReader, MovesBeforeAnyPenDownLeaveNoDot) {
    UnitScale();
    Read("PU1,1;PU5,5;");
    EXPECT_EQ(Layer(ws, 1), (std::vector<Rec>{{19, 1, 1, Z}, {19, 5, 5, Z}}));
}

TEST_F(HpglReader, PensSelectLayers) {
    UnitScale();
    Read("SP2;PD10,0;SP12;PD20,0;SP2PD30,0;SPPD40,0;");
    EXPECT_EQ(Layer(ws, 2),
              (std::vector<Rec>{{19, 0, 0, Z}, {10, 10, 0, Z}, {19, 20, 0, Z}, {10, 30, 0, Z}}));
    // SP12 is pen 1 (the 2 is passed over); SP followed by a mnemonic is pen 1 too.
    EXPECT_EQ(Layer(ws, 1),
              (std::vector<Rec>{{19, 10, 0, Z}, {10, 20, 0, Z}, {19, 30, 0, Z}, {10, 40, 0, Z}}));
    EXPECT_EQ(ws.hpglPen, 1);
}

TEST_F(HpglReader, EveryImportStartsWithPenOne) {
    UnitScale();
    Read("SP3;PD10,0;");
    Read("PD20,0;");
    EXPECT_EQ(Layer(ws, 1), (std::vector<Rec>{{10, 10, 0, Z}}));  // second file, shifted by its own corner
}

TEST_F(HpglReader, MnemonicsReadInEitherCase) {
    const char* upper = "IN;SP2;PU0,0;PD1016,0,1016,1016;PR-10,0;AA0,0,90;HO5,5;PU;";
    for (const char* text : {"in;sp2;pu0,0;pd1016,0,1016,1016;pr-10,0;aa0,0,90;ho5,5;pu;",
                             "In;Sp2;pU0,0;Pd1016,0,1016,1016;pR-10,0;aA0,0,90;hO5,5;Pu;"}) {
        RecordingReporter r1, r2;
        Workspace lower(r1), reference(r2);
        ReadHpgl(lower, text);
        ReadHpgl(reference, upper);
        EXPECT_EQ(Layer(lower, 2), Layer(reference, 2)) << text;
        EXPECT_EQ(Layer(lower, 2).size(), 8u) << text;
        EXPECT_TRUE(r1.prompts.empty()) << text;
    }
}

TEST_F(HpglReader, RelativeMovesAndModeCarryOver) {
    UnitScale();
    Read("PU10,10;PR;PD5,0,0,5;");
    EXPECT_EQ(Layer(ws, 1), (std::vector<Rec>{{19, 0, 0, Z}, {10, 5, 0, Z}, {10, 5, 5, Z}}));
    // The plot mode and the pen position (15, 15 before the shift) go on into the next import.
    Read("PU1,1;");
    EXPECT_EQ(Layer(ws, 1).back(), (Rec{19, 16, 16, Z}));
}

TEST_F(HpglReader, QuarterCircleAsSegments) {
    UnitScale();
    Read("AR0,-100,90;");
    const std::vector<Rec> got = Layer(ws, 1);
    ASSERT_EQ(got.size(), 11u);
    EXPECT_EQ(got.front(), (Rec{12, 0, 0, Z}));
    EXPECT_EQ(got[9], (Rec{12, -100, -100, Z}));
    EXPECT_EQ(got[10], (Rec{12, -100, -100, Z}));
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(std::hypot(got[i].x, got[i].y + 100), 100.0, 0.8) << i;
        if (i > 0 && i < 10) {
            EXPECT_LT(got[i].x, got[i - 1].x) << "counter-clockwise from the top";
        }
    }
    EXPECT_EQ(Layer(ws, 1)[1], (Rec{12, -17, -2, Z}));
}

TEST_F(HpglReader, ClockwiseArcAndZeroSweep) {
    UnitScale();
    Read("AR0,-100,-90;AR0,-50,0;");
    const std::vector<Rec> got = Layer(ws, 1);
    ASSERT_EQ(got.size(), 11u);
    EXPECT_EQ(got[1], (Rec{12, 17, -2, Z}));
    EXPECT_EQ(got.back(), (Rec{12, 100, -100, Z}));
}

TEST_F(HpglReader, HugeSweepStaysBounded) {
    UnitScale();
    Read("AR0,-1000000,1000000000000;PU5,5;");
    EXPECT_LE(Layer(ws, 1).size(), 100003u);
    EXPECT_EQ(Layer(ws, 1).back(), (Rec{19, 5, 5, Z}));
}

TEST_F(HpglReader, AbsoluteArcIsCompleteAndMovesThePen) {
    UnitScale();
    ws.import.PenX = 100;
    Read("PD;AA0,0,90;PR10,0;AA0,0,-45,5;");
    // Shifted by the pen-down move from (0, 100) to (10, 100).
    EXPECT_EQ(Layer(ws, 1), (std::vector<Rec>{{10, 100, -100, Z},  // the dot of the pen going down
                                              {3, 0, -100, 900000},
                                              {1, 0, 0, Z},
                                              {10, 10, 0, Z},
                                              {3, 0, -100, -450000},
                                              {4, 78, -36, Z}}));
}

TEST_F(HpglReader, CommandsOfOurOwn) {
    UnitScale();
    Read(
        "TL3,5;TL60,2;TL4,99;TL0,7;TX2;anything\nFirst comment\r\nSecond\nHO7,8;LBtext PD9,9 "
        "end\x03PU1,2;MV;");
    EXPECT_EQ(ws.layers[3].toolNumber, 5);
    EXPECT_EQ(ws.layers[4].toolNumber, 1);
    EXPECT_EQ(ws.job.comments[0], "First comment");
    EXPECT_EQ(ws.job.comments[1], "Second");
    EXPECT_EQ(ws.JobName, "untitled");
    EXPECT_EQ(Layer(ws, 1), (std::vector<Rec>{{2, 7, 8, Z}, {19, 1, 2, Z}}));
    // MV asks only at the plotter scale.
    EXPECT_TRUE(reporter.questions.empty());
}

TEST_F(HpglReader, OneCommentLine) {
    Read("TX1\nOnly one\nPU0,0;");
    EXPECT_EQ(ws.job.comments[0], "Only one");
    EXPECT_EQ(ws.job.comments[1], "No Comment");
    EXPECT_EQ(Layer(ws, 1).size(), 1u);
}

TEST_F(HpglReader, MvOffersScaleOne) {
    for (const bool yes : {false, true}) {
        RecordingReporter r;
        r.answer = yes;
        Workspace w(r);
        ReadHpgl(w, "MV;PU1016,0;");
        ASSERT_EQ(r.questions.size(), 1u);
        EXPECT_EQ(w.settings.HpglScale, yes ? 1.0 : 0.98425);
        EXPECT_EQ(Layer(w, 1), (std::vector<Rec>{{19, yes ? 1016 : 1000, 0, Z}}));
    }
}

// Bad parameters abandon the command with a message; what came before stays.
TEST_F(HpglReader, BadParameters) {
    struct Case {
        const char* text;
        std::vector<Rec> records;
    };
    const Case cases[] = {
        {"PA10,20,30;", {{19, 10, 20, Z}}},
        {"PA10,x;PU5,5;", {{19, 5, 5, Z}}},
        {"PA1.2.3,4;", {}},
        {"PA+-1,4;", {}},
        {"PA-2147483648.5,0;", {}},  // would wrap to +2147483647
        {"PA3000000000,0;PA1,1;", {{19, 1, 1, Z}}},
        {"HO5;", {}},
        {"AA5,5;", {}},
        {"AA0,0,1e5;", {}},
        {"AA0,0,1E5;", {}},
        {"AR5,5;", {}},
        {"AR3000000000,0,90;", {}},
        {"TL4;", {}},
        {"TX;", {}},
    };
    for (const Case& c : cases) {
        RecordingReporter r;
        Workspace w(r);
        w.settings.HpglScale = 1.0;
        ReadHpgl(w, c.text);
        EXPECT_EQ(Layer(w, 1), c.records) << c.text;
        EXPECT_TRUE(r.Saw(ParameterError)) << c.text;
    }
}

// Whole numbers are read by a quicker path than numbers with a point. A file read once as written
// and once with ".0" behind every whole number must give the same job, count and problems: random
// pen lists with signs, long numbers, exponents, odd separators, windows and polygons, ending
// anywhere (also within the last few bytes, where fewer than eight characters are left).
TEST(HpglNumbers, WholeNumbersReadAsTheyReadWithAPoint) {
    std::mt19937 random(20261213);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const char* const commands[] = {"PU", "PD", "PA", "PR", "pd", "PU", "PD"};
    const char* const separators[] = {",", ",", ",", " ", ";", "\n", "\t", ", ", "\r\n"};
    const char* const odd[] = {"1e5", "+-3", "x", "2.5", "--1", ".", "7.", "1E2"};
    for (int round = 0; round < 400; ++round) {
        std::string whole, pointed;
        const auto add = [&](const std::string& a, const std::string& b) {
            whole += a;
            pointed += b;
        };
        add("IN;", "IN;");
        if (pick(4) == 0)
            add("IW100,100,30000,20000;", "IW100,100,30000,20000;");
        const int items = 1 + pick(30);
        for (int i = 0; i < items; ++i) {
            if (pick(6) == 0) {
                const std::string command = commands[pick(7)];
                add(command, command);
            } else if (pick(40) == 0) {
                const std::string pm = pick(2) ? "PM0;" : "PM2;";
                add(pm, pm);
            }
            std::string number;
            if (pick(20) == 0) {
                number = odd[pick(8)];
                add(number, number);
            } else {
                const int digits = pick(12) == 0 ? 7 + pick(5) : 1 + pick(6);
                if (pick(5) == 0)
                    number += pick(2) ? "-" : "+";
                for (int d = 0; d < digits; ++d) number += static_cast<char>('0' + pick(10));
                add(number, number + ".0");
            }
            const std::string sep = separators[pick(9)];
            if (i + 1 < items || pick(2))
                add(sep, sep);
        }
        // Odd rounds at a scale that leaves fractions of a stored unit to round.
        const double scale = round % 2 == 0 ? 1.0 : 0.98425;
        const auto read = [scale](const std::string& text) {
            RecordingReporter reporter;
            Workspace ws(reporter);
            ws.settings.HpglScale = scale;
            const ImportReport report = ReadHpgl(ws, text);
            std::ostringstream out;
            for (int layer = 1; layer <= 9; ++layer)
                for (const Rec& r : Layer(ws, layer)) out << layer << ":" << r << " ";
            out << "| read " << report.read << " skipped " << report.skipped << " |";
            for (const ImportProblem& p : report.problems) out << " " << p.line << ":" << p.text;
            for (const std::string& prompt : reporter.prompts) out << " " << prompt;
            return out.str();
        };
        ASSERT_EQ(read(whole), read(pointed)) << whole;
    }
}

// A list that fills the store stops at the same pair, whether its numbers are whole or not.
TEST(HpglNumbers, AFullStoreStopsAWholeListWhereItStopsAPointedOne) {
    std::string whole = "IN;", pointed = "IN;";
    for (int i = 0; i < 6000; ++i) {
        const std::string x = std::to_string(i * 7 % 1000), y = std::to_string(i * 13 % 900);
        const char* const command = i % 500 == 0 ? (i % 1000 == 0 ? "PU" : "PD") : "";
        whole += command + x + "," + y + ",";
        pointed += command + x + ".0," + y + ".0,";
    }
    const auto read = [](const std::string& text) {
        RecordingReporter reporter;
        Workspace ws(reporter, 4600);
        ws.settings.HpglScale = 0.98425;
        const ImportReport report = ReadHpgl(ws, text);
        EXPECT_TRUE(ws.store.memoryFull);
        std::ostringstream out;
        for (const Rec& r : Layer(ws, 1)) out << r << " ";
        out << "| read " << report.read << " |";
        for (const std::string& prompt : reporter.prompts) out << " " << prompt;
        return out.str();
    };
    EXPECT_EQ(read(whole), read(pointed));
}

TEST_F(HpglReader, DrawingTooWideToShiftIsLeftInPlace) {
    UnitScale();
    Read("PD-2000000000,0;PU2000000000,0;");
    EXPECT_EQ(Layer(ws, 1), (std::vector<Rec>{{10, -2000000000, 0, Z}, {19, 2000000000, 0, Z}}));
    EXPECT_EQ(reporter.errors.size(), 1u);
}

// ---- Beyond the plain dialect: circles, arcs, curves, outlines, scaling, window, labels --------

// Reads `text` at one stored unit per plotter unit into a fresh job and gives back layer 1.
struct Plot {
    explicit Plot(const std::string& text, const Font* font = nullptr) {
        ws.settings.HpglScale = 1.0;
        Font none;
        report = ReadHpglWithFont(ws, text, font != nullptr ? *font : none);
    }
    std::vector<Rec> Layer1() const { return Layer(ws, 1); }
    RecordingReporter reporter;
    Workspace ws{reporter};
    ImportReport report;
};

constexpr int A = RecordKind::ArcEndA, B = RecordKind::ArcEndB, C = RecordKind::ArcCenter;

TEST(HpglCurves, CircleIsTwoHalfArcsAndThePenStaysAtTheCentre) {
    // The drawing's lower-left corner (50, 50) is the circle's, so everything moves by -50, -50.
    const Plot plot("PU100,100;CI50;PD100,120;");
    EXPECT_EQ(plot.Layer1(), (std::vector<Rec>{{19, 50, 50, Z},
                                               {19, 100, 50, Z},
                                               {B, 100, 50, Z},
                                               {C, 50, 50, 1800000},
                                               {A, 0, 50, Z},
                                               {B, 0, 50, Z},
                                               {C, 50, 50, 1800000},
                                               {A, 100, 50, Z},
                                               {19, 50, 50, Z},  // back at the centre before drawing on
                                               {10, 50, 70, Z}}));
    EXPECT_EQ(plot.report.read, 3);  // the two moves and the circle
}

TEST(HpglCurves, ScalingDecidesWhetherCirclesStayArcs) {
    struct Case {
        const char* text;
        int sweep;  // z of the arc centres; 0: the circle comes as straight moves
    };
    const Case cases[] = {
        {"IP0,0,1000,1000;SC0,100,0,100;PU50,50;CI10;", 1800000},
        {"IP0,0,1000,1000;SC100,0,0,100;PU50,50;CI10;", -1800000},  // mirrored: clockwise
        {"IP0,0,1000,1000;SC0,100,0,200;PU50,50;CI10;", 0},         // an ellipse
    };
    for (const Case& c : cases) {
        const Plot plot(c.text);
        const std::vector<Rec> got = plot.Layer1();
        int centres = 0;
        for (const Rec& r : got) {
            if (r.kind == C) {
                ++centres;
                EXPECT_EQ(r.z, c.sweep) << c.text;
            }
        }
        EXPECT_EQ(centres, c.sweep == 0 ? 0 : 2) << c.text;
        if (c.sweep == 0) {
            // Radii 100 along x and 50 along y about (500, 250), shifted by the lower-left corner (400, 200).
            ASSERT_GT(got.size(), 20u);
            for (std::size_t i = 2; i < got.size(); ++i) {
                EXPECT_EQ(got[i].kind, 10);
                const double ex = (got[i].x - 100) / 100.0, ey = (got[i].y - 50) / 50.0;
                EXPECT_NEAR(ex * ex + ey * ey, 1.0, 0.03) << i;
            }
            EXPECT_EQ(got.back(), (Rec{10, 200, 50, Z}));
            EXPECT_EQ(plot.report.approximated, 1);
        }
    }
}

TEST(HpglCurves, ThreePointArcs) {
    struct Case {
        const char* text;
        std::vector<Rec> records;
    };
    const Case cases[] = {
        // Through the top of the circle about (50, 0): clockwise.
        {"PU0,0;PD;AT50,50,100,0;", {{19, 0, 0, Z}, {A, 0, 0, Z}, {C, 50, 0, -1800000}, {B, 100, 0, Z}}},
        {"PU0,0;PD;AT50,-50,100,0;",  // through the bottom: counter-clockwise, moved up by 50
         {{19, 0, 50, Z}, {B, 0, 50, Z}, {C, 50, 50, 1800000}, {A, 100, 50, Z}}},
        {"PU10,10;PD;RT50,50,100,0;", {{19, 0, 0, Z}, {A, 0, 0, Z}, {C, 50, 0, -1800000}, {B, 100, 0, Z}}},
        {"PU0,0;PD;AT50,0,100,0;", {{19, 0, 0, Z}, {10, 100, 0, Z}}},  // on one line: a straight move
        {"PU0,0;PD;AT0,0,0,0;", {{19, 0, 0, Z}, {10, 0, 0, Z}}},       // all on one point: a dot
        // Back at the start: the circle whose diameter runs to the middle point.
        {"PU0,0;PD;AT100,0,0,0;",
         {{19, 0, 50, Z},
          {B, 0, 50, Z},
          {C, 50, 50, 1800000},
          {A, 100, 50, Z},
          {B, 100, 50, Z},
          {C, 50, 50, 1800000},
          {A, 0, 50, Z}}},
        {"PU0,0;AT50,50,100,0;", {{19, 0, 0, Z}, {19, 100, 0, Z}}},  // a lifted pen only moves
    };
    for (const Case& c : cases) {
        const Plot plot(c.text);
        EXPECT_EQ(plot.Layer1(), c.records) << c.text;
        EXPECT_FALSE(plot.reporter.Saw(ParameterError)) << c.text;
    }
    for (const char* bad : {"PU0,0;PD;AT50,50,100;", "PU0,0;PD;RT1,x;"}) {
        const Plot plot(bad);
        EXPECT_EQ(plot.Layer1(), (std::vector<Rec>{{19, 0, 0, Z}})) << bad;
        EXPECT_TRUE(plot.reporter.Saw(ParameterError)) << bad;
    }
}

// Distance from (x, y) to the curve, by dense sampling.
double DistanceToCubic(const double (&px)[4], const double (&py)[4], double x, double y) {
    double best = 1e300;
    for (int i = 0; i <= 20000; ++i) {
        const double t = i / 20000.0, u = 1 - t;
        const double bx =
            u * u * u * px[0] + 3 * u * u * t * px[1] + 3 * u * t * t * px[2] + t * t * t * px[3];
        const double by =
            u * u * u * py[0] + 3 * u * u * t * py[1] + 3 * u * t * t * py[2] + t * t * t * py[3];
        best = std::min(best, std::hypot(bx - x, by - y));
    }
    return best;
}

TEST(HpglCurves, BezierStaysWithinTheResolution) {
    const double px[4] = {0, 0, 1000, 1000}, py[4] = {0, 1000, 1000, 0};
    for (const char* text : {"PU0,0;PD;BZ0,1000,1000,1000,1000,0;", "PU0,0;PD;BR0,1000,1000,1000,1000,0;"}) {
        const Plot plot(text);
        const std::vector<Rec> got = plot.Layer1();
        // Second differences of the control points: 1414; sqrt(0.75 x 1414 / 0.25) = 65.1, so 66 pieces.
        ASSERT_EQ(got.size(), 67u) << text;
        EXPECT_EQ(got.back(), (Rec{10, 1000, 0, Z}));
        for (std::size_t i = 1; i < got.size(); ++i) {
            EXPECT_LE(DistanceToCubic(px, py, got[i].x, got[i].y), 0.71) << i;
            const double mx = (got[i].x + got[i - 1].x) / 2.0, my = (got[i].y + got[i - 1].y) / 2.0;
            EXPECT_LE(DistanceToCubic(px, py, mx, my), 1.0) << i;
        }
        EXPECT_EQ(plot.report.approximated, 1);
    }
    struct Case {
        const char* text;
        std::vector<Rec> records;
    };
    const Case cases[] = {
        {"PU5,5;PD;BZ5,5,5,5,5,5;", {{19, 0, 0, Z}, {10, 0, 0, Z}}},    // every point the same: a dot
        {"PU0,0;BZ0,10,10,10,10,0;", {{19, 0, 0, Z}, {19, 10, 0, Z}}},  // lifted: only the end
        // The second curve of a BR starts where the first ended.
        {"PU0,0;PD;BR10,0,20,0,30,0,10,0,20,0,30,0;", {{19, 0, 0, Z}, {10, 30, 0, Z}, {10, 60, 0, Z}}},
    };
    for (const Case& c : cases) {
        const Plot plot(c.text);
        EXPECT_EQ(plot.Layer1(), c.records) << c.text;
    }
    const Plot bad("PU0,0;PD;BZ1,2,3;");
    EXPECT_TRUE(bad.reporter.Saw(ParameterError));
}

TEST(HpglOutlines, RectanglesAndWedges) {
    struct Case {
        const char* text;
        std::vector<Rec> records;
    };
    const std::vector<Rec> rectangle{{19, 0, 0, Z},   {19, 0, 0, Z},  {10, 30, 0, Z},
                                     {10, 30, 40, Z}, {10, 0, 40, Z}, {10, 0, 0, Z}};
    const Case cases[] = {
        {"PU10,20;EA40,60;PU;", rectangle},
        {"PU10,20;ER30,40;", rectangle},
        // The pen comes back to the corner it started from, in the state it had.
        {"PU10,20;PD;ER30,40;PD10,30;",
         {{19, 0, 0, Z},
          {19, 0, 0, Z},
          {10, 30, 0, Z},
          {10, 30, 40, Z},
          {10, 0, 40, Z},
          {10, 0, 0, Z},
          {10, 0, 10, Z}}},
        {"PU0,0;EW100,0,90;",
         {{19, 0, 0, Z},
          {19, 0, 0, Z},
          {10, 100, 0, Z},
          {B, 100, 0, Z},
          {C, 0, 0, 900000},
          {A, 0, 100, Z},
          {10, 0, 0, Z}}},
    };
    for (const Case& c : cases) {
        const Plot plot(c.text);
        EXPECT_EQ(plot.Layer1(), c.records) << c.text;
        EXPECT_TRUE(plot.report.notRead.empty()) << c.text;
    }
}

TEST(HpglOutlines, PolygonEdgedIsDrawnFilledIsCounted) {
    const Plot edged("PU0,0;PM0;PD100,0,100,100;PM2;EP;");
    EXPECT_EQ(
        edged.Layer1(),
        (std::vector<Rec>{{19, 0, 0, Z}, {19, 0, 0, Z}, {10, 100, 0, Z}, {10, 100, 100, Z}, {10, 0, 0, Z}}));
    EXPECT_TRUE(edged.report.notRead.empty());

    const Plot fills("RA10,10;RR5,5;WG10,0,90;FT1;PM0;PD10,0,10,10;PM2;FP;PM0;PD5,5;PM2;IN;ZZ1;RA1,1;");
    EXPECT_TRUE(fills.Layer1().empty());
    EXPECT_EQ(fills.report.notRead,
              (std::vector<std::pair<std::string, int64_t>>{
                  {"RA", 2}, {"RR", 1}, {"WG", 1}, {"FT", 1}, {"FP", 1}, {"PM", 1}, {"ZZ", 1}}));
    EXPECT_NE(fills.report.Summary().find("; not read: RA 2, RR 1, WG 1, FT 1, FP 1, PM 1, ZZ 1"),
              std::string::npos);
}

TEST(HpglEncoded, PolylinesDecode) {
    struct Case {
        std::string text;
        int layer;
        std::vector<Rec> records;
    };
    // 100 and 200 absolute with the pen up, then 50,0 and 0,50 relative: base 64 (a last digit is
    // 191 + d, the others 63 + d; the lowest bit of a number is its sign), then the same in base 32.
    const std::vector<Rec> square{{19, 0, 0, Z}, {10, 50, 0, Z}, {10, 50, 50, Z}};
    const Case cases[] = {
        {"PE<=G\xC2O\xC5"
         "c\xC0\xBF\xBF"
         "c\xC0;",
         1, square},
        {"PE7<=GeOkCb__Cb;", 1, square},
        {"PE>\xC1<=G\xC2O\xC5;", 1, {{19, 50, 100, Z}}},                 // one fraction bit: halves
        {"PE:\xC3=G\xC2O\xC5;", 2, {{19, 0, 0, Z}, {10, 100, 200, Z}}},  // pen 2, then drawn
        {"PE<=G\xC2O\xC5"
         "d\xC0\xBF;",
         1,
         {{19, 50, 0, Z}, {10, 0, 0, Z}}},  // -50
    };
    for (const Case& c : cases) {
        const Plot plot(c.text);
        EXPECT_EQ(Layer(plot.ws, c.layer), c.records) << c.text;
        EXPECT_FALSE(plot.reporter.Saw(ParameterError)) << c.text;
    }
    // Bad encodings end the polyline with a message; reading goes on after the ';'.
    for (const std::string& bad :
         {std::string("PE=G\xC2O\x80"
                      "c\xC0;PU5,5;"),
          std::string("PE=G\xC2;PU5,5;"), std::string("PE") + std::string(20, '?') + "\xBF;PU5,5;",
          std::string("PE:;PU5,5;")}) {
        const Plot plot(bad);
        EXPECT_EQ(plot.Layer1(), (std::vector<Rec>{{19, 5, 5, Z}})) << bad;
        EXPECT_TRUE(plot.reporter.Saw(ParameterError)) << bad;
    }
}

TEST(HpglScaling, EveryFormOfScAndIp) {
    struct Case {
        const char* text;
        std::vector<Rec> records;
    };
    const Case cases[] = {
        {"IP0,0,1000,2000;SC0,10,0,10;PU5,5;", {{19, 500, 1000, Z}}},
        {"IP0,0,1000,2000;SC0,10,0,10,0;PU5,5;", {{19, 500, 1000, Z}}},
        // Isotropic: 100 per unit both ways, centred in the spare height unless told otherwise.
        {"IP0,0,1000,2000;SC0,10,0,10,1;PU10,10;", {{19, 1000, 1500, Z}}},
        {"IP0,0,1000,2000;SC0,10,0,10,1,0,0;PU10,10;", {{19, 1000, 1000, Z}}},
        {"IP100,100,1000,2000;SC0,2,0,3,2;PU5,5;", {{19, 110, 115, Z}}},  // by factors
        {"IP0,0,1000,1000;IP500,500;SC0,10,0,10;PU10,10;", {{19, 1500, 1500, Z}}},
        {"IR0,0,50,50;SC0,10,0,10;PU10,10;", {{19, 5000, 3600, Z}}},
        {"SC0,10,0,10;SC;PU10,10;", {{19, 10, 10, Z}}},
        {"SC0,10,0,10;IP0,0,100,100;PU10,10;", {{19, 100, 100, Z}}},  // IP after SC rescales
        {"IP0,0,1000,1000;SC10,0,0,10;PU2,3;", {{19, 800, 300, Z}}},  // x runs backwards
        {"IP0,0,1000,1000;SC0,10,0,10;PU1,1;PR2,3;", {{19, 100, 100, Z}, {19, 300, 400, Z}}},
        {"IP0,0,1000,1000;SC0,10,0,10;HO1,2;", {{2, 100, 200, Z}}},
        {"IP0,0,1000,1000;SC0,99999999999999999999,0,99999999999999999999;PU1,1;PU99999999999999999999,0;",
         {{19, 0, 0, Z}, {19, 1000, 0, Z}}},
    };
    for (const Case& c : cases) {
        const Plot plot(c.text);
        EXPECT_EQ(plot.Layer1(), c.records) << c.text;
        EXPECT_FALSE(plot.reporter.Saw(ParameterError)) << c.text;
    }
    // Scaling that would divide by nothing, or values missing: refused, the scaling stays as it was.
    // A scaling type far beyond any int is refused too (it was converted to int unchecked).
    for (const char* bad : {"SC0,0,0,10;PU1,1;", "SC0,10,0;PU1,1;", "SC0,10,0,10,7;PU1,1;",
                            "SC0,0,0,1,2;PU1,1;", "IP0,0,1000;PU1,1;", "IP5,5,5,5;SC0,10,0,10;PU1,1;",
                            "SC0,10,0,10,100000000000000000000000000;PU1,1;",
                            "SC0,10,0,10,-3000000000;PU1,1;"}) {
        const Plot plot(bad);
        EXPECT_EQ(plot.Layer1(), (std::vector<Rec>{{19, 1, 1, Z}})) << bad;
        EXPECT_TRUE(plot.reporter.Saw(ParameterError)) << bad;
    }
}

TEST(HpglWindow, WhatLiesOutsideIsCutAway) {
    struct Case {
        const char* text;
        std::vector<Rec> records;
    };
    const Case cases[] = {
        {"IW0,0,100,100;PU-50,50;PD150,50;", {{19, 0, 0, Z}, {10, 100, 0, Z}}},
        {"IW0,0,100,100;PU200,200;PD300,300;PU50,50;PD60,60;", {{19, 0, 0, Z}, {10, 10, 10, Z}}},
        // Out and back in: a new contour where the line comes back.
        {"IW0,0,100,100;PU50,50;PD150,50,150,60,50,60;",
         {{19, 0, 0, Z}, {10, 50, 0, Z}, {19, 50, 10, Z}, {10, 0, 10, Z}}},
        {"IW50,50,50,50;PU0,0;PD100,100;PU0,50;PD100,50;", {}},  // a window of no size
        {"IW0,0,10,10;IW;PU0,0;PD100,0;", {{19, 0, 0, Z}, {10, 100, 0, Z}}},
        {"IW0,0,10,10;HO50,50;HO5,5;", {{2, 5, 5, Z}}},
        {"IP0,0,1000,1000;SC0,10,0,10;IW0,0,5,5;PU0,0;PD1000,0;", {{19, 0, 0, Z}, {10, 500, 0, Z}}},
    };
    for (const Case& c : cases) {
        const Plot plot(c.text);
        EXPECT_EQ(plot.Layer1(), c.records) << c.text;
        EXPECT_FALSE(plot.reporter.Saw(ParameterError)) << c.text;
    }
    // A circle across the edge comes as the straight moves inside (shifted by its lowest point, 50, 0);
    // one inside stays an arc.
    const Plot cut("IW0,0,100,100;PU100,50;CI50;");
    for (const Rec& r : cut.Layer1()) {
        EXPECT_NE(r.kind, C);
        EXPECT_TRUE(r.x >= 0 && r.x <= 50 && r.y >= 0 && r.y <= 100) << r;
    }
    EXPECT_GT(cut.Layer1().size(), 10u);
    const Plot inside("IW0,0,1000,1000;PU500,500;CI50;");
    EXPECT_EQ(inside.Layer1().size(), 8u);
}

TEST(HpglWindow, PlotSizeIsThePaperNothingIsDrawnBeyondIt) {
    struct Case {
        const char* text;
        std::vector<Rec> records;
    };
    const std::vector<Rec> cut{{19, 0, 0, Z}, {10, 100, 0, Z}};
    const Case cases[] = {
        {"PS100,100;PU-50,50;PD150,50;", cut},
        // IN and a window reset go back to the paper's edges, not to no limit at all.
        {"PS100,100;IN;PU-50,50;PD150,50;", cut},
        {"PS100,100;IW0,0,10,10;IW;PU-50,50;PD150,50;", cut},
        {"PS100,100;DF;PU-50,50;PD150,50;", cut},
        // A window never reaches beyond the paper.
        {"PS100,100;IW-500,-500,500,500;PU-50,50;PD150,50;", cut},
        {"PS100,100;IW200,200,300,300;PU0,0;PD100,100;PU150,150;PD250,250;", {}},
        // Without a width only the length limits.
        {"PS100;PU50,-500;PD50,500;PU-50,50;PD150,50;",
         {{19, 50, 0, Z}, {10, 50, 1000, Z}, {19, 0, 550, Z}, {10, 100, 550, Z}}},
        // P1 and P2 go to the paper's corners.
        {"PS100,100;SC0,10,0,10;PU0,0;PD20,0;", cut},
        {"PS200,100;IR0,0,50,50;SC0,1,0,1;PU0,0;PD1,1;", {{19, 0, 0, Z}, {10, 100, 50, Z}}},
        // PS alone forgets the paper.
        {"PS100,100;PS;PU-50,50;PD150,50;", {{19, 0, 0, Z}, {10, 200, 0, Z}}},
        {"PU-50,50;PD150,50;", {{19, 0, 0, Z}, {10, 200, 0, Z}}},
    };
    for (const Case& c : cases) {
        const Plot plot(c.text);
        EXPECT_EQ(plot.Layer1(), c.records) << c.text;
        EXPECT_FALSE(plot.reporter.Saw(ParameterError)) << c.text;
    }
    const Plot noted("PS100,100;PU0,0;PD10,0;");
    const std::vector<std::string> note{
        "plot size (PS) 100 x 100 plotter units: what lies beyond it is cut away"};
    EXPECT_EQ(noted.report.notes, note);
    for (const char* bad :
         {"PS0,100;PU-50,50;PD150,50;", "PS-5;PU-50,50;PD150,50;", "PS100,-1;PU-50,50;PD150,50;"}) {
        const Plot plot(bad);
        EXPECT_TRUE(plot.reporter.Saw(ParameterError)) << bad;
        EXPECT_EQ(plot.Layer1(), (std::vector<Rec>{{19, 0, 0, Z}, {10, 200, 0, Z}})) << bad;
    }
}

TEST(HpglImport, ReadingNothingSaysSo) {
    struct Case {
        std::string text;
        bool nothing;
    };
    const Case cases[] = {
        {"", true},
        {"IN;SP1;PU;VS10;", true},
        {std::string("\x01\xff\xfe\x80\x00 QZ \x7f\n\xc3\xa9XY", 15), true},
        {"PU0,0;PD10,10;", false},
        {"HO5,5;", false},
        // Pen-down dots are cut: they are counted like any other move.
        {"SP1;PD;PU;SP2;PD;PU;", false},
    };
    for (const Case& c : cases) {
        const Plot plot(c.text);
        EXPECT_EQ(plot.report.read == 0, c.nothing) << c.text;
        const bool said = !plot.report.problems.empty() &&
                          plot.report.problems.back().text == "no moves, arcs, labels or holes found";
        EXPECT_EQ(said, c.nothing) << c.text;
    }
}

TEST(HpglLabels, DrawnWithTheFontAtTheSizeAndDirectionSet) {
    // 'A' is one upward stroke of 100 font units; 'H' gives the capital height, 200 units.
    Font font;
    std::string problem;
    ASSERT_TRUE(ReadFont(font,
                         "F\nF\n10 60\n1000.0 0\n30 65 0 0\n19 0 0 0\n10 0 100 0\n"
                         "30 72 0 0\n19 0 0 0\n10 0 200 0\n",
                         problem))
        << problem;
    struct Case {
        const char* text;
        std::vector<Rec> records;
        int read = 2;  // the move and the label
    };
    // SI1,2: 400 plotter units wide (a cell of 600) and 800 high, so 'A' is 400 high.
    const Case cases[] = {
        {"PU1000,1000;SI1,2;LBAA\x03",
         {{19, 0, 0, Z}, {19, 0, 0, Z}, {10, 0, 400, Z}, {19, 600, 0, Z}, {10, 600, 400, Z}}},
        {"PU1000,1000;SI1,2;DI0,1;LBAA\x03",
         {{19, 400, 0, Z}, {19, 400, 0, Z}, {10, 0, 0, Z}, {19, 400, 600, Z}, {10, 0, 600, Z}}},
        {"IP0,0,1000,2000;SR10,20;PU0,0;LBAA\x03",
         {{19, 0, 0, Z}, {19, 0, 0, Z}, {10, 0, 200, Z}, {19, 150, 0, Z}, {10, 150, 200, Z}}},
        {"PU1000,1000;SI1,2;DT*;LBA*PD1600,1400;",
         {{19, 0, 0, Z}, {19, 0, 0, Z}, {10, 0, 400, Z}, {19, 600, 0, Z}, {10, 600, 400, Z}},
         3},
        // A new line goes two heights down, back at the start.
        {"PU1000,1000;SI1,2;LBA\r\nA\x03",
         {{19, 0, 1600, Z}, {19, 0, 1600, Z}, {10, 0, 2000, Z}, {19, 0, 0, Z}, {10, 0, 400, Z}}},
    };
    for (const Case& c : cases) {
        const Plot plot(c.text, &font);
        EXPECT_EQ(plot.Layer1(), c.records) << c.text;
        EXPECT_EQ(plot.report.read, c.read) << c.text;
    }
    // Without glyphs the label is counted as not read.
    const Plot none("PU0,0;LBAB\x03");
    EXPECT_EQ(none.report.notRead, (std::vector<std::pair<std::string, int64_t>>{{"LB", 1}}));
}

TEST(HpglImport, ThroughTheCommandLine) {
    test::TempDir dir;
    test::WriteFile(dir.Path("in.plt"), "SP2;PU0,0;PD1016,0;HO0,1016;");
    std::ostringstream out, err;
    ASSERT_EQ(cli::RunCli({"import", "-o", dir.Path("out.mvf"), dir.Path("in.plt")}, out, err), 0)
        << err.str();
    std::ostringstream dump, dumpErr;
    ASSERT_EQ(cli::RunCli({"dump", dir.Path("out.mvf")}, dump, dumpErr), 0);
    // The records behind the layer-2 marker: kind, x, y, z (the two aux bytes aside).
    std::istringstream lines(dump.str());
    std::vector<Rec> layer2;
    bool in2 = false;
    for (int kind, a, b, x, y, z; lines >> kind >> a >> b >> x >> y >> z;) {
        if (kind == 55)
            in2 = x == 2;
        else if (in2 && kind < 20)
            layer2.push_back({kind, x, y, z});
    }
    EXPECT_EQ(layer2, (std::vector<Rec>{{19, 0, 0, Z}, {19, 0, 0, Z}, {10, 1000, 0, Z}, {2, 0, 1000, Z}}));
}

}  // namespace
}  // namespace zarn
