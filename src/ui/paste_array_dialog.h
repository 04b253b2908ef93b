#pragma once
// "Paste Array": rows and columns of copies of the clipboard, spaced in user units between the
// copies' boxes or from centre to centre.

#include <QDialog>
#include <functional>
#include <string>

#include "edit/clipboard.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zarn::ui {

class Int_edit;

class TPasteArray : public QDialog {
    Q_OBJECT
  public:
    explicit TPasteArray(QWidget* parent = nullptr);

    // Runs the paste with the layout typed (spacing in user units); returns why it was refused, or
    // an empty text when it ran. Set by the window.
    std::function<std::string(const ArrayLayout& userLayout)> paste;

    // Modal; true when the array was pasted. The boxes keep their values between showings.
    bool Run();
    void Prepare();
    // The layout as the boxes stand, or nothing (the bad boxes marked).
    std::optional<ArrayLayout> Layout();

    Int_edit* Rows_edit = nullptr;
    Int_edit* Cols_edit = nullptr;
    QLineEdit* Xspace_edit = nullptr;
    QLineEdit* Yspace_edit = nullptr;
    QCheckBox* Centre_check = nullptr;
    QLabel* Problem_lab = nullptr;
    QPushButton* OK_array = nullptr;
    QPushButton* Cancel_array = nullptr;

    static constexpr int MaxCount = 100000;

  private:
    void OK_arrayClick();
};

}  // namespace zarn::ui
