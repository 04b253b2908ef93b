#pragma once
// What the layer grid shows in each cell and how a typed cell goes back into the layer table:
// which texts are taken, which are refused and why, and the status clicks and keys.

#include <optional>
#include <string>
#include <string_view>

#include "store/layer_table.h"

namespace zarn {

namespace LayerColumn {
constexpr int Colour = 0;
constexpr int Live = 1;
constexpr int Name = 2;
constexpr int Status = 3;
constexpr int Depth = 4;
constexpr int Tool = 5;
constexpr int XyFeed = 6;
constexpr int ZFeed = 7;
constexpr int Angle = 8;
constexpr int Count = 9;
}  // namespace LayerColumn

// Longest layer name, in characters.
constexpr std::size_t LayerNameLength = 30;

// Title of a grid column ("" for the colour column).
const char* LayerColumnTitle(int column);
// The line shown under the grid while a cell of the column is selected ("" for the colour column).
const char* LayerColumnHint(int column);
// Columns whose text is typed: name, depth, tool, feeds and angle.
bool LayerColumnTyped(int column);

// The text a cell shows for a layer (empty for the colour and live columns).
std::string LayerCellText(const LayerRecord& layer, int column, double unitScale);

// The outcome of storing one typed cell: the text the cell shows afterwards and, when the text was
// refused and the stored value kept, the reason ("not a number", "out of range 0 - 30").
struct LayerCellCommit {
    std::string text;
    bool changed = false;  // a field of the layer took a new value
    std::string refusal;   // empty when the text was taken
};
LayerCellCommit CommitLayerCell(LayerRecord& layer, int column, std::string_view text, double unitScale);

// The prompt-line text for a refused cell: "Layer 3 Tool# 31 refused: out of range 0 - 30, kept 1".
std::string LayerCellRefusalText(int layerNumber, int column, std::string_view typed,
                                 const LayerCellCommit& result);

// Status column: a left click steps Off, Cold, Hot, Off (a live layer becomes Off); a right click
// switches the layer off. Both return the new status.
uint8_t StepLayerStatus(LayerTable& layers, int layerNumber);
uint8_t SwitchLayerOff(LayerTable& layers, int layerNumber);
// Status keys O, C, H and L in either case; false for any other key. L makes the layer live.
bool ApplyLayerStatusKey(LayerTable& layers, int layerNumber, char key);

}  // namespace zarn
