// Drawings of today's CAD programs: block references, units, fit-point splines, text and the report.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "core/workspace.h"
#include "import/dxf_reader.h"
#include "import/dxf_text.h"
#include "import/font.h"
#include "support/records.h"
#include "support/test_support.h"

namespace zarn {
namespace {

using test::Rec;

std::vector<Rec> Records(const Workspace& ws, int layer) { return test::Chain(ws, layer); }

constexpr int R = 19, V = 10, AEA = 1, AC = 3, AEB = 4;

// A block "B" with its base at (1, 0) holding one line from (1, 0) to (2, 0) on layer "0".
const char* const LineBlock =
    "0\nSECTION\n2\nBLOCKS\n"
    "0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n1\n20\n0\n30\n0\n3\nB\n"
    "0\nLINE\n8\n0\n10\n1\n20\n0\n11\n2\n21\n0\n"
    "0\nENDBLK\n"
    "0\nBLOCK\n8\n0\n2\nA\n10\n0\n20\n0\n"  // a quarter arc of radius 1 about the origin
    "0\nARC\n8\n0\n10\n0\n20\n0\n40\n1\n50\n0\n51\n90\n"
    "0\nENDBLK\n"
    "0\nBLOCK\n2\nN\n10\n0\n20\n0\n"  // B inside, twice as large
    "0\nINSERT\n8\n0\n2\nB\n10\n0\n20\n0\n41\n2\n42\n2\n"
    "0\nENDBLK\n"
    "0\nBLOCK\n2\nS\n10\n0\n20\n0\n"  // a block that refers to itself
    "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n0\n21\n1\n"
    "0\nINSERT\n8\n0\n2\nS\n10\n5\n20\n0\n"
    "0\nENDBLK\n"
    "0\nBLOCK\n2\nEMPTY\n10\n0\n20\n0\n0\nENDBLK\n"
    "0\nENDSEC\n";

std::string Drawing(const std::string& header, const std::string& entities) {
    return header + LineBlock + "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

class DxfModern : public ::testing::Test {
  protected:
    DxfModern() : ws(reporter) {
        ws.import.UseFileZ = true;
        // A font of two letters: H (capitals 1000 units high) and I; cells of 1000 units.
        font.glyphs['H' - Font::FirstCode] = {
            {30, 'H', 0, 0}, {19, 0, 0, 0}, {10, 0, 1000, 0}, {19, 600, 0, 0}, {10, 600, 1000, 0}};
        font.glyphs['I' - Font::FirstCode] = {{30, 'I', 0, 0}, {19, 0, 0, 0}, {10, 0, 1000, 0}};
        options.font = &font;
    }
    ImportReport Read(const std::string& text) { return ReadDxfText(ws, text, options); }

    test::RecordingReporter reporter;
    Workspace ws;
    Font font;
    DxfOptions options;
};

// ---- block references

struct InsertCase {
    const char* name;
    std::string groups;  // of the INSERT of block B
    std::vector<Rec> expected;
};

TEST_F(DxfModern, InsertPlacesTheBlockWithItsTransform) {
    const std::vector<InsertCase> cases = {
        {"plain", "10\n10\n20\n10\n", {{R, 10000, 10000, 0}, {V, 11000, 10000, 0}}},
        {"scaled", "10\n10\n20\n10\n41\n2\n42\n3\n", {{R, 10000, 10000, 0}, {V, 12000, 10000, 0}}},
        {"mirrored", "10\n10\n20\n10\n41\n-1\n", {{R, 10000, 10000, 0}, {V, 9000, 10000, 0}}},
        {"turned", "10\n10\n20\n10\n50\n90\n", {{R, 10000, 10000, 0}, {V, 10000, 11000, 0}}},
        {"seen from below", "10\n10\n20\n10\n230\n-1\n", {{R, -10000, 10000, 0}, {V, -11000, 10000, 0}}},
        {"lifted", "10\n0\n20\n0\n30\n2\n43\n3\n", {{R, 0, 0, 2000}, {V, 1000, 0, 2000}}},
        {"grid of 2 x 2",
         "10\n10\n20\n10\n70\n2\n71\n2\n44\n5\n45\n7\n",
         {{R, 10000, 10000, 0},
          {V, 11000, 10000, 0},
          {R, 15000, 10000, 0},
          {V, 16000, 10000, 0},
          {R, 10000, 17000, 0},
          {V, 11000, 17000, 0},
          {R, 15000, 17000, 0},
          {V, 16000, 17000, 0}}},
    };
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearDrawing(ws);
        ws.import.PenUp = true;
        const ImportReport report = Read(Drawing("", "0\nINSERT\n8\nParts\n2\nB\n" + c.groups));
        EXPECT_EQ(Records(ws, 1), c.expected);
        EXPECT_EQ(ws.layers[1].name, "Parts");  // layer "0" in the block is the reference's layer
        EXPECT_EQ(report.read, 1);
    }
}

TEST_F(DxfModern, NestedBlocksComposeTheirTransforms) {
    Read(Drawing("", "0\nINSERT\n8\nTop\n2\nN\n10\n100\n20\n0\n"));
    EXPECT_EQ(Records(ws, 1), (std::vector<Rec>{{R, 100000, 0, 0}, {V, 102000, 0, 0}}));
}

TEST_F(DxfModern, BlockThatContainsItselfIsPlacedOnce) {
    const ImportReport report = Read(Drawing("", "0\nINSERT\n8\nL\n2\nS\n10\n0\n20\n0\n"));
    EXPECT_EQ(Records(ws, 1), (std::vector<Rec>{{R, 0, 0, 0}, {V, 0, 1000, 0}}));
    EXPECT_TRUE(reporter.Saw("Dxf import: 1 references to a block inside itself left out"));
    ASSERT_FALSE(report.problems.empty());
    EXPECT_NE(report.problems[0].text.find("block S contains itself"), std::string::npos);
}

TEST_F(DxfModern, UndefinedBlockIsSkippedAndNamed) {
    const ImportReport report = Read(Drawing("", "0\nINSERT\n8\nL\n2\nNOPE\n10\n0\n20\n0\n"));
    EXPECT_EQ(report.skipped, 1);
    EXPECT_TRUE(ws.store.ChainEmpty(1));
    EXPECT_TRUE(reporter.Saw("Dxf import: 1 references to undefined blocks left out"));
}

TEST_F(DxfModern, ArcStaysAnArcUnderAnEvenMapAndBecomesAnEllipseUnderAnUnevenOne) {
    // Scaled by 2 and turned a quarter: centre (10, 10), radius 2, from 90 to 180 degrees.
    Read(Drawing("", "0\nINSERT\n8\nL\n2\nA\n10\n10\n20\n10\n41\n2\n42\n2\n50\n90\n"));
    EXPECT_EQ(Records(ws, 1), (std::vector<Rec>{{R, 10000, 12000, 0},
                                                {AEB, 10000, 12000, 0},
                                                {AC, 10000, 10000, 900000},
                                                {AEA, 8000, 10000, 0}}));
    // Mirrored: the quarter from (1, 0) to (0, 1) becomes the one from (0, 1) to (-1, 0).
    ClearDrawing(ws);
    Read(Drawing("", "0\nINSERT\n8\nL\n2\nA\n10\n10\n20\n10\n41\n-1\n"));
    EXPECT_EQ(Records(ws, 1), (std::vector<Rec>{{R, 10000, 11000, 0},
                                                {AEB, 10000, 11000, 0},
                                                {AC, 10000, 10000, 900000},
                                                {AEA, 9000, 10000, 0}}));
    // Twice as wide as high: points of the ellipse, counted as approximated.
    ClearDrawing(ws);
    const ImportReport report = Read(Drawing("", "0\nINSERT\n8\nL\n2\nA\n10\n10\n20\n10\n41\n2\n"));
    const std::vector<Rec> recs = Records(ws, 1);
    ASSERT_GT(recs.size(), 8u);
    EXPECT_EQ(recs.front(), (Rec{R, 12000, 10000, 0}));
    EXPECT_EQ(recs.back(), (Rec{V, 10000, 11000, 0}));
    for (const Rec& r : recs) {
        EXPECT_NE(r.kind, AC);
        EXPECT_NEAR(std::pow((r.x - 10000) / 2000.0, 2) + std::pow((r.y - 10000) / 1000.0, 2), 1.0, 0.002);
    }
    ASSERT_EQ(report.placedKinds.size(), 1u);
    EXPECT_EQ(report.placedKinds[0].kind, "ARC");
    EXPECT_EQ(report.placedKinds[0].approximated, 1);
}

TEST_F(DxfModern, GridBeyondTheStoreStopsAtMemoryFull) {
    Workspace small(reporter, 3000);
    small.import.UseFileZ = true;
    const auto start = std::chrono::steady_clock::now();
    const ImportReport report = ReadDxfText(
        small, Drawing("", "0\nINSERT\n8\nL\n2\nB\n70\n30000\n71\n30000\n44\n2\n45\n2\n"), options);
    EXPECT_TRUE(report.storeFull);
    EXPECT_TRUE(reporter.Saw(" MEMORY FULL !!! "));
    // An empty block in a huge grid is over at once too.
    const ImportReport empty =
        ReadDxfText(ws, Drawing("", "0\nINSERT\n8\nL\n2\nEMPTY\n70\n30000\n71\n30000\n"), options);
    EXPECT_FALSE(empty.storeFull);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST_F(DxfModern, GridOfTheLargestCountsEndsWithoutOverflow) {
    // The row and column counts as large as the file may write them; the empty block ends the grid
    // after its first cell, and counting on past the last row must not overflow.
    for (const char* groups : {"70\n2147483647\n71\n2147483647\n", "70\n1\n71\n2147483647\n",
                               "70\n2147483647\n71\n1\n"}) {
        SCOPED_TRACE(groups);
        const ImportReport report = Read(Drawing("", std::string("0\nINSERT\n8\nL\n2\nEMPTY\n") + groups));
        EXPECT_EQ(report.read, 1);
        EXPECT_TRUE(ws.store.ChainEmpty(1));
    }
}

// ---- units

struct UnitCase {
    const char* name;
    std::string header;
    DxfUnit option;
    int unitMode;   // of the job: 1 inch, 3 millimetre
    int expectedX;  // of the end of a line 10 drawing units long
    bool assumed = false;  // the file names no unit and none was chosen: the job's unit is assumed
};

std::string Header(int insunits, int measurement) {
    std::string h = "0\nSECTION\n2\nHEADER\n";
    if (insunits >= 0)
        h += "9\n$INSUNITS\n70\n" + std::to_string(insunits) + "\n";
    if (measurement >= 0)
        h += "9\n$MEASUREMENT\n70\n" + std::to_string(measurement) + "\n";
    return h + "0\nENDSEC\n";
}

TEST_F(DxfModern, DrawingUnitIsBroughtIntoTheJobsUnit) {
    const std::vector<UnitCase> cases = {
        {"mm into inch", Header(4, -1), DxfUnit::FromFile, 1, 394},
        {"inch into mm", Header(1, -1), DxfUnit::FromFile, 3, 25400},
        {"m into mm", Header(6, -1), DxfUnit::FromFile, 3, 1000000},
        {"no unit: the job's", "", DxfUnit::FromFile, 1, 10000, true},
        {"unitless: the job's", Header(0, -1), DxfUnit::FromFile, 3, 1000, true},
        {"metric measurement", Header(-1, 1), DxfUnit::FromFile, 1, 394},
        {"unitless, English measurement", Header(0, 0), DxfUnit::FromFile, 3, 25400},
        {"none chosen", Header(4, -1), DxfUnit::None, 1, 10000},
        {"cm chosen", Header(4, -1), DxfUnit::Cm, 3, 10000},
        {"inch chosen", Header(4, -1), DxfUnit::Inch, 3, 25400},
    };
    for (const UnitCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearDrawing(ws);
        ws.ApplyUnitMode(c.unitMode);
        options.unit = c.option;
        const ImportReport report = Read(Drawing(c.header, "0\nLINE\n8\nL\n10\n0\n20\n0\n11\n10\n21\n0\n"));
        const std::vector<Rec> recs = Records(ws, 1);
        ASSERT_EQ(recs.size(), 2u);
        EXPECT_EQ(recs[1].x, c.expectedX);
        EXPECT_FALSE(report.unit.empty());
        EXPECT_EQ(report.unitAssumed, c.assumed);
    }
}

// ---- splines through fit points

std::string FitSpline(const std::vector<std::pair<double, double>>& points, int flags,
                      const std::string& more = "") {
    std::string s = "0\nSPLINE\n8\nL\n70\n" + std::to_string(flags) + "\n71\n3\n74\n" +
                    std::to_string(points.size()) + "\n" + more;
    for (const auto& [x, y] : points) s += "11\n" + std::to_string(x) + "\n21\n" + std::to_string(y) + "\n";
    return s;
}

bool PassesThrough(const std::vector<Rec>& recs, int x, int y) {
    for (const Rec& r : recs)
        if (std::abs(r.x - x) <= 1 && std::abs(r.y - y) <= 1)
            return true;
    return false;
}

TEST_F(DxfModern, FitPointSplinePassesThroughItsPoints) {
    const std::vector<std::pair<double, double>> points = {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {5, 1}};
    struct Case {
        const char* name;
        int flags;
        std::string more;
    };
    for (const Case& c : std::vector<Case>{
             {"open", 8, ""}, {"closed", 9, ""}, {"with end tangents", 8, "12\n0\n22\n1\n13\n1\n23\n0\n"}}) {
        SCOPED_TRACE(c.name);
        ClearDrawing(ws);
        const ImportReport report = Read(Drawing("", FitSpline(points, c.flags, c.more)));
        const std::vector<Rec> recs = Records(ws, 1);
        ASSERT_GT(recs.size(), 10u);
        for (const auto& [x, y] : points)
            EXPECT_TRUE(PassesThrough(recs, static_cast<int>(x * 1000), static_cast<int>(y * 1000)))
                << x << "," << y;
        EXPECT_EQ(recs.front(), (Rec{R, 0, 0, 0}));
        if (c.flags & 1) {
            EXPECT_EQ(recs.back(), (Rec{V, 0, 0, 0}));
        }
        if (!c.more.empty()) {
            // Leaves straight up, arrives going right.
            EXPECT_LT(std::abs(recs[1].x), std::abs(recs[1].y) / 5 + 1);
            const Rec& a = recs[recs.size() - 2];
            EXPECT_LT(std::abs(recs.back().y - a.y), std::abs(recs.back().x - a.x) / 5 + 1);
        }
        // Chords stay within the job's resolution of the curve: no long straight cut across a bend.
        for (std::size_t i = 1; i < recs.size(); ++i)
            EXPECT_LT(std::hypot(recs[i].x - recs[i - 1].x, recs[i].y - recs[i - 1].y), 400.0);
        EXPECT_EQ(report.approximated, 1);
    }
    // A straight run through collinear points stays straight (no curvature at the ends).
    ClearDrawing(ws);
    Read(Drawing("", FitSpline({{0, 0}, {1, 0}, {3, 0}}, 8)));
    for (const Rec& r : Records(ws, 1)) EXPECT_EQ(r.y, 0);
}

// ---- text

struct TextCase {
    const char* name;
    std::string groups;
    std::vector<Rec> expected;
};

TEST_F(DxfModern, TextIsDrawnWithTheFontAtItsPlace) {
    // "H" 2 high: strokes 1.2 apart; left on the baseline at the first point unless aligned otherwise.
    const std::vector<TextCase> cases = {
        {"left",
         "10\n10\n20\n20\n40\n2\n",
         {{R, 10000, 20000, 0}, {V, 10000, 22000, 0}, {R, 11200, 20000, 0}, {V, 11200, 22000, 0}}},
        {"centre",
         "10\n0\n20\n0\n11\n10\n21\n20\n40\n2\n72\n1\n",
         {{R, 9400, 20000, 0}, {V, 9400, 22000, 0}, {R, 10600, 20000, 0}, {V, 10600, 22000, 0}}},
        {"right, top",
         "10\n0\n20\n0\n11\n10\n21\n20\n40\n2\n72\n2\n73\n3\n",
         {{R, 8800, 18000, 0}, {V, 8800, 20000, 0}, {R, 10000, 18000, 0}, {V, 10000, 20000, 0}}},
        {"turned",
         "10\n10\n20\n20\n40\n2\n50\n90\n",
         {{R, 10000, 20000, 0}, {V, 8000, 20000, 0}, {R, 10000, 21200, 0}, {V, 8000, 21200, 0}}},
        {"backwards",
         "10\n10\n20\n20\n40\n2\n71\n2\n",
         {{R, 10000, 20000, 0}, {V, 10000, 22000, 0}, {R, 8800, 20000, 0}, {V, 8800, 22000, 0}}},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearDrawing(ws);
        const ImportReport report = Read(Drawing("", "0\nTEXT\n8\nT\n1\nH\n" + c.groups));
        EXPECT_EQ(Records(ws, 1), c.expected);
        EXPECT_EQ(report.read, 1);
    }
}

TEST_F(DxfModern, MTextLinesAndAttachment) {
    // Top left at (0, 10): the first line's capitals hang from the point, the next 5/3 of a height lower.
    Read(Drawing("", "0\nMTEXT\n8\nT\n10\n0\n20\n10\n40\n2\n71\n1\n1\n{\\H2;I}\\PI\n"));
    EXPECT_EQ(Records(ws, 1),
              (std::vector<Rec>{{R, 0, 8000, 0}, {V, 0, 10000, 0}, {R, 0, 4667, 0}, {V, 0, 6667, 0}}));
}

// A long text is measured before it is laid out: one that cannot fit fills the store at once, and
// none of it comes in (laid out first, a few megabytes of text took gigabytes of memory).
TEST_F(DxfModern, LongTextBeyondTheStoreFillsItBeforeItIsLaidOut) {
    const std::string many(3000, 'H');  // 4 points a letter: 12000 records
    for (const std::string& entity : {"0\nTEXT\n8\nT\n40\n1\n1\n" + many + "\n",
                                      "0\nMTEXT\n8\nT\n40\n1\n1\n" + many + "\\P" + many + "\n"}) {
        SCOPED_TRACE(entity.substr(0, 10));
        test::RecordingReporter r;
        Workspace small(r, 6000);
        const ImportReport report =
            ReadDxfText(small, Drawing("", "0\nPOINT\n8\nT\n10\n1\n20\n1\n" + entity), options);
        EXPECT_TRUE(report.storeFull);
        EXPECT_TRUE(report.Failed());
        EXPECT_EQ(Records(small, 1).size(), 2u);  // the POINT, and nothing of the text
        EXPECT_EQ(std::count(r.prompts.begin(), r.prompts.end(), " MEMORY FULL !!! "), 1);
    }
    // A long text that fits comes in whole, every point of it.
    const ImportReport fits = Read(Drawing("", "0\nTEXT\n8\nT\n40\n1\n1\n" + std::string(1200, 'H') + "\n"));
    EXPECT_FALSE(fits.storeFull);
    EXPECT_EQ(Records(ws, 1).size(), 4800u);
}

TEST_F(DxfModern, TextPointsAreCountedAsTheyAreLaidOut) {
    // Pieces of the count end between characters, whatever bytes the text holds.
    const std::string mixed = std::string(300, 'H') + "\xC3\xA9" + std::string(255, 'I') + "\xE2\x82\xAC" +
                              std::string(700, '\x80') + "HI\x01H" + std::string(250, 'H');
    for (const std::string& text : {std::string(), std::string("HIH"), std::string(1000, 'H'), mixed}) {
        std::size_t laidOut = 0;
        for (const auto& stroke : LayoutText(font, text, TextLayout{})) laidOut += stroke.size();
        EXPECT_EQ(dxf::TextPointCount(font, text, 1u << 30), laidOut) << text.size();
    }
    // The count stops once it passes the limit.
    EXPECT_LT(dxf::TextPointCount(font, std::string(100000, 'H'), 100), 2000u);
}

TEST_F(DxfModern, TextTurnedOffIsCountedAsSkipped) {
    options.text = false;
    const ImportReport report =
        Read(Drawing("", "0\nTEXT\n8\nT\n1\nH\n40\n1\n0\nMTEXT\n8\nT\n1\nI\n40\n1\n"));
    EXPECT_TRUE(ws.store.ChainEmpty(1));
    EXPECT_EQ(report.skipped, 2);
    EXPECT_TRUE(reporter.Saw("Dxf import: 2 texts left out, text is turned off"));
}

// ---- the report

TEST_F(DxfModern, ReportCountsEveryKind) {
    const ImportReport report =
        Read(Drawing(Header(4, -1),
                     "0\nLINE\n8\nL\n11\n1\n0\nLINE\n8\nL\n10\n5\n11\n6\n"
                     "0\nHATCH\n8\nL\n0\nARC\n8\nL\n40\n1\n51\n90\n0\nHATCH\n8\nL\n"
                     "0\nINSERT\n8\nL\n2\nB\n" +
                         FitSpline({{0, 0}, {1, 1}, {2, 0}}, 8) + "0\nDIMENSION\n8\nL\n"));
    const std::vector<std::string> lines = report.DetailLines();
    const std::vector<std::string> expected = {
        "imported: 2 LINE, 1 ARC, 1 INSERT", "approximated: 1 SPLINE", "skipped: 2 HATCH, 1 DIMENSION",
        "placed from blocks: 1 LINE",
        "unit: mm, from $INSUNITS, scaled by 0.03937007874 into the job's inch"};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(report.read, 4);
    EXPECT_EQ(report.approximated, 1);
    EXPECT_EQ(report.skipped, 3);
}

// Names from the file reach the report escaped: a byte that is not UTF-8 or a control byte cannot
// garble the terminal, and a long name is not cut inside a character.
TEST_F(DxfModern, NamesFromTheFileAreShownEscaped) {
    std::string accented = "A";
    for (int i = 0; i < 12; ++i) accented += "\xC3\xA9";
    const ImportReport report = Read(Drawing(
        "", "0\nZAP\xFF\n8\nL\n0\n" + accented + "\n8\nL\n0\nINSERT\n8\nL\n2\nB\x1B[2J\n"));
    std::string shown;
    for (const std::string& line : report.DetailLines()) shown += line + "\n";
    for (const ImportProblem& problem : report.problems) shown += report.ProblemText(problem) + "\n";
    for (const std::string& line : reporter.errors) shown += line + "\n";
    EXPECT_NE(shown.find("ZAP\\xFF"), std::string::npos) << shown;
    EXPECT_NE(shown.find("1 " + accented.substr(0, 23)), std::string::npos) << shown;
    EXPECT_EQ(shown.find("\\xC3"), std::string::npos) << shown;
    EXPECT_NE(shown.find("block B\\x1B[2J is not defined"), std::string::npos) << shown;
    EXPECT_EQ(shown.find('\x1B'), std::string::npos) << shown;
    EXPECT_EQ(shown.find('\xFF'), std::string::npos) << shown;
}

}  // namespace
}  // namespace zarn
