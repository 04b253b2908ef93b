#include "ui/message_line.h"

#include <QLabel>
#include <QVariant>

namespace zarn::ui {

namespace {
constexpr const char* StyleProperty = "lineStyle";
}

void SetMessageLine(QLabel& line, const QString& text, LineStyle style) {
    line.setText(text);
    if (MessageLineStyle(line) != style || !line.property(StyleProperty).isValid()) {
        line.setProperty(StyleProperty, static_cast<int>(style));
        line.setStyleSheet(style == LineStyle::Error ? QStringLiteral("color: #b00000;") : QString());
    }
    // The whole text, wherever the line cuts it off.
    line.setToolTip(text.trimmed().isEmpty() ? QString() : text);
}

LineStyle MessageLineStyle(const QLabel& line) {
    return line.property(StyleProperty).toInt() == static_cast<int>(LineStyle::Error) ? LineStyle::Error
                                                                                     : LineStyle::Information;
}

}  // namespace zarn::ui
