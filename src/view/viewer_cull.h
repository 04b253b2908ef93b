#pragma once
// What the toolpath viewer may leave undrawn before projecting each point: a run of the path whose box
// cannot reach the picture or shrinks to one pixel.

#include "geometry/clip.h"
#include "view/viewer_path.h"
#include "view/viewer_projection.h"

namespace zarn {

// True when no line of the run can show: the box's eight corners, projected, lie wholly beside
// `area` (the picture in screen pixels, edges inside) with a pixel of slack for the rounding of the
// corners against that of the points, or all land on one pixel (every point of the box lands within
// the corners' outline). False as soon as a corner lies at or behind the eye.
bool ViewerRunPassesOver(const ViewerProjector& projector, const ViewerPath::ChunkBounds& bounds,
                         const ClipBox& area);

}  // namespace zarn
