// Any router file in the viewer: its path is built and projected at several angles without a crash,
// points never go back in line order, and the extents box always has depth.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "view/viewer_path.h"
#include "view/viewer_projection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const zarn::ViewerPath path =
        zarn::BuildRouterViewerPath(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.mvs");
    if (!std::is_sorted(path.record.begin(), path.record.end()) || path.extents.minZ >= path.extents.maxZ ||
        path.PointsBefore(path.lineCount) != path.Size())
        std::abort();
    for (double xy : {200.0, 0.0, 359.0}) {
        zarn::ViewerCamera camera;
        camera.SetAngles(xy, xy / 4);
        camera.S = path.DataScale();
        zarn::ViewerZoomAll(camera, path.Box(), 800, 600);
        const zarn::ViewerProjector projector(camera, camera.S);
        for (std::size_t i = 0; i < path.Size(); ++i)
            (void)projector.Project(path.x[i], path.y[i], path.z[i]);
    }
    return 0;
}
