/*
 * Decides culling from the projection of a chunk's bounding box alone, so a whole run of points
 * can be skipped without projecting each one; the eight corners fold into a screen rectangle that
 * is compared with the picture area.
 */
#include "view/viewer_cull.h"

#include <algorithm>

namespace zarn {

bool ViewerRunPassesOver(const ViewerProjector& projector, const ViewerPath::ChunkBounds& c,
                         const ClipBox& area) {
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool first = true;
    for (const int32_t x : {c.minX, c.maxX})
        for (const int32_t y : {c.minY, c.maxY})
            for (const int32_t z : {c.minZ, c.maxZ}) {
                const ViewerScreenPoint q = projector.Project(x, y, z);
                if (!q.valid)
                    return false;
                minX = first ? q.x : std::min(minX, q.x);
                maxX = first ? q.x : std::max(maxX, q.x);
                minY = first ? q.y : std::min(minY, q.y);
                maxY = first ? q.y : std::max(maxY, q.y);
                first = false;
            }
    // A box that projects to one point is skipped even inside the picture.
    if (minX == maxX && minY == maxY)
        return true;
    return maxX < area.minX - 1 || minX > area.maxX + 1 || maxY < area.minY - 1 || minY > area.maxY + 1;
}

}  // namespace zarn
