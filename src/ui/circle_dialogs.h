#pragma once
// The second small dialog of the main window: the drill pattern (bolt circle) panel and the guitar
// fret wizard. Both are modal and keep their values from one showing to the next.

#include <QDialog>
#include <optional>

#include "edit/draw_commands.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace zarn::ui {

class Treal_edit;
class Int_edit;

struct DrillPatternValues {
    double startAngle = 0.0;  // degrees, a bearing
    int holes = 6;
    double diameter = 1.0;  // user units
};

class TMulti2 : public QDialog {
    Q_OBJECT
  public:
    explicit TMulti2(QWidget* parent = nullptr);

    void PrepareDrillPattern();
    void PrepareFrets();
    // Modal; nothing when cancelled. "OK" keeps the dialog open while a box does not hold a usable
    // number (the box is marked).
    std::optional<DrillPatternValues> RunDrillPattern();
    std::optional<FretParameters> RunFrets();

    QWidget* Pattern_drl = nullptr;
    Treal_edit* stang = nullptr;
    Int_edit* holes_int = nullptr;
    Treal_edit* diam = nullptr;
    QPushButton* OK_drill = nullptr;
    QPushButton* Cancel_drill = nullptr;

    QWidget* Frets = nullptr;
    Treal_edit* Scale_len = nullptr;
    Int_edit* N_frets = nullptr;
    Treal_edit* W_nut = nullptr;
    Treal_edit* W_last = nullptr;
    QPushButton* Ok_frets = nullptr;
    QPushButton* Cancel_frets = nullptr;

    // Largest counts the boxes take.
    static constexpr int MaxHoles = 10000;
    static constexpr int MaxFrets = 200;

  private:
    void Place();
    void OK_drillClick();
    void Ok_fretsClick();
    DrillPatternValues drill_;
    FretParameters frets_;
};

}  // namespace zarn::ui
