/*
 * Runs one modal dialog with several panels: stepping through a selected contour's points, moving
 * its entry point, swapping its ends, breaking it, and showing or changing contour directions,
 * along with the drill-pattern and fret panels. ShowPanel shows one panel at a time, and each
 * entry point runs the dialog with exec. Examining and entry-point moves start in two steps:
 * BeginExamine or BeginEntryPoint prepares the selection and sets waiting_, then SelectionCounted
 * opens the panel once something is selected. Edits go through the path functions on the shared
 * workspace. The redraw, changed and drawCross callbacks let the owner repaint, mark the drawing
 * changed and show the current point.
 */
#include "ui/examine_panels.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "edit/path_examine.h"
#include "ui/dialog_parts.h"
#include "view/colour.h"
#include "view/scene.h"

namespace zarn::ui {

namespace {

// The boxes only display values; the label as buddy gives each box its name for tests and screen
// readers.
QLineEdit* ValueBox(QWidget* parent, const char* name, QLabel* label) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    label->setBuddy(box);
    return box;
}

// A legend entry: the colour the table draws the direction mark in, and the direction it stands for.
QLabel* Swatch(QWidget* parent, const char* name, uint8_t mark) {
    // A mark with no colour falls back to colour 0, so the swatch still gets a background.
    const view::Colour c = view::DirectionMarkColour(mark).value_or(0);
    auto* l = new QLabel(DirectionName(MarkedDirection(mark)), parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumWidth(60);
    l->setStyleSheet(QString("background: %1; color: white; border: 1px solid black")
                         .arg(QString::fromStdString(view::ColourWord(c))));
    return l;
}

}  // namespace

// All panels are built once and kept for the dialog's life; each run only changes which panel and
// which buttons are visible.
TMulti2::TMulti2(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
    setObjectName("TMulti2");
    setModal(true);
    auto* outer = new QVBoxLayout(this);

    Examine_pan = new QWidget(this);
    Examine_pan->setObjectName("Examine_pan");
    auto* grid = new QGridLayout(Examine_pan);
    Ctype_lab = new QLabel(Examine_pan);
    Ctype_lab->setObjectName("Ctype_lab");
    Xpos_lab = new QLabel("X value", Examine_pan);
    Xpos_lab->setObjectName("Xpos_lab");
    x_val = ValueBox(Examine_pan, "x_val", Xpos_lab);
    Ypos_lab = new QLabel("Y value", Examine_pan);
    Ypos_lab->setObjectName("Ypos_lab");
    y_val = ValueBox(Examine_pan, "y_val", Ypos_lab);
    Zpos_lab = new QLabel("Z value", Examine_pan);
    Zpos_lab->setObjectName("Zpos_lab");
    z_val = ValueBox(Examine_pan, "z_val", Zpos_lab);
    Label2 = new QLabel("Press F or B", Examine_pan);
    Label2->setObjectName("Label2");
    Back_but = Button(Examine_pan, "Back_but", "Backward");
    Forward_but = Button(Examine_pan, "Forward_but", "Forward");
    Cancel_x = Button(Examine_pan, "Cancel_x", "Cancel");
    Ok_x = Button(Examine_pan, "Ok_x", "Ok");
    Break_cont = Button(Examine_pan, "Break_cont", "Break contour");
    swap_but = Button(Examine_pan, "swap_but", "Swap ends");
    // The kind line and the hint span all three columns, and each value box spans two.
    grid->addWidget(Ctype_lab, 0, 0, 1, 3);
    grid->addWidget(Xpos_lab, 1, 0);
    grid->addWidget(x_val, 1, 1, 1, 2);
    grid->addWidget(Ypos_lab, 2, 0);
    grid->addWidget(y_val, 2, 1, 1, 2);
    grid->addWidget(Zpos_lab, 3, 0);
    grid->addWidget(z_val, 3, 1, 1, 2);
    grid->addWidget(Label2, 4, 0, 1, 3);
    grid->addWidget(Back_but, 5, 0);
    grid->addWidget(Forward_but, 5, 1);
    grid->addWidget(swap_but, 5, 2);
    grid->addWidget(Break_cont, 6, 0);
    grid->addWidget(Ok_x, 6, 1);
    grid->addWidget(Cancel_x, 6, 2);
    outer->addWidget(Examine_pan);

    Dir_Pan = new QWidget(this);
    Dir_Pan->setObjectName("Dir_Pan");
    auto* dir = new QGridLayout(Dir_Pan);
    Label3 = new QLabel("Set Directions of Contours", Dir_Pan);
    Label3->setObjectName("Label3");
    dir->addWidget(Label3, 0, 0, 1, 3);
    // The legend and the buttons follow the one direction rule: each button makes the contours of
    // the other mark run its way.
    const uint8_t clockwise = DirectionMark(Orientation::Clockwise);
    const uint8_t counter = DirectionMark(Orientation::CounterClockwise);
    dir->addWidget(Swatch(Dir_Pan, "Shape1", clockwise), 1, 0);
    dir->addWidget(Swatch(Dir_Pan, "Shape2", counter), 1, 1);
    dir->addWidget(new QLabel("Use Show Directions then", Dir_Pan), 2, 0, 1, 3);
    dir->addWidget(new QLabel("Select objects to change", Dir_Pan), 3, 0, 1, 3);
    ccw_but = Button(Dir_Pan, "ccw_but", "CCW");
    ccw_but->setToolTip("Make the marked clockwise contours counter-clockwise");
    cw_but = Button(Dir_Pan, "cw_but", "CW");
    cw_but->setToolTip("Make the marked counter-clockwise contours clockwise");
    Cancel_dir = Button(Dir_Pan, "Cancel_dir", "Cancel");
    dir->addWidget(ccw_but, 4, 0);
    dir->addWidget(cw_but, 4, 1);
    dir->addWidget(Cancel_dir, 4, 2);
    outer->addWidget(Dir_Pan);
    BuildDrawPanels(outer);

    connect(Forward_but, &QPushButton::clicked, this, [this] { Step(true); });
    connect(Back_but, &QPushButton::clicked, this, [this] { Step(false); });
    // The change callback, redraw and record refresh run only when a break actually happened.
    connect(Break_cont, &QPushButton::clicked, this, [this] {
        if (BreakContourAt(ws_, state_)) {
            if (changed)
                changed();
            Redraw();
            ShowRecord();
        }
    });
    connect(Ok_x, &QPushButton::clicked, this, [this] {
        // The entry point moves only in entry-move mode; Ok always accepts, and OpenExamine's
        // Finish then runs.
        if (state_.mode == ExamineMode::EntryMove && MoveEntryPoint(ws_, state_) && changed)
            changed();
        accept();
    });
    connect(swap_but, &QPushButton::clicked, this, [this] {
        // A swap is always reported as a change.
        SwapContourEnds(ws_, state_);
        if (changed)
            changed();
        Redraw();
        ShowRecord();
    });
    connect(Cancel_x, &QPushButton::clicked, this, &QDialog::reject);
    // Directions are marked again after reversing, so the colours match the new runs; changed is
    // called only when at least one contour was reversed.
    auto reverse = [this](uint8_t mark) {
        if (ReverseMarkedContours(ws_, mark) > 0 && changed)
            changed();
        MarkContourDirections(ws_);
        Redraw();
    };
    // Each lambda keeps its mark by value, so the buttons still work after the constructor
    // returns.
    connect(ccw_but, &QPushButton::clicked, this, [reverse, clockwise] { reverse(clockwise); });
    connect(cw_but, &QPushButton::clicked, this, [reverse, counter] { reverse(counter); });
    // The direction panel has nothing to back out, so its button accepts; in change mode it reads
    // OK.
    connect(Cancel_dir, &QPushButton::clicked, this, &QDialog::accept);
}

void TMulti2::ShowPanel(QWidget* panel) {
    // The other panels are hidden first, so the dialog holds only the requested one.
    for (QWidget* p : {Examine_pan, Dir_Pan, Pattern_drl, Frets})
        if (p != panel)
            p->hide();
    panel->show();
}

void TMulti2::Redraw() {
    if (redraw)
        redraw();
}

void TMulti2::BeginExamine() {
    // Opens nothing yet; the panel waits for SelectionCounted to see a selection.
    BeginExamineSelection(ws_);
    Redraw();
    waiting_ = Wait::Examine;
}

void TMulti2::BeginEntryPoint() {
    BeginEntryPointSelection(ws_);
    Redraw();
    waiting_ = Wait::EntryPoint;
}

void TMulti2::SelectionCounted(int selected) {
    // Ignored with nothing waiting, with nothing selected, or while the dialog is already open.
    if (waiting_ == Wait::None || selected == 0 || isVisible())
        return;
    std::optional<ExamineState> state;
    if (waiting_ == Wait::Examine)
        state = StartExamine(ws_, lastPick ? lastPick() : PickResult{});
    else
        state = StartEntryPointMove(ws_);  // shows "More than 1 contour selected !!" and waits on
    // On failure waiting_ stays set, so the next selection count tries again.
    if (!state)
        return;
    // The wait is cleared before opening, because OpenExamine blocks in exec until the dialog
    // closes.
    waiting_ = Wait::None;
    OpenExamine(*state);
}

void TMulti2::OpenExamine(const ExamineState& state) {
    state_ = state;
    ShowPanel(Examine_pan);
    const bool examine = state_.mode == ExamineMode::Examine;
    const bool entry = state_.mode == ExamineMode::EntryMove;
    setWindowTitle(examine ? "Examine Vectors path" : "Move Entry point ");
    // Stepping belongs to examining and entry moves; Ok only to entry moves, Swap only to swap
    // mode, Break only to examining.
    Back_but->setVisible(examine || entry);
    Forward_but->setVisible(examine || entry);
    Label2->setVisible(examine || entry);
    Ok_x->setVisible(entry);
    swap_but->setVisible(state_.mode == ExamineMode::SwapEnds);
    Break_cont->setVisible(examine);
    // Resizing after the visibility changes shrinks the dialog to the buttons now shown.
    adjustSize();
    ShowRecord();
    (examine || entry ? Forward_but : swap_but)->setFocus();
    // exec blocks until Ok, Cancel or close, and Finish runs on every way out.
    exec();
    Finish();
}

void TMulti2::ShowRecord() {
    // A null record leaves the boxes as they were.
    if (!state_.record)
        return;
    const RecordInfo info = ExaminedRecordInfo(ws_, state_);
    Ctype_lab->setText(QString::fromStdString(info.kindLine));
    x_val->setText(QString::fromStdString(info.xText));
    y_val->setText(QString::fromStdString(info.yText));
    Zpos_lab->setText(QString::fromStdString(info.zLabel));
    z_val->setText(QString::fromStdString(info.zText));
    z_val->setVisible(info.zVisible);
    // The cross is drawn only for a real record, not the store's nil.
    if (drawCross && !ws_.store.IsNil(state_.record))
        drawCross(state_.record->x, state_.record->y);
}

void TMulti2::Step(bool forward) {
    if (forward)
        StepForward(ws_, state_);
    else
        StepBackward(ws_, state_);
    Redraw();
    ShowRecord();
}

void TMulti2::Finish() {
    FinishExamine(ws_);
    Redraw();
}

void TMulti2::ShowDirections(bool change) {
    // Clears any pending examine or entry-point wait, so a later selection does not open that
    // panel.
    waiting_ = Wait::None;
    MarkContourDirections(ws_);
    Redraw();
    ShowPanel(Dir_Pan);
    setWindowTitle(change ? "Change Directions" : "Show Directions");
    // The reverse buttons appear only when changing; show mode lists the legend alone.
    ccw_but->setVisible(change);
    cw_but->setVisible(change);
    Cancel_dir->setText(change ? "OK" : "Cancel");
    adjustSize();
    Cancel_dir->setFocus();
    exec();
}

void TMulti2::keyPressEvent(QKeyEvent* event) {
    // F and B step only while the examine panel shows stepping; other keys go to QDialog, so Esc
    // still cancels.
    if (Examine_pan->isVisible() && Forward_but->isVisible()) {
        if (event->key() == Qt::Key_F) {
            Step(true);
            return;
        }
        if (event->key() == Qt::Key_B) {
            Step(false);
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

}  // namespace zarn::ui
