#pragma once
// The two one-line labels at the foot of the main window: the prompt line and the error line. An
// error shows in red, information (the command engine's "Pick", "Objects Selected" ...) in the
// window's own text colour. The lines are only 18 pixels high, so a text longer than the line is
// clipped there and shown whole as the line's tool tip.

#include <QString>

class QLabel;

namespace zarn::ui {

enum class LineStyle { Information, Error };

void SetMessageLine(QLabel& line, const QString& text, LineStyle style);

// The style the line shows now.
LineStyle MessageLineStyle(const QLabel& line);

}  // namespace zarn::ui
