#pragma once
// Store operations that also read or write the layer table.

#include <cstdint>

#include "store/drawing_store.h"
#include "store/layer_table.h"

namespace zarn {

struct Extents {
    int32_t minX = 1000000, minY = 1000000;
    int32_t maxX = -1000000, maxY = -1000000;
    double width = 0.0, height = 0.0;
};

// Highest-numbered Live layer; 50 when none is Live.
int LiveLayer(const LayerTable& layers);
void UpdateLayerDataFlags(const DrawingStore& store, LayerTable& layers);
void SetSelectedAll(DrawingStore& store, const LayerTable& layers, uint8_t value, int minStatus);
Extents ComputeExtents(const DrawingStore& store, const LayerTable& layers, int minStatus);
// Exchanges drawings, names, statuses, depths and data flags; tools, feeds, angle and colour stay.
void SwapLayers(DrawingStore& store, LayerTable& layers, int a, int b);

}  // namespace zarn
