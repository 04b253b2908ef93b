#include "import/hpgl_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <sstream>
#include <vector>

#include "cli/cli.h"
#include "support/test_support.h"

namespace zarn {
namespace {

using test::RecordingReporter;

struct Rec {
    int kind, x, y, z;
    bool operator==(const Rec&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rec& r) {
    return os << "{" << r.kind << ", " << r.x << ", " << r.y << ", " << r.z << "}";
}

constexpr int Z = ZByLayer;
constexpr char ParameterError[] = "Parameter error in file ! ";

std::vector<Rec> Layer(const Workspace& ws, int layer) {
    std::vector<Rec> out;
    ws.store.ForEach(layer, [&](const EntityRecord& r) { out.push_back({r.kind, r.x, r.y, r.z}); });
    return out;
}

class HpglReader : public ::testing::Test {
  protected:
    void Read(const std::string& text) { ReadHpgl(ws, text); }
    void UnitScale() { ws.settings.HpglScale = 1.0; }

    RecordingReporter reporter;
    Workspace ws{reporter};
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
    Read("PD;PU;PU;");
    EXPECT_EQ(Layer(ws, 1), (std::vector<Rec>{{10, 40, 30, Z}}));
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

TEST_F(HpglReader, DrawingTooWideToShiftIsLeftInPlace) {
    UnitScale();
    Read("PD-2000000000,0;PU2000000000,0;");
    EXPECT_EQ(Layer(ws, 1), (std::vector<Rec>{{10, -2000000000, 0, Z}, {19, 2000000000, 0, Z}}));
    EXPECT_EQ(reporter.errors.size(), 1u);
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
