#include "view/viewer_path.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "support/test_support.h"
#include "toolpath/chain_fixture.h"
#include "toolpath/router_record.h"

namespace zarn::test {
namespace {

using namespace RouterCode;

std::string Bytes(const std::vector<RouterRecord>& records) {
    std::string out(records.size() * RouterRecordSize, '\0');
    for (std::size_t i = 0; i < records.size(); ++i)
        PackRouterRecord(records[i], out.data() + i * RouterRecordSize);
    return out;
}

struct Segment {
    int32_t x0, y0, z0, x1, y1, z1;
    bool operator==(const Segment&) const = default;
};

std::vector<Segment> Drawn(const ViewerPath& p, ViewerPen pen) {
    std::vector<Segment> out;
    for (std::size_t i = 1; i < p.Size(); ++i)
        if (p.pen[i] == pen)
            out.push_back({p.x[i - 1], p.y[i - 1], p.z[i - 1], p.x[i], p.y[i], p.z[i]});
    return out;
}

TEST(ViewerRouterPath, LayerRapidAndTwoCuts) {
    const ViewerPath p = BuildRouterViewerPath(Bytes({{LayerBegin, 3},
                                                      {RapidMove, 100, 200, 0, 0},
                                                      {LinearMove, 300, 200, -250},
                                                      {LinearMove, 300, 400, -250}}),
                                               "t.mvs");
    EXPECT_EQ(p.lineCount, 4u);
    EXPECT_EQ(ViewerPath::ValueAt(p.layers, 3, 0), 3);
    // One line from the rapid's end at the rapid height to the first cut, one between the cuts.
    EXPECT_EQ(Drawn(p, ViewerPen::Cut),
              (std::vector<Segment>{{100, 200, 350, 300, 200, -250}, {300, 200, -250, 300, 400, -250}}));
    EXPECT_TRUE(Drawn(p, ViewerPen::Rapid).empty());  // the first point is only reached
    EXPECT_EQ(p.layer.back(), 3);
    // Extents from the moves, depths below the surface positive.
    EXPECT_EQ(p.extents.minX, 100);
    EXPECT_EQ(p.extents.maxX, 300);
    EXPECT_EQ(p.extents.maxY, 400);
    EXPECT_EQ(p.extents.minZ, 250);
    EXPECT_EQ(p.extents.maxZ, 251);  // a flat path gets one unit of depth
    EXPECT_TRUE(p.problem.empty());
}

TEST(ViewerRouterPath, ToolsLayersArcsAndLinesInOrder) {
    const ViewerPath p = BuildRouterViewerPath(Bytes({{JobExtentsXY, 0, 0, 1000, 1000},
                                                      {LayerBegin, 1},
                                                      {ToolChange, 4},
                                                      {RapidMove, 1000, 0, 0},
                                                      {LinearMove, 1000, 0, -100},
                                                      {ArcCCW, 0, 0, 0, 1000},  // a quarter round to +Y
                                                      {LayerBegin, 2},
                                                      {ToolChange, 7},
                                                      {RapidMove, 5, 5, 0}}),
                                               "t.mvs");
    EXPECT_EQ(ViewerPath::ValueAt(p.tools, 1, -1), -1);
    EXPECT_EQ(ViewerPath::ValueAt(p.tools, 2, -1), 4);
    EXPECT_EQ(ViewerPath::ValueAt(p.tools, 8, -1), 7);
    EXPECT_EQ(ViewerPath::ValueAt(p.layers, 6, 0), 2);
    // The arc stays at the cut's depth and on its radius, and ends at its end point.
    const std::size_t arcFrom = p.PointsBefore(5), arcTo = p.PointsBefore(6);
    ASSERT_GT(arcTo - arcFrom, 5u);
    for (std::size_t i = arcFrom; i < arcTo; ++i) {
        EXPECT_EQ(p.z[i], -100);
        EXPECT_NEAR(std::hypot(p.x[i], p.y[i]), 1000.0, 1.0);
    }
    EXPECT_EQ(p.x[arcTo - 1], 0);
    EXPECT_EQ(p.y[arcTo - 1], 1000);
    // Points never go back in line order.
    EXPECT_TRUE(std::is_sorted(p.record.begin(), p.record.end()));
    EXPECT_EQ(p.PointsBefore(p.lineCount), p.Size());
}

TEST(ViewerRouterPath, BadFilesAreReportedAndDrawNothingWrong) {
    std::string cut = Bytes({{LayerBegin, 1}, {LinearMove, 10, 10, -5}});
    cut.pop_back();
    ViewerPath p = BuildRouterViewerPath(cut, "cut.mvs");
    EXPECT_EQ(p.problem, "cut.mvs: the last record is incomplete");
    EXPECT_EQ(p.lineCount, 1u);
    EXPECT_EQ(p.Size(), 0u);

    // Layer numbers and coordinates at the ends of the range.
    constexpr int32_t Lo = std::numeric_limits<int32_t>::min(), Hi = std::numeric_limits<int32_t>::max();
    p = BuildRouterViewerPath(
        Bytes(
            {{LayerBegin, Hi}, {LinearMove, Lo, Hi, Lo}, {ArcCW, Hi, Lo, Lo, Hi}, {DrillCycle, Lo, Lo, Lo}}),
        "odd.mvs");
    EXPECT_EQ(p.layer.back(), 0);
    EXPECT_LT(p.extents.minZ, p.extents.maxZ);
    EXPECT_GT(p.DataScale(), 0.0);

    p = BuildRouterViewerPath("", "empty.mvs");
    EXPECT_EQ(p.lineCount, 0u);
    EXPECT_TRUE(p.problem.empty());
    EXPECT_DOUBLE_EQ(p.DataScale(), 5000.0);

    TempDir dir;
    p = LoadRouterViewerPath(dir.Path("missing.mvs"), ViewerMaxRouterBytes);
    EXPECT_NE(p.problem.find("Cannot read "), std::string::npos);
    EXPECT_EQ(p.Size(), 0u);
    p = LoadRouterViewerPath(dir.path().string(), ViewerMaxRouterBytes);
    EXPECT_FALSE(p.problem.empty());
}

class ViewerJobPath : public ::testing::Test {
  protected:
    RecordingReporter reporter;
    Workspace ws{reporter};
};

TEST_F(ViewerJobPath, FlatDrawingsTakeTheLayerDepth) {
    ws.layers[2].depth = 250;
    ws.layers[2].toolNumber = 5;
    Fill(ws.store, 2, {{19, 0, 0, ZByLayer}, {10, 1000, 0, ZByLayer}, {10, 1000, 500, ZByLayer}});
    ws.layers[30].status = LayerStatus::Off;
    Fill(ws.store, 30, {{19, 9000, 9000, 0}, {10, 9999, 9999, 0}});
    const ViewerPath p = BuildJobViewerPath(ws);
    EXPECT_EQ(p.lineCount, 3u);
    EXPECT_EQ(p.extents.minZ, 250);
    EXPECT_EQ(p.extents.maxZ, 251);
    EXPECT_EQ(p.extents.maxX, 1000);
    EXPECT_EQ(Drawn(p, ViewerPen::Cut),
              (std::vector<Segment>{{0, 0, -250, 1000, 0, -250}, {1000, 0, -250, 1000, 500, -250}}));
    EXPECT_EQ(ViewerPath::ValueAt(p.tools, 0, 0), 5);
    EXPECT_EQ(ViewerPath::ValueAt(p.layers, 2, 0), 2);
    const ViewerBox box = p.Box();
    EXPECT_EQ(box.maxZ, -250);
    EXPECT_EQ(box.minZ, -251);
}

TEST_F(ViewerJobPath, RapidsMovesAboveTheSurfaceArcsAndDrills) {
    ws.layers[1].depth = 100;
    Fill(ws.store, 1,
         {{19, 0, 0, 50},
          {10, 0, 1000, -20},  // above the surface: dotted
          {10, 1000, 1000, 50},
          {1, 1000, 0, 0},
          {3, 1000, 500, -1800000},  // clockwise half round to the north, by the west
          {4, 1000, 1000, 0},
          {19, 2000, 0, 50},
          {2, 2000, 0, ZByLayer},
          {6, 5, 5, 5}});
    const ViewerPath p = BuildJobViewerPath(ws);
    EXPECT_EQ(p.lineCount, 9u);
    EXPECT_FALSE(p.arcError);
    EXPECT_EQ(Drawn(p, ViewerPen::CutAbove), (std::vector<Segment>{{0, 0, -50, 0, 1000, 20}}));
    const auto rapids = Drawn(p, ViewerPen::Rapid);
    ASSERT_EQ(rapids.size(), 1u);
    EXPECT_EQ(rapids[0].x1, 2000);
    // The arc runs at the height of the point before it, on its radius, through x = 500.
    const std::size_t from = p.PointsBefore(4), to = p.PointsBefore(6);
    int32_t minX = 5000;
    for (std::size_t i = from; i < to; ++i) {
        EXPECT_EQ(p.z[i], -50);
        EXPECT_NEAR(std::hypot(p.x[i] - 1000.0, p.y[i] - 500.0), 500.0, 1.0);
        minX = std::min(minX, p.x[i]);
    }
    EXPECT_EQ(minX, 500);
    // The drill goes down from the surface to the layer depth.
    const auto cuts = Drawn(p, ViewerPen::Cut);
    EXPECT_EQ(cuts.back(), (Segment{2000, 0, 0, 2000, 0, -100}));
}

TEST_F(ViewerJobPath, AnArcCentreWithoutItsEndIsFlaggedAndTheRestDrawn) {
    Fill(ws.store, 1, {{19, 0, 0, 0}, {3, 10, 10, 100}, {10, 50, 0, 0}});
    const ViewerPath p = BuildJobViewerPath(ws);
    EXPECT_TRUE(p.arcError);
    EXPECT_EQ(Drawn(p, ViewerPen::Cut), (std::vector<Segment>{{0, 0, 0, 50, 0, 0}}));
}

TEST_F(ViewerJobPath, AnEmptyJobHasAUnitBox) {
    const ViewerPath p = BuildJobViewerPath(ws);
    EXPECT_EQ(p.Size(), 0u);
    EXPECT_EQ(p.extents.maxX - p.extents.minX, 0);
    EXPECT_EQ(p.extents.maxZ - p.extents.minZ, 1);
}

}  // namespace
}  // namespace zarn::test
