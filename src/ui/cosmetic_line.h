#pragma once
// The one-pixel lines QPainter draws into an image with an aliased cosmetic pen, solid or dotted,
// computed the same way without the painter, for pictures of a million lines.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace zarn::ui {

// Cuts a line down to the box (x0, y0)-(x1, y1) the painter's raster engine cuts lines to (a pixel
// round the image on the left and top, one past it on the right and bottom), the same way, in
// double. True when nothing of it is left.
inline bool PainterClip(double& ax, double& ay, double& bx, double& by, double x0, double y0, double x1, double y1) {
    if (ax < x0) {
        if (bx <= x0)
            return true;
        ay += (by - ay) / (bx - ax) * (x0 - ax);
        ax = x0;
    } else if (ax > x1) {
        if (bx >= x1)
            return true;
        ay += (by - ay) / (bx - ax) * (x1 - ax);
        ax = x1;
    }
    if (bx < x0) {
        by += (by - ay) / (bx - ax) * (x0 - bx);
        bx = x0;
    } else if (bx > x1) {
        by += (by - ay) / (bx - ax) * (x1 - bx);
        bx = x1;
    }
    if (ay < y0) {
        if (by <= y0)
            return true;
        ax += (bx - ax) / (by - ay) * (y0 - ay);
        ay = y0;
    } else if (ay > y1) {
        if (by >= y1)
            return true;
        ax += (bx - ax) / (by - ay) * (y1 - ay);
        ay = y1;
    }
    if (by < y0) {
        bx += (bx - ax) / (by - ay) * (y0 - by);
        by = y0;
    } else if (by > y1) {
        bx += (bx - ax) / (by - ay) * (y1 - by);
        by = y1;
    }
    return false;
}

// The line QPainter draws with the aliased cosmetic pen (square caps) between two whole-pixel ends
// into an image of width x height, solid or dotted, computed as its raster engine computes it: cut to
// the image, the ends in 1/64 pixel, the caps half a pixel further out, one pixel on the minor axis
// for each step on the major one with a 16.16 slope, and for dotted lines every third step counted
// from the line's start. Drawn this way, a million lines cost a fraction of the painter's per-line
// and per-pixel work; the tests compare the pictures pixel by pixel with the painter's own.
// `plot(x, y)` gets every pixel inside the image.
template <class Plot>
void CosmeticLine(int ax, int ay, int bx, int by, bool dotted, int width, int height, Plot&& plot) {
    const auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < width && y < height; };
    if (ax == bx && ay == by) {
        if (inside(ax, ay))
            plot(ax, ay);
        return;
    }
    double rx1 = ax, ry1 = ay, rx2 = bx, ry2 = by;
    if (PainterClip(rx1, ry1, rx2, ry2, -1.0, -1.0, width + 1.0, height + 1.0))
        return;
    int64_t x1 = static_cast<int>(rx1 * 64.0), y1 = static_cast<int>(ry1 * 64.0);
    int64_t x2 = static_cast<int>(rx2 * 64.0), y2 = static_cast<int>(ry2 * 64.0);
    if (x1 == x2 && y1 == y2)
        return;
    // Stepping along the major axis, called x here; a line as steep as it is wide steps along x.
    const bool steep = std::abs(x2 - x1) < std::abs(y2 - y1);
    if (steep) {
        std::swap(x1, y1);
        std::swap(x2, y2);
    }
    const bool reversed = x1 > x2;  // stepped from its end; a dotted line's pattern still starts at its start
    if (reversed) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int64_t slope = (y2 - y1) * 65536 / (x2 - x1);
    int64_t y = y1 * 1024 - (slope >> 1);
    x1 -= 32;
    x2 += 32;
    const int64_t first = (x1 + 32) >> 6, steps = ((x2 + 32) >> 6) - first;
    y += (first * 64 + (slope > 0 ? 32 : 0) - x1) * slope >> 6;
    const int64_t stride = dotted ? 3 : 1;
    int64_t k = dotted && reversed ? (steps - 1) % 3 : 0;
    // Only the steps whose major coordinate lies on the image (the cut leaves a pixel over at most).
    const int64_t majorSize = steep ? height : width, minorSize = steep ? width : height;
    if (first + k < 0)
        k += (-(first + k) + stride - 1) / stride * stride;
    const int64_t end = std::min(steps, majorSize - first);
    int64_t minor = y + k * slope;
    const int64_t minorStep = stride * slope;
    for (; k < end; k += stride, minor += minorStep) {
        const int64_t m = minor >> 16;
        if (m < 0 || m >= minorSize)
            continue;
        if (steep)
            plot(static_cast<int>(m), static_cast<int>(first + k));
        else
            plot(static_cast<int>(first + k), static_cast<int>(m));
    }
}

}  // namespace zarn::ui
