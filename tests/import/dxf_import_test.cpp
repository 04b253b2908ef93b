#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "core/workspace.h"
#include "import/dxf_groups.h"
#include "import/dxf_reader.h"
#include "store/layer_ops.h"
#include "support/records.h"
#include "support/test_support.h"

namespace zarn {
namespace {

using test::Rec;

// Code lines: the short ones are read by a quick path, which must agree with the general one.
TEST(DxfGroupCodes, CodeLinesAsTheyAreWritten) {
    struct Case {
        const char* line;
        bool ok;
        int code;
    };
    const Case cases[] = {
        {"0", true, 0},           {"  10", true, 10},       {" 999", true, 999},
        {"1071", true, 1071},     {"010", true, 10},        {"12345", true, 12345},
        {"  -1", true, -1},       {"+5", true, 5},          {"\t10", true, 10},
        {"10 ", true, 10},        {"  20\r", true, 20},     {"2e3", true, 2000},
        {"1.5", true, dxf::NoCode}, {"99999999999", true, dxf::NoCode},
        {"", false, 0},           {"   ", false, 0},        {"1 0", false, 0},
        {"LINE", false, 0},       {"10x", false, 0},        {"-", false, 0},
    };
    for (const Case& c : cases) {
        int code = 0;
        EXPECT_EQ(dxf::ParseCode(c.line, code), c.ok) << c.line;
        if (c.ok) {
            EXPECT_EQ(code, c.code) << c.line;
        }
    }
}

std::vector<Rec> Records(const Workspace& ws, int layer) { return test::Chain(ws, layer); }

// Pairs written one per two lines, wrapped in an entities section.
std::string Entities(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    for (const auto& [code, value] : pairs) text += code + "\n" + value + "\n";
    return text + "0\nENDSEC\n0\nEOF\n";
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs Line(double x1, double y1, double x2, double y2) {
    return {{"0", "LINE"},
            {"10", std::to_string(x1)},
            {"20", std::to_string(y1)},
            {"11", std::to_string(x2)},
            {"21", std::to_string(y2)}};
}

Pairs Join(std::initializer_list<Pairs> parts) {
    Pairs all;
    for (const Pairs& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

constexpr int R = 19, V = 10, AEA = 1, AC = 3, AEB = 4, D = 2, Z = ZByLayer;

class DxfImport : public ::testing::Test {
protected:
    DxfImport() : ws(reporter) { ws.import.UseFileZ = true; }
    ImportReport Read(const std::string& text) { return ReadDxfText(ws, text); }

    test::RecordingReporter reporter;
    Workspace ws;
};

TEST_F(DxfImport, NothingWithoutAnEntitiesSection) {
    Read("0\nSECTION\n2\nHEADER\n0\nLINE\n10\n1\n20\n1\n11\n2\n21\n2\n0\nENDSEC\n0\nEOF\n");
    EXPECT_TRUE(ws.store.ChainEmpty(1));
}

TEST_F(DxfImport, FileThatIsNoTextDxfSaysSo) {
    Read(std::string("AutoCAD Binary DXF\r\n\x1a\0\x00\x00SECTION", 30));
    Read("%PDF-1.4\n");
    EXPECT_EQ(reporter.errors, (std::vector<std::string>{
                                   "Dxf import: binary DXF files are not read, save the drawing as text DXF",
                                   "Dxf import: the file has no ENTITIES section, nothing was imported"}));
}

TEST_F(DxfImport, EntityNamesMatchExactlyAndOnlyAsEntities) {
    // "LINE " with a blank is no LINE; nor is the text of another entity that happens to read LINE.
    Read(Entities({{"0", "LINE "},
                   {"10", "1"},
                   {"11", "2"},
                   {"0", "DIMENSION"},
                   {"8", "0"},
                   {"1", "LINE"},
                   {"10", "5"},
                   {"11", "6"}}));
    EXPECT_TRUE(ws.store.ChainEmpty(1));
}

TEST_F(DxfImport, LinesThatMeetFormOneContourAndAGapStartsAnother) {
    Read(Entities(Join({Line(0, 0, 1, 0), Line(1, 0, 1, 1), Line(1.001, 1, 2, 2)})));
    EXPECT_EQ(
        Records(ws, 1),
        (std::vector<Rec>{
            {R, 0, 0, 0}, {V, 1000, 0, 0}, {V, 1000, 1000, 0}, {R, 1001, 1000, 0}, {V, 2000, 2000, 0}}));
}

TEST_F(DxfImport, LineZTakesPartInTheJoinAndInTheRecords) {
    Read(Entities({{"0", "LINE"},
                   {"10", "0"},
                   {"20", "0"},
                   {"30", "0.5"},
                   {"11", "1"},
                   {"21", "0"},
                   {"31", "0.5"},
                   {"0", "3DLINE"},
                   {"10", "1"},
                   {"20", "0"},
                   {"30", "0.25"},
                   {"11", "2"},
                   {"21", "0"}}));
    EXPECT_EQ(Records(ws, 1),
              (std::vector<Rec>{{R, 0, 0, 500}, {V, 1000, 0, 500}, {R, 1000, 0, 250}, {V, 2000, 0, 0}}));
}

TEST_F(DxfImport, LayerDepthReplacesFileZWhenChosen) {
    ws.import.UseFileZ = false;
    Read(Entities(Join({Line(0, 0, 1, 0),
                        {{"0", "POINT"}, {"10", "3"}, {"20", "4"}, {"30", "-1"}},
                        {{"0", "CIRCLE"}, {"10", "0"}, {"20", "0"}, {"30", "2"}, {"40", "1"}},
                        {{"0", "ARC"}, {"10", "0"}, {"20", "0"}, {"40", "1"}, {"50", "0"}, {"51", "90"}}})));
    for (const Rec& r : Records(ws, 1)) {
        if (r.kind == AC)
            EXPECT_GT(r.z, 0);
        else
            EXPECT_EQ(r.z, Z) << r;
    }
}

TEST_F(DxfImport, PointIsARapidAndADrill) {
    Read(Entities({{"0", "POINT"}, {"10", "1.5"}, {"20", "-2.25"}, {"30", "0.1"}}));
    EXPECT_EQ(Records(ws, 1), (std::vector<Rec>{{R, 1500, -2250, 100}, {D, 1500, -2250, 100}}));
}

TEST_F(DxfImport, CircleIsTwoCounterClockwiseHalves) {
    Read(Entities({{"0", "CIRCLE"},
                   {"10", "10"},
                   {"20", "20"},
                   {"30", "0.2"},
                   {"40", "2.5"},
                   {"0", "CIRCLE"},
                   {"10", "0"},
                   {"20", "0"},
                   {"40", "0.0004"}}));
    EXPECT_EQ(Records(ws, 1), (std::vector<Rec>{{R, 12500, 20000, 200},
                                                {AEB, 12500, 20000, 200},
                                                {AC, 10000, 20000, 1800000},
                                                {AEA, 7500, 20000, 200},
                                                {AEB, 7500, 20000, 200},
                                                {AC, 10000, 20000, 1800000},
                                                {AEA, 12500, 20000, 200}}));
}

TEST_F(DxfImport, ArcAcrossZeroDegreesSweepsCounterClockwise) {
    Read(Entities({{"0", "ARC"}, {"10", "0"}, {"20", "0"}, {"40", "10"}, {"50", "350"}, {"51", "10"}}));
    const double a = 10.0 * M_PI / 180.0;
    const int x = static_cast<int>(std::lround(10000 * std::cos(a))),
              y = static_cast<int>(std::lround(10000 * std::sin(a)));
    EXPECT_EQ(Records(ws, 1),
              (std::vector<Rec>{{R, x, -y, 0}, {AEB, x, -y, 0}, {AC, 0, 0, 200000}, {AEA, x, y, 0}}));
}

TEST_F(DxfImport, ArcSeenFromBelowIsMirrored) {
    // Extrusion (0, 0, -1): the arc from 0 to 90 degrees in its own plane lies left of the Y axis.
    Read(Entities({{"0", "ARC"},
                   {"10", "5"},
                   {"20", "0"},
                   {"40", "1"},
                   {"50", "0"},
                   {"51", "90"},
                   {"210", "0"},
                   {"220", "0"},
                   {"230", "-1"}}));
    EXPECT_EQ(Records(ws, 1),
              (std::vector<Rec>{
                  {R, -5000, 1000, 0}, {AEB, -5000, 1000, 0}, {AC, -5000, 0, 900000}, {AEA, -6000, 0, 0}}));
}

TEST_F(DxfImport, ClosedPolylineReturnsToItsFirstVertex) {
    Read(Entities({{"0", "POLYLINE"},
                   {"8", "0"},
                   {"66", "1"},
                   {"70", "1"},
                   {"0", "VERTEX"},
                   {"10", "0"},
                   {"20", "0"},
                   {"30", "0"},
                   {"0", "VERTEX"},
                   {"10", "4"},
                   {"20", "0"},
                   {"30", "0"},
                   {"0", "VERTEX"},
                   {"10", "4"},
                   {"20", "3"},
                   {"30", "0"},
                   {"0", "SEQEND"}}));
    EXPECT_EQ(Records(ws, 1),
              (std::vector<Rec>{{R, 0, 0, 0}, {V, 4000, 0, 0}, {V, 4000, 3000, 0}, {V, 0, 0, 0}}));
}

TEST_F(DxfImport, PolylineVertexWithoutZ) {
    const std::string text = Entities({{"0", "POLYLINE"},
                                       {"0", "VERTEX"},
                                       {"10", "1"},
                                       {"20", "1"},
                                       {"0", "VERTEX"},
                                       {"10", "2"},
                                       {"20", "1"},
                                       {"0", "SEQEND"}});
    Read(text);
    EXPECT_EQ(Records(ws, 1), (std::vector<Rec>{{R, 1000, 1000, -1000000}, {V, 2000, 1000, -1000000}}));
    Workspace layerZ(reporter);
    layerZ.import.UseFileZ = false;
    ReadDxfText(layerZ, text);
    EXPECT_EQ(Records(layerZ, 1), (std::vector<Rec>{{R, 1000, 1000, Z}, {V, 2000, 1000, Z}}));
}

TEST_F(DxfImport, PolylineVerticesTruncateAsWritten) {
    // 4.35 x 1000 is 4349.999... in binary: truncation must still give 4350; -1.2345 gives -1234.
    Read(Entities({{"0", "POLYLINE"},
                   {"0", "VERTEX"},
                   {"10", "4.35"},
                   {"20", "-1.2345"},
                   {"30", "0"},
                   {"0", "VERTEX"},
                   {"10", "0.0019"},
                   {"20", "0"},
                   {"30", "0"},
                   {"0", "SEQEND"}}));
    EXPECT_EQ(Records(ws, 1), (std::vector<Rec>{{R, 4350, -1234, 0}, {V, 1, 0, 0}}));
}

TEST_F(DxfImport, BulgeMakesAnArcWithItsSweepInTheCentre) {
    // A half circle counter-clockwise from (0,0) to (2,0) (bulge 1), then a quarter clockwise back up.
    Read(Entities({{"0", "POLYLINE"},
                   {"0", "VERTEX"},
                   {"10", "0"},
                   {"20", "0"},
                   {"30", "0"},
                   {"42", "1"},
                   {"0", "VERTEX"},
                   {"10", "2"},
                   {"20", "0"},
                   {"30", "0"},
                   {"42", "-0.41421356"},
                   {"0", "VERTEX"},
                   {"10", "3"},
                   {"20", "1"},
                   {"30", "0"},
                   {"0", "SEQEND"}}));
    EXPECT_EQ(Records(ws, 1), (std::vector<Rec>{{R, 0, 0, 0},
                                                {AEB, 0, 0, 0},
                                                {AC, 1000, 0, 1800000},
                                                {AEA, 2000, 0, 0},
                                                {V, 2000, 0, 0},
                                                {AEB, 2000, 0, 0},
                                                {AC, 3000, 0, -900000},
                                                {AEA, 3000, 1000, 0},
                                                {V, 3000, 1000, 0}}));
}

TEST_F(DxfImport, TinyOrHugeBulgeArcsAreDrawnStraight) {
    // A huge bulge makes a circle too large for the store's arcs; a tiny one on a short chord too.
    Read(Entities({{"0", "POLYLINE"},
                   {"0", "VERTEX"},
                   {"10", "0"},
                   {"20", "0"},
                   {"30", "0"},
                   {"42", "0.00001"},
                   {"0", "VERTEX"},
                   {"10", "0.05"},
                   {"20", "0"},
                   {"30", "0"},
                   {"42", "1e9"},
                   {"0", "VERTEX"},
                   {"10", "1"},
                   {"20", "0"},
                   {"30", "0"},
                   {"0", "SEQEND"}}));
    EXPECT_EQ(Records(ws, 1),
              (std::vector<Rec>{{R, 0, 0, 0}, {9, 0, 0, 0}, {9, 50, 0, 0}, {9, 50, 0, 0}, {9, 1000, 0, 0}}));
}

TEST_F(DxfImport, ClosedPolylineWithBulgeClosesWithAnArc) {
    Read(Entities(
        {{"0", "LWPOLYLINE"}, {"70", "1"}, {"10", "0"}, {"20", "0"}, {"10", "2"}, {"20", "0"}, {"42", "1"}}));
    EXPECT_EQ(Records(ws, 1), (std::vector<Rec>{{R, 0, 0, 0},
                                                {V, 2000, 0, 0},
                                                {AEB, 2000, 0, 0},
                                                {AC, 1000, 0, 1800000},
                                                {AEA, 0, 0, 0},
                                                {V, 0, 0, 0}}));
}

TEST_F(DxfImport, SplineFramePointsGetNoRecord) {
    Read(Entities({{"0", "POLYLINE"},
                   {"0", "VERTEX"},
                   {"10", "0"},
                   {"20", "0"},
                   {"30", "0"},
                   {"70", "16"},
                   {"0", "VERTEX"},
                   {"10", "1"},
                   {"20", "0"},
                   {"30", "0"},
                   {"0", "VERTEX"},
                   {"10", "2"},
                   {"20", "0"},
                   {"30", "0"},
                   {"0", "SEQEND"}}));
    EXPECT_EQ(Records(ws, 1), (std::vector<Rec>{{R, 1000, 0, 0}, {V, 2000, 0, 0}}));
}

TEST_F(DxfImport, PolylineWithoutSeqendLeavesTheNextEntityAlone) {
    Read(Entities(Join({{{"0", "POLYLINE"}, {"0", "VERTEX"}, {"10", "5"}, {"20", "5"}, {"30", "0"}},
                        {{"0", "POINT"}, {"10", "1"}, {"20", "1"}},
                        {{"0", "POLYLINE"}, {"70", "1"}},
                        Line(7, 7, 8, 8)})));
    EXPECT_EQ(Records(ws, 1), (std::vector<Rec>{{R, 5000, 5000, 0},
                                                {R, 1000, 1000, 0},
                                                {D, 1000, 1000, 0},
                                                {R, 7000, 7000, 0},
                                                {V, 8000, 8000, 0}}));
}

TEST_F(DxfImport, LineGoesOnFromTheEndOfAnArcOrPolylineNotFromAnEarlierLine) {
    // Without this the second LINE would be cut from the polyline's end to (2,2), a line the drawing lacks.
    Read(Entities(Join({Line(0, 0, 1, 1),
                        {{"0", "POLYLINE"},
                         {"0", "VERTEX"},
                         {"10", "5"},
                         {"20", "5"},
                         {"30", "0"},
                         {"0", "VERTEX"},
                         {"10", "6"},
                         {"20", "5"},
                         {"30", "0"},
                         {"0", "SEQEND"}},
                        Line(1, 1, 2, 2),
                        {{"0", "ARC"}, {"10", "3"}, {"20", "2"}, {"40", "1"}, {"50", "180"}, {"51", "0"}},
                        Line(4, 2, 5, 2)})));
    const std::vector<Rec> recs = Records(ws, 1);
    ASSERT_EQ(recs.size(), 11u);
    EXPECT_EQ(recs[4], (Rec{R, 1000, 1000, 0}));
    EXPECT_EQ(recs[5], (Rec{V, 2000, 2000, 0}));
    EXPECT_EQ(recs[9].kind, AEA);
    EXPECT_EQ(recs[10], (Rec{V, 5000, 2000, 0}));  // no rapid: the line continues from the arc's end
}

TEST_F(DxfImport, LwPolylineWithElevation) {
    Read(Entities({{"0", "LWPOLYLINE"},
                   {"8", "Cut"},
                   {"90", "3"},
                   {"70", "0"},
                   {"38", "-0.5"},
                   {"10", "1"},
                   {"20", "2"},
                   {"10", "3"},
                   {"20", "2"},
                   {"10", "3"},
                   {"20", "4"}}));
    EXPECT_EQ(Records(ws, 1),
              (std::vector<Rec>{{R, 1000, 2000, -500}, {V, 3000, 2000, -500}, {V, 3000, 4000, -500}}));
    EXPECT_EQ(ws.layers[1].name, "Cut");
}

TEST_F(DxfImport, SplineIsFollowedWithinHalfAUnit) {
    // A rational quadratic with weights 1, 1/sqrt 2, 1 is exactly a quarter circle of radius 10.
    Read(Entities({{"0", "SPLINE"},
                   {"71", "2"},
                   {"72", "6"},
                   {"73", "3"},
                   {"40", "0"},
                   {"40", "0"},
                   {"40", "0"},
                   {"40", "1"},
                   {"40", "1"},
                   {"40", "1"},
                   {"41", "1"},
                   {"41", "0.7071067811865476"},
                   {"41", "1"},
                   {"10", "10"},
                   {"20", "0"},
                   {"10", "10"},
                   {"20", "10"},
                   {"10", "0"},
                   {"20", "10"}}));
    const std::vector<Rec> recs = Records(ws, 1);
    ASSERT_GT(recs.size(), 8u);
    EXPECT_EQ(recs.front(), (Rec{R, 10000, 0, 0}));
    EXPECT_EQ(recs.back(), (Rec{V, 0, 10000, 0}));
    for (std::size_t i = 0; i + 1 < recs.size(); ++i) {
        const double mx = (recs[i].x + recs[i + 1].x) / 2.0, my = (recs[i].y + recs[i + 1].y) / 2.0;
        EXPECT_NEAR(std::hypot(recs[i].x, recs[i].y), 10000, 1.0);
        EXPECT_NEAR(std::hypot(mx, my), 10000, 2.0);  // the chord stays close to the circle
    }
}

TEST_F(DxfImport, EllipseGoesAllTheWayRound) {
    Read(Entities({{"0", "ELLIPSE"},
                   {"10", "0"},
                   {"20", "0"},
                   {"11", "4"},
                   {"21", "0"},
                   {"40", "0.5"},
                   {"41", "0"},
                   {"42", "6.283185307179586"}}));
    const std::vector<Rec> recs = Records(ws, 1);
    ASSERT_GT(recs.size(), 16u);
    EXPECT_EQ(recs.front(), (Rec{R, 4000, 0, 0}));
    EXPECT_EQ(recs.back(), (Rec{V, 4000, 0, 0}));
    for (const Rec& r : recs) EXPECT_NEAR(std::pow(r.x / 4000.0, 2) + std::pow(r.y / 2000.0, 2), 1.0, 0.001);
}

// ---- layers

TEST_F(DxfImport, LayerNamesPickLayers) {
    ClearDrawing(ws);
    ws.layers[3].name = "Holes";
    const Pairs layer0 = {{"8", "0"}};
    Read(Entities(Join({Line(0, 0, 1, 1),
                        layer0,
                        {{"0", "POINT"}, {"8", "Holes"}, {"10", "2"}, {"20", "2"}},
                        Line(5, 5, 6, 6),
                        layer0,
                        {{"0", "LINE"}, {"8", "Pocket"}, {"10", "9"}, {"20", "9"}}})));
    EXPECT_EQ(ws.layers[1].name, "0");
    EXPECT_EQ(Records(ws, 1).size(), 4u);  // both lines of layer "0", each behind its rapid
    EXPECT_EQ(Records(ws, 3).size(), 2u);
    EXPECT_EQ(ws.layers[2].name, "Pocket");
    EXPECT_EQ(Records(ws, 2).size(), 2u);
}

TEST_F(DxfImport, LineOnAnotherLayerStartsItsOwnContour) {
    const Pairs side = {{"8", "Side"}};
    Read(Entities(Join({Line(0, 0, 1, 0), Line(1, 0, 1, 1), side})));
    EXPECT_EQ(Records(ws, 2), (std::vector<Rec>{{R, 1000, 0, 0}, {V, 1000, 1000, 0}}));
}

TEST_F(DxfImport, RecordsBeforeAnyLayerNameGoWhereTheInsertPointIs) {
    ClearDrawing(ws);
    ws.store.insertPoint = ws.store.Head(7);
    Read(Entities({{"0", "POINT"}, {"10", "1"}, {"20", "1"}}));
    EXPECT_EQ(Records(ws, 7).size(), 2u);
    EXPECT_EQ(ws.layers[7].name, "LAYER  7");
}

TEST_F(DxfImport, WithNoEmptyLayerLeftLayer50TakesEachNewName) {
    ClearDrawing(ws);
    for (int layer = 1; layer <= 50; ++layer) {
        ws.store.insertPoint = ws.store.LastNode(layer);
        ws.store.AppendRecord(RecordKind::Drill, 0, 0, 0);
    }
    Read(Entities({{"0", "POINT"},
                   {"8", "A"},
                   {"10", "1"},
                   {"20", "1"},
                   {"0", "POINT"},
                   {"8", "B"},
                   {"10", "2"},
                   {"20", "2"}}));
    EXPECT_EQ(ws.layers[50].name, "B");
    EXPECT_EQ(Records(ws, 50).size(), 5u);
}

TEST_F(DxfImport, FirstLayerNameAlwaysSelectsWhateverItReads) {
    ClearDrawing(ws);
    ws.layers[4].name = "..";
    Read(Entities({{"0", "POINT"}, {"8", ".."}, {"10", "1"}, {"20", "1"}}));
    EXPECT_EQ(Records(ws, 4).size(), 2u);
}

TEST_F(DxfImport, LongLayerNameKeepsToOneLayer) {
    ClearDrawing(ws);
    const std::string longName(35, 'N');
    Read(Entities({{"0", "POINT"},
                   {"8", longName},
                   {"10", "1"},
                   {"20", "1"},
                   {"0", "POINT"},
                   {"8", "other"},
                   {"10", "2"},
                   {"20", "2"},
                   {"0", "POINT"},
                   {"8", longName},
                   {"10", "3"},
                   {"20", "3"}}));
    EXPECT_EQ(ws.layers[1].name, std::string(30, 'N'));
    EXPECT_EQ(Records(ws, 1).size(), 4u);
    EXPECT_TRUE(ws.store.ChainEmpty(3));
}

// ---- messages and bad input

TEST_F(DxfImport, EveryLineGoesToTheCodeListWhenItIsShown) {
    const std::string text = "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nEOF\r\n";
    Read(text);
    EXPECT_TRUE(reporter.codeLines.empty());
    ws.import.CodeListOn = true;
    Read(text);
    EXPECT_EQ(reporter.codeLines, (std::vector<std::string>{"0", "SECTION", "2", "ENTITIES", "0", "EOF"}));
    EXPECT_EQ(reporter.LastPrompt(), " ");
}

TEST_F(DxfImport, UnopenableFileLeavesTheJobAlone) {
    test::TempDir dir;
    const std::string path = dir.Path("missing.dxf");
    EXPECT_FALSE(ReadDxf(ws, path).opened);
    EXPECT_EQ(reporter.LastPrompt(), "File error 2: " + path + ": No such file or directory");
    EXPECT_EQ(reporter.warnings,
              (std::vector<std::string>{"    Error opening " + path + "    : No such file or directory"}));
    EXPECT_TRUE(ws.store.ChainEmpty(1));
}

TEST_F(DxfImport, CoordinatesBeyond32BitsSkipTheirEntityWithOneMessage) {
    const ImportReport result =
        Read(Entities(Join({Line(0, 0, 3e6, 0),
                            Line(0, 0, 1, 0),
                            {{"0", "CIRCLE"}, {"10", "2147483"}, {"20", "0"}, {"40", "1"}},
                            {{"0", "POINT"}, {"10", "1e300"}, {"20", "0"}}})));
    EXPECT_EQ(result.skipped, 3);
    ASSERT_EQ(result.problems.size(), 3u);
    for (const ImportProblem& p : result.problems) EXPECT_EQ(p.text, "entity skipped, coordinates out of range");
    // Each problem names the line of its entity's name: the first LINE is on line 6.
    EXPECT_EQ(result.problems[0].line, 6);
    EXPECT_EQ(Records(ws, 1), (std::vector<Rec>{{R, 0, 0, 0}, {V, 1000, 0, 0}}));
    EXPECT_TRUE(reporter.Saw("Dxf import: 3 entities skipped, coordinates out of range"));
}

TEST_F(DxfImport, UnreadableNumbersSkipTheirEntity) {
    const ImportReport result = Read(Entities(Join({{{"0", "LINE"}, {"10", "1,5"}, {"11", "2"}},
                                                       {{"0", "POINT"}, {"10", "nan"}},
                                                       {{"0", "ARC"}, {"40", "inf"}},
                                                       {{"0", "POINT"}, {"10", " +2.5 "}, {"20", "1e-3"}}})));
    EXPECT_EQ(result.skipped, 3);
    EXPECT_EQ(result.problems.size(), 3u);
    EXPECT_EQ(Records(ws, 1), (std::vector<Rec>{{R, 2500, 1, 0}, {D, 2500, 1, 0}}));
    EXPECT_TRUE(reporter.Saw("Dxf import: 3 entities skipped, unreadable numbers"));
}

TEST_F(DxfImport, NonNumericCodeLinesAreSkipped) {
    Read("0\nSECTION\n2\nENTITIES\n0\nPOINT\ngarbage\n10\n1\n  20  \n2\n0\nEOF\n");
    EXPECT_EQ(Records(ws, 1), (std::vector<Rec>{{R, 1000, 2000, 0}, {D, 1000, 2000, 0}}));
}

TEST_F(DxfImport, TruncatedFileKeepsWhatCameBeforeTheCut) {
    // Wherever the file is cut, each line comes in whole or not at all.
    const std::string whole = Entities(Join({Line(0, 0, 1, 0), Line(1, 0, 2, 0)}));
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
        Workspace w(reporter);
        ReadDxfText(w, whole.substr(0, cut));
        const std::size_t n = Records(w, 1).size();
        EXPECT_TRUE(n == 0 || n == 2 || n == 3) << cut;
    }
    // A cut inside the second line's value is reported.
    const ImportReport result = Read(whole.substr(0, whole.find("2.000000") + 3));
    EXPECT_TRUE(result.truncated);
    EXPECT_EQ(Records(ws, 1).size(), 2u);
    EXPECT_TRUE(reporter.Saw("Dxf import: the file ends inside an entity, which was not read"));
}

// A file cut off where one entity ended and the next had not begun looks whole to the entity readers:
// only the missing end of the section and of the file tell.
TEST_F(DxfImport, FileCutOffBetweenEntitiesIsReported) {
    const std::string head = "0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\n1\n20\n2\n";
    const std::string cutOff =
        "Dxf import: the file ends inside the ENTITIES section (no ENDSEC, no EOF): it is cut off, "
        "and what came after the cut is missing";
    const std::string noEof = "Dxf import: the file ends without EOF; it may be cut off after its entities";
    const std::string lost = "Dxf import: the file ends inside an entity, which was not read";
    struct Case {
        const char* name;
        std::string text;
        std::size_t records;
        bool truncated;
        std::string problem;  // the one problem reported, or none
    };
    const std::vector<Case> cases = {
        {"whole", head + "0\nENDSEC\n0\nEOF\n", 2, false, ""},
        {"EOF without a line end", head + "0\nENDSEC\n0\nEOF", 2, false, ""},
        {"EOF without ENDSEC", head + "0\nEOF\n", 2, false, ""},
        // The last value of the file may itself be cut short: the entity is dropped.
        {"cut after an entity's last value", head, 0, true, lost},
        {"cut after an entity", head + "0\n", 2, true, cutOff},
        {"cut after the next entity's name", head + "0\nLINE\n", 2, true, cutOff},
        {"ENDSEC without EOF", head + "0\nENDSEC\n", 2, false, noEof},
        {"cut inside a later section", head + "0\nENDSEC\n0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n", 2, false,
         noEof},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::RecordingReporter r;
        Workspace w(r);
        const ImportReport report = ReadDxfText(w, c.text);
        EXPECT_EQ(Records(w, 1).size(), c.records);
        EXPECT_EQ(report.truncated, c.truncated);
        EXPECT_EQ(report.Failed(), c.truncated);
        if (c.problem.empty()) {
            EXPECT_TRUE(report.problems.empty()) << report.problems[0].text;
        } else {
            ASSERT_EQ(report.problems.size(), 1u);
            EXPECT_EQ(report.problems[0].text, c.problem);
            EXPECT_TRUE(r.Saw(c.problem));
        }
    }
}

TEST_F(DxfImport, EntitiesItDoesNotReadAreNamed) {
    const ImportReport result = Read(Entities({{"0", "HATCH"},
                                                  {"1", "hello"},
                                                  {"0", "IMAGE"},
                                                  {"2", "B"},
                                                  {"0", "HATCH"},
                                                  {"1", "again"},
                                                  {"0", "VIEWPORT"}}));
    EXPECT_EQ(result.skipped, 3);
    EXPECT_TRUE(reporter.Saw("Dxf import: not imported: 2 HATCH, 1 IMAGE"));
}

}  // namespace
}  // namespace zarn
