#pragma once
// The plan view of the table: world (stored units, y up) to canvas pixels (y down) and back, and the
// arithmetic of the zoom commands. The canvas is the drawing area alone, so its own size is the view size
// and nothing of the window frame has to be subtracted (StatusHeight stays 0 there).

#include <cstdint>

#include "store/layer_ops.h"

namespace zarn::view {

struct ScreenPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

struct WorldPoint {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const WorldPoint&, const WorldPoint&) = default;
};

// A world rectangle; empty while maxX < minX.
struct WorldBox {
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
};

struct ViewState {
    double ScaleX = 1.0;
    double ScaleY = 1.0;
    double PanX = 0.0;  // stored units
    double PanY = 0.0;
    uint8_t DivX = 45;
    uint8_t DivY = 45;
    int ViewWidth = 0;  // pixels
    int ViewHeight = 0;
    int StatusHeight = 0;
};

// Pixel values are kept well inside int so that far-away points still give usable line ends.
constexpr double PixelLimit = 1.0e9;

// Rounds half to even, as the pixel arithmetic always has, and clamps to PixelLimit.
inline int RoundPixel(double v) {
    if (!(v > -PixelLimit))
        return v != v ? 0 : -static_cast<int>(PixelLimit);
    if (!(v < PixelLimit))
        return static_cast<int>(PixelLimit);
    // Adding and taking away 1.5 * 2^52 rounds half to even in the current (nearest) mode, without a
    // library call; every value here is far below 2^51.
    constexpr double Magic = 6755399441055744.0;
    return static_cast<int>((v + Magic) - Magic);
}

inline ScreenPoint WorldToScreen(const ViewState& v, double x, double y) {
    return {RoundPixel((x + v.PanX) * v.ScaleX / v.DivX),
            v.ViewHeight - RoundPixel((y + v.PanY) * v.ScaleY / v.DivY) - v.StatusHeight};
}
// The inverse used for the mouse; its y carries an extra 10 stored units.
WorldPoint ScreenToWorld(const ViewState& v, int sx, int sy);
// Pans so that the cursor sits in the middle of the view.
void CentreView(ViewState& v, double curX, double curY);

// Fits a box as Zoom All does (90 % of the width, 70 % of the height, then `finalFactor`): the cursor goes
// to the box centre, the scales are set and the view is centred on the cursor. Zero sizes count as 1.
void FitBox(ViewState& v, const WorldBox& box, double finalFactor, double& curX, double& curY);
// Zoom Window: false (nothing changed) when the corners share an x or a y.
bool FitWindow(ViewState& v, WorldPoint a, WorldPoint b, double& curX, double& curY);
// Multiplies both scales (Zoom Double 2, Zoom Half 0.5, the wheel 1.2 or 1/1.2) and centres on the cursor.
void ZoomBy(ViewState& v, double factor, double curX, double curY);

// True when the extents hold nothing (ComputeExtents found no point).
inline bool ExtentsEmpty(const Extents& e) {
    return e.maxX == -1000000;
}
WorldBox BoxOf(const Extents& e);

// The mouse wheel zooms on every fourth event; a wheel event that arrives while one is being handled is
// ignored.
class WheelCounter {
  public:
    // +1 for a zoom in, -1 for a zoom out, 0 for no zoom yet.
    int Event(bool up);
    int count() const { return count_; }

  private:
    int count_ = 1;
};

}  // namespace zarn::view
