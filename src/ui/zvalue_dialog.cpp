#include "ui/zvalue_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zarn::ui {

namespace {
constexpr int PanelWidth = 200;
constexpr int PanelHeight = 120;
}  // namespace

TZvalueDialog::TZvalueDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("Zvalue");
    setWindowTitle("Z Value selection");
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
    Use_Layerval->setChecked(true);
    close_z = new QPushButton("OK", DXF_Zval_pan);
    close_z->setObjectName("close_z");
    close_z->setDefault(true);
    column->addWidget(Use_3dval);
    column->addWidget(Use_Layerval);
    column->addWidget(close_z);
    setFixedSize(PanelWidth + 15, PanelHeight + 35);
    connect(close_z, &QPushButton::clicked, this, &QDialog::accept);
}

std::optional<bool> TZvalueDialog::Run() {
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return Use_3dval->isChecked();
}

}  // namespace zarn::ui
