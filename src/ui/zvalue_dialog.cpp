/*
 * Builds the modal dialog shown before a DXF import. It offers two radio buttons for taking Z from
 * the file or from the layer, a drawing-unit combo box and an import-text check box, all stacked
 * in one fixed-size panel. Run shows the dialog and reports the Z choice only when OK closed it.
 * Unit and DrawTexts read the other two controls afterwards, so they return whatever was left
 * selected. Each widget is parented to the panel, and the panel to the dialog, so Qt deletes them
 * with the dialog.
 */
#include "ui/zvalue_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/dialog_parts.h"

namespace zarn::ui {

namespace {
constexpr int PanelWidth = 200;
constexpr int PanelHeight = 200;
}  // namespace

TZvalueDialog::TZvalueDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("Zvalue");
    setWindowTitle("Z Value selection");
    FitTitle(*this);
    setModal(true);
    DXF_Zval_pan = new QWidget(this);
    DXF_Zval_pan->setObjectName("DXF_Zval_pan");
    DXF_Zval_pan->setGeometry(7, 7, PanelWidth, PanelHeight);
    auto* column = new QVBoxLayout(DXF_Zval_pan);
    column->addWidget(new QLabel("Z coordinate from file", DXF_Zval_pan));
    Use_3dval = new QRadioButton("Use Z value from file", DXF_Zval_pan);
    Use_3dval->setObjectName("Use_3dval");
    Use_Layerval = new QRadioButton("Use Layer Z value", DXF_Zval_pan);
    Use_Layerval->setObjectName("Use_Layerval");
    // Both radio buttons share the panel as parent, so Qt keeps them mutually exclusive; layer Z
    // starts out chosen.
    Use_Layerval->setChecked(true);
    close_z = new QPushButton("OK", DXF_Zval_pan);
    close_z->setObjectName("close_z");
    // As the default button, OK is pressed by Enter from any control.
    close_z->setDefault(true);
    column->addWidget(Use_3dval);
    column->addWidget(Use_Layerval);
    auto* unitLabel = new QLabel("&Drawing unit", DXF_Zval_pan);
    dxf_unit = new QComboBox(DXF_Zval_pan);
    dxf_unit->setObjectName("dxf_unit");
    // The order follows DxfUnit.
    dxf_unit->addItems({"From the file", "None (job's unit)", "inch", "mm", "cm", "m"});
    // The buddy makes the "&D" mnemonic on the label move focus to the combo box.
    unitLabel->setBuddy(dxf_unit);
    dxf_text = new QCheckBox("Import &text", DXF_Zval_pan);
    dxf_text->setObjectName("dxf_text");
    dxf_text->setChecked(true);
    column->addWidget(unitLabel);
    column->addWidget(dxf_unit);
    column->addWidget(dxf_text);
    column->addWidget(close_z);
    // Tab order follows the top-to-bottom layout, ending on OK.
    setTabOrder(Use_3dval, Use_Layerval);
    setTabOrder(Use_Layerval, dxf_unit);
    setTabOrder(dxf_unit, dxf_text);
    setTabOrder(dxf_text, close_z);
    setFixedSize(PanelWidth + 15, PanelHeight + 35);
    // Only OK accepts the dialog; Esc or the close box rejects it, which Run turns into nullopt.
    connect(close_z, &QPushButton::clicked, this, &QDialog::accept);
}

std::optional<bool> TZvalueDialog::Run() {
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    // False here means the layer Z button is the checked one.
    return Use_3dval->isChecked();
}

// Maps the combo box position to a unit, e.g. index 3 ("mm") gives Mm. Index 0 and any other
// index, including -1 for no selection, fall to FromFile.
DxfUnit TZvalueDialog::Unit() const {
    switch (dxf_unit->currentIndex()) {
        case 1: return DxfUnit::None;
        case 2: return DxfUnit::Inch;
        case 3: return DxfUnit::Mm;
        case 4: return DxfUnit::Cm;
        case 5: return DxfUnit::M;
        default: return DxfUnit::FromFile;
    }
}

bool TZvalueDialog::DrawTexts() const {
    return dxf_text->isChecked();
}

}  // namespace zarn::ui
