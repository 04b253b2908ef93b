#include "ui/value_boxes.h"

#include <QLineEdit>

#include "core/number_text.h"

namespace zarn::ui {

void MarkBox(QLineEdit* box, bool bad, const QString& why) {
    box->setProperty("badValue", bad);
    box->setStyleSheet(bad ? QStringLiteral("QLineEdit { background-color: #ffb0b0; }") : QString());
    box->setToolTip(bad ? why : QString());
}

bool BoxMarked(const QLineEdit* box) {
    return box->property("badValue").toBool();
}

std::optional<double> ReadValueBox(QLineEdit* box, int decimals) {
    const std::optional<double> value = ParseNumber(box->text().toStdString());
    MarkBox(box, !value);
    if (value)
        box->setText(QString::fromStdString(FormatFixed(*value, decimals)));
    return value;
}

std::optional<int> ReadCountBox(QLineEdit* box, int low, int high) {
    const std::optional<double> value = ParseNumber(box->text().toStdString());
    const std::optional<int32_t> whole = value ? RoundToInt32(*value) : std::nullopt;
    if (!whole || *whole < low || *whole > high) {
        MarkBox(box, true, QStringLiteral("A whole number from %1 to %2").arg(low).arg(high));
        return std::nullopt;
    }
    MarkBox(box, false);
    box->setText(QString::number(*whole));
    return *whole;
}

}  // namespace zarn::ui
