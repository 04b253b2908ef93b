#include "view/viewer_cull.h"

#include <gtest/gtest.h>

namespace zarn {
namespace {

TEST(ViewerRunPassesOver, OnlyRunsThatCannotShowArePassedOver) {
    ViewerCamera camera;  // 200 / 20, K 0.25
    camera.H = 600;
    const ViewerProjector projector(camera, 1.0);
    const ViewerScreenPoint o = projector.Project(0, 0, 0);
    ASSERT_TRUE(o.valid);
    const ViewerEye& e = camera.eye;
    using Bounds = ViewerPath::ChunkBounds;
    struct Case {
        const char* what;
        Bounds bounds;
        ClipBox area;
        bool passedOver;
    };
    const ClipBox around{o.x - 200, o.y - 200, o.x + 200, o.y + 200};
    const Case cases[] = {
        {"a run on the picture", {-1000, -1000, 0, 1000, 1000, 100}, around, false},
        {"all on one point", {5, 5, 5, 5, 5, 5}, around, true},
        {"a picture far to the right",
         {-1000, -1000, 0, 1000, 1000, 100},
         {o.x + 5000, o.y - 200, o.x + 5400, o.y + 200},
         true},
        {"a picture far below",
         {-1000, -1000, 0, 1000, 1000, 100},
         {o.x - 200, o.y + 5000, o.x + 200, o.y + 5400},
         true},
        // Its ends off the picture on both sides: the run crosses it.
        {"a run across the picture", {-1000000, -1000000, 0, 1000000, 1000000, 0}, around, false},
        // A corner behind the eye has no picture: the points must go through the exact projection.
        {"a run round the eye",
         {e.ex - 10, e.ey - 10, e.ez - 10, e.ex + 10, e.ey + 10, e.ez + 10},
         {o.x + 5000, o.y - 200, o.x + 5400, o.y + 200},
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ViewerRunPassesOver(projector, c.bounds, c.area), c.passedOver) << c.what;
}

}  // namespace
}  // namespace zarn
