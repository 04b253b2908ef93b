// The drill pattern (bolt circle) and guitar fret panels of TMulti2.
#include "ui/examine_panels.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/numeric_edit.h"
#include "ui/dialog_parts.h"
#include "ui/value_boxes.h"

namespace zarn::ui {

namespace {
QHBoxLayout* Buttons(QPushButton* ok, QPushButton* cancel) {
    auto* row = new QHBoxLayout();
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}
}  // namespace

void TMulti2::BuildDrawPanels(QVBoxLayout* column) {
    Pattern_drl = new QWidget(this);
    Pattern_drl->setObjectName("Pattern_drl");
    auto* drill = new QVBoxLayout(Pattern_drl);
    auto* drillForm = new QFormLayout();
    stang = Field<Treal_edit>(Pattern_drl, drillForm, "stang", "Start Angle", "0.000");
    holes_int = Field<Int_edit>(Pattern_drl, drillForm, "holes_int", "# Holes", "6");
    diam = Field<Treal_edit>(Pattern_drl, drillForm, "diam", "Diameter", "1.000");
    OK_drill = Button(Pattern_drl, "OK_drill", "OK");
    Cancel_drill = Button(Pattern_drl, "Cancel_drill", "Cancel");
    drill->addLayout(drillForm);
    drill->addLayout(Buttons(OK_drill, Cancel_drill));
    column->addWidget(Pattern_drl);

    Frets = new QWidget(this);
    Frets->setObjectName("Frets");
    auto* frets = new QVBoxLayout(Frets);
    auto* fretForm = new QFormLayout();
    Scale_len = Field<Treal_edit>(Frets, fretForm, "Scale_len", "Scale Length", "25.000");
    N_frets = Field<Int_edit>(Frets, fretForm, "N_frets", "Num Frets", "22");
    W_nut = Field<Treal_edit>(Frets, fretForm, "W_nut", "Width of Nut", "2.100");
    W_last = Field<Treal_edit>(Frets, fretForm, "W_last", "Width Last fret", "2.200");
    Ok_frets = Button(Frets, "Ok_frets", "OK");
    Cancel_frets = Button(Frets, "Cancel_frets", "Cancel");
    frets->addLayout(fretForm);
    frets->addLayout(Buttons(Ok_frets, Cancel_frets));
    column->addWidget(Frets);

    connect(OK_drill, &QPushButton::clicked, this, [this] { OK_drillClick(); });
    connect(Ok_frets, &QPushButton::clicked, this, [this] { Ok_fretsClick(); });
    connect(Cancel_drill, &QPushButton::clicked, this, &QDialog::reject);
    connect(Cancel_frets, &QPushButton::clicked, this, &QDialog::reject);
    Pattern_drl->hide();
    Frets->hide();
}

void TMulti2::Place() {
    if (parentWidget())
        move(parentWidget()->window()->geometry().topLeft() + QPoint(100, 100));
    adjustSize();
}

void TMulti2::PrepareDrillPattern() {
    setWindowTitle("Bolt Circle");
    ShowPanel(Pattern_drl);
    OK_drill->setDefault(true);
    Ok_frets->setDefault(false);
    for (QLineEdit* b :
         {static_cast<QLineEdit*>(stang), static_cast<QLineEdit*>(holes_int), static_cast<QLineEdit*>(diam)})
        MarkBox(b, false);
    stang->setFocus();
    stang->selectAll();
    Place();
}

void TMulti2::PrepareFrets() {
    setWindowTitle("Guitar Fret Wizzard");
    ShowPanel(Frets);
    Ok_frets->setDefault(true);
    OK_drill->setDefault(false);
    for (QLineEdit* b : {static_cast<QLineEdit*>(Scale_len), static_cast<QLineEdit*>(N_frets),
                         static_cast<QLineEdit*>(W_nut), static_cast<QLineEdit*>(W_last)})
        MarkBox(b, false);
    Scale_len->setFocus();
    Scale_len->selectAll();
    Place();
}

namespace {
// Reads every box, marking the bad ones; the first bad box gets the focus.
bool AllRead(std::initializer_list<std::pair<QLineEdit*, bool>> boxes) {
    QLineEdit* firstBad = nullptr;
    for (const auto& [box, ok] : boxes)
        if (!ok && !firstBad)
            firstBad = box;
    if (firstBad) {
        firstBad->setFocus();
        firstBad->selectAll();
    }
    return !firstBad;
}
}  // namespace

void TMulti2::OK_drillClick() {
    const auto angle = ReadValueBox(stang);
    const auto holes = ReadCountBox(holes_int, 1, MaxHoles);
    const auto diameter = ReadValueBox(diam);
    if (!AllRead({{stang, angle.has_value()}, {holes_int, holes.has_value()}, {diam, diameter.has_value()}}))
        return;
    drill_ = {*angle, *holes, *diameter};
    accept();
}

void TMulti2::Ok_fretsClick() {
    const auto length = ReadValueBox(Scale_len);
    const auto count = ReadCountBox(N_frets, 1, MaxFrets);
    const auto nut = ReadValueBox(W_nut);
    const auto last = ReadValueBox(W_last);
    if (!AllRead({{Scale_len, length.has_value()},
                  {N_frets, count.has_value()},
                  {W_nut, nut.has_value()},
                  {W_last, last.has_value()}}))
        return;
    frets_ = {*length, *count, *nut, *last};
    accept();
}

std::optional<DrillPatternValues> TMulti2::RunDrillPattern() {
    PrepareDrillPattern();
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return drill_;
}

std::optional<FretParameters> TMulti2::RunFrets() {
    PrepareFrets();
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return frets_;
}

}  // namespace zarn::ui
