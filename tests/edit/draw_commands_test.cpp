#include "edit/draw_commands.h"

#include <gtest/gtest.h>

#include <cmath>

#include "edit/chains.h"
#include "edit/selection.h"
#include "geometry/bearing.h"
#include "support/test_support.h"

namespace zarn {
namespace {

using test::Chain;
using test::Drawing;
using test::Put;
using test::PutSquare;
using test::R;
using test::Rec;
using test::V;
using test::Z;

constexpr int A1 = RecordKind::ArcEndA;
constexpr int A4 = RecordKind::ArcEndB;
constexpr int C = RecordKind::ArcCenter;
constexpr int D = RecordKind::Drill;

class DrawCommandsTest : public ::testing::Test {
  protected:
    DrawCommandsTest() { BeginDrawing(ws); }
    test::RecordingReporter reporter;
    Workspace ws{reporter};
};

TEST_F(DrawCommandsTest, NewGeometryGoesToTheEndOfTheLiveLayer) {
    Put(ws, 4, {{R, 1, 1, Z}});
    ws.layers.MakeLayerLive(4);
    BeginDrawing(ws);
    AddLinePoint(ws, 0, 0, true);
    AddLinePoint(ws, 10, 0, false);
    AddDrillHole(ws, 5, 5);
    EXPECT_EQ(Chain(ws, 4),
              (std::vector<Rec>{{R, 1, 1, Z}, {R, 0, 0, Z}, {V, 10, 0, Z}, {R, 5, 5, Z}, {D, 5, 5, Z}}));
    EXPECT_TRUE(ws.store.ChainEmpty(1));
}

TEST_F(DrawCommandsTest, BoxStartsWithAZeroLengthSide) {
    AddBox(ws, 0, 0, 2000, 1000);
    EXPECT_EQ(
        Chain(ws, 1),
        (std::vector<Rec>{
            {R, 0, 0, Z}, {V, 0, 0, Z}, {V, 2000, 0, Z}, {V, 2000, 1000, Z}, {V, 0, 1000, Z}, {V, 0, 0, Z}}));
}

TEST_F(DrawCommandsTest, CentreStartEndArcInBothDirections) {
    AddCentreArc(ws, true, 0, 0, 0, 1000, 1000, 0);
    EXPECT_EQ(Chain(ws, 1),
              (std::vector<Rec>{{R, 0, 1000, Z}, {A1, 0, 1000, Z}, {C, 0, 0, -1}, {A4, 1000, 0, Z}}));
    ws.store.ClearChain(1);
    BeginDrawing(ws);
    AddCentreArc(ws, false, 0, 0, 0, 1000, 1000, 0);
    EXPECT_EQ(Chain(ws, 1),
              (std::vector<Rec>{{R, 0, 1000, Z}, {A4, 0, 1000, Z}, {C, 0, 0, 1}, {A1, 1000, 0, Z}}));
    // The counter-clockwise preview runs round through -X: three quarters of a turn.
    const std::vector<PointD> preview = ArcPreviewPoints(false, 0, 0, 0, 1000, 1000, 0);
    EXPECT_EQ(preview.size(), 11u);  // 0, 0.5 ... 4.5 radian, then the end
    EXPECT_NEAR(preview[3].x, 1000 * std::sin(-1.5), 1e-6);
    EXPECT_NEAR(preview.back().x, 1000, 1e-3);
}

TEST_F(DrawCommandsTest, AnArcEndPickedOffTheCircleLandsOnIt) {
    AddCentreArc(ws, true, 0, 0, 0, 1000, 3000, 3000);
    EXPECT_EQ(Chain(ws, 1).back(), (Rec{A4, 707, 707, Z}));
}

TEST_F(DrawCommandsTest, CircleAndFlatBoreFromTheDialog) {
    BoreParameters p;
    p.diameter = 2.0;
    p.depth = -0.25;
    EXPECT_TRUE(RunBoreDialog(ws, 'C', p, 5000, 5000, true));
    const int32_t z = -250;
    EXPECT_EQ(Chain(ws, 1), (std::vector<Rec>{{R, 6000, 5000, z},
                                              {A4, 6000, 5000, z},
                                              {C, 5000, 5000, 1800000},
                                              {A1, 4000, 5000, z},
                                              {A4, 4000, 5000, z},
                                              {C, 5000, 5000, 1800000},
                                              {A1, 6000, 5000, z},
                                              {V, 6000, 5000, z}}));
    ws.store.ClearChain(1);
    p.clockwise = true;
    p.depthByLayer = true;
    EXPECT_TRUE(RunBoreDialog(ws, 'F', p, 0, 0, false));
    EXPECT_EQ(Chain(ws, 1), (std::vector<Rec>{{R, 0, 0, Z},
                                              {A4, 1000, 0, Z},
                                              {C, 0, 0, -1800000},
                                              {A1, -1000, 0, Z},
                                              {A4, -1000, 0, Z},
                                              {C, 0, 0, -1800000},
                                              {A1, 1000, 0, Z},
                                              {V, 0, 0, Z}}));
    ws.store.ClearChain(1);
    p.diameter = 0.0;
    EXPECT_FALSE(RunBoreDialog(ws, 'C', p, 0, 0, false));
    EXPECT_FALSE(RunBoreDialog(ws, 'F', p, 0, 0, false));
    EXPECT_TRUE(ws.store.ChainEmpty(1));
}

TEST_F(DrawCommandsTest, SpiralBoreDescendsByItsCutPerTurnThenTurnsOnceFlat) {
    // Radius 0.5: 2 x 31 points per turn; 0.1 per turn gives dz = 100 / 62.
    ASSERT_TRUE(AddSpiralBore(ws, true, 100, 250, 500, 0, 0));
    const std::vector<Rec> out = Chain(ws, 1);
    const std::size_t n = 62;
    ASSERT_GT(out.size(), n);
    EXPECT_EQ(out[0].kind, R);
    EXPECT_EQ(out[0], (Rec{R, 0, 500, 2}));
    const std::size_t descent = out.size() - n;
    EXPECT_GE(out[descent - 1].z, 250);
    EXPECT_LT(out[descent - 2].z, 250);
    for (std::size_t i = 1; i < out.size(); ++i) {
        EXPECT_EQ(out[i].kind, RecordKind::VectorSpiral);
        EXPECT_GE(out[i].z, out[i - 1].z);
        EXPECT_NEAR(std::hypot(out[i].x, out[i].y), 500, 1);
    }
    EXPECT_EQ(out.back().z, out[descent - 1].z);
    // Clockwise: the second point lies to the right of the first.
    EXPECT_GT(out[1].x, 0);
}

TEST_F(DrawCommandsTest, ShallowSpiralBoreIsOneRapidAndAFlatTurn) {
    ASSERT_TRUE(AddSpiralBore(ws, false, 100, 1, 500, 0, 0));
    const std::vector<Rec> out = Chain(ws, 1);
    ASSERT_EQ(out.size(), 63u);
    EXPECT_EQ(out[0].kind, R);
    EXPECT_EQ(out[1].z, 2);
    EXPECT_LT(out[1].x, 0);  // counter-clockwise
}

TEST_F(DrawCommandsTest, SpiralBoreRefusesMissingParameters) {
    BoreParameters p;
    p.cutPerTurn = 0.1;
    p.depth = 0.5;
    EXPECT_FALSE(RunBoreDialog(ws, 'S', p, 0, 0, true));  // diameter not a number
    p.diameter = 1.0;
    p.cutPerTurn = 0.0;
    EXPECT_FALSE(RunBoreDialog(ws, 'S', p, 0, 0, true));
    EXPECT_EQ(reporter.warnings, (std::vector<std::string>(2, "Parameter Error or Parameter=0.0")));
    EXPECT_TRUE(ws.store.ChainEmpty(1));
    p.cutPerTurn = 0.1;
    EXPECT_TRUE(RunBoreDialog(ws, 'S', p, 0, 0, true));
}

TEST_F(DrawCommandsTest, BoltCircleStartsStraightUpAndGoesClockwise) {
    ASSERT_TRUE(AddDrillPattern(ws, 6, 0.0, 2.0, 0, 0));
    const std::vector<Rec> out = Chain(ws, 1);
    ASSERT_EQ(out.size(), 14u);
    EXPECT_EQ(out[0], (Rec{R, 0, 0, Z}));
    EXPECT_EQ(out[1], (Rec{D, 0, 0, Z}));
    EXPECT_EQ(out[3], (Rec{D, 0, 1000, Z}));
    EXPECT_EQ(out[5], (Rec{D, 866, 500, Z}));
    EXPECT_EQ(out[13], (Rec{D, -866, 500, Z}));
    EXPECT_FALSE(AddDrillPattern(ws, 0, 0.0, 2.0, 0, 0));
    EXPECT_FALSE(AddDrillPattern(ws, -3, 0.0, 2.0, 0, 0));
    EXPECT_EQ(ws.store.ChainLength(1), 14u);
    EXPECT_TRUE(reporter.Saw("Parameter Error or Parameter=0.0"));
}

TEST_F(DrawCommandsTest, FretLayout) {
    FretParameters p;  // 25.000 scale, 22 frets, 2.100 to 2.200
    ASSERT_TRUE(AddFrets(ws, p));
    const std::vector<Rec> out = Chain(ws, 1);
    ASSERT_EQ(out.size(), 2u + 4u + 4u * 22u);
    EXPECT_EQ(out[0], (Rec{R, 0, 1050, Z}));
    EXPECT_EQ(out[1], (Rec{V, 0, -1050, Z}));
    EXPECT_EQ(out[2], (Rec{R, 25000, 1000, Z}));
    EXPECT_EQ(out[5], (Rec{D, 25000, -1000, Z}));
    const Rec twelfth = out[6 + 4 * 11];
    EXPECT_EQ(twelfth.kind, R);
    EXPECT_NEAR(twelfth.x, 12500, 10);
    EXPECT_EQ(out.back().kind, D);
    EXPECT_EQ(out[6 + 4 * 21 + 1].y, -1100);  // the last fret is as wide as asked
    p.frets = 0;
    EXPECT_FALSE(AddFrets(ws, p));
    EXPECT_EQ(Chain(ws, 1).size(), out.size());
}

class PathTest : public DrawCommandsTest {
  protected:
    PathTest() {
        PutSquare(ws, 1, 0, 0, 1000);
        PutSquare(ws, 1, 5000, 0, 1000);
    }
};

TEST_F(PathTest, AbandoningTheWaitLeavesTheStoreAsItWas) {
    MarkObject(ws.store, ws.store.First(1), 'W');
    BeginPathSelection(ws);
    EXPECT_EQ(reporter.LastPrompt(), "Select an object to start");
    const auto before = Drawing(ws);
    EXPECT_FALSE(StartEntryPath(ws));
    EXPECT_FALSE(StartExitPath(ws));
    EXPECT_EQ(Drawing(ws), before);
}

TEST_F(PathTest, EntryPathGrowsBackwardsFromTheObjectsStart) {
    BeginPathSelection(ws);
    MarkObject(ws.store, test::Nth(ws, 1, 5), 'W');
    auto path = StartEntryPath(ws);
    ASSERT_TRUE(path);
    EXPECT_EQ(reporter.LastPrompt(), "Draw entry path , <ESC> to exit");
    EXPECT_EQ(path->startX, 5000);
    EXPECT_TRUE(AddPathPoint(ws, *path, 4000, -500));
    EXPECT_TRUE(AddPathPoint(ws, *path, 4500, -1000));
    const std::vector<Rec> out = Chain(ws, 1);
    ASSERT_EQ(out.size(), 12u);
    EXPECT_EQ(out[5], (Rec{R, 4500, -1000, Z}));
    EXPECT_EQ(out[6], (Rec{RecordKind::VectorBoxClose, 4000, -500, Z}));
    EXPECT_EQ(out[7], (Rec{RecordKind::VectorBoxClose, 5000, 0, Z}));
    EXPECT_EQ(out[8], (Rec{V, 6000, 0, Z}));
}

TEST_F(PathTest, ExitPathFollowsThePicksFromTheObjectsEnd) {
    BeginPathSelection(ws);
    MarkObject(ws.store, ws.store.First(1), 'W');
    auto path = StartExitPath(ws);
    ASSERT_TRUE(path);
    EXPECT_EQ(reporter.LastPrompt(), "Draw Exit path , <ESC> to exit");
    EXPECT_EQ(path->startX, 0);
    EXPECT_EQ(path->startY, 0);
    AddPathPoint(ws, *path, -100, -100);
    AddPathPoint(ws, *path, -200, 0);
    const std::vector<Rec> out = Chain(ws, 1);
    ASSERT_EQ(out.size(), 12u);
    EXPECT_EQ(out[4], (Rec{V, 0, 0, Z}));
    EXPECT_EQ(out[5], (Rec{V, -100, -100, Z}));
    EXPECT_EQ(out[6], (Rec{V, -200, 0, Z}));
    EXPECT_EQ(out[7], (Rec{R, 5000, 0, Z}));
}

TEST_F(PathTest, APathEndsAfterItsHundredthPick) {
    BeginPathSelection(ws);
    MarkObject(ws.store, ws.store.First(1), 'W');
    auto path = StartExitPath(ws);
    ASSERT_TRUE(path);
    for (int i = 1; i < MaxPathPicks; ++i) ASSERT_TRUE(AddPathPoint(ws, *path, -i, 0));
    EXPECT_FALSE(AddPathPoint(ws, *path, -100, 0));
    EXPECT_EQ(reporter.LastPrompt(), " ");
    EXPECT_FALSE(AddPathPoint(ws, *path, -101, 0));
    EXPECT_EQ(ws.store.ChainLength(1), 10u + 100u);
}

}  // namespace
}  // namespace zarn
