#include "view/scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"

namespace zarn::view {
namespace {

// Records the repaint as a list of calls.
struct Call {
    std::string what;  // "fill", "lines", "polygon", "marks"
    Colour colour = 0;
    PenStyle style = PenStyle::Solid;
    int radius = 0;
    std::vector<ScreenLine> lines;
    std::vector<ScreenPoint> points;
};

class RecordingCanvas : public SceneCanvas {
  public:
    void Fill(Colour c) override { calls.push_back({"fill", c, PenStyle::Solid, 0, {}, {}}); }
    void Lines(Colour c, PenStyle s, const ScreenLine* l, std::size_t n) override {
        calls.push_back({"lines", c, s, 0, {l, l + n}, {}});
    }
    void Pixels(Colour c, const ScreenPoint* p, std::size_t n) override {
        calls.push_back({"pixels", c, PenStyle::Solid, 0, {}, {p, p + n}});
    }
    void Polygon(Colour c, const ScreenPoint* p, std::size_t n) override {
        calls.push_back({"polygon", c, PenStyle::Solid, 0, {}, {p, p + n}});
    }
    void Marks(Colour c, int radius, const ScreenPoint* p, std::size_t n) override {
        calls.push_back({"marks", c, PenStyle::Solid, radius, {}, {p, p + n}});
    }
    // Every line of one colour and style, in order.
    std::vector<ScreenLine> LinesOf(Colour c, PenStyle s) const {
        std::vector<ScreenLine> out;
        for (const Call& call : calls)
            if (call.what == "lines" && call.colour == c && call.style == s)
                out.insert(out.end(), call.lines.begin(), call.lines.end());
        return out;
    }
    std::vector<Call> calls;
};

// One stored unit per pixel, y up from the bottom of a 1000 by 1000 view.
struct Fixture {
    test::RecordingReporter reporter;
    Workspace ws{reporter};
    ViewState view;
    SceneOptions options;
    Fixture() {
        view.DivX = view.DivY = 1;
        view.ViewWidth = view.ViewHeight = 1000;
        options.showGrid = false;
        options.showTableBlank = false;
        ws.layers[1].colour = 0x112233;
        ws.layers[2].colour = 0x445566;
    }
    void Add(int layer, uint8_t kind, int32_t x, int32_t y, int32_t z = ZByLayer, uint8_t selected = 0) {
        ws.store.insertPoint = ws.store.LastNode(layer);
        ws.store.AppendRecord(kind, x, y, z);
        ws.store.insertPoint->selected = selected;
    }
    SceneResult Paint(RecordingCanvas& canvas) { return PaintScene(ws, view, options, canvas); }
};

ScreenLine L(int x1, int y1, int x2, int y2) {
    return {x1, 1000 - y1, x2, 1000 - y2};
}

TEST(Scene, BackgroundTableGridThenRecordsInThatOrder) {
    Fixture f;
    f.options.showTableBlank = true;
    f.options.showGrid = true;
    f.options.background = 2;
    f.ws.settings.TableX = 0.3;  // 300 stored units at UnitScale 1000
    f.ws.settings.TableY = 0.2;
    f.ws.settings.GridStep = 100;
    f.Add(1, RecordKind::Rapid, 10, 10);
    f.Add(1, RecordKind::VectorUser, 20, 10);
    RecordingCanvas canvas;
    const SceneResult result = f.Paint(canvas);
    ASSERT_GE(canvas.calls.size(), 10u);
    EXPECT_EQ(canvas.calls[0].what, "fill");
    EXPECT_EQ(canvas.calls[0].colour, BackgroundGray);
    // The outline, then the 2X and 3X lines, then the filled table over it.
    const std::vector<ScreenLine> outline = {L(0, 0, 300, 0), L(300, 0, 300, 200), L(300, 200, 0, 200),
                                             L(0, 200, 0, 0), L(600, 0, 600, 200), L(900, 0, 900, 200)};
    for (std::size_t i = 0; i < outline.size(); ++i) {
        EXPECT_EQ(canvas.calls[1 + i].colour, TableLineColour);
        EXPECT_EQ(canvas.calls[1 + i].lines.at(0), outline[i]) << i;
    }
    EXPECT_EQ(canvas.calls[7].what, "polygon");
    EXPECT_EQ(canvas.calls[7].colour, TableFillColour);
    // The grid: a dash of three pixels at each of the 4 x 3 points of the table, black.
    EXPECT_EQ(canvas.calls[8].colour, 0x000000u);
    EXPECT_EQ(canvas.calls[8].lines.size(), 12u);
    EXPECT_EQ(canvas.calls[8].lines[0], L(-1, 0, 1, 0));
    EXPECT_EQ(canvas.calls.back().colour, 0x112233u);
    EXPECT_TRUE(result.objectFound);
}

TEST(Scene, GridStepOutsideItsRangeIsDrawnAsOneUnit) {
    for (int step : {20, 5000}) {
        Fixture f;
        f.options.showGrid = true;
        f.options.background = 3;
        f.ws.settings.TableX = 2.0;
        f.ws.settings.TableY = 0.5;
        f.ws.settings.GridStep = step;
        RecordingCanvas canvas;
        f.Paint(canvas);
        // 1000 stored units apart: x 0, 1000, 2000 (2000 lies outside the view), y 0 only.
        const auto dashes = canvas.LinesOf(0xFFFFFF, PenStyle::Solid);
        ASSERT_EQ(dashes.size(), 2u) << step;
        EXPECT_EQ(dashes[1], L(999, 0, 1001, 0));
    }
}

TEST(Scene, OriginCrossWithoutTheTable) {
    Fixture f;
    RecordingCanvas canvas;
    f.Paint(canvas);
    ASSERT_EQ(canvas.calls.size(), 3u);
    EXPECT_EQ(canvas.calls[1].style, PenStyle::DashDotDot);
    EXPECT_EQ(canvas.calls[1].colour, OriginCrossColour);
    // From -100 to +100 user units, cut down to the view.
    EXPECT_EQ(canvas.calls[1].lines[0].y1, 1000);
    EXPECT_EQ(canvas.calls[2].lines[0].x1, 0);
}

TEST(Scene, RapidsDottedOrHiddenAndTheCutStartsAtTheRapidEnd) {
    for (bool show : {true, false}) {
        Fixture f;
        f.options.showRapidLines = show;
        f.Add(1, RecordKind::Rapid, 100, 100);
        f.Add(1, RecordKind::VectorUser, 200, 100);
        f.Add(1, RecordKind::Rapid, 300, 300);
        f.Add(1, RecordKind::VectorUser, 300, 400);
        RecordingCanvas canvas;
        f.Paint(canvas);
        const auto dotted = canvas.LinesOf(0x112233, PenStyle::Dot);
        // The first rapid starts at the origin.
        if (show)
            EXPECT_EQ(dotted, (std::vector<ScreenLine>{L(0, 0, 100, 100), L(200, 100, 300, 300)}));
        else
            EXPECT_TRUE(dotted.empty());
        EXPECT_EQ(canvas.LinesOf(0x112233, PenStyle::Solid),
                  (std::vector<ScreenLine>{L(100, 100, 200, 100), L(300, 300, 300, 400)}));
    }
}

// A dotted line between neighbouring pixels is its first pixel, the dots starting there; a solid one
// is both pixels.
TEST(Scene, ShortRapidsAreTheirFirstPixel) {
    Fixture f;
    f.Add(1, RecordKind::Rapid, 0, 1);
    f.Add(1, RecordKind::VectorUser, 100, 100);
    f.Add(1, RecordKind::Rapid, 101, 101);
    f.Add(1, RecordKind::VectorUser, 102, 101);
    RecordingCanvas canvas;
    f.Paint(canvas);
    std::vector<ScreenPoint> pixels;
    for (const Call& call : canvas.calls)
        if (call.what == "pixels" && call.colour == 0x112233)
            pixels.insert(pixels.end(), call.points.begin(), call.points.end());
    EXPECT_EQ(pixels, (std::vector<ScreenPoint>{{0, 1000}, {100, 900}, {101, 899}, {102, 899}}));
    EXPECT_TRUE(canvas.LinesOf(0x112233, PenStyle::Dot).empty());
}

// Rapids crossing a small patch of the view again and again: once the dots there lie thick, the rapids
// that only cross it are left out, while one reaching out of it, or one in another colour, is drawn.
TEST(Scene, RapidsWhereTheirDotsLieThickAreLeftOut) {
    Fixture f;
    constexpr int Crossings = 4000;
    for (int i = 0; i < Crossings; ++i) {
        // From the left side of a 64 by 64 patch to its right side, at heights that go round.
        f.Add(1, RecordKind::Rapid, 100, 100 + (i * 7) % 64);
        f.Add(1, RecordKind::Rapid, 163, 100 + (i * 13) % 64);
    }
    f.Add(1, RecordKind::Rapid, 900, 900);  // far out of the patch
    f.Add(2, RecordKind::Rapid, 100, 100);  // another colour: counted afresh
    f.Add(2, RecordKind::Rapid, 163, 163);
    RecordingCanvas canvas;
    f.Paint(canvas);
    const std::vector<ScreenLine> dotted = canvas.LinesOf(0x112233, PenStyle::Dot);
    // Each crossing lays about 21 dots over the 4096 pixels: some 2500 of them make every pixel there
    // 12 deep on average (more in the squares the patch only partly covers); what comes after is left out.
    EXPECT_GT(dotted.size(), 2000u);
    EXPECT_LT(dotted.size(), 6000u);
    EXPECT_EQ(dotted.back(), L(163, 100 + ((Crossings - 1) * 13) % 64, 900, 900));
    EXPECT_EQ(canvas.LinesOf(0x445566, PenStyle::Dot),
              (std::vector<ScreenLine>{L(900, 900, 100, 100), L(100, 100, 163, 163)}));
}

// The same patch at the left edge of the view, crossed by rapids coming from far off it: their dots
// are counted where they lie on the view, so these too are left out once the patch is thick, while one
// that goes on through thinner parts of the view is drawn.
TEST(Scene, RapidsFromOffTheViewCountWhereTheyCrossIt) {
    Fixture f;
    constexpr int Crossings = 4000;
    for (int i = 0; i < Crossings; ++i) {
        f.Add(1, RecordKind::Rapid, -3000, 100 + (i * 7) % 64);
        f.Add(1, RecordKind::Rapid, 63, 100 + (i * 13) % 64);
    }
    f.Add(1, RecordKind::Rapid, -3000, 5000);  // onto the view at a height of some 230
    RecordingCanvas canvas;
    f.Paint(canvas);
    const std::vector<ScreenLine> dotted = canvas.LinesOf(0x112233, PenStyle::Dot);
    EXPECT_GT(dotted.size(), 2000u);
    EXPECT_LT(dotted.size(), 6000u);
    EXPECT_EQ(dotted.back(), L(63, 100 + ((Crossings - 1) * 13) % 64, -3000, 5000));
}

TEST(Scene, OffLayersAreNotDrawnAndLayersGoInOrder) {
    Fixture f;
    f.Add(2, RecordKind::Rapid, 1, 1);
    f.Add(2, RecordKind::VectorUser, 50, 1);
    f.Add(3, RecordKind::Rapid, 1, 1);
    f.Add(3, RecordKind::VectorUser, 60, 1);
    f.ws.layers[3].status = LayerStatus::Off;
    f.Add(1, RecordKind::Rapid, 5, 5);
    f.Add(1, RecordKind::VectorUser, 40, 5);
    RecordingCanvas canvas;
    f.Paint(canvas);
    std::vector<Colour> colours;
    for (const Call& c : canvas.calls)
        if (c.what == "lines" && c.style == PenStyle::Solid)
            colours.push_back(c.colour);
    EXPECT_EQ(colours, (std::vector<Colour>{0x112233, 0x445566}));
    // Layer 2 continues from where layer 1 ended.
    EXPECT_EQ(canvas.LinesOf(0x445566, PenStyle::Dot).at(0), L(40, 5, 1, 1));
}

TEST(Scene, SelectedRecordsAreHighlighted) {
    for (int background : {1, 3}) {
        Fixture f;
        f.options.background = background;
        f.Add(1, RecordKind::Rapid, 10, 10, ZByLayer, Selected);
        f.Add(1, RecordKind::VectorUser, 20, 10, ZByLayer, Selected);
        f.Add(1, RecordKind::Drill, 20, 10, ZByLayer, Selected);
        f.Add(1, RecordKind::Rapid, 30, 10, ZByLayer, 0xC0);
        f.Add(1, RecordKind::VectorUser, 40, 10, ZByLayer, 0xC0);
        RecordingCanvas canvas;
        f.Paint(canvas);
        const Colour highlight = background == 3 ? 0xFFFFFF : 0x000000;
        EXPECT_EQ(canvas.LinesOf(highlight, PenStyle::Solid), (std::vector<ScreenLine>{L(10, 10, 20, 10)}));
        EXPECT_EQ(canvas.LinesOf(GreenMark, PenStyle::Solid).at(0), L(30, 10, 40, 10));
        bool drillMarked = false;
        for (const Call& c : canvas.calls)
            drillMarked = drillMarked || (c.what == "marks" && c.colour == highlight);
        EXPECT_TRUE(drillMarked);
    }
}

// A contour marked by Show Directions carries arrows of one screen size along its way, whatever the
// zoom: far apart when the contour is large on screen, one on its longest line when it is small.
TEST(Scene, DirectionArrowsKeepTheirSizeAtEveryZoom) {
    struct Case {
        int div;
        std::size_t arrows;
        ScreenPoint firstTip;
    };
    // A 500 by 500 square run counter-clockwise from (100, 100): at one unit a pixel, its 2000 pixels
    // carry arrows at 24, 184, ... 1944 pixels from the start; at 100 units a pixel it is a 5 pixel
    // square with one arrow in the middle of its first side.
    for (const Case& c : {Case{1, 13, {124, 900}}, Case{100, 1, {4, 999}}}) {
        Fixture f;
        f.view.DivX = f.view.DivY = c.div;
        f.Add(1, RecordKind::Rapid, 100, 100, ZByLayer, 0xC0);
        for (auto [x, y] : {std::pair{600, 100}, {600, 600}, {100, 600}, {100, 100}})
            f.Add(1, RecordKind::VectorUser, x, y, ZByLayer, 0xC0);
        f.Add(1, RecordKind::Rapid, 700, 700);
        f.Add(1, RecordKind::VectorUser, 900, 700);  // not marked: no arrows
        RecordingCanvas canvas;
        f.Paint(canvas);
        const std::vector<ScreenLine> green = canvas.LinesOf(GreenMark, PenStyle::Solid);
        ASSERT_EQ(green.size(), 4 + 2 * c.arrows) << c.div;
        const ScreenLine wing = green[4];
        EXPECT_EQ((ScreenPoint{wing.x1, wing.y1}), c.firstTip) << c.div;
        // Both wings end behind the tip, about 9 pixels away, one on each side of the way.
        for (const ScreenLine& w : {green[4], green[5]}) {
            EXPECT_NEAR(std::hypot(w.x2 - w.x1, w.y2 - w.y1), 9.0, 1.0) << c.div;
            EXPECT_LT(w.x2, w.x1) << c.div;
        }
        EXPECT_EQ(green[4].y2 - green[4].y1, -(green[5].y2 - green[5].y1)) << c.div;
        EXPECT_EQ(canvas.LinesOf(0x112233, PenStyle::Solid).size(), 1u);
    }
}

TEST(Scene, DrillsAndPointMarks) {
    Fixture f;
    f.Add(1, RecordKind::Rapid, 100, 100);
    f.Add(1, RecordKind::Drill, 100, 100);
    f.Add(1, RecordKind::PointMark, 200, 100);
    f.Add(1, RecordKind::VectorUser, 200, 200);
    RecordingCanvas canvas;
    const SceneResult result = f.Paint(canvas);
    std::vector<int> radii;
    for (const Call& c : canvas.calls)
        if (c.what == "marks")
            radii.push_back(c.radius);
    std::sort(radii.begin(), radii.end());
    EXPECT_EQ(radii, (std::vector<int>{3, 4}));
    // The pen moved to the mark, so the vector starts there.
    EXPECT_EQ(canvas.LinesOf(0x112233, PenStyle::Solid), (std::vector<ScreenLine>{L(200, 100, 200, 200)}));
    EXPECT_TRUE(result.objectFound);
}

TEST(Scene, ArcCentreWithoutArcEndIsReportedAndTheRecordDrawn) {
    Fixture f;
    f.Add(1, RecordKind::Rapid, 100, 100);
    f.Add(1, RecordKind::ArcEndA, 100, 200);
    f.Add(1, RecordKind::ArcCenter, 100, 100, 1);
    f.Add(1, RecordKind::VectorUser, 300, 300);
    RecordingCanvas canvas;
    const SceneResult result = f.Paint(canvas);
    EXPECT_TRUE(result.arcEndpointError);
    EXPECT_EQ(canvas.LinesOf(0x112233, PenStyle::Solid).back(), L(100, 200, 300, 300));
}

// Points of the arc polyline, in world units.
std::vector<std::pair<double, double>> ArcPoints(const RecordingCanvas& canvas, int height) {
    std::vector<std::pair<double, double>> points;
    for (const ScreenLine& l : canvas.LinesOf(0x112233, PenStyle::Solid))
        points.push_back({l.x2, height - l.y2});
    return points;
}

TEST(Scene, ArcsRunTheirWayRoundInSmallSteps) {
    for (bool clockwise : {true, false}) {
        Fixture f;
        f.view.ViewWidth = f.view.ViewHeight = 2000;
        f.view.PanX = f.view.PanY = 500;  // centre (0, 0) sits at pixel (500, 1500)
        f.Add(1, RecordKind::Rapid, 0, 400);
        f.Add(1, RecordKind::ArcEndA, 0, 400);
        f.Add(1, RecordKind::ArcCenter, 0, 0, clockwise ? -1 : 1);
        f.Add(1, RecordKind::ArcEndB, 400, 0);
        RecordingCanvas canvas;
        const SceneResult result = f.Paint(canvas);
        auto points = ArcPoints(canvas, 2000);
        ASSERT_FALSE(points.empty());
        // The first line is the zero-length step onto the arc start.
        EXPECT_EQ(points.back(), (std::pair<double, double>{900, 1500 - 1000}));
        int outsideFirstQuadrant = 0;
        for (auto& [x, y] : points) {
            EXPECT_NEAR(std::hypot(x - 500, y - 500), 400, 1.0);
            if (x < 499 || y < 499)
                ++outsideFirstQuadrant;
        }
        if (clockwise) {
            EXPECT_EQ(outsideFirstQuadrant, 0);
            EXPECT_NEAR(result.lastSweep, 1.5707963, 1e-6);
            // 0.02-radian steps: 79 points and the last one at the end bearing.
            EXPECT_NEAR(static_cast<double>(points.size()), 80, 2);
        } else {
            EXPECT_GT(outsideFirstQuadrant, 200);
            EXPECT_NEAR(result.lastSweep, 3 * 1.5707963, 1e-6);
        }
    }
}

TEST(Scene, GreyAndVectorLengthColours) {
    Fixture f;
    f.Add(1, RecordKind::Rapid, 0, 0);
    f.Add(1, RecordKind::VectorGrey, 100, 0, 0x40);
    RecordingCanvas canvas;
    f.Paint(canvas);
    EXPECT_EQ(canvas.LinesOf((255 - 0x40) * 0x010101, PenStyle::Solid).size(), 1u);

    Fixture g;
    g.options.vectorLengthView = true;
    g.ws.layers[1].depth = 12;
    g.Add(1, RecordKind::Rapid, 0, 0, 0);
    const int32_t steps[] = {100, 19, 14, 9, 5};  // >= 20, < 20, < 15, < 10, < 6
    int32_t x = 0;
    for (int32_t s : steps) g.Add(1, RecordKind::VectorUser, x += s, 0, 0);
    g.Add(1, RecordKind::VectorUser, x + 1, 0, ZByLayer);  // dz = layer depth 12 against stored 0
    RecordingCanvas c2;
    g.Paint(c2);
    std::vector<Colour> colours;
    for (const Call& c : c2.calls)
        if ((c.what == "lines" && c.style == PenStyle::Solid) || c.what == "pixels")
            colours.push_back(c.colour);
    // The rapid has length 0 from the origin; the last vector moves 1 but drops 12.
    EXPECT_EQ(colours, (std::vector<Colour>{0x0000FF, VectorLengthGrey, 0x008000, 0xFF0000, 0x00FFFF,
                                            0x0000FF, 0xFF0000}));
}

TEST(Scene, FarAwayLinesAreLeftOutAndLongOnesCut) {
    Fixture f;
    f.options.showRapidLines = false;
    f.Add(1, RecordKind::Rapid, 5000, 5000);
    f.Add(1, RecordKind::VectorUser, 6000, 5000);  // wholly outside
    f.Add(1, RecordKind::Rapid, 500, 500);
    f.Add(1, RecordKind::VectorUser, 500, 2000000000);  // crosses the view into the far distance
    RecordingCanvas canvas;
    f.Paint(canvas);
    const auto lines = canvas.LinesOf(0x112233, PenStyle::Solid);
    ASSERT_EQ(lines.size(), 1u);
    for (int v : {lines[0].x1, lines[0].y1, lines[0].x2, lines[0].y2}) EXPECT_LT(std::abs(v), 2000);
}

}  // namespace
}  // namespace zarn::view
