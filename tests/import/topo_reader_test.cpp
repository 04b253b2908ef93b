#include "import/topo_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/records.h"
#include "support/test_support.h"

namespace zarn {
namespace {

using test::Rec;

std::vector<Rec> Records(const Workspace& ws, int layer) {
    const std::vector<Rec> out = test::Chain(ws, layer);
    for (const Rec& r : out) EXPECT_EQ(r.z, ZByLayer);
    return out;
}

constexpr int R = RecordKind::Rapid;
constexpr int V = RecordKind::VectorUser;

class TopoReaderTest : public ::testing::Test {
protected:
    test::RecordingReporter reporter;
    Workspace ws{reporter};
    TopoResult result;
};

TEST_F(TopoReaderTest, PiecesLieSideBySideAndAreClosedToTheBase) {
    ReadTopo(ws,
             "Layer\tPiece\tX\tY\n"
             "L1\tA\t0\t1\n"
             "L1\tA\t1\t2\n"
             "L1\tB\t0\t1\n"
             "L1\tB\t2\t3\n",
             TopoOptions{}, result);
    EXPECT_EQ(Records(ws, 1), (std::vector<Rec>{{R, 0, 394},
                                                {V, 394, 787},
                                                {V, 394, 0},
                                                {V, 0, 0},
                                                {R, 100000, 394},
                                                {V, 100787, 1181}}));  // the last profile stays open
    EXPECT_EQ(result.pieceCount, 2);
    EXPECT_EQ(result.PieceLabel(), "Number of parts 2");
    EXPECT_EQ(result.listLines,
              (std::vector<std::string>{"L1 , A , 0 , 1", "L1 , A , 1 , 2", "L1 , B , 0 , 1", "L1 , B , 2 , 3"}));
    EXPECT_TRUE(ws.Changed);
}

TEST_F(TopoReaderTest, EachLayerKeyTakesTheNextLayer) {
    ReadTopo(ws,
             "heading\n"
             "North\tA\t0\t0\n"
             "North\tA\t1\t1\n"
             "North\tB\t0\t0\n"
             "South\tB\t0\t2\n"  // same piece name, new key: a new piece on the next layer
             "South\tB\t1\t2\n",
             TopoOptions{}, result);
    EXPECT_TRUE(Records(ws, 1).empty());
    EXPECT_EQ(Records(ws, 2), (std::vector<Rec>{{R, 0, 0}, {V, 394, 394}, {V, 394, 0}, {V, 0, 0}, {R, 100000, 0}}));
    EXPECT_EQ(Records(ws, 3), (std::vector<Rec>{{R, 0, 787}, {V, 394, 787}}));
    EXPECT_EQ(ws.layers[2].name, "North");
    EXPECT_EQ(ws.layers[3].name, "South");
    EXPECT_EQ(result.pieceCount, 3);
}

TEST_F(TopoReaderTest, LinesThatDoNotFitAreSkipped) {
    ReadTopo(ws,
             "h\n"
             "X\tA\t5\t5\n"  // key of one character
             "\n"
             "L1\tA\t1\t1\textra\tmore\n"  // fields after the fourth are dropped
             "L1\tA\tnone\t1\n"            // unreadable value
             "L1\tA\t1e99\t1\n"            // 'e' ends the number: 1
             "L1\tA\t9999999\t1\n",        // outside the coordinate range
             TopoOptions{}, result);
    EXPECT_EQ(Records(ws, 1), (std::vector<Rec>{{R, 394, 394}, {V, 394, 394}}));
    EXPECT_EQ(result.listLines.size(), 4u);
    EXPECT_EQ(result.listLines[0], "L1 , A , 1 , 1");
    EXPECT_TRUE(reporter.Saw("2 lines with unreadable or out-of-range values were skipped"));
}

TEST_F(TopoReaderTest, OptionsScaleAndSpace) {
    TopoOptions options;
    options.unitsPerValue = 1000.0;
    options.pieceSpacing = 5000;
    ReadTopo(ws, "h\nL1\tA\t1\t2\nL1\tB\t1\t2\n", options, result);
    EXPECT_EQ(Records(ws, 1), (std::vector<Rec>{{R, 1000, 2000}, {R, 6000, 2000}}));
}

TEST_F(TopoReaderTest, AsksBeforeClearingAndKeepsTheJobOnNoOrOnAMissingFile) {
    test::TempDir dir;
    const std::string path = dir.Path("profile.txt");
    test::WriteFile(path, "h\nL1\tA\t0\t1\n");
    ws.store.AppendRecord(RecordKind::Drill, 1, 2, ZByLayer);
    ws.layers[4].name = "kept";

    reporter.answer = false;
    EXPECT_TRUE(ImportTopo(ws, path, TopoOptions{}, result));
    EXPECT_TRUE(result.declined);
    EXPECT_EQ(reporter.questions, std::vector<std::string>{"Clear Drawing from memory, Are you sure ?"});
    EXPECT_EQ(Records(ws, 1), (std::vector<Rec>{{RecordKind::Drill, 1, 2}}));

    reporter.answer = true;
    EXPECT_FALSE(ImportTopo(ws, dir.Path("missing.txt"), TopoOptions{}, result));
    EXPECT_TRUE(reporter.Saw("Error opening " + dir.Path("missing.txt")));
    EXPECT_EQ(Records(ws, 1), (std::vector<Rec>{{RecordKind::Drill, 1, 2}}));
    EXPECT_EQ(ws.layers[4].name, "kept");

    EXPECT_TRUE(ImportTopo(ws, path));
    EXPECT_EQ(Records(ws, 1), (std::vector<Rec>{{R, 0, 394}}));
    EXPECT_EQ(ws.layers[4].name, "LAYER  4");
    EXPECT_TRUE(reporter.Saw("Number of parts 1"));
}

TEST_F(TopoReaderTest, LayersStopAtFifty) {
    std::string text = "h\n";
    for (int i = 0; i < 60; ++i) text += "K" + std::to_string(i) + "\tA\t0\t1\n";
    ReadTopo(ws, text, TopoOptions{}, result);
    EXPECT_EQ(ws.layers[50].name, "K48");
    // Keys beyond the last layer go on to the right of layer 50, not over its first piece.
    const std::vector<Rec> last = Records(ws, 50);
    ASSERT_EQ(last.size(), 12u);
    for (std::size_t i = 0; i < last.size(); ++i) EXPECT_EQ(last[i], (Rec{R, static_cast<int32_t>(i) * 100000, 394}));
}

}  // namespace
}  // namespace zarn
