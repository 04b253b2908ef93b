#include "view/view_transform.h"

#include <gtest/gtest.h>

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
    // sx = round((x + PanX) * ScaleX / DivX), sy = H - round((y + PanY) * ScaleY / DivY) - StatusHeight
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
    // (801 * 45 / 2 as an integer) / ScaleX - CurX
    EXPECT_DOUBLE_EQ(v.PanX, 18022.0 / 3.0 - 1234.0);
    EXPECT_DOUBLE_EQ(v.PanY, 13500.0 / 3.0 + 567.0);
    const ScreenPoint p = WorldToScreen(v, 1234.0, -567.0);
    EXPECT_NEAR(p.x, 400, 1);
    EXPECT_EQ(p.y, 300);
}

TEST(ViewTransform, FitBoxUsesTheLongerSide) {
    ViewState v = View(1000, 800);
    double cx = 0, cy = 0;
    // Wider than high: the width decides, W = round(1000 * 45 * 0.9).
    FitBox(v, {0, 0, 4000, 1000}, 0.6, cx, cy);
    EXPECT_DOUBLE_EQ(v.ScaleX, 40500.0 / 4000.0 * 0.6);
    EXPECT_DOUBLE_EQ(v.ScaleY, v.ScaleX);
    EXPECT_DOUBLE_EQ(cx, 2000.0);
    EXPECT_DOUBLE_EQ(cy, 500.0);
    // Square or taller: the height decides, H = round(800 * 45 * 0.7).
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
    EXPECT_EQ(ReformatEntry(" 2.5 "), "2.500");
    EXPECT_EQ(ReformatEntry("abc"), "0.0");
    EXPECT_EQ(ReformatEntry("1e999"), "0.0");
    EXPECT_DOUBLE_EQ(EntryValue("-0.125"), -0.125);
    EXPECT_DOUBLE_EQ(EntryValue("+3"), 3.0);
    EXPECT_DOUBLE_EQ(EntryValue("3,5"), 0.0);
}

}  // namespace
}  // namespace zarn::view
