/*
 * Builds and drives the non-modal "Modify" dialog, whose four tabs scale, move, rotate and mirror
 * the workspace's selection. Each page's Apply passes the fields to a core transform on ws_.
 * Accepted reports any refusal, and on success the page offers its Undo, which calls
 * UndoTransform. numbers_ holds the selection box and the sizes read from the workspace; the scale
 * fields edit it, and ApplyScale and ApplyMirror consume it. After every change Changed calls the
 * owner's drawingChanged callback, and SelectionChanged keeps the Apply and Undo buttons in step
 * with the selection and with ws_.undo.
 */
#include "ui/transform_dialog.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/number_text.h"
#include "ui/numeric_edit.h"
#include "ui/dialog_parts.h"
#include "ui/value_boxes.h"

namespace zarn::ui {

namespace {
// The qualified call picks the three-argument zarn::ui::Button, not this local overload, so there
// is no recursion.
QPushButton* Button(QWidget* parent, const char* name, const QString& text, bool enabled) {
    QPushButton* b = zarn::ui::Button(parent, name, text);
    b->setEnabled(enabled);
    return b;
}

QRadioButton* Radio(QWidget* parent, const char* name, const QString& text, bool checked) {
    auto* r = new QRadioButton(text, parent);
    r->setObjectName(name);
    r->setChecked(checked);
    return r;
}

// The stretch pushes Apply and Undo to the right edge.
QHBoxLayout* Row(QPushButton* apply, QPushButton* undo) {
    auto* row = new QHBoxLayout();
    row->addStretch();
    row->addWidget(apply);
    row->addWidget(undo);
    return row;
}

// A flag shape and its mirror image about a dashed line: the picture of a mirror direction.
QPixmap MirrorPicture(bool vertical) {
    QPixmap picture(96, 96);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath flag;
    flag.moveTo(8, 40);
    flag.lineTo(8, 8);
    flag.lineTo(40, 16);
    flag.lineTo(16, 24);
    flag.lineTo(16, 40);
    flag.closeSubpath();
    // The vertical mirror maps x to 96 − x, a reflection about x 48; the horizontal one maps y to
    // 96 − y.
    const QTransform mirror = vertical ? QTransform(-1, 0, 0, 1, 96, 0) : QTransform(1, 0, 0, -1, 0, 96);
    const QTransform place = vertical ? QTransform::fromTranslate(0, 24) : QTransform::fromTranslate(24, 0);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(0x40, 0x80, 0xFF));
    p.drawPath(place.map(flag));
    p.setBrush(QColor(0xFF, 0x80, 0x40));
    // Under QTransform's order, the flag is first shifted by place and then reflected. For
    // example, in the vertical picture the point (40,16) goes to (40,40) and then to (56,40), so
    // the two flags sit on either side of the dashed line at 48.
    p.drawPath((place * mirror).map(flag));
    p.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
    if (vertical)
        p.drawLine(48, 2, 48, 94);
    else
        p.drawLine(2, 48, 94, 48);
    return picture;
}
}  // namespace

TModify::TModify(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
    setObjectName("TModify");
    setWindowTitle("Modify");
    setModal(false);
    auto* column = new QVBoxLayout(this);
    Modbook = new QTabWidget(this);
    Modbook->setObjectName("Modbook");
    Modbook->addTab(BuildScalePage(), "Scale");
    Modbook->addTab(BuildMovePage(), "Move");
    Modbook->addTab(BuildRotatePage(), "Rotate");
    Modbook->addTab(BuildMirrorPage(), "Mirror");
    column->addWidget(Modbook);
    // Enter applies the page in front.
    connect(Modbook, &QTabWidget::currentChanged, this, [this](int page) {
        QPushButton* applies[] = {SCapply, Applymov, Apply_rot_but, Apply_mirror};
        for (int i = 0; i < 4; ++i) {
            applies[i]->setAutoDefault(i == page);
            applies[i]->setDefault(i == page);
        }
    });
}

QWidget* TModify::BuildScalePage() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    auto* form = new QFormLayout();
    Wid_edit = Field<QLineEdit>(page, form, "Wid_edit", "Width", "0.000");
    Hei_edit = Field<QLineEdit>(page, form, "Hei_edit", "Height", "0.000");
    column->addLayout(form);
    auto* kind = new QGroupBox(page);
    auto* kindRow = new QHBoxLayout(kind);
    Prop = Radio(kind, "Prop", "Proportional", true);
    Nonprop = Radio(kind, "Nonprop", "Nonproportioanl", false);
    kindRow->addWidget(Prop);
    kindRow->addWidget(Nonprop);
    column->addWidget(kind);
    auto* origin = new QGroupBox("Scale Origin", page);
    auto* originRow = new QHBoxLayout(origin);
    Lowleft = Radio(origin, "Lowleft", "Lower left", true);
    Centerit = Radio(origin, "Centerit", "Center", false);
    originRow->addWidget(Lowleft);
    originRow->addWidget(Centerit);
    column->addWidget(origin);
    SCapply = Button(page, "SCapply", "Apply", false);
    Scale_undo = Button(page, "Scale_undo", "Undo", false);
    column->addLayout(Row(SCapply, Scale_undo));
    column->addStretch();
    connect(Wid_edit, &QLineEdit::editingFinished, this, [this] { Wid_editExit(); });
    connect(Hei_edit, &QLineEdit::editingFinished, this, [this] { Hei_editExit(); });
    // Only typing enables the initially disabled scale Apply; the setText calls in ShowSize don't.
    for (QLineEdit* box : {Wid_edit, Hei_edit})
        connect(box, &QLineEdit::textEdited, this, [this] { SCapply->setEnabled(true); });
    connect(SCapply, &QPushButton::clicked, this, [this] { SCapplyClick(); });
    connect(Scale_undo, &QPushButton::clicked, this, [this] { Scale_undoClick(); });
    return page;
}

QWidget* TModify::BuildMovePage() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    auto* group = new QGroupBox("Move Objects", page);
    auto* groupRow = new QHBoxLayout(group);
    Relativemov = Radio(group, "Relativemov", "Relative Move", true);
    Absolute = Radio(group, "Absolute", "Absolute Move", false);
    groupRow->addWidget(Relativemov);
    groupRow->addWidget(Absolute);
    column->addWidget(group);
    auto* form = new QFormLayout();
    Movxedit = Field<QLineEdit>(page, form, "Movxedit", "X Pos", "0.0");
    MovYedit = Field<QLineEdit>(page, form, "MovYedit", "Y Pos", "0.0");
    column->addLayout(form);
    Applymov = Button(page, "Applymov", "Apply", true);
    Undomov = Button(page, "Undomov", "Undo", false);
    column->addLayout(Row(Applymov, Undomov));
    column->addStretch();
    for (QLineEdit* box : {Movxedit, MovYedit})
        connect(box, &QLineEdit::editingFinished, this, [this, box] { MoveEditExit(box); });
    connect(Applymov, &QPushButton::clicked, this, [this] { ApplymovClick(); });
    connect(Undomov, &QPushButton::clicked, this, [this] { UndomovClick(); });
    return page;
}

QWidget* TModify::BuildRotatePage() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    auto* group = new QGroupBox("Rotate Objects", page);
    auto* form = new QFormLayout(group);
    Rot_angle = Field<Treal_edit>(group, form, "Rot_angle", "Angle (+ -)", "0.000");
    column->addWidget(group);
    Apply_rot_but = Button(page, "Apply_rot_but", "Apply", true);
    rot_undo_but = Button(page, "rot_undo_but", "Undo", false);
    column->addLayout(Row(Apply_rot_but, rot_undo_but));
    column->addStretch();
    connect(Rot_angle, &QLineEdit::textEdited, this, [this] { Rot_angleChange(); });
    connect(Rot_angle, &QLineEdit::editingFinished, this, [this] { Rot_angleChange(); });
    connect(Apply_rot_but, &QPushButton::clicked, this, [this] { Apply_rot_butClick(); });
    connect(rot_undo_but, &QPushButton::clicked, this, [this] { rot_undo_butClick(); });
    return page;
}

QWidget* TModify::BuildMirrorPage() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    auto* grid = new QGridLayout();
    Image1 = new QLabel(page);
    Image1->setObjectName("Image1");
    Image1->setPixmap(MirrorPicture(true));
    Image2 = new QLabel(page);
    Image2->setObjectName("Image2");
    Image2->setPixmap(MirrorPicture(false));
    auto* label1 = new QLabel("Verticle", page);
    auto* label2 = new QLabel("Horizontal", page);
    // The radios carry no text, so the labels beside them act as their buddies, and the accessible
    // names keep them identifiable.
    Vert_check = Radio(page, "Vert_check", "", false);
    Horiz_check = Radio(page, "Horiz_check", "", false);
    label1->setBuddy(Vert_check);
    label2->setBuddy(Horiz_check);
    Vert_check->setAccessibleName("Verticle");
    Horiz_check->setAccessibleName("Horizontal");
    // Neither direction is chosen at first.
    mirrorGroup_ = new QButtonGroup(this);
    mirrorGroup_->addButton(Vert_check);
    mirrorGroup_->addButton(Horiz_check);
    grid->addWidget(Image1, 0, 0, Qt::AlignCenter);
    grid->addWidget(Image2, 0, 1, Qt::AlignCenter);
    auto* pick1 = new QHBoxLayout();
    pick1->addWidget(Vert_check);
    pick1->addWidget(label1);
    pick1->addStretch();
    auto* pick2 = new QHBoxLayout();
    pick2->addWidget(Horiz_check);
    pick2->addWidget(label2);
    pick2->addStretch();
    grid->addLayout(pick1, 1, 0);
    grid->addLayout(pick2, 1, 1);
    column->addLayout(grid);
    Apply_mirror = Button(page, "Apply_mirror", "Apply", true);
    Undo_mirror = Button(page, "Undo_mirror", "Undo", false);
    column->addLayout(Row(Apply_mirror, Undo_mirror));
    column->addStretch();
    // The filter lets a click on either picture pick its direction (see eventFilter).
    Image1->installEventFilter(this);
    Image2->installEventFilter(this);
    Image1->setCursor(Qt::PointingHandCursor);
    Image2->setCursor(Qt::PointingHandCursor);
    connect(Apply_mirror, &QPushButton::clicked, this, [this] { Apply_mirrorClick(); });
    connect(Undo_mirror, &QPushButton::clicked, this, [this] { Undo_mirrorClick(); });
    return page;
}

// The pictures are click targets for their direction.
bool TModify::eventFilter(QObject* watched, QEvent* event) {
    // The press is consumed on a picture; every other event goes to the base filter.
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == Image1) {
            Vert_check->setChecked(true);
            return true;
        }
        if (watched == Image2) {
            Horiz_check->setChecked(true);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TModify::ShowPage(Page page, bool selectionActive) {
    // Opening a page resets every Apply to the selection state, whatever the earlier clicks left.
    for (QPushButton* apply : {SCapply, Applymov, Apply_rot_but, Apply_mirror})
        apply->setEnabled(selectionActive);
    RefreshModifyNumbers();
    if (!isVisible() && parentWidget()) {
        const QRect main = parentWidget()->window()->geometry();
        // The dialog is placed only on first showing, so a dialog the user moved stays put. For a
        // 1280-wide main window at (0,0) it lands at (860,120); in windows narrower than 420 the x
        // offset is 0.
        move(main.topLeft() + QPoint(std::max(0, main.width() - 420), 120));
    }
    // The Page value is used directly as the tab index, so it must follow the addTab order.
    Modbook->setCurrentIndex(page);
    show();
    raise();
    activateWindow();
}

void TModify::SelectionChanged(bool active) {
    // A page's Undo is offered only while its change can still be taken back: a command that
    // relinked or reversed records since (or a new selection) has withdrawn "Undo Modify".
    if (ws_.undo != UndoKind::Modify)
        for (QPushButton* undo : {Scale_undo, Undomov, rot_undo_but, Undo_mirror}) undo->setEnabled(false);
    // When a selection becomes active, Apply is re-enabled only if every page had it off.
    // Otherwise each page keeps its own state, such as a page that has just applied.
    if (!active)
        for (QPushButton* apply : {SCapply, Applymov, Apply_rot_but, Apply_mirror}) apply->setEnabled(false);
    else if (!SCapply->isEnabled() && !Applymov->isEnabled() && !Apply_rot_but->isEnabled() &&
             !Apply_mirror->isEnabled())
        for (QPushButton* apply : {SCapply, Applymov, Apply_rot_but, Apply_mirror}) apply->setEnabled(true);
}

void TModify::ShowSize() {
    // numbers_ holds drawing units; dividing by UnitScale shows the user's units to three
    // decimals, and the mark that BoxMarked checks is cleared.
    Wid_edit->setText(QString::fromStdString(FormatFixed(numbers_.NewWidth / ws_.UnitScale, 3)));
    Hei_edit->setText(QString::fromStdString(FormatFixed(numbers_.NewHeight / ws_.UnitScale, 3)));
    MarkBox(Wid_edit, false);
    MarkBox(Hei_edit, false);
}

void TModify::RefreshModifyNumbers() {
    numbers_ = zarn::RefreshModifyNumbers(ws_);
    // With nothing selected, every size is zeroed so both fields read 0.000.
    if (numbers_.box.Empty()) {
        numbers_.SelWidth = numbers_.SelHeight = numbers_.NewWidth = numbers_.NewHeight = 0.0;
    }
    ShowSize();
}

void TModify::Changed() {
    if (drawingChanged)
        drawingChanged();
}

// An empty refusal text means the transform was done. Otherwise the text goes to the warning
// callback when one is set, or to a message box, and false leaves the caller's buttons as they
// were.
bool TModify::Accepted(const TransformResult& result) {
    if (result.refused.empty())
        return true;
    const QString text = QString::fromStdString(result.refused);
    if (warning)
        warning(text);
    else
        QMessageBox::warning(this, windowTitle(), text, QMessageBox::Ok);
    return false;
}

// ---- Scale ----

void TModify::Wid_editExit() {
    const std::optional<double> value = ReadValueBox(Wid_edit);
    // A box that can't be read, or a width that SetNewWidth rejects, disables Apply. On success
    // both fields are rewritten, since the proportional choice is passed on with the new width.
    if (!SetNewWidth(numbers_, value, ws_.UnitScale, Prop->isChecked())) {
        SCapply->setEnabled(false);
        return;
    }
    ShowSize();
    SCapply->setEnabled(true);
}

void TModify::Hei_editExit() {
    const std::optional<double> value = ReadValueBox(Hei_edit);
    if (!SetNewHeight(numbers_, value, ws_.UnitScale, Prop->isChecked())) {
        SCapply->setEnabled(false);
        return;
    }
    ShowSize();
    SCapply->setEnabled(true);
}

void TModify::SCapplyClick() {
    // Typing that no exit handler has read yet is committed first, so Apply works on what the
    // fields show.
    if (Wid_edit->isModified())
        Wid_editExit();
    if (Hei_edit->isModified())
        Hei_editExit();
    // If either box is still marked, the scale isn't applied.
    if (BoxMarked(Wid_edit) || BoxMarked(Hei_edit)) {
        SCapply->setEnabled(false);
        return;
    }
    const TransformResult result = ApplyScale(ws_, numbers_, Centerit->isChecked());
    if (!Accepted(result))
        return;
    // The result's numbers are taken and then refreshed from the workspace, so the fields show the
    // scaled selection's real size.
    numbers_ = result.numbers;
    Changed();
    RefreshModifyNumbers();
    Scale_undo->setEnabled(true);
}

void TModify::Scale_undoClick() {
    UndoTransform(ws_);
    Scale_undo->setEnabled(false);
    Changed();
}

// ---- Move ----

void TModify::MoveEditExit(QLineEdit* box) {
    // Apply needs the box just left to read as a number and neither move box to be marked. A new
    // value also withdraws the previous move's Undo.
    Applymov->setEnabled(ReadValueBox(box).has_value() && !BoxMarked(Movxedit) && !BoxMarked(MovYedit));
    Undomov->setEnabled(false);
}

void TModify::ApplymovClick() {
    const auto x = ReadValueBox(Movxedit);
    const auto y = ReadValueBox(MovYedit);
    if (!x || !y) {
        Applymov->setEnabled(false);
        (x ? MovYedit : Movxedit)->setFocus();
        return;
    }
    // Absolute passes the typed point as a target; Relative passes it as an offset.
    if (!Accepted(ApplyMove(ws_, Absolute->isChecked(), *x, *y)))
        return;
    Applymov->setEnabled(false);
    Undomov->setEnabled(true);
    Changed();
}

void TModify::UndomovClick() {
    UndoTransform(ws_);
    Undomov->setEnabled(false);
    // After an undo, the same move can be applied again.
    Applymov->setEnabled(true);
    Changed();
}

// ---- Rotate ----

void TModify::Rot_angleChange() {
    // Any edit to the angle re-offers Apply and withdraws the previous rotation's Undo.
    Apply_rot_but->setEnabled(true);
    rot_undo_but->setEnabled(false);
}

void TModify::Apply_rot_butClick() {
    const auto angle = ReadValueBox(Rot_angle);
    if (!angle) {
        Apply_rot_but->setEnabled(false);
        Rot_angle->setFocus();
        return;
    }
    if (!Accepted(ApplyRotate(ws_, *angle)))
        return;
    Apply_rot_but->setEnabled(false);
    rot_undo_but->setEnabled(true);
    Changed();
}

void TModify::rot_undo_butClick() {
    UndoTransform(ws_);
    rot_undo_but->setEnabled(false);
    Apply_rot_but->setEnabled(true);
    Changed();
}

// ---- Mirror ----

void TModify::Apply_mirrorClick() {
    // 'V' or 'H' follows the chosen radio. Neither is checked until the user picks one, and then
    // the click does nothing.
    const char direction = Vert_check->isChecked() ? 'V' : Horiz_check->isChecked() ? 'H' : 0;
    if (!direction)
        return;  // no direction chosen: nothing to do
    // The mirror is applied using the selection box held in numbers_.
    if (!Accepted(ApplyMirror(ws_, numbers_.box, direction)))
        return;
    Apply_mirror->setEnabled(false);
    Undo_mirror->setEnabled(true);
    Changed();
}

void TModify::Undo_mirrorClick() {
    UndoTransform(ws_);
    Apply_mirror->setEnabled(true);
    Undo_mirror->setEnabled(false);
    Changed();
}

}  // namespace zarn::ui
