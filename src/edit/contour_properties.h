#pragma once
// What the router will make of one object, as the contour properties window shows it: layer,
// record count, depth and where it comes from, size, closed or open, direction, and the milling
// kind that direction gives.

#include <string>

#include "store/drawing_store.h"
#include "store/layer_table.h"
#include "toolpath/contour_direction.h"

namespace zarn {

struct ContourProperties {
    std::string layer;      // "Objects Layer     =   3"
    std::string vectors;    // "Total Vectors     =   5"
    std::string depth;      // "Z Depth ( Layer ) = -0.250"
    std::string size;       // "Size     1.000mm x  1.000mm"
    std::string closed;     // "Contour is Closed" / "Contour is Open"
    std::string direction;  // "Direction = Outside (CW)"
    std::string milling;    // climb or conventional for this direction (closed contours only)
    bool isClosed = false;
};

// `first` is the object's first record (its Rapid), `layer` the layer it was picked in.
ContourProperties DescribeContour(const DrawingStore& store, const LayerTable& layers,
                                  const EntityRecord* first, int layer, double unitScale, int decimals,
                                  const std::string& unitLabel);

}  // namespace zarn
