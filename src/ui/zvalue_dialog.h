#pragma once
// "Z Value selection": asked before a DXF import, whether the records keep the Z of the file or take
// the depth of their layer.

#include <QDialog>
#include <optional>

class QPushButton;
class QRadioButton;

namespace zarn::ui {

class TZvalueDialog : public QDialog {
  public:
    explicit TZvalueDialog(QWidget* parent = nullptr);

    // Shows the dialog modally. With "OK": true when the file's Z is to be used; closed any other way:
    // nothing. The choice stays selected for the next time.
    std::optional<bool> Run();

    QWidget* DXF_Zval_pan = nullptr;
    QRadioButton* Use_3dval = nullptr;
    QRadioButton* Use_Layerval = nullptr;
    QPushButton* close_z = nullptr;
};

}  // namespace zarn::ui
