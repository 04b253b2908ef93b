#pragma once
// The text dialog "Enter text": one line of text drawn with the single-stroke font at the cursor.

#include <QDialog>
#include <optional>

#include "import/font.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zarn::ui {

class Treal_edit;

struct TextRequest {
    QString text;
    double height = DefaultTextHeight;  // capital height, user units
};

class TTextBox1 : public QDialog {
    Q_OBJECT
  public:
    explicit TTextBox1(QWidget* parent = nullptr);

    // Modal; the text and its height, or nothing when cancelled. "Ok" keeps the dialog open while
    // the height is not a positive number (the box is marked).
    std::optional<TextRequest> Run();
    void Prepare();

    QLineEdit* Edit1 = nullptr;
    Treal_edit* txt_height = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QPushButton* Ok = nullptr;
    QPushButton* Cancel = nullptr;

    // The single-stroke font, loaded once when the main window is made.
    Font font;

  private:
    void OkClick();
    TextRequest request_;
};

}  // namespace zarn::ui
