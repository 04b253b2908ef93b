/*
 * Line edits for real and integer numbers that check their text only when it is read or the box is
 * left. GetValue passes the text to the core parser, writes the parser's text back into the box
 * and stores the value for value(). focusOutEvent calls GetValue unless focus went to another
 * window or a popup.
 */
#include "ui/numeric_edit.h"

#include <QFocusEvent>

#include "core/number_text.h"

namespace zarn::ui {

// For example, Tab or a click on another control counts as leaving; switching to another window or
// opening the context menu does not.
bool LeavesTheBox(const QFocusEvent* event) {
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

Treal_edit::Treal_edit(QWidget* parent, int decPlaces) : QLineEdit(parent), decPlaces_(decPlaces) {}

double Treal_edit::GetValue() {
    const RealEntry entry = ReadRealEntry(text().toStdString(), decPlaces_);
    // The box always shows the parser's text afterwards, the normalised number or "error".
    setText(QString::fromStdString(entry.text));
    value_ = entry.value;
    return value_;
}

void Treal_edit::SetValue(double v) {
    setText(QString::fromStdString(FormatFixed(v, decPlaces_)));
}

void Treal_edit::focusOutEvent(QFocusEvent* event) {
    // The line edit's own focus-out handling runs before the text is rewritten.
    QLineEdit::focusOutEvent(event);
    if (LeavesTheBox(event))
        GetValue();
}

Int_edit::Int_edit(QWidget* parent) : QLineEdit(parent) {}

int32_t Int_edit::GetValue() {
    const IntEntry entry = ReadIntEntry(text().toStdString());
    setText(QString::fromStdString(entry.text));
    value_ = entry.value;
    return value_;
}

void Int_edit::SetValue(int32_t v) {
    setText(QString::number(v));
}

void Int_edit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (LeavesTheBox(event))
        GetValue();
}

}  // namespace zarn::ui
