#pragma once
// The numbers the window shows: cursor position, cursor step and the measure panel.

#include <optional>
#include <string>

namespace zarn::view {

// Fixed point with `decimals` decimals, right-aligned in at least `width` characters.
std::string FixedText(double value, int decimals, int width = 6);

// "Angle" of the measure panel: a bearing in degrees, 0 along +Y and 90 along +X.
double MeasureAngle(double dx, double dy);

struct MeasureTexts {
    std::string xdis, ydis, distance, angle;
};
// dx, dy in stored units.
MeasureTexts MeasureReadout(double dx, double dy, double unitScale, int decimals);

// The X or Y coordinate box: a blank, then the user value.
std::string CursorText(double stored, double unitScale, int decimals);
// The step box: the cursor step in user units with 3 decimals.
std::string StepText(double cursorStep, double unitScale);

// The cursor entry boxes: a number rewritten with 3 decimals, or "0.0" when the text is not one.
std::string ReformatEntry(const std::string& text);
// The number in an entry box (blanks around it allowed); nothing when the text is not a number.
std::optional<double> EntryValue(const std::string& text);

}  // namespace zarn::view
