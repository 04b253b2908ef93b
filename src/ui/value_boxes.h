#pragma once
// Reading the number boxes of the drawing and editing dialogs. A box that does not hold a number is
// marked (and keeps what was typed) so that the dialog can stay open instead of using 0.

#include <QString>
#include <optional>

class QLineEdit;

namespace zarn::ui {

// The number in the box, rewritten with `decimals` decimals and unmarked; nothing, with the box
// marked, when the text is not a number.
std::optional<double> ReadValueBox(QLineEdit* box, int decimals = 3);
// A whole number within [low, high] (halves round to even); nothing, with the box marked, otherwise.
std::optional<int> ReadCountBox(QLineEdit* box, int low, int high);
// Marks or unmarks a box; a marked box says why in its tool tip.
void MarkBox(QLineEdit* box, bool bad, const QString& why = QStringLiteral("Not a number"));
bool BoxMarked(const QLineEdit* box);

}  // namespace zarn::ui
