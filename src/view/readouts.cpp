#include "view/readouts.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace zarn::view {

std::string FixedText(double value, int decimals, int width) {
    // Locale-free on purpose: the window's numbers always use a decimal point.
    if (!std::isfinite(value))
        value = 0.0;
    if (value == 0.0)
        value = 0.0;  // no "-0.000"
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text(buffer, result.ptr);
    if (static_cast<int>(text.size()) < width)
        text.insert(0, width - text.size(), ' ');
    return text;
}

double MeasureAngle(double dx, double dy) {
    if (dy == 0.0)
        return dx >= 0.0 ? 90.0 : 270.0;
    // The program's own degree factor, kept so that readings match the ones operators know.
    double angle = std::atan(dx / dy) * 57.2928;
    if (dy < 0.0)
        angle += 180.0;
    else if (dx < 0.0)
        angle += 360.0;
    return angle;
}

MeasureTexts MeasureReadout(double dx, double dy, double unitScale, int decimals) {
    MeasureTexts t;
    t.distance = FixedText(std::sqrt(dx * dx + dy * dy) / unitScale, decimals);
    t.xdis = FixedText(dx / unitScale, decimals);
    t.ydis = FixedText(dy / unitScale, decimals);
    t.angle = FixedText(MeasureAngle(dx, dy), decimals);
    return t;
}

std::string CursorText(double stored, double unitScale, int decimals) {
    std::string text(1, ' ');
    text += FixedText(stored / unitScale, decimals);
    return text;
}

std::string StepText(double cursorStep, double unitScale) {
    return FixedText(cursorStep / unitScale, 3, 0);
}

bool ParseNumber(const std::string& text, double& value) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    if (begin == end)
        return false;
    if (text[begin] == '+')
        ++begin;
    double v = 0.0;
    const auto result = std::from_chars(text.data() + begin, text.data() + end, v);
    if (result.ec != std::errc() || result.ptr != text.data() + end || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

std::string ReformatEntry(const std::string& text) {
    double v = 0.0;
    if (!ParseNumber(text, v))
        return "0.0";
    return FixedText(v, 3, 0);
}

double EntryValue(const std::string& text) {
    double v = 0.0;
    return ParseNumber(text, v) ? v : 0.0;
}

}  // namespace zarn::view
