#include "edit/layer_grid_rules.h"

#include <cmath>

#include "core/number_text.h"
#include "geometry/rounding.h"

namespace zarn {

namespace {

struct ColumnText {
    const char* title;
    const char* hint;
};

constexpr ColumnText Columns[LayerColumn::Count] = {
    {"", ""},
    {" ", "Select Live Layer"},
    {"Layer Name", "Type in new Layer name"},
    {"Stat", "Press <O>ff <C>old <H>ot or <L>ive"},
    {"Depth", "Set Z depth (Negative down) "},
    {"Tool#", "Set Tool # 1-30 (0=Drafting Layer) "},
    {"XY Feed", "Set special feed (0= use feed in Toollist) "},
    {"ZFeed/Ls", "Set Zfeed (0= use feed in Toollist) or Laser pwr "},
    {"4th Ang", "Set Rotary axis angle (0-360)"},
};

// The first `count` characters of UTF-8 text (never cuts a character in two).
std::string FirstCharacters(std::string_view text, std::size_t count) {
    std::size_t end = 0, characters = 0;
    while (end < text.size() && characters < count) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        ++characters;
    }
    return std::string(text.substr(0, end));
}

std::string ShownDepth(int32_t depth, double unitScale) {
    return FormatFixed(0.0 - depth / unitScale, 3);
}

}  // namespace

const char* LayerColumnTitle(int column) {
    return column >= 0 && column < LayerColumn::Count ? Columns[column].title : "";
}

const char* LayerColumnHint(int column) {
    return column >= 0 && column < LayerColumn::Count ? Columns[column].hint : "";
}

bool LayerColumnTyped(int column) {
    return column == LayerColumn::Name || (column >= LayerColumn::Depth && column <= LayerColumn::Angle);
}

std::string LayerCellText(const LayerRecord& layer, int column, double unitScale) {
    switch (column) {
        case LayerColumn::Name:
            return layer.name;
        case LayerColumn::Status:
            return LayerStatusName(layer.status);
        case LayerColumn::Depth:
            return ShownDepth(layer.depth, unitScale);
        case LayerColumn::Tool:
            return std::to_string(layer.toolNumber);
        case LayerColumn::XyFeed:
            return std::to_string(layer.xyFeed);
        case LayerColumn::ZFeed:
            return std::to_string(layer.zFeedOrPower);
        case LayerColumn::Angle:
            return FormatFixed(layer.rotaryAngle, 3);
        default:
            return {};
    }
}

LayerCellCommit CommitLayerCell(LayerRecord& layer, int column, std::string_view text, double unitScale) {
    LayerCellCommit result;
    if (column == LayerColumn::Name) {
        const std::string name = FirstCharacters(text, LayerNameLength);
        result.changed = name != layer.name;
        layer.name = name;
        result.text = name;
        return result;
    }
    if (!LayerColumnTyped(column)) {
        result.text = LayerCellText(layer, column, unitScale);
        return result;
    }
    const std::optional<double> value = ParseNumber(text);
    if (!value) {
        result.refusal = "not a number";
    } else if (column == LayerColumn::Depth) {
        // Shown depths are negative below the surface; stored ones positive.
        const std::optional<int32_t> stored = UserToStoredChecked(-*value, unitScale);
        if (!stored || *stored == INT32_MIN) {
            result.refusal = "too large";
        } else {
            result.changed = *stored != layer.depth;
            layer.depth = *stored;
        }
    } else if (column == LayerColumn::Tool) {
        if (*value < 0.0 || *value > 30.0) {
            result.refusal = "out of range 0 - 30";
        } else {
            const auto tool = static_cast<uint8_t>(*RoundToInt32(*value));
            result.changed = tool != layer.toolNumber;
            layer.toolNumber = tool;
        }
    } else if (column == LayerColumn::XyFeed || column == LayerColumn::ZFeed) {
        if (*value < 0.0 || *value >= 601.0) {
            result.refusal = "out of range 0 - 600";
        } else {
            int32_t& field = column == LayerColumn::XyFeed ? layer.xyFeed : layer.zFeedOrPower;
            const int32_t feed = *RoundToInt32(*value);
            result.changed = feed != field;
            field = feed;
        }
    } else {  // angle: any number
        result.changed = *value != layer.rotaryAngle;
        layer.rotaryAngle = *value;
    }
    result.text = LayerCellText(layer, column, unitScale);
    return result;
}

std::string LayerCellRefusalText(int layerNumber, int column, std::string_view typed,
                                 const LayerCellCommit& result) {
    std::string shown(typed.empty() ? std::string("(empty)") : FirstCharacters(typed, 20));
    return "Layer " + std::to_string(layerNumber) + " " + LayerColumnTitle(column) + " \"" + shown +
           "\" refused: " + result.refusal + ", kept " + result.text;
}

uint8_t StepLayerStatus(LayerTable& layers, int layerNumber) {
    LayerRecord& layer = layers[layerNumber];
    int status = layer.status + 1;
    if (status > LayerStatus::Hot)
        status = LayerStatus::Off;
    layer.status = static_cast<uint8_t>(status);
    return layer.status;
}

uint8_t SwitchLayerOff(LayerTable& layers, int layerNumber) {
    layers[layerNumber].status = LayerStatus::Off;
    return LayerStatus::Off;
}

bool ApplyLayerStatusKey(LayerTable& layers, int layerNumber, char key) {
    switch (key) {
        case 'O':
        case 'o':
            layers[layerNumber].status = LayerStatus::Off;
            return true;
        case 'C':
        case 'c':
            layers[layerNumber].status = LayerStatus::Cold;
            return true;
        case 'H':
        case 'h':
            layers[layerNumber].status = LayerStatus::Hot;
            return true;
        case 'L':
        case 'l':
            layers.MakeLayerLive(layerNumber);
            return true;
        default:
            return false;
    }
}

}  // namespace zarn
