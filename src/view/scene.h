#pragma once
// What a full repaint of the table draws, in order: the background, the table outline or the origin cross,
// the grid, then every record of every layer that is not Off, in chain order, so that the picture is the
// cutting sequence. The drawing surface is abstract; the window paints with QPainter, tests record calls.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/workspace.h"
#include "view/colour.h"
#include "view/view_transform.h"

namespace zarn::view {

constexpr Colour BackgroundWhite = 0xFFFFFF;
constexpr Colour BackgroundGray = 0xC0C0C0;
constexpr Colour BackgroundBlack = 0x000000;
constexpr Colour TableLineColour = 0x0000F0;
constexpr Colour TableFillColour = 0xF0F0F0;
constexpr Colour OriginCrossColour = 0x808080;
constexpr Colour GreenMark = 0x008000;  // the green direction mark
constexpr Colour RedMark = 0x0000FF;    // the red direction mark
constexpr Colour VectorLengthGrey = 0x808080;

enum class PenStyle : uint8_t { Solid, Dot, DashDotDot };

struct ScreenLine {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    friend bool operator==(const ScreenLine&, const ScreenLine&) = default;
};

// Receives a repaint in paint order. Lines are one pixel wide and include both end points.
class SceneCanvas {
  public:
    virtual ~SceneCanvas() = default;
    virtual void Fill(Colour colour) = 0;
    virtual void Lines(Colour colour, PenStyle style, const ScreenLine* lines, std::size_t count) = 0;
    // Single pixels.
    virtual void Pixels(Colour colour, const ScreenPoint* points, std::size_t count) = 0;
    // A polygon filled and outlined in one colour.
    virtual void Polygon(Colour colour, const ScreenPoint* points, std::size_t count) = 0;
    // Circled crosses: a cross reaching 3 pixels out and a circle of `radius` pixels round each point.
    virtual void Marks(Colour colour, int radius, const ScreenPoint* centres, std::size_t count) = 0;
};

struct SceneOptions {
    int background = 1;  // 1 white, 2 gray, 3 black
    bool showGrid = true;
    bool showRapidLines = true;
    bool showTableBlank = true;
    bool gridFlag = true;
    bool highlightSelection = true;
    bool vectorLengthView = false;
    bool drawRecords = true;
};

struct SceneResult {
    bool objectFound = false;       // some visible layer holds a record of kind below 19
    bool arcEndpointError = false;  // an arc centre was not followed by an arc end
    double lastSweep = 0.0;         // sweep of the last arc drawn, radians
    int64_t records = 0;            // records walked
};

Colour BackgroundColour(int background);
// The colour of a selected record on this background.
Colour HighlightColour(int background);
// The colour a record's direction mark (its `selected` byte after Show Directions) is drawn in,
// and the legend shows for it; nullopt when the byte carries no direction mark.
std::optional<Colour> DirectionMarkColour(uint8_t selected);

// The whole picture.
SceneResult PaintScene(const Workspace& ws, const ViewState& view, const SceneOptions& options,
                       SceneCanvas& canvas);
// The light 21 by 21 grid shown over `box` while the view is dragged with the right button.
void PaintPreviewGrid(const ViewState& view, const WorldBox& box, int background, SceneCanvas& canvas);

}  // namespace zarn::view
