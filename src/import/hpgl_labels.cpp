#include "import/hpgl_labels.h"

#include <cmath>

namespace zarn {

PointD LayOutLabel(const Font& font, std::string_view text, const LabelStyle& style,
                   const std::function<void(double x, double y, bool draw)>& stroke) {
    double length = std::hypot(style.run, style.rise);
    const double cosA = length > 0.0 && std::isfinite(length) ? style.run / length : 1.0;
    const double sinA = length > 0.0 && std::isfinite(length) ? style.rise / length : 0.0;
    // Font units to plotter units: the font's capital height becomes the label height, its fixed
    // advance the cell width.
    const double fontAdvance = font.advance / font.scale;
    const double across = 1.5 * style.width / fontAdvance;
    const int64_t cap = font.CapHeight();
    const double up = cap > 0 ? style.height / static_cast<double>(cap) : across;
    const double cell = 1.5 * style.width;
    const double lineStep = 2.0 * style.height;

    // Position within the text: along the line and across it (down is negative).
    double along = 0.0, line = 0.0;
    const auto place = [&](double u, double v) { return PointD{u * cosA - v * sinA, u * sinA + v * cosA}; };
    bool afterHighByte = false;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 32) {
            afterHighByte = false;
            if (c == '\r')
                along = 0.0;
            if (c == '\n')
                line -= lineStep;
            if (c == '\b')
                along -= cell;
            continue;
        }
        // A character written in several bytes (UTF-8) takes one cell.
        if (c >= 0x80 && c < 0xC0 && afterHighByte)
            continue;
        afterHighByte = c >= 0x80;
        if (const std::vector<StrokeNode>* glyph = font.Glyph(c)) {
            for (const StrokeNode& n : *glyph) {
                if (n.kind < 1 || n.kind > 19)
                    continue;
                const PointD p = place(along + n.x * across, line + n.y * up);
                stroke(p.x, p.y, n.kind != 19);
            }
        }
        along += cell;
    }
    return place(along, line);
}

}  // namespace zarn
