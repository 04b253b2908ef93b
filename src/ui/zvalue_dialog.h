#pragma once
// "Z Value selection": asked before a DXF import, whether the records keep the Z of the file or take
// the depth of their layer.

#include <QDialog>
#include <optional>

#include "import/dxf_units.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace zarn::ui {

class TZvalueDialog : public QDialog {
  public:
    explicit TZvalueDialog(QWidget* parent = nullptr);

    // Shows the dialog modally. With "OK": true when the file's Z is to be used; closed any other way:
    // nothing. The choice stays selected for the next time.
    std::optional<bool> Run();
    // The drawing unit and whether texts are drawn, as chosen in the dialog.
    DxfUnit Unit() const;
    bool DrawTexts() const;

    QWidget* DXF_Zval_pan = nullptr;
    QRadioButton* Use_3dval = nullptr;
    QRadioButton* Use_Layerval = nullptr;
    QPushButton* close_z = nullptr;
    QComboBox* dxf_unit = nullptr;  // "From the file", inch, mm, cm, m, none
    QCheckBox* dxf_text = nullptr;
};

}  // namespace zarn::ui
