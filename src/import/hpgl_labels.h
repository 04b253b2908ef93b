#pragma once
// Plotter labels (LB) drawn with the program's single-stroke font: the character size and the
// direction of the plotter's label settings, laid out in plotter units from the label's start.

#include <functional>
#include <string_view>

#include "geometry/bearing.h"
#include "import/font.h"

namespace zarn {

struct LabelStyle {
    // Character width and capital height, plotter units. A character cell is 1.5 widths wide and
    // 2 heights tall (the spacing between lines).
    double width = 75.0;
    double height = 108.0;
    // Direction of the text line: run along x, rise along y (any length but zero).
    double run = 1.0;
    double rise = 0.0;
};

// Calls `stroke(x, y, draw)` for every point of the strokes of `text`, in plotter units relative to
// the label's start: `draw` false lifts the pen to the point, true draws to it. Carriage return goes
// back to the start of the line, line feed one line down, backspace one cell back; other control
// characters and characters without a glyph draw nothing (the latter still take their cell).
// Gives back where the pen ends: behind the last character.
PointD LayOutLabel(const Font& font, std::string_view text, const LabelStyle& style,
                   const std::function<void(double x, double y, bool draw)>& stroke);

}  // namespace zarn
