#include "view/view_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "view/readouts.h"

namespace zarn::view {
namespace {

ViewState View(int width, int height) {
    ViewState v;
    v.ViewWidth = width;
    v.ViewHeight = height;
    return v;
}

TEST(ViewTransform, WorldToScreenAndBack) {
    ViewState v = View(900, 600);
    v.ScaleX = v.ScaleY = 2.0;
    v.PanX = 100.0;
    v.PanY = -50.0;
    v.StatusHeight = 10;
    // Pinned pixels: the picture files and the window must agree to the pixel.
    EXPECT_EQ(WorldToScreen(v, 350.0, 500.0), (ScreenPoint{20, 600 - 20 - 10}));
    EXPECT_EQ(WorldToScreen(v, -100.0, 50.0), (ScreenPoint{0, 590}));
    // The inverse works on whole pixels and adds 10 stored units in y.
    const WorldPoint w = ScreenToWorld(v, 20, 570);
    EXPECT_DOUBLE_EQ(w.x, 350.0);
    EXPECT_DOUBLE_EQ(w.y, 510.0);
}

TEST(ViewTransform, RoundsHalfToEvenAndClampsFarPoints) {
    ViewState v = View(100, 100);
    v.DivX = v.DivY = 1;
    EXPECT_EQ(WorldToScreen(v, 2.5, 0).x, 2);
    EXPECT_EQ(WorldToScreen(v, 3.5, 0).x, 4);
    v.ScaleX = 1e12;
    EXPECT_EQ(WorldToScreen(v, 1e9, 0).x, static_cast<int>(PixelLimit));
}

TEST(ViewTransform, CentreViewPutsTheCursorInTheMiddle) {
    ViewState v = View(801, 600);
    v.ScaleX = v.ScaleY = 3.0;
    CentreView(v, 1234.0, -567.0);
    // Pinned pan: half an odd view width is taken in whole stored units.
    EXPECT_DOUBLE_EQ(v.PanX, 18022.0 / 3.0 - 1234.0);
    EXPECT_DOUBLE_EQ(v.PanY, 13500.0 / 3.0 + 567.0);
    const ScreenPoint p = WorldToScreen(v, 1234.0, -567.0);
    EXPECT_NEAR(p.x, 400, 1);
    EXPECT_EQ(p.y, 300);
}

TEST(ViewTransform, FitBoxUsesTheLongerSide) {
    ViewState v = View(1000, 800);
    double cx = 0, cy = 0;
    // Wider than high: the width decides (pinned scale).
    FitBox(v, {0, 0, 4000, 1000}, 0.6, cx, cy);
    EXPECT_DOUBLE_EQ(v.ScaleX, 40500.0 / 4000.0 * 0.6);
    EXPECT_DOUBLE_EQ(v.ScaleY, v.ScaleX);
    EXPECT_DOUBLE_EQ(cx, 2000.0);
    EXPECT_DOUBLE_EQ(cy, 500.0);
    // Square or taller: the height decides (pinned scale).
    FitBox(v, {-10, -10, 10, 30}, 0.8, cx, cy);
    EXPECT_DOUBLE_EQ(v.ScaleY, 25200.0 / 40.0 * 0.8);
    EXPECT_DOUBLE_EQ(cy, 10.0);
    // A single point counts as 1 by 1.
    FitBox(v, {5, 5, 5, 5}, 0.6, cx, cy);
    EXPECT_DOUBLE_EQ(v.ScaleY, 25200.0 * 0.6);
}

TEST(ViewTransform, ZoomWindow) {
    ViewState v = View(1000, 800);
    double cx = 0, cy = 0;
    EXPECT_FALSE(FitWindow(v, {0, 0}, {0, 100}, cx, cy));
    EXPECT_FALSE(FitWindow(v, {0, 5}, {100, 5}, cx, cy));
    EXPECT_DOUBLE_EQ(v.ScaleX, 1.0);
    // Width / height = 1.2 still fits the height.
    ASSERT_TRUE(FitWindow(v, {120, 100}, {0, 0}, cx, cy));
    EXPECT_DOUBLE_EQ(v.ScaleY, 32400.0 / 100.0);
    EXPECT_DOUBLE_EQ(cx, 60.0);
    ASSERT_TRUE(FitWindow(v, {0, 0}, {300, 100}, cx, cy));
    EXPECT_DOUBLE_EQ(v.ScaleX, 40500.0 / 300.0);
}

// Views of several sizes, scales and pans, for the behaviour every view must show.
std::vector<ViewState> SomeViews() {
    std::vector<ViewState> views;
    for (auto [w, h, scale, div, panX, panY, status] :
         {std::tuple{900, 600, 2.0, 45, 100.0, -50.0, 0}, {801, 601, 0.37, 45, -12345.0, 678.0, 0},
          {1366, 768, 25.0, 45, 0.0, 0.0, 20}, {320, 200, 1.0, 1, 5.0, 5.0, 0}}) {
        ViewState v = View(w, h);
        v.ScaleX = v.ScaleY = scale;
        v.DivX = v.DivY = static_cast<uint8_t>(div);
        v.PanX = panX;
        v.PanY = panY;
        v.StatusHeight = status;
        views.push_back(v);
    }
    return views;
}

// A pixel read back as a world point and drawn again lands on itself: the mouse picks what is drawn.
TEST(ViewTransform, PixelsRoundTripThroughTheWorld) {
    for (const ViewState& v : SomeViews()) {
        for (auto [sx, sy] : {std::pair{0, 0}, {1, 1}, {v.ViewWidth / 2, v.ViewHeight / 3},
                              {v.ViewWidth - 1, v.ViewHeight - 1}}) {
            const WorldPoint w = ScreenToWorld(v, sx, sy);
            const ScreenPoint back = WorldToScreen(v, w.x, w.y);
            EXPECT_EQ(back.x, sx) << v.ViewWidth << " " << sx;
            // The mouse's y reads 10 stored units high: never more than that many pixels off.
            EXPECT_LE(std::abs(back.y - sy), std::lround(10.0 * v.ScaleY / v.DivY) + 1) << v.ViewWidth << " " << sy;
            // And a world point drawn and read back is off by less than one pixel's worth of world.
            const ScreenPoint p = WorldToScreen(v, w.x + 3.25, w.y - 7.5);
            const WorldPoint again = ScreenToWorld(v, p.x, p.y);
            EXPECT_NEAR(again.x, w.x + 3.25, v.DivX / v.ScaleX);
            EXPECT_NEAR(again.y - 10.0, w.y - 7.5, v.DivY / v.ScaleY);
        }
    }
}

// Zooming in, out or with the wheel keeps the cursor in the middle of the view, and a point beside it
// moves away from (or towards) the middle by the zoom factor.
TEST(ViewTransform, ZoomKeepsTheCursorInTheMiddle) {
    for (ViewState v : SomeViews()) {
        v.StatusHeight = 0;
        const double cx = 1500.0, cy = -250.0;
        CentreView(v, cx, cy);
        for (double factor : {2.0, 0.5, 1.2, 1.0 / 1.2}) {
            const ScreenPoint middle = WorldToScreen(v, cx, cy);
            const ScreenPoint beside = WorldToScreen(v, cx + 4000.0, cy + 3000.0);
            const double scale = v.ScaleX;
            ZoomBy(v, factor, cx, cy);
            EXPECT_DOUBLE_EQ(v.ScaleX, scale * factor);
            EXPECT_DOUBLE_EQ(v.ScaleY, v.ScaleX);
            const ScreenPoint m = WorldToScreen(v, cx, cy);
            EXPECT_NEAR(m.x, v.ViewWidth / 2, 1) << factor;
            EXPECT_NEAR(m.y, v.ViewHeight / 2, 1) << factor;
            EXPECT_EQ(m, middle) << "the cursor moved on the screen, factor " << factor;
            const ScreenPoint b = WorldToScreen(v, cx + 4000.0, cy + 3000.0);
            EXPECT_NEAR(b.x - m.x, (beside.x - middle.x) * factor, 1.0 + factor) << factor;
            EXPECT_NEAR(m.y - b.y, (middle.y - beside.y) * factor, 1.0 + factor) << factor;
        }
    }
}

// A zoom that would leave no usable pixels keeps the scale and only centres.
TEST(ViewTransform, ZoomStopsAtTheLimits) {
    ViewState v = View(900, 600);
    v.ScaleX = v.ScaleY = 5.0e8;
    ZoomBy(v, 4.0, 10.0, 20.0);
    EXPECT_DOUBLE_EQ(v.ScaleX, 5.0e8);
    EXPECT_EQ(WorldToScreen(v, 10.0, 20.0), (ScreenPoint{450, 300}));
    v.ScaleX = v.ScaleY = 2.0e-9;
    ZoomBy(v, 0.25, 10.0, 20.0);
    EXPECT_DOUBLE_EQ(v.ScaleY, 2.0e-9);
}

// Zoom All and Zoom Window show the whole box, centred, and fill the side that decides.
TEST(ViewTransform, FittedBoxesAreWhollyInView) {
    const WorldBox boxes[] = {{0, 0, 4000, 1000}, {-10, -10, 10, 30}, {-50000, 2000, 70000, 2100},
                              {100, 100, 101, 5000}};
    for (ViewState v : SomeViews()) {
        v.StatusHeight = 0;
        for (const WorldBox& box : boxes) {
            double cx = 0, cy = 0;
            FitBox(v, box, 1.0, cx, cy);
            const ScreenPoint lo = WorldToScreen(v, box.minX, box.minY);
            const ScreenPoint hi = WorldToScreen(v, box.maxX, box.maxY);
            EXPECT_GE(lo.x, 0);
            EXPECT_LE(hi.x, v.ViewWidth);
            EXPECT_GE(hi.y, 0);
            EXPECT_LE(lo.y, v.ViewHeight);
            EXPECT_NEAR(lo.x + hi.x, v.ViewWidth, 2);  // centred
            EXPECT_NEAR(lo.y + hi.y, v.ViewHeight, 2);
            // 90 % of the width or 70 % of the height, whichever side decides.
            const bool wide = (box.maxX - box.minX) > (box.maxY - box.minY);
            if (wide)
                EXPECT_NEAR(hi.x - lo.x, 0.9 * v.ViewWidth, 2);
            else
                EXPECT_NEAR(lo.y - hi.y, 0.7 * v.ViewHeight, 2);

            WorldPoint a{box.minX, box.maxY}, b{box.maxX, box.minY};
            ASSERT_TRUE(FitWindow(v, a, b, cx, cy));
            const ScreenPoint pa = WorldToScreen(v, a.x, a.y), pb = WorldToScreen(v, b.x, b.y);
            EXPECT_GE(pa.x, 0);
            EXPECT_LE(pb.x, v.ViewWidth);
            EXPECT_GE(pa.y, 0);
            EXPECT_LE(pb.y, v.ViewHeight);
            EXPECT_TRUE(std::abs((pb.x - pa.x) - 0.9 * v.ViewWidth) <= 2 ||
                        std::abs((pb.y - pa.y) - 0.9 * v.ViewHeight) <= 2)
                << pa.x << "," << pa.y << " " << pb.x << "," << pb.y;
        }
    }
}

TEST(ViewTransform, WheelZoomsOnEveryFourthEvent) {
    WheelCounter wheel;
    int zooms = 0;
    for (int i = 1; i <= 8; ++i) {
        const int z = wheel.Event(true);
        if (z != 0) {
            ++zooms;
            EXPECT_TRUE(i == 4 || i == 8) << i;
        }
    }
    EXPECT_EQ(zooms, 2);
    EXPECT_EQ(wheel.Event(false), 0);
    EXPECT_EQ(wheel.Event(false), 0);
    EXPECT_EQ(wheel.Event(false), 0);
    EXPECT_EQ(wheel.Event(false), -1);
}

TEST(Readouts, MeasureAngleIsABearing) {
    struct Case {
        double dx, dy, angle;
    };
    const Case cases[] = {{0, 1, 0},    {1, 0, 90}, {0, -1, 180},
                          {-1, 0, 270}, {0, 0, 90}, {-1, 1, 360 - 0.7853981633974483 * 57.2928}};
    for (const Case& c : cases) EXPECT_NEAR(MeasureAngle(c.dx, c.dy), c.angle, 1e-9) << c.dx << "," << c.dy;
    // The program's own degree factor shows in the readings.
    EXPECT_NEAR(MeasureAngle(1, 1), 0.7853981633974483 * 57.2928, 1e-12);
}

TEST(Readouts, Texts) {
    const MeasureTexts t = MeasureReadout(3000, -4000, 1000.0, 3);
    EXPECT_EQ(t.xdis, " 3.000");
    EXPECT_EQ(t.ydis, "-4.000");
    EXPECT_EQ(t.distance, " 5.000");
    EXPECT_EQ(MeasureReadout(0, 0, 1000.0, 3).angle, "90.000");
    EXPECT_EQ(CursorText(1500, 1000.0, 3), "  1.500");
    EXPECT_EQ(CursorText(-123456, 100.0, 2), " -1234.56");
    EXPECT_EQ(StepText(250, 1000.0), "0.250");
}

// The entry boxes read numbers by the program's one rule: a text that is not a number is an error
// (nothing), never a 0 that looks like a typed value; rewriting a box still shows "0.0" for it.
TEST(Readouts, EntryNotANumberIsAnError) {
    struct Case {
        const char* text;
        std::optional<double> value;
        const char* reformatted;
    };
    const Case cases[] = {
        {" 2.5 ", 2.5, "2.500"},     {"-0.125", -0.125, "-0.125"}, {"+3", 3.0, "3.000"},
        {"1e3", 1000.0, "1000.000"}, {".5", 0.5, "0.500"},         {"0", 0.0, "0.000"},
        {"abc", {}, "0.0"},          {"", {}, "0.0"},              {"  ", {}, "0.0"},
        {"3,5", {}, "0.0"},          {"1e999", {}, "0.0"},         {"nan", {}, "0.0"},
        {"inf", {}, "0.0"},          {"0x10", {}, "0.0"},          {"+-5", {}, "0.0"},
        {"2 3", {}, "0.0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EntryValue(c.text), c.value) << '"' << c.text << '"';
        EXPECT_EQ(ReformatEntry(c.text), c.reformatted) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace zarn::view
