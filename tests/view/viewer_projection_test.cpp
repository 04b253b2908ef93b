#include "view/viewer_projection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace zarn {
namespace {

struct EyeCase {
    double xy, z;
    int32_t ex, ey, ez;
};

TEST(ViewerEye, EyeFromTheTwoAngles) {
    const EyeCase cases[] = {
        {200, 20, -6785, -18643, 10261},  // the viewer's opening angles
        {0, 0, 0, 30100, 0},
        {90, 0, 30100, 0, 0},
        {0, 90, 0, 100, 30000},  // straight down: the ring shrinks to 100, never to 0
        {360, 45, 0, 8887, 21213},
    };
    for (const EyeCase& c : cases) {
        const ViewerEye e = ComputeViewerEye(c.xy, c.z);
        EXPECT_EQ(e.ex, c.ex) << c.xy << " / " << c.z;
        EXPECT_EQ(e.ey, c.ey) << c.xy << " / " << c.z;
        EXPECT_EQ(e.ez, c.ez) << c.xy << " / " << c.z;
        EXPECT_DOUBLE_EQ(e.Rxy2, double(c.ex) * c.ex + double(c.ey) * c.ey);
        EXPECT_DOUBLE_EQ(e.R2, e.Rxy2 + double(c.ez) * c.ez);
        EXPECT_DOUBLE_EQ(e.R, std::sqrt(e.R2));
        EXPECT_DOUBLE_EQ(e.Rxy, std::sqrt(e.Rxy2));
    }
}

TEST(ViewerProjection, OriginAndOffsetsAsComputedByHand) {
    ViewerCamera c;  // 200 / 20, K 0.25, OX 300, OY -50
    c.H = 600;
    // At the origin d = R², u = 300, v = 200 K = 50: x = round(300 / 45) + 300, y = round(600 - 50 / 45)
    // - 50.
    ViewerScreenPoint p = ViewerProjector(c, 1.0).Project(0, 0, 0);
    ASSERT_TRUE(p.valid);
    EXPECT_EQ(p.x, 307);
    EXPECT_EQ(p.y, 549);
    // Pan and drag move the picture by whole pixels.
    c.PX = 10;
    c.DX = 3;
    c.PY = -4;
    c.DY = 1;
    p = ViewerProjector(c, 1.0).Project(0, 0, 0);
    EXPECT_EQ(p.x, 314);
    EXPECT_EQ(p.y, 544);

    // A point on +Z: d = R² - 1000 ez, v = (3 R (1000 Rxy²) / (Rxy d) + 200) K.
    c = ViewerCamera();
    c.H = 600;
    const ViewerEye& e = c.eye;
    const double d = e.R2 - 1000.0 * e.ez;
    const double v = (3 * e.R * (1000.0 * e.Rxy2) / (e.Rxy * d) + 200) * 0.25;
    p = ViewerProjector(c, 1.0).Project(0, 0, 1000);
    EXPECT_EQ(p.x, 307);
    EXPECT_EQ(p.y, std::round(600 - v / 45) - 50);
    // The scale multiplies the point first.
    const ViewerScreenPoint scaled = ViewerProjector(c, 10.0).Project(0, 0, 100);
    EXPECT_EQ(scaled.y, p.y);
}

TEST(ViewerProjection, PointsAtOrBehindTheEyeHaveNoPicture) {
    ViewerCamera c;
    c.H = 600;
    const ViewerEye& e = c.eye;
    // The eye itself and beyond it along the same ray.
    EXPECT_FALSE(ViewerProjector(c, 1.0).Project(e.ex, e.ey, e.ez).valid);
    EXPECT_FALSE(ViewerProjector(c, 1.0).Project(2.0 * e.ex, 2.0 * e.ey, 2.0 * e.ez).valid);
    EXPECT_FALSE(ViewerProjector(c, 1e300).Project(e.ex, e.ey, e.ez).valid);
    EXPECT_TRUE(ViewerProjector(c, 1.0).Project(-e.ex, -e.ey, -e.ez).valid);
}

// The batch projection gives the same pixels as the exact one, and leaves far points to it.
TEST(ViewerProjection, ManyPointsAtOnceAsOneByOne) {
    ViewerCamera c;
    c.SetAngles(137, 33);
    c.H = 700;
    c.K = 3.7;
    c.OX = -120;
    c.PY = 33;
    c.S = 0.37;
    const ViewerEye& e = c.eye;
    const int32_t xs[] = {0, 1000, -5000, 123456, 40000000, e.ex * 3, 2147483647, -2147483647 - 1};
    const int32_t ys[] = {0, -2000, 7777, 654321, 0, e.ey * 3, 2147483647, 5};
    const int32_t zs[] = {0, -250, 30, -99999, 0, e.ez * 3, 2147483647, -2147483647 - 1};
    constexpr std::size_t n = std::size(xs);
    int32_t sx[n], sy[n];
    for (double scale : {0.37, 1.0, 2000.0}) {
        const ViewerProjector p(c, scale);
        p.ProjectMany(xs, ys, zs, n, sx, sy);
        for (std::size_t i = 0; i < n; ++i) {
            const ViewerScreenPoint q = p.Project(xs[i], ys[i], zs[i]);
            if (sx[i] == ViewerProjector::FarPoint) {
                EXPECT_TRUE(!q.valid || std::abs(q.x) >= 1e6 || std::abs(q.y) >= 1e6) << i << " at " << scale;
                continue;
            }
            ASSERT_TRUE(q.valid) << i;
            EXPECT_EQ(sx[i], q.x) << i << " at " << scale;
            EXPECT_EQ(sy[i], q.y) << i << " at " << scale;
        }
    }
}

// Zoomed far in, the origin offset runs to millions of pixels: a point millions of pixels out that
// the offset brings near is projected exactly, never taken for a point on the screen.
TEST(ViewerProjection, ManyPointsAtOnceUnderAHugeOffset) {
    const int32_t x = 30000, y = -12000, z = -400;
    ViewerCamera c;
    c.H = 600;
    c.OX = c.OY = 0;
    for (const double out : {3e6, 5e6, 9e6}) {
        c.K = 0.25;
        const double x0 = ViewerProjector(c, 1.0).Project(x, y, z).x;
        ASSERT_NE(x0, 0.0);
        c.K *= std::abs(out / x0);
        const ViewerScreenPoint k = ViewerProjector(c, 1.0).Project(x, y, z);
        for (const double land : {200.0, 1e6 + 200}) {
            ViewerCamera shifted = c;
            shifted.OX = static_cast<int>(land - k.x);
            shifted.OY = static_cast<int>(100 - k.y);
            const ViewerProjector p(shifted, 1.0);
            const ViewerScreenPoint q = p.Project(x, y, z);
            int32_t sx = 0, sy = 0;
            p.ProjectMany(&x, &y, &z, 1, &sx, &sy);
            if (land > 1e6) {
                EXPECT_EQ(sx, ViewerProjector::FarPoint) << out;
                continue;
            }
            EXPECT_EQ(sx, q.x) << out << " to " << land;
            EXPECT_EQ(sy, q.y) << out << " to " << land;
        }
    }
}

TEST(ViewerRotate, DragStepsWrapTheAzimuthAndHoldTheElevation) {
    struct Case {
        double xy, z;
        int dx, dy;
        double xyAfter, zAfter;
    };
    const Case cases[] = {
        {200, 20, -5, 0, 201, 20},  // left raises the azimuth
        {200, 20, 5, 0, 199, 20},   // right lowers it
        {0, 20, 1, 0, 360, 20},     // right past 0 wraps to 360
        {360, 20, -1, 0, 0, 20},    // left past 360 wraps to 0
        {200, 20, 0, -1, 200, 21},  // up raises the elevation
        {200, 90, 0, -1, 200, 90},  // and holds it at 90
        {200, 0, 0, 1, 200, 0},     // down holds it at 0
        {200, 20, 0, 0, 200, 20},
    };
    for (const Case& c : cases) {
        ViewerCamera cam;
        cam.SetAngles(c.xy, c.z);
        ViewerRotateStep(cam, c.dx, c.dy);
        EXPECT_EQ(cam.xyAngle, c.xyAfter) << c.xy << " " << c.dx;
        EXPECT_EQ(cam.zAngle, c.zAfter) << c.z << " " << c.dy;
        const ViewerEye e = ComputeViewerEye(c.xyAfter, c.zAfter);
        EXPECT_EQ(cam.eye.ex, e.ex);
        EXPECT_EQ(cam.eye.ez, e.ez);
    }
}

// Zoom all fits the box: 70 % of the height or 85 % of the width, whichever binds, centred, with the
// pan cleared.
TEST(ViewerZoomAll, TheBoxFillsThePicture) {
    const ViewerBox boxes[] = {
        {0, 0, -250, 24000, 18000, 0},
        {0, 0, -1, 100000, 1000, 0},   // long and thin
        {0, 0, -5000, 1000, 1000, 0},  // tall
        {0, 0, 0, 0, 0, 0},            // a single point
    };
    for (const ViewerBox& b : boxes) {
        for (double xy : {200.0, 0.0, 90.0, 315.0}) {
            ViewerCamera c;
            c.SetAngles(xy, 20);
            c.PX = 40;
            c.DY = 7;
            const double total = (b.maxX - b.minX) + (b.maxY - b.minY) + (b.maxZ - b.minZ);
            c.S = total > 0 ? 5000.0 / total : 1.0;
            ViewerZoomAll(c, b, 1000, 600);
            EXPECT_EQ(c.PX, 0);
            EXPECT_EQ(c.DY, 0);
            EXPECT_EQ(c.H, 600);
            const ViewerProjector p(c, c.S);
            double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
            for (double x : {b.minX, b.maxX})
                for (double y : {b.minY, b.maxY})
                    for (double z : {b.minZ, b.maxZ}) {
                        const ViewerScreenPoint q = p.Project(x, y, z);
                        ASSERT_TRUE(q.valid);
                        minX = std::min(minX, q.x);
                        maxX = std::max(maxX, q.x);
                        minY = std::min(minY, q.y);
                        maxY = std::max(maxY, q.y);
                    }
            if (total == 0)
                continue;
            const bool heightBinds = std::abs((maxY - minY) - 0.7 * 600) <= 2;
            const bool widthBinds = std::abs((maxX - minX) - 0.85 * 1000) <= 2;
            EXPECT_TRUE(heightBinds || widthBinds) << xy << ": " << maxX - minX << " x " << maxY - minY;
            // Centred.
            EXPECT_NEAR(minX, 1000 - maxX, 2);
            EXPECT_NEAR(minY, 600 - maxY, 2);
        }
    }
}

}  // namespace
}  // namespace zarn
