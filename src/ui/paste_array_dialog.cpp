/*
 * A dialog that collects an array layout from two count boxes, two spacing boxes and a
 * centre-to-centre check box. OK reads every box through Layout and passes a good layout to the
 * `paste` callback. The dialog closes only when the callback returns an empty text; otherwise the
 * reason is shown in Problem_lab and the dialog stays open. Prepare clears the marks and the
 * message before each modal run.
 */
#include "ui/paste_array_dialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/numeric_edit.h"
#include "ui/dialog_parts.h"
#include "ui/value_boxes.h"

namespace zarn::ui {

TPasteArray::TPasteArray(QWidget* parent) : QDialog(parent) {
    setObjectName("TPasteArray");
    setWindowTitle("Paste Array");
    FitTitle(*this);
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    Rows_edit = Field<Int_edit>(this, form, "Rows_edit", "&Rows", "1");
    Cols_edit = Field<Int_edit>(this, form, "Cols_edit", "&Columns", "1");
    Xspace_edit = Field<QLineEdit>(this, form, "Xspace_edit", "&X Spacing", "0.000");
    Yspace_edit = Field<QLineEdit>(this, form, "Yspace_edit", "&Y Spacing", "0.000");
    column->addLayout(form);
    Centre_check = new QCheckBox("Spacing centre to c&entre", this);
    Centre_check->setObjectName("Centre_check");
    Centre_check->setToolTip("Off: the spacing is the gap between the copies' boxes");
    column->addWidget(Centre_check);
    Problem_lab = new QLabel(" ", this);
    Problem_lab->setObjectName("Problem_lab");
    Problem_lab->setWordWrap(true);
    column->addWidget(Problem_lab);
    auto* buttons = new QHBoxLayout();
    OK_array = new QPushButton("OK", this);
    OK_array->setObjectName("OK_array");
    // Enter anywhere in the dialog presses OK.
    OK_array->setDefault(true);
    Cancel_array = new QPushButton("Cancel", this);
    Cancel_array->setObjectName("Cancel_array");
    buttons->addStretch();
    buttons->addWidget(OK_array);
    buttons->addWidget(Cancel_array);
    column->addLayout(buttons);
    connect(OK_array, &QPushButton::clicked, this, [this] { OK_arrayClick(); });
    connect(Cancel_array, &QPushButton::clicked, this, &QDialog::reject);
    // The spacing boxes are checked as they are left; the count boxes are Int_edit and check
    // themselves on focus out.
    connect(Xspace_edit, &QLineEdit::editingFinished, this, [this] { ReadValueBox(Xspace_edit); });
    connect(Yspace_edit, &QLineEdit::editingFinished, this, [this] { ReadValueBox(Yspace_edit); });
}

void TPasteArray::Prepare() {
    // The casts are needed because an initializer list must have one element type, and Int_edit*
    // and QLineEdit* differ.
    for (QLineEdit* b :
         {static_cast<QLineEdit*>(Rows_edit), static_cast<QLineEdit*>(Cols_edit), Xspace_edit, Yspace_edit})
        MarkBox(b, false);
    Problem_lab->setText(" ");
    if (parentWidget())
        move(parentWidget()->window()->geometry().topLeft() + QPoint(100, 100));
    Rows_edit->setFocus();
    Rows_edit->selectAll();
    adjustSize();
}

std::optional<ArrayLayout> TPasteArray::Layout() {
    // All four boxes are read before any check, so every bad box gets marked; focus then goes to
    // the first marked one in the order rows, columns, X, Y.
    const auto rows = ReadCountBox(Rows_edit, 1, MaxCount);
    const auto columns = ReadCountBox(Cols_edit, 1, MaxCount);
    const auto x = ReadValueBox(Xspace_edit);
    const auto y = ReadValueBox(Yspace_edit);
    for (QLineEdit* b :
         {static_cast<QLineEdit*>(Rows_edit), static_cast<QLineEdit*>(Cols_edit), Xspace_edit, Yspace_edit})
        if (BoxMarked(b)) {
            b->setFocus();
            b->selectAll();
            return std::nullopt;
        }
    // This is reached only when no box is marked, which relies on each read that gives nothing
    // also marking its box.
    return ArrayLayout{*rows, *columns, *x, *y, Centre_check->isChecked()};
}

void TPasteArray::OK_arrayClick() {
    const std::optional<ArrayLayout> layout = Layout();
    if (!layout)
        return;
    // Without a paste callback the paste is refused with "Nothing to paste".
    const std::string problem = paste ? paste(*layout) : std::string("Nothing to paste");
    if (!problem.empty()) {
        // The dialog stays open with the boxes as typed, so the user can change the layout and
        // press OK again.
        Problem_lab->setText(QString::fromStdString(problem));
        return;
    }
    accept();
}

bool TPasteArray::Run() {
    Prepare();
    return exec() == QDialog::Accepted;
}

}  // namespace zarn::ui
