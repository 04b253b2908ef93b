#include "import/eps_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/records.h"
#include "support/test_support.h"

namespace zarn {
namespace {

using test::Rec;

std::vector<Rec> Records(const Workspace& ws, int layer) { return test::Chain(ws, layer); }

constexpr int R = RecordKind::Rapid;
constexpr int L = RecordKind::VectorImport;
constexpr int B = RecordKind::VectorBoxClose;  // points of flattened curves

class EpsReaderTest : public ::testing::Test {
protected:
    // One stored unit per PostScript point keeps the expected values readable.
    std::vector<Rec> Read(const std::string& program) {
        ws.UnitScale = 72.0;
        EXPECT_TRUE(ReadEps(ws, program, "test.eps").opened);
        return Records(ws, 1);
    }
    test::RecordingReporter reporter;
    Workspace ws{reporter};
};

TEST_F(EpsReaderTest, PathOperators) {
    struct Case {
        const char* program;
        std::vector<Rec> records;
    };
    const Case cases[] = {
        {"10 20 m 30 40 l S", {{R, 10, 20}, {L, 30, 40}}},
        {"10 20 moveto 30 40 lineto 5 5 rlineto stroke", {{R, 10, 20}, {L, 30, 40}, {L, 35, 45}}},
        // Several operators on a line and operands on the next line, as cairo writes them.
        {"1 2 m 3\n 4 l 5 6 L\nS", {{R, 1, 2}, {L, 3, 4}, {L, 5, 6}}},
        // closepath draws the closing side, unless the path is back at its start already.
        {"0 0 m 10 0 l 10 10 l h S", {{R, 0, 0}, {L, 10, 0}, {L, 10, 10}, {L, 0, 0}}},
        {"0 0 m 10 0 l 0 0 l closepath stroke", {{R, 0, 0}, {L, 10, 0}, {L, 0, 0}}},
        {"0 0 10 20 re f", {{R, 0, 0}, {L, 10, 0}, {L, 10, 20}, {L, 0, 20}, {L, 0, 0}}},
        {"0 0 5 5 rectstroke 1 1 m 2 2 l S",
         {{R, 0, 0}, {L, 5, 0}, {L, 5, 5}, {L, 0, 5}, {L, 0, 0}, {R, 1, 1}, {L, 2, 2}}},
        // A move that nothing follows draws nothing; two moves in a row count as the last.
        {"5 5 m 0 0 m 1 1 l S 9 9 m S", {{R, 0, 0}, {L, 1, 1}}},
        // A clipping path is not painted.
        {"0 0 m 50 0 l 50 50 l h W n 1 1 m 2 2 l S", {{R, 1, 1}, {L, 2, 2}}},
        // gsave fill grestore stroke paints the same path once.
        {"0 0 m 4 0 l gsave fill grestore stroke", {{R, 0, 0}, {L, 4, 0}}},
        // A path the file never paints is kept.
        {"0 0 m 7 0 l", {{R, 0, 0}, {L, 7, 0}}},
        // Comments, strings and procedures that are only defined add nothing.
        {"%!PS\n% 1 1 m 2 2 l\n(1 1 m) pop /x { 3 3 m 4 4 l } def 0 0 m 1 0 l S", {{R, 0, 0}, {L, 1, 0}}},
    };
    for (const Case& c : cases) {
        test::RecordingReporter r;
        Workspace w(r);
        w.UnitScale = 72.0;
        EXPECT_TRUE(ReadEps(w, c.program, "t.eps").opened);
        EXPECT_EQ(Records(w, 1), c.records) << c.program;
    }
}

TEST_F(EpsReaderTest, TheFilesOwnDefinitionsAndMatrixAreUsed) {
    // Inkscape's prolog makes M the miter limit and flips the page with cm.
    const std::vector<Rec> records = Read(
        "/q { gsave } bind def /Q { grestore } bind def\n"
        "/cm { 6 array astore concat } bind def\n"
        "/M { setmiterlimit } bind def /m { moveto } bind def /l { lineto } bind def /S { stroke } bind def\n"
        "q 1 0 0 -1 0 100 cm 4 M\n"
        "q 2 0 0 2 10 0 cm 0 0 m 5 10 l S Q\n"
        "0 0 m 5 10 l S Q\n"
        "0 0 m 1 1 l S\n");
    EXPECT_EQ(records, (std::vector<Rec>{{R, 10, 100}, {L, 20, 80}, {R, 0, 100}, {L, 5, 90}, {R, 0, 0}, {L, 1, 1}}));
}

TEST_F(EpsReaderTest, IllustratorFileWithoutProlog) {
    // Undefined operators spend their operands; 'M' with one operand is no move; 's' closes.
    const std::vector<Rec> records = Read("0 0 0 1 k\n1 w 4 M\n0 0 m\n100 0 L\n100 100 l\ns\n");
    EXPECT_EQ(records, (std::vector<Rec>{{R, 0, 0}, {L, 100, 0}, {L, 100, 100}, {L, 0, 0}}));
}

TEST_F(EpsReaderTest, CurvesAreFlattenedFromThePen) {
    const std::vector<Rec> records = Read("100 200 m\n0 0 10 0 10 10 c\n");
    // Control polygon length 320 stored units: 6 points, the first at the pen.
    ASSERT_EQ(records.size(), 7u);
    EXPECT_EQ(records[0], (Rec{R, 100, 200}));
    EXPECT_EQ(records[1], (Rec{B, 100, 200}));
    EXPECT_EQ(records[6], (Rec{B, 10, 10}));
    for (std::size_t i = 1; i < records.size(); ++i) EXPECT_EQ(records[i].kind, B);
}

TEST_F(EpsReaderTest, CurvePointCountFollowsTheLength) {
    struct Case {
        const char* program;
        std::size_t points;
    };
    const Case cases[] = {
        {"0 0 m 1 0 2 0 3 0 c", 4},               // short: at least 4
        {"0 0 m 0 1000 1000 1000 1000 0 c", 60},  // 3000 units
        {"0 0 m 0 1e5 1e5 1e5 1e5 0 c", 590},     // long: at most 590
        {"0 0 m 10 10 20 20 v", 4},
        {"0 0 m 10 10 20 20 y", 4},
        {"10 0 m 0 0 10 0 90 arc", 4},  // a quarter circle is one curve
    };
    for (const Case& c : cases) {
        test::RecordingReporter r;
        Workspace w(r);
        w.UnitScale = 72.0;
        ReadEps(w, c.program, "t.eps");
        EXPECT_EQ(Records(w, 1).size(), c.points + 1) << c.program;
    }
}

TEST_F(EpsReaderTest, ArcEndsWhereItShould) {
    const std::vector<Rec> records = Read("0 0 100 0 180 arc S");
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(records.front(), (Rec{R, 100, 0}));
    EXPECT_EQ(records.back(), (Rec{B, -100, 0}));
    for (const Rec& r : records) EXPECT_GE(r.y, 0);  // counter-clockwise: through the top
}

TEST_F(EpsReaderTest, FullCircleArcsAreNotLost) {
    struct Case {
        const char* program;
        Rec first;
        int turn;  // +1 counter-clockwise, -1 clockwise, 0 nothing drawn
    };
    const Case cases[] = {
        {"0 0 100 0 360 arc S", {R, 100, 0}, 1},
        {"0 0 100 90 450 arc S", {R, 0, 100}, 1},
        {"0 0 100 360 0 arcn S", {R, 100, 0}, -1},
        {"0 0 100 0 -360 arcn S", {R, 100, 0}, -1},
        // More than a turn is cut once round.
        {"0 0 100 0 720 arc S", {R, 100, 0}, 1},
        {"0 0 100 0 1e9 arc S", {R, 100, 0}, 1},
        {"0 0 100 720 0 arcn S", {R, 100, 0}, -1},
        // An end angle below the start goes on round to it.
        {"0 0 100 0 -1e-9 arc S", {R, 100, 0}, 1},
        // Start and end at the same angle the other way round: no sweep at all.
        {"0 0 100 0 360 arcn S", {R, 0, 0}, 0},
        {"0 0 100 360 0 arc S", {R, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        test::RecordingReporter r;
        Workspace w(r);
        w.UnitScale = 72.0;
        ReadEps(w, c.program, "t.eps");
        const std::vector<Rec> records = Records(w, 1);
        if (c.turn == 0) {
            EXPECT_TRUE(records.empty()) << c.program;
            continue;
        }
        ASSERT_GE(records.size(), 10u) << c.program;
        EXPECT_EQ(records.front(), c.first) << c.program;
        EXPECT_EQ(records.back(), (Rec{B, c.first.x, c.first.y})) << c.program;
        int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
        int64_t area = 0;  // twice the signed area: positive counter-clockwise
        for (std::size_t i = 0; i < records.size(); ++i) {
            EXPECT_NE(records[i].kind, L) << c.program;  // no line to the centre or across
            minX = std::min(minX, records[i].x);
            maxX = std::max(maxX, records[i].x);
            minY = std::min(minY, records[i].y);
            maxY = std::max(maxY, records[i].y);
            const Rec& next = records[(i + 1) % records.size()];
            area += int64_t{records[i].x} * next.y - int64_t{next.x} * records[i].y;
        }
        EXPECT_EQ(minX, -100) << c.program;
        EXPECT_EQ(maxX, 100) << c.program;
        EXPECT_EQ(minY, -100) << c.program;
        EXPECT_EQ(maxY, 100) << c.program;
        // Once round (a second turn would double the area), in the arc's direction.
        EXPECT_GT(c.turn * area / 2, 29000) << c.program;
        EXPECT_LT(c.turn * area / 2, 32000) << c.program;
    }
}

TEST_F(EpsReaderTest, FullCircleAfterACurrentPointIsJoinedToIt) {
    const std::vector<Rec> records = Read("0 0 m 0 0 100 0 360 arc S");
    ASSERT_GE(records.size(), 10u);
    EXPECT_EQ(records[0], (Rec{R, 0, 0}));
    EXPECT_EQ(records[1], (Rec{L, 100, 0}));
    EXPECT_EQ(records.back(), (Rec{B, 100, 0}));
    int32_t minX = 0;  // the circle as well as the line to its start
    for (const Rec& r : records) minX = std::min(minX, r.x);
    EXPECT_EQ(minX, -100);
}

TEST_F(EpsReaderTest, PointsBecomeStoredUnits) {
    struct Case {
        double unitScale;
        Rec end;
    };
    const Case cases[] = {{1000.0, {L, 1000, 2000}}, {10000.0, {L, 10000, 20000}}, {100.0, {L, 2540, 5080}}};
    for (const Case& c : cases) {
        test::RecordingReporter r;
        Workspace w(r);
        w.UnitScale = c.unitScale;
        ReadEps(w, "0 0 m 72 144 l S", "t.eps");
        EXPECT_EQ(Records(w, 1), (std::vector<Rec>{{R, 0, 0}, c.end})) << c.unitScale;
    }
}

TEST_F(EpsReaderTest, RecordsGoSelectedToTheLiveLayer) {
    ws.layers.MakeLayerLive(5);
    ws.store.insertPoint = ws.store.Head(5);
    ws.store.AppendRecord(RecordKind::Rapid, 1, 1, 0);
    ws.UnitScale = 72.0;
    ReadEps(ws, "0 0 m 3 0 l S", "t.eps");
    const std::vector<Rec> records = Records(ws, 5);
    EXPECT_EQ(records, (std::vector<Rec>{{R, 1, 1, 0}, {R, 0, 0}, {L, 3, 0}}));
    EntityRecord* first = ws.store.First(5);
    EXPECT_EQ(first->selected, 0);
    EXPECT_EQ(first->next->selected, Selected);
    EXPECT_EQ(first->next->next->selected, Selected);
    EXPECT_EQ(first->next->z, ZByLayer);
    EXPECT_TRUE(Records(ws, 1).empty());
    EXPECT_TRUE(ws.Changed);
}

TEST_F(EpsReaderTest, ProblemsAreReported) {
    struct Case {
        std::string program;
        bool ok;
        std::string message;
    };
    const Case cases[] = {
        {"%PDF-1.5\n1 0 obj", false, "t.ai is a PDF file: save it as EPS (or as Illustrator 8 or older) to import it"},
        {"%!PS\nshowpage\n", true, "No paths found in t.ai"},
        {"0 0 m 1e12 0 l S 0 0 m 1 1 l S", true, "1 paths lie outside the coordinate range and were left out"},
    };
    for (const Case& c : cases) {
        test::RecordingReporter r;
        Workspace w(r);
        EXPECT_EQ(ReadEps(w, c.program, "t.ai").opened, c.ok) << c.program;
        EXPECT_TRUE(r.Saw(c.message)) << c.program;
    }
}

TEST_F(EpsReaderTest, DosEpsHeaderIsFollowed) {
    const std::string ps = "0 0 m 9 0 l S";
    std::string file = "\xC5\xD0\xD3\xC6";
    const auto le32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) file.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    le32(30);
    le32(static_cast<uint32_t>(ps.size()));
    file.resize(30, '\0');
    file += ps + "\x01\x02 99 99 m 1 1 l S";  // a preview after the PostScript section
    EXPECT_EQ(Read(file), (std::vector<Rec>{{R, 0, 0}, {L, 9, 0}}));
}

TEST_F(EpsReaderTest, HostileProgramsEnd) {
    const std::string programs[] = {
        "/a { a } def a 1 1 m 2 2 l S",
        "/a { a a } def a",
        "/a { /a load exec } def a",
        "{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{",
        std::string(100000, '{') + std::string(100000, '}'),
        "mark 1 2 3 counttomark copy 65535 array 65535 array 65535 array ] astore aload",
        "1 2 3 4 5 6 7 8 9 10 99999999 copy 0 -1 roll 1e308 1e308 mul 0 0 div 5 index",
        "/x { 1 1 1 1 1 1 1 1 1 1 65535 copy } def /y { x x x x x x x x } def /z { y y y y y y y y } def z z "
        "z z",
        "(unclosed string 1 1 m",
        "<< /a 1 >> >> ] ] } } ) ) 1 1 m 2 2 l S",
        "0 0 m [1 1 1e300 0 0 1] concat 5 5 l S 0 0 1e300 0 360 arc S",
    };
    // Each ends, and none comes in empty without saying why.
    for (const std::string& p : programs) {
        test::RecordingReporter r;
        Workspace w(r);
        const ImportReport report = ReadEps(w, p, "t.eps");
        EXPECT_TRUE(report.read > 0 || !report.problems.empty()) << p.substr(0, 60);
        EXPECT_FALSE(w.store.memoryFull) << p.substr(0, 60);
    }
}

TEST_F(EpsReaderTest, APathThatGrowsWithoutBeingPaintedIsBounded) {
    // Each gsave copies the growing path: without a bound this takes gigabytes.
    std::string program = "0 0 m\n";
    for (int i = 0; i < 3000; ++i) program += std::to_string(i % 50) + " 1 l\n";
    for (int i = 0; i < 4000; ++i) program += "gsave " + std::to_string(i % 50) + " 2 l\n";
    program += "S\n";
    test::RecordingReporter r;
    Workspace w(r);
    const ImportReport report = ReadEps(w, program, "t.eps");
    EXPECT_TRUE(r.Saw("t.eps: a path grows beyond 1000000 segments without being painted: the rest of it was "
                      "left out"));
    EXPECT_TRUE(report.stoppedShort);
    EXPECT_TRUE(report.Failed());
    EXPECT_FALSE(w.store.memoryFull);
    // The path as far as it got is imported, and nothing claims the file drew nothing.
    EXPECT_EQ(report.read, 1);
    EXPECT_FALSE(Records(w, 1).empty());
    EXPECT_FALSE(r.Saw("No paths found in t.eps"));
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_EQ(report.ProblemText(report.problems[0]),
              "t.eps: a path grows beyond 1000000 segments without being painted: the rest of it was left out");
}

}  // namespace
}  // namespace zarn
