#include "ui/text_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ui/numeric_edit.h"
#include "ui/value_boxes.h"

namespace zarn::ui {

TTextBox1::TTextBox1(QWidget* parent) : QDialog(parent) {
    setObjectName("TTextBox1");
    setWindowTitle("Enter text");
    auto* grid = new QGridLayout(this);
    auto* textLabel = new QLabel("Enter Text", this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setMaxLength(250);
    Edit1->setMinimumWidth(280);
    textLabel->setBuddy(Edit1);
    auto* heightLabel = new QLabel("Text Height (inches)", this);
    txt_height = new Treal_edit(this, 3);
    txt_height->setObjectName("txt_height");
    txt_height->SetValue(DefaultTextHeight);
    heightLabel->setBuddy(txt_height);
    RadioButton1 = new QRadioButton("Simple Engraving", this);
    RadioButton1->setObjectName("RadioButton1");
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton("Dual line Engraving", this);
    RadioButton2->setObjectName("RadioButton2");
    RadioButton2->setEnabled(false);
    Ok = new QPushButton("Ok", this);
    Ok->setObjectName("Ok");
    Ok->setDefault(true);
    Cancel = new QPushButton("Cancel", this);
    Cancel->setObjectName("Cancel");
    grid->addWidget(textLabel, 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(heightLabel, 1, 0);
    grid->addWidget(txt_height, 1, 1);
    grid->addWidget(RadioButton1, 2, 0, 1, 2);
    grid->addWidget(RadioButton2, 3, 0, 1, 2);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(Ok);
    buttons->addWidget(Cancel);
    grid->addLayout(buttons, 4, 0, 1, 2);
    connect(Ok, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TTextBox1::Prepare() {
    MarkBox(txt_height, false);
    if (parentWidget())
        move(parentWidget()->window()->geometry().topLeft() + QPoint(100, 100));
    Edit1->setFocus();
    Edit1->selectAll();
    adjustSize();
}

void TTextBox1::OkClick() {
    const std::optional<double> height = ReadValueBox(txt_height);
    if (!height || *height <= 0.0) {
        MarkBox(txt_height, true, "A height above 0");
        txt_height->setFocus();
        txt_height->selectAll();
        return;
    }
    request_ = {Edit1->text(), *height};
    accept();
}

std::optional<TextRequest> TTextBox1::Run() {
    Prepare();
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return request_;
}

}  // namespace zarn::ui
