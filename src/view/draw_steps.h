#pragma once
// What the point-picking commands add to the store at each pick: drill points, line points, boxes and
// centre-start-end arcs, and the shift of the whole drawing when a new origin is picked.

#include <cstdint>
#include <vector>

#include "store/drawing_store.h"
#include "view/view_transform.h"

namespace zarn::view {

// A world value as a stored coordinate: rounded, and held inside the 32-bit range.
int32_t ToStored(double value);

void AppendDrillPoint(DrawingStore& store, int32_t x, int32_t y);
// The first point of a line starts a contour with a Rapid; every further one adds a Vector.
void AppendLinePoint(DrawingStore& store, bool first, int32_t x, int32_t y);
void AppendBox(DrawingStore& store, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void AppendCentreArc(DrawingStore& store, bool clockwise, WorldPoint centre, WorldPoint start,
                     WorldPoint endPick);
// The arc command's preview: chords every 0.5 radian from the start, then one to the end.
std::vector<WorldPoint> ArcPreview(bool clockwise, WorldPoint centre, WorldPoint start, WorldPoint endPick);
// Every record of kind 20 or below in layers 1..50 moves by minus the new origin.
void ShiftOrigin(DrawingStore& store, int32_t x, int32_t y);

}  // namespace zarn::view
