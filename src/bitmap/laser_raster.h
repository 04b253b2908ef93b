#pragma once
// "Create Laser Vectors": a picture becomes a back-and-forth raster of short grey-level moves in
// the live layer.

#include <cstdint>
#include <string>

#include "bitmap/grey_image.h"
#include "core/workspace.h"

namespace zarn {

constexpr int DefaultRasterSpacing = 5;     // stored units per pixel (the "(.001)" spin box)
constexpr double DefaultAccelMargin = 0.2;  // "Accel margin": run-in and run-out length
constexpr const char* RasterStoppedMessage = "Laser vectors stopped: nothing was added";

// Builds the raster in the clipboard chain (a LayerMark of the live layer, a Rapid, then per row
// from the bottom a run-in, the pixel moves with z = darkness and a run-out, odd rows right to
// left) and appends a copy, selected, to the end of the live layer. `spacing` is stored units per
// pixel; the run-in and run-out are round(margin x 1000) stored units long. Returns the number of records
// added to the layer, or -1 (with a message) when the picture is empty, too large, or the raster
// would not fit the coordinate range. Progress goes to the workspace's reporter per row; when the
// reporter asks to stop while the rows are made, nothing is added and the clipboard is left empty
// (-1, RasterStoppedMessage on the prompt line).
int64_t CreateLaserVectors(Workspace& ws, const GreyImage& image, int spacing, double margin);
// The same into layer `layer` (1..50) in place of the live layer.
int64_t CreateLaserVectors(Workspace& ws, const GreyImage& image, int spacing, double margin, int layer);

// True when the tool of layer `layer` is a laser (cutter type L). Only there does the router take
// the raster's z values as laser power; on any other layer they would be cut as depths.
bool LaserLayer(const Workspace& ws, int layer);
// The first layer (1..50) whose tool is a laser, or 0 when there is none.
int FirstLaserLayer(const Workspace& ws);
// Why a raster does not belong on `layer` (whose tool is not a laser), in one line.
std::string NotLaserLayerMessage(const Workspace& ws, int layer);

}  // namespace zarn
