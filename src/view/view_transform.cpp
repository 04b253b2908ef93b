/*
 * Implements the view arithmetic on ViewState: the mouse inverse of WorldToScreen, and the zoom
 * commands, which set ScaleX and ScaleY equal and then call CentreView so the pan follows the new
 * scale. The fit functions also move the caller's cursor to the middle of the chosen box.
 */
#include "view/view_transform.h"

#include <algorithm>
#include <cmath>

namespace zarn::view {

WorldPoint ScreenToWorld(const ViewState& v, int sx, int sy) {
    // Products go to 64 bits so a pixel times DivX cannot overflow int; x = sx * DivX / ScaleX -
    // PanX undoes WorldToScreen, and the y flip makes row ViewHeight - StatusHeight the pan
    // origin.
    const int64_t px = static_cast<int64_t>(sx) * v.DivX;
    const int64_t py = (static_cast<int64_t>(v.ViewHeight) - sy - v.StatusHeight) * v.DivY;
    return {static_cast<double>(px) / v.ScaleX - v.PanX, static_cast<double>(py) / v.ScaleY - v.PanY + 10.0};
}

void CentreView(ViewState& v, double curX, double curY) {
    // With ViewWidth 900, DivX 45 and ScaleX 2, halfW is 20250 and PanX = 10125 - curX, which
    // WorldToScreen maps to pixel 450, the middle.
    const int64_t halfW = static_cast<int64_t>(v.ViewWidth) * v.DivX / 2;
    const int64_t halfH = static_cast<int64_t>(v.ViewHeight) * v.DivY / 2;
    v.PanX = static_cast<double>(halfW) / v.ScaleX - curX;
    v.PanY = static_cast<double>(halfH) / v.ScaleY - curY;
}

void FitBox(ViewState& v, const WorldBox& box, double finalFactor, double& curX, double& curY) {
    // Target sizes in stored units at scale 1: a 1000 by 600 view at Div 45 gives w 40500 and h
    // 18900, so a 2000 by 1000 box (ratio 2) gets ScaleX = 40500 / 2000 = 20.25 times finalFactor.
    const double w = std::nearbyint(v.ViewWidth * static_cast<double>(v.DivX) * 0.9);
    const double h = std::nearbyint(v.ViewHeight * static_cast<double>(v.DivY) * 0.7);
    double width = box.maxX - box.minX;
    double height = box.maxY - box.minY;
    if (width <= 0.0)
        width = 1.0;
    if (height <= 0.0)
        height = 1.0;
    curX = box.minX + (box.maxX - box.minX) / 2.0;
    curY = box.minY + (box.maxY - box.minY) / 2.0;
    if (width / height <= 1.0) {
        v.ScaleY = h / height * finalFactor;
        v.ScaleX = v.ScaleY;
    } else {
        v.ScaleX = w / width * finalFactor;
        v.ScaleY = v.ScaleX;
    }
    // A view of no size would give a scale of 0; keep the old one then.
    if (!(v.ScaleX > 0.0) || !std::isfinite(v.ScaleX))
        v.ScaleX = v.ScaleY = 1.0;
    CentreView(v, curX, curY);
}

bool FitWindow(ViewState& v, WorldPoint a, WorldPoint b, double& curX, double& curY) {
    if (a.x == b.x || a.y == b.y)
        return false;
    const double minX = std::min(a.x, b.x), maxX = std::max(a.x, b.x);
    const double minY = std::min(a.y, b.y), maxY = std::max(a.y, b.y);
    const double width = maxX - minX, height = maxY - minY;
    curX = minX + width / 2.0;
    curY = minY + height / 2.0;
    // Zero width or height was refused above, so the ratio is finite; boxes up to 1.2 times as
    // wide as high are fitted by height.
    if (width / height <= 1.2) {
        v.ScaleY = std::nearbyint(v.ViewHeight * static_cast<double>(v.DivY) * 0.9) / height;
        v.ScaleX = v.ScaleY;
    } else {
        v.ScaleX = std::nearbyint(v.ViewWidth * static_cast<double>(v.DivX) * 0.9) / width;
        v.ScaleY = v.ScaleX;
    }
    if (!(v.ScaleX > 0.0) || !std::isfinite(v.ScaleX))
        v.ScaleX = v.ScaleY = 1.0;
    CentreView(v, curX, curY);
    return true;
}

void ZoomBy(ViewState& v, double factor, double curX, double curY) {
    const double sx = v.ScaleX * factor, sy = v.ScaleY * factor;
    // Past these the transform no longer tells pixels apart; stay where we are.
    if (sx > 1.0e-9 && sy > 1.0e-9 && sx < 1.0e9 && sy < 1.0e9) {
        v.ScaleX = sx;
        v.ScaleY = sy;
    }
    CentreView(v, curX, curY);
}

WorldBox BoxOf(const Extents& e) {
    return {static_cast<double>(e.minX), static_cast<double>(e.minY), static_cast<double>(e.maxX),
            static_cast<double>(e.maxY)};
}

// count_ starts at 1, so events one to three return 0 and the fourth finds 5, resets to 1 and
// zooms.
int WheelCounter::Event(bool up) {
    ++count_;
    if (count_ <= 4)
        return 0;
    count_ = 1;
    return up ? 1 : -1;
}

}  // namespace zarn::view
