#pragma once
// One-line boxes for numbers. Any keystroke is accepted; the text is checked and rewritten when the
// box is left and whenever the program reads it. A text that is not a number shows "error" and
// reads as -1111111.

#include <QLineEdit>
#include <cstdint>

namespace zarn::ui {

class Treal_edit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(int Dec_places READ Dec_places WRITE SetDec_places)

  public:
    explicit Treal_edit(QWidget* parent = nullptr, int decPlaces = 3);

    // Reads the text: the number (the text then shows it with Dec_places decimals), or -1111111
    // with "error" shown.
    double GetValue();
    // Shows v with Dec_places decimals; `value` changes at the next read.
    void SetValue(double v);

    double value() const { return value_; }
    int Dec_places() const { return decPlaces_; }
    void SetDec_places(int decPlaces) { decPlaces_ = decPlaces; }

  protected:
    void focusOutEvent(QFocusEvent* event) override;

  private:
    double value_ = 0.0;
    int decPlaces_ = 3;
};

class Int_edit : public QLineEdit {
    Q_OBJECT

  public:
    explicit Int_edit(QWidget* parent = nullptr);

    // Reads the text as a number rounded half to even (the text then shows the integer), or
    // -1111111 with "error" shown.
    int32_t GetValue();
    void SetValue(int32_t v);

    int32_t value() const { return value_; }

  protected:
    void focusOutEvent(QFocusEvent* event) override;

  private:
    int32_t value_ = 0;
};

// Leaving the box for another control checks it; losing focus to another window or to the box's
// own context menu does not.
bool LeavesTheBox(const QFocusEvent* event);

}  // namespace zarn::ui
