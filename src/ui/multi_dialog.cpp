#include "ui/multi_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "view/readouts.h"

namespace zarn::ui {

namespace {
QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QLineEdit* Edit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit("0.0", parent);
    e->setObjectName(name);
    return e;
}

// Leaving a box rewrites its number with 3 decimals, or "0.0" when it is not one.
void Reformat(QLineEdit* edit) {
    edit->setText(QString::fromStdString(view::ReformatEntry(edit->text().toStdString())));
}
}  // namespace

TMulti::TMulti(QWidget* parent) : QDialog(parent) {
    setObjectName("TMulti");
    auto* column = new QVBoxLayout(this);

    Panel6 = new QWidget(this);
    Panel6->setObjectName("Panel6");
    auto* grid = new QGridLayout(Panel6);
    XLabel = new QLabel("X position", Panel6);
    YLabel = new QLabel("Y position", Panel6);
    Xedit = Edit(Panel6, "Xedit");
    Yedit = Edit(Panel6, "Yedit");
    grid->addWidget(XLabel, 0, 0);
    grid->addWidget(Xedit, 0, 1);
    grid->addWidget(YLabel, 1, 0);
    grid->addWidget(Yedit, 1, 1);
    auto* buttons = new QHBoxLayout();
    OKabs = Button(Panel6, "OKabs", "OK");
    OKrel = Button(Panel6, "OKrel", "OK");
    OKpol = Button(Panel6, "OKpol", "OK");
    Button1 = Button(Panel6, "Button1", "Cancel");
    for (QPushButton* b : {OKabs, OKrel, OKpol, Button1}) buttons->addWidget(b);
    grid->addLayout(buttons, 2, 0, 1, 2);
    column->addWidget(Panel6);

    Panel_1Val = new QWidget(this);
    Panel_1Val->setObjectName("Panel_1Val");
    auto* single = new QGridLayout(Panel_1Val);
    P1V_label = new QLabel(Panel_1Val);
    P1V_label->setObjectName("P1V_label");
    P1V_edit = Edit(Panel_1Val, "P1V_edit");
    P1V_ok = Button(Panel_1Val, "P1V_ok", "OK");
    P1v_cancel = Button(Panel_1Val, "P1v_cancel", "Cancel");
    single->addWidget(P1V_label, 0, 0);
    single->addWidget(P1V_edit, 0, 1);
    single->addWidget(P1V_ok, 1, 0);
    single->addWidget(P1v_cancel, 1, 1);
    column->addWidget(Panel_1Val);

    for (QPushButton* ok : {OKabs, OKrel, OKpol, P1V_ok})
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    for (QPushButton* cancel : {Button1, P1v_cancel})
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QLineEdit* e : {Xedit, Yedit, P1V_edit}) {
        connect(e, &QLineEdit::editingFinished, this, [e] { Reformat(e); });
        e->installEventFilter(this);
    }
    Panel6->hide();
    Panel_1Val->hide();
}

QPushButton* TMulti::OkButton() const {
    switch (kind_) {
        case view::CursorEntryKind::Relative:
            return OKrel;
        case view::CursorEntryKind::Polar:
            return OKpol;
        default:
            return OKabs;
    }
}

// Enter in the X box goes on to the Y box, Enter in the Y box to the OK button of the mode, and Enter
// in the single-value box to its OK button.
bool TMulti::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Moving the focus on rewrites the box (editingFinished).
            if (watched == Xedit)
                Yedit->setFocus();
            else if (watched == Yedit)
                OkButton()->setFocus();
            else if (watched == P1V_edit)
                P1V_ok->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TMulti::PrepareCursorEntry(view::CursorEntryKind kind) {
    kind_ = kind;
    setWindowTitle("Enter new Cursor position");
    Panel_1Val->hide();
    Panel6->show();
    OKabs->setVisible(kind == view::CursorEntryKind::Absolute);
    OKrel->setVisible(kind == view::CursorEntryKind::Relative);
    OKpol->setVisible(kind == view::CursorEntryKind::Polar);
    for (QPushButton* ok : {OKabs, OKrel, OKpol}) ok->setAutoDefault(ok == OkButton());
    switch (kind) {
        case view::CursorEntryKind::Absolute:
            setWindowTitle("Enter new Cursor position (absolute)");
            XLabel->setText("X position");
            YLabel->setText("Y position");
            break;
        case view::CursorEntryKind::Relative:
            setWindowTitle("Enter new Cursor position (relative)");
            XLabel->setText("X Distance");
            YLabel->setText("Y Distance");
            break;
        case view::CursorEntryKind::Polar:
            setWindowTitle("Enter new Cursor position (polar)");
            XLabel->setText("Distance");
            YLabel->setText("Angle");
            break;
    }
    Xedit->setFocus();
    Xedit->selectAll();
    adjustSize();
}

void TMulti::PrepareSingleValue(const QString& caption, const QString& label, double value) {
    setWindowTitle(caption);
    Panel6->hide();
    Panel_1Val->show();
    P1V_label->setText(label);
    P1V_edit->setText(QString::fromStdString(view::FixedText(value, 3, 0)));
    P1V_ok->setAutoDefault(true);
    if (parentWidget())
        move(parentWidget()->window()->geometry().topLeft() + QPoint(100, 100));
    P1V_edit->setFocus();
    P1V_edit->selectAll();
    adjustSize();
}

view::WorldPoint TMulti::EntryValues() const {
    return {view::EntryValue(Xedit->text().toStdString()), view::EntryValue(Yedit->text().toStdString())};
}

double TMulti::SingleValue() const {
    return view::EntryValue(P1V_edit->text().toStdString());
}

std::optional<view::WorldPoint> TMulti::RunCursorEntry(view::CursorEntryKind kind) {
    PrepareCursorEntry(kind);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    Reformat(Xedit);
    Reformat(Yedit);
    return EntryValues();
}

std::optional<double> TMulti::RunSingleValue(const QString& caption, const QString& label, double value) {
    PrepareSingleValue(caption, label, value);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    Reformat(P1V_edit);
    return SingleValue();
}

}  // namespace zarn::ui
