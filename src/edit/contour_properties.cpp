#include "edit/contour_properties.h"

#include <cstdio>

#include "core/number_text.h"

namespace zarn {

namespace {

std::string RightAligned(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string Number(double value, int decimals) {
    return RightAligned(FormatFixed(value, decimals), 6);
}

}  // namespace

ContourProperties DescribeContour(const DrawingStore& store, const LayerTable& layers,
                                  const EntityRecord* first, int layer, double unitScale, int decimals,
                                  const std::string& unitLabel) {
    ContourProperties p;
    int32_t z = first->z;
    std::string tag = "(Setting)";
    if (z == ZByLayer) {
        z = layer >= 1 && layer <= LayerTable::LayerCount ? layers[layer].depth : 0;
        tag = "( Layer ) ";
    }
    const OrientationResult o = ContourOrientation(store, first);
    p.layer = "Objects Layer     =" + RightAligned(std::to_string(layer), 4);
    p.vectors = "Total Vectors     =" + RightAligned(std::to_string(o.count), 4);
    p.depth = "Z Depth " + tag + "= " + Number(0.0 - z / unitScale, decimals);
    p.size = "Size    " + Number((static_cast<double>(o.maxX) - o.minX) / unitScale, decimals) + unitLabel +
             " x " + Number((static_cast<double>(o.maxY) - o.minY) / unitScale, decimals) + unitLabel;
    p.isClosed = o.closed;
    p.closed = o.closed ? "Contour is Closed" : "Contour is Open";
    const std::string name = DirectionName(o.value);
    p.direction = "Direction = " + (o.value == Orientation::Clockwise          ? "Outside (" + name + ")"
                                    : o.value == Orientation::CounterClockwise ? "Inside (" + name + ")"
                                                                               : std::string("????????????"));
    // With the spindle turning clockwise, seen from above: going clockwise round a contour is climb
    // milling on its outside and conventional milling on its inside; counter-clockwise the reverse.
    if (o.closed && o.value == Orientation::Clockwise)
        p.milling = "Climb milling outside, conventional inside (spindle CW)";
    else if (o.closed && o.value == Orientation::CounterClockwise)
        p.milling = "Climb milling inside, conventional outside (spindle CW)";
    return p;
}

}  // namespace zarn
