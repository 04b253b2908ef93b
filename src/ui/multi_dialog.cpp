/*
 * A small modal dialog with three panels built once and swapped by ShowPanel: cursor position
 * entry, a single value, and circle or bore parameters. Each Run method calls its Prepare method,
 * which shows one panel and resets the title, labels, marks and focus. It then calls exec() and
 * reads the boxes only when the dialog was accepted. The dialog's event filter, installed on the
 * line edits, turns Enter into moving on or pressing OK. The bore boxes are checked as they are
 * left: Okcirc is disabled while a box in use is marked and enabled again by the next keystroke.
 * Box texts stay from one showing to the next.
 */
#include "ui/multi_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/number_text.h"
#include "ui/dialog_parts.h"
#include "ui/value_boxes.h"
#include "view/readouts.h"

namespace zarn::ui {

namespace {
// Every number box starts as "0.0", and its parent widget owns it.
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

// All three panels are stacked in one column and hidden at the end, so nothing shows until a
// Prepare call picks one.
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
    // Three OK buttons share one place in the row. PrepareCursorEntry shows only the one for the
    // entry kind, and each of them simply accepts.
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

    Panel4 = new QWidget(this);
    Panel4->setObjectName("Panel4");
    auto* bore = new QGridLayout(Panel4);
    CboxL1 = new QLabel("Diameter", Panel4);
    CboxE1 = Edit(Panel4, "CboxE1");
    CboxL2 = new QLabel("Z Cut/turn", Panel4);
    CboxE2 = Edit(Panel4, "CboxE2");
    CboxL1->setBuddy(CboxE1);
    CboxL2->setBuddy(CboxE2);
    Zdepthpan = new QGroupBox("Z depth", Panel4);
    Zdepthpan->setObjectName("Zdepthpan");
    auto* depth = new QGridLayout(Zdepthpan);
    CboxL4 = new QLabel("Z Depth", Zdepthpan);
    CboxL4->setObjectName("CboxL4");
    CboxE4 = Edit(Zdepthpan, "CboxE4");
    CboxL4->setBuddy(CboxE4);
    Layer_Setting = new QCheckBox("Depth by Layer", Zdepthpan);
    Layer_Setting->setObjectName("Layer_Setting");
    depth->addWidget(CboxL4, 0, 0);
    depth->addWidget(CboxE4, 0, 1);
    depth->addWidget(Layer_Setting, 1, 0, 1, 2);
    CWpanel = new QGroupBox("Arc Direction", Panel4);
    CWpanel->setObjectName("CWpanel");
    auto* direction = new QHBoxLayout(CWpanel);
    CCW = new QRadioButton("CCW", CWpanel);
    CCW->setObjectName("CCW");
    CW = new QRadioButton("CW", CWpanel);
    CW->setObjectName("CW");
    // CCW is the starting arc direction; the radio buttons keep their state between showings.
    CCW->setChecked(true);
    direction->addWidget(CCW);
    direction->addWidget(CW);
    Okcirc = Button(Panel4, "Okcirc", "OK");
    CancelZ = Button(Panel4, "CancelZ", "Cancel");
    bore->addWidget(CboxL1, 0, 0);
    bore->addWidget(CboxE1, 0, 1);
    bore->addWidget(CboxL2, 1, 0);
    bore->addWidget(CboxE2, 1, 1);
    bore->addWidget(Zdepthpan, 2, 0, 1, 2);
    bore->addWidget(CWpanel, 3, 0, 1, 2);
    auto* boreButtons = new QHBoxLayout();
    boreButtons->addWidget(Okcirc);
    boreButtons->addWidget(CancelZ);
    bore->addLayout(boreButtons, 4, 0, 1, 2);
    column->addWidget(Panel4);
    connect(Layer_Setting, &QCheckBox::toggled, this, [this](bool on) { LayerSettingToggled(on); });
    connect(Okcirc, &QPushButton::clicked, this, [this] { OkcircClick(); });
    connect(CancelZ, &QPushButton::clicked, this, &QDialog::reject);
    for (QLineEdit* e : {CboxE1, CboxE2, CboxE4}) {
        // The event filter swallows Enter, so editingFinished here comes from the box losing
        // focus.
        connect(e, &QLineEdit::editingFinished, this, [this, e] { LeaveBoreBox(e); });
        // Any typing enables OK again, so after a box has been marked the user can retry without
        // leaving it.
        connect(e, &QLineEdit::textEdited, this, [this] { Okcirc->setEnabled(true); });
        e->installEventFilter(this);
    }
    // Tab order for the bore panel: the boxes, then the layer box, then the direction, then OK and
    // Cancel.
    setTabOrder(CboxE1, CboxE2);
    setTabOrder(CboxE2, CboxE4);
    setTabOrder(CboxE4, Layer_Setting);
    setTabOrder(Layer_Setting, CCW);
    setTabOrder(CCW, Okcirc);
    setTabOrder(Okcirc, CancelZ);

    // The cursor-entry OK buttons accept without checking anything; RunCursorEntry rewrites the
    // boxes afterwards.
    for (QPushButton* ok : {OKabs, OKrel, OKpol}) connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(P1V_ok, &QPushButton::clicked, this, [this] { P1V_okClick(); });
    for (QPushButton* cancel : {Button1, P1v_cancel})
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QLineEdit* e : {Xedit, Yedit}) {
        connect(e, &QLineEdit::editingFinished, this, [e] { Reformat(e); });
        e->installEventFilter(this);
    }
    // The single-value box is read on leaving it; P1V_okClick reads it again before accepting.
    connect(P1V_edit, &QLineEdit::editingFinished, this, [this] { ReadValueBox(P1V_edit); });
    P1V_edit->installEventFilter(this);
    Panel6->hide();
    Panel_1Val->hide();
    Panel4->hide();
}

void TMulti::ShowPanel(QWidget* panel) {
    // Exactly the given panel is made visible; any other pointer hides all three.
    for (QWidget* p : {Panel6, Panel_1Val, Panel4}) p->setVisible(p == panel);
}

QList<QLineEdit*> TMulti::BoreBoxes() const {
    // CboxE1 is always read, CboxE2 only for a spiral, and CboxE4 only while it is enabled; for
    // example, a flat bore by layer reads just {CboxE1}.
    QList<QLineEdit*> boxes{CboxE1};
    if (boreKind_ == 'S')
        boxes << CboxE2;
    if (CboxE4->isEnabled())
        boxes << CboxE4;
    return boxes;
}

// Leaving a box: a number is rewritten with 3 decimals; anything else is marked and OK waits.
void TMulti::LeaveBoreBox(QLineEdit* box) {
    // A disabled box, such as CboxE4 showing "by Layer", is not read, so its text is never marked
    // as not a number.
    if (!box->isEnabled())
        return;
    ReadValueBox(box);
    bool allGood = true;
    // Boxes not in use are ignored, so a stale mark on a box outside the current set cannot hold
    // OK disabled.
    for (QLineEdit* b : BoreBoxes()) allGood = allGood && !BoxMarked(b);
    Okcirc->setEnabled(allGood);
}

void TMulti::LayerSettingToggled(bool byLayer) {
    // The words "by Layer" are not a number, so the box is disabled (which also keeps it out of
    // BoreBoxes) and unmarked. Calling LeaveBoreBox on CboxE1 then works out Okcirc's state again
    // for the changed set of boxes.
    CboxE4->setText(byLayer ? "by Layer" : "0.0");
    CboxE4->setEnabled(!byLayer);
    MarkBox(CboxE4, false);
    LeaveBoreBox(CboxE1);
}

void TMulti::OkcircClick() {
    QLineEdit* firstBad = nullptr;
    // Every box in use is read, not only up to the first bad one, so every bad box is marked;
    // focus goes to the first of them.
    for (QLineEdit* b : BoreBoxes())
        if (!ReadValueBox(b) && !firstBad)
            firstBad = b;
    if (firstBad) {
        Okcirc->setEnabled(false);
        firstBad->setFocus();
        firstBad->selectAll();
        return;
    }
    accept();
}

void TMulti::P1V_okClick() {
    if (!ReadValueBox(P1V_edit)) {
        P1V_edit->setFocus();
        P1V_edit->selectAll();
        return;
    }
    accept();
}

void TMulti::PrepareBore(char kind) {
    // Any kind other than 'F' or 'S' is treated as a circle.
    boreKind_ = kind == 'F' || kind == 'S' ? kind : 'C';
    ShowPanel(Panel4);
    switch (boreKind_) {
        case 'F':
            setWindowTitle("Enter Flat Bore Parameters");
            break;
        case 'S':
            setWindowTitle("Enter Spiral Bore Parameters");
            break;
        default:
            setWindowTitle("Enter Circle Parameters");
            break;
    }
    const bool spiral = boreKind_ == 'S';
    // The spiral's depth is always typed, and it turns the way Space sets, not by these buttons.
    if (spiral && Layer_Setting->isChecked())
        Layer_Setting->setChecked(false);
    Layer_Setting->setEnabled(!spiral);
    CWpanel->setEnabled(!spiral);
    // The cut per turn applies only to a spiral, so for the other kinds its box and label are
    // greyed out.
    CboxE2->setEnabled(spiral);
    CboxL2->setEnabled(spiral);
    // This clears marks left from the last showing, since box texts are kept.
    for (QLineEdit* b : {CboxE1, CboxE2, CboxE4}) MarkBox(b, false);
    Okcirc->setEnabled(true);
    Okcirc->setAutoDefault(true);
    Okcirc->setDefault(true);
    // The dialog is placed 100 pixels right of and below the top-left corner of the parent's
    // window.
    if (parentWidget())
        move(parentWidget()->window()->geometry().topLeft() + QPoint(100, 100));
    CboxE1->setFocus();
    CboxE1->selectAll();
    // Wide enough for the caption.
    setMinimumWidth(360);
    adjustSize();
}

BoreParameters TMulti::BoreValues() const {
    BoreParameters p;
    p.diameter = ParseNumber(CboxE1->text().toStdString());
    p.cutPerTurn = ParseNumber(CboxE2->text().toStdString());
    // A spiral never reads depth by layer, even if the check box were set.
    p.depthByLayer = boreKind_ != 'S' && Layer_Setting->isChecked();
    // With depth by layer, the depth field is left at its default rather than parsing "by Layer".
    if (!p.depthByLayer)
        p.depth = ParseNumber(CboxE4->text().toStdString());
    // The direction is read even for a spiral, where the panel is disabled and keeps its last
    // choice.
    p.clockwise = CW->isChecked();
    return p;
}

std::optional<BoreParameters> TMulti::RunBore(char kind) {
    PrepareBore(kind);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return BoreValues();
}

QPushButton* TMulti::OkButton() const {
    // kind_ is set by PrepareCursorEntry; Absolute and any other value give OKabs.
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
        // Enter is consumed for every watched box, so the line edit does not act on it and the
        // dialog's default button is not pressed as well.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Moving the focus on rewrites the box (editingFinished).
            if (watched == Xedit) {
                // As Tab does: the number is selected, so what is typed next replaces it.
                Yedit->setFocus(Qt::TabFocusReason);
                Yedit->selectAll();
            } else if (watched == Yedit) {
                // This only moves focus to the OK button; the button is not pressed here.
                OkButton()->setFocus();
            } else if (watched == P1V_edit) {
                P1V_okClick();
            } else if (watched == CboxE1 || watched == CboxE2 || watched == CboxE4) {
                OkcircClick();
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TMulti::PrepareCursorEntry(view::CursorEntryKind kind) {
    kind_ = kind;
    // This undoes the 360-pixel minimum width that PrepareBore sets.
    setMinimumWidth(0);
    setWindowTitle("Enter new Cursor position");
    ShowPanel(Panel6);
    OKabs->setVisible(kind == view::CursorEntryKind::Absolute);
    OKrel->setVisible(kind == view::CursorEntryKind::Relative);
    OKpol->setVisible(kind == view::CursorEntryKind::Polar);
    // Only the shown OK button becomes auto-default, so Enter on a focused button goes to the
    // right one.
    for (QPushButton* ok : {OKabs, OKrel, OKpol}) ok->setAutoDefault(ok == OkButton());
    // The plain title set above is replaced for each of the three known kinds.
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
    setMinimumWidth(0);
    setWindowTitle(caption);
    ShowPanel(Panel_1Val);
    // This clears a mark left from the last showing.
    MarkBox(P1V_edit, false);
    P1V_label->setText(label);
    P1V_edit->setText(QString::fromStdString(view::FixedText(value, 3, 0)));
    P1V_ok->setAutoDefault(true);
    if (parentWidget())
        move(parentWidget()->window()->geometry().topLeft() + QPoint(100, 100));
    P1V_edit->setFocus();
    P1V_edit->selectAll();
    adjustSize();
}

std::optional<view::WorldPoint> TMulti::EntryValues() const {
    const std::optional<double> x = view::EntryValue(Xedit->text().toStdString());
    const std::optional<double> y = view::EntryValue(Yedit->text().toStdString());
    if (!x || !y)
        return std::nullopt;
    return view::WorldPoint{*x, *y};
}

std::optional<view::WorldPoint> TMulti::RunCursorEntry(view::CursorEntryKind kind) {
    PrepareCursorEntry(kind);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    // The box that had focus when the dialog closed may not have been rewritten. Reformatting both
    // turns any non-number into "0.0" before they are read.
    Reformat(Xedit);
    Reformat(Yedit);
    return EntryValues();
}

std::optional<double> TMulti::RunSingleValue(const QString& caption, const QString& label, double value) {
    PrepareSingleValue(caption, label, value);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    // P1V_okClick accepts only after a good read, so this read of the same text gives the number.
    return ReadValueBox(P1V_edit);
}

}  // namespace zarn::ui
