#include "edit/layer_grid_rules.h"

#include <gtest/gtest.h>

namespace zarn::test {
namespace {

struct CellCase {
    int column;
    const char* typed;
    double unitScale;
    const char* shown;  // the cell afterwards
    bool refused;
};

class LayerGridCell : public ::testing::TestWithParam<CellCase> {};

// Reads back the field a column edits, as the cell shows it, from a fresh table.
TEST_P(LayerGridCell, StoresOrKeepsAndRewritesTheCell) {
    const CellCase& c = GetParam();
    LayerTable layers;
    LayerRecord& layer = layers[3];
    layer.depth = 500;
    layer.toolNumber = 4;
    layer.xyFeed = 100;
    layer.zFeedOrPower = 50;
    layer.rotaryAngle = 12.5;
    const LayerRecord before = layer;

    LayerCellCommit result = CommitLayerCell(layer, c.column, c.typed, c.unitScale);
    EXPECT_EQ(result.text, c.shown);
    EXPECT_EQ(!result.refusal.empty(), c.refused);
    EXPECT_EQ(LayerCellText(layer, c.column, c.unitScale), c.shown);
    if (c.refused) {
        EXPECT_FALSE(result.changed);
        EXPECT_EQ(layer.depth, before.depth);
        EXPECT_EQ(layer.toolNumber, before.toolNumber);
        EXPECT_EQ(layer.xyFeed, before.xyFeed);
        EXPECT_EQ(layer.zFeedOrPower, before.zFeedOrPower);
        EXPECT_EQ(layer.rotaryAngle, before.rotaryAngle);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LayerGridCell,
                         ::testing::Values(CellCase{LayerColumn::Depth, "-0.25", 1000.0, "-0.250", false},
                                           CellCase{LayerColumn::Depth, "3", 100.0, "3.000", false},
                                           CellCase{LayerColumn::Depth, "-0.0123", 10000.0, "-0.012", false},
                                           CellCase{LayerColumn::Depth, "-0.0625", 1000.0, "-0.063", false},
                                           CellCase{LayerColumn::Depth, "abc", 1000.0, "-0.500", true},
                                           CellCase{LayerColumn::Depth, "", 1000.0, "-0.500", true},
                                           CellCase{LayerColumn::Depth, "-1e9", 1000.0, "-0.500", true},
                                           CellCase{LayerColumn::Tool, "30", 1000.0, "30", false},
                                           CellCase{LayerColumn::Tool, "0", 1000.0, "0", false},
                                           CellCase{LayerColumn::Tool, "2.4", 1000.0, "2", false},
                                           CellCase{LayerColumn::Tool, "31", 1000.0, "4", true},
                                           CellCase{LayerColumn::Tool, "-1", 1000.0, "4", true},
                                           CellCase{LayerColumn::Tool, "7x", 1000.0, "4", true},
                                           CellCase{LayerColumn::XyFeed, "600", 1000.0, "600", false},
                                           CellCase{LayerColumn::XyFeed, "601", 1000.0, "100", true},
                                           CellCase{LayerColumn::XyFeed, "-1", 1000.0, "100", true},
                                           CellCase{LayerColumn::ZFeed, "0", 1000.0, "0", false},
                                           CellCase{LayerColumn::ZFeed, "601", 1000.0, "50", true},
                                           CellCase{LayerColumn::Angle, "400", 1000.0, "400.000", false},
                                           CellCase{LayerColumn::Angle, "-90.1234", 1000.0, "-90.123", false},
                                           CellCase{LayerColumn::Angle, "north", 1000.0, "12.500", true}));

TEST(LayerGridName, IsCutToThirtyCharactersWithoutSplittingOne) {
    LayerRecord layer;
    LayerCellCommit result = CommitLayerCell(layer, LayerColumn::Name, std::string(40, 'x'), 1000.0);
    EXPECT_EQ(layer.name, std::string(30, 'x'));
    EXPECT_TRUE(result.changed);

    std::string umlauts;
    for (int i = 0; i < 31; ++i) umlauts += "\xC3\xA4";  // 31 times a-umlaut
    CommitLayerCell(layer, LayerColumn::Name, umlauts, 1000.0);
    EXPECT_EQ(layer.name, umlauts.substr(0, 60));
}

TEST(LayerGridRefusal, NamesTheLayerColumnTextAndReason) {
    LayerRecord layer;
    layer.toolNumber = 1;
    LayerCellCommit result = CommitLayerCell(layer, LayerColumn::Tool, "31", 1000.0);
    EXPECT_EQ(LayerCellRefusalText(7, LayerColumn::Tool, "31", result),
              "Layer 7 Tool# \"31\" refused: out of range 0 - 30, kept 1");
}

TEST(LayerGridStatus, ClicksCycleOffColdHotAndKeysSetOrMakeLive) {
    LayerTable layers;                                        // layer 1 live, the others hot
    EXPECT_EQ(StepLayerStatus(layers, 1), LayerStatus::Off);  // live clicked becomes off
    EXPECT_EQ(layers.LiveLayerOrNone(), 0);
    EXPECT_EQ(StepLayerStatus(layers, 1), LayerStatus::Cold);
    EXPECT_EQ(StepLayerStatus(layers, 1), LayerStatus::Hot);
    EXPECT_EQ(StepLayerStatus(layers, 1), LayerStatus::Off);
    EXPECT_EQ(SwitchLayerOff(layers, 2), LayerStatus::Off);

    EXPECT_TRUE(ApplyLayerStatusKey(layers, 5, 'l'));
    EXPECT_TRUE(ApplyLayerStatusKey(layers, 6, 'L'));
    EXPECT_EQ(layers[5].status, LayerStatus::Hot);
    EXPECT_EQ(layers[6].status, LayerStatus::Live);
    EXPECT_TRUE(ApplyLayerStatusKey(layers, 6, 'c'));
    EXPECT_EQ(layers[6].status, LayerStatus::Cold);
    EXPECT_TRUE(ApplyLayerStatusKey(layers, 6, 'O'));
    EXPECT_EQ(layers[6].status, LayerStatus::Off);
    EXPECT_TRUE(ApplyLayerStatusKey(layers, 6, 'h'));
    EXPECT_EQ(layers[6].status, LayerStatus::Hot);
    EXPECT_FALSE(ApplyLayerStatusKey(layers, 6, 'x'));
    EXPECT_EQ(layers[6].status, LayerStatus::Hot);
}

}  // namespace
}  // namespace zarn::test
