#include "core/workspace.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace zarn {
namespace {

using test::RecordingReporter;

// Starting another job forgets the pen of the last one; the user's import choices stay.
TEST(Workspace, ResetImportStateForgetsThePenAndKeepsTheChoices) {
    RecordingReporter reporter;
    Workspace ws(reporter);
    ws.import.PenX = 5000.0;
    ws.import.PenY = -20.0;
    ws.import.PenUp = false;
    ws.import.UseFileZ = false;
    ws.import.CodeListOn = true;
    ws.import.Tools2Layers = false;
    ws.hpglPen = 4;
    ws.hpglDotCount = 2;
    ws.hpglPlotMode = 'R';
    ResetImportState(ws);
    EXPECT_EQ(ws.import.PenX, 0.0);
    EXPECT_EQ(ws.import.PenY, 0.0);
    EXPECT_TRUE(ws.import.PenUp);
    EXPECT_EQ(ws.hpglPen, 1);
    EXPECT_EQ(ws.hpglDotCount, 0);
    EXPECT_EQ(ws.hpglPlotMode, 'A');
    EXPECT_FALSE(ws.import.UseFileZ);
    EXPECT_TRUE(ws.import.CodeListOn);
    EXPECT_FALSE(ws.import.Tools2Layers);
}

// The data flags follow the drawing; geometry counts only on layers that are not Off, and a rapid
// alone is no geometry.
TEST(Workspace, RefreshLayerDataSetsTheFlagsAndFindsVisibleGeometry) {
    RecordingReporter reporter;
    Workspace ws(reporter);
    EXPECT_FALSE(RefreshLayerData(ws));
    EXPECT_EQ(ws.layers[1].dataFlag, 'E');
    ws.store.insertPoint = ws.store.LastNode(2);
    ws.store.AppendRecord(RecordKind::Rapid, 0, 0, ZByLayer);
    EXPECT_FALSE(RefreshLayerData(ws));
    ws.store.AppendRecord(RecordKind::VectorUser, 100, 0, ZByLayer);
    ws.layers[2].status = LayerStatus::Off;
    EXPECT_FALSE(RefreshLayerData(ws));
    EXPECT_EQ(ws.layers[2].dataFlag, 'D');
    ws.layers[2].status = LayerStatus::Cold;
    EXPECT_TRUE(RefreshLayerData(ws));
}

TEST(SettingsRecord, SetFlagGrowsTheOptionStringAndNamesThePositions) {
    SettingsRecord s;
    s.CheckFlags = "XX";
    s.SetFlag(CheckFlag::ShowRapidLine, true);
    EXPECT_EQ(s.CheckFlags, "XX....X");
    s.SetFlag(CheckFlag::ShowGrid, false);
    s.SetFlag(CheckFlag::Aux2ToolDrop, false);
    EXPECT_EQ(s.CheckFlags, ".X....X");
    EXPECT_TRUE(s.Flag(CheckFlag::ShowRapidLine));
    EXPECT_FALSE(s.Flag(CheckFlag::ShowTableBlank));
    s.SetFlag(0, true);  // no such position
    EXPECT_EQ(s.CheckFlags, ".X....X");
}

}  // namespace
}  // namespace zarn
