#pragma once
// The path examination window: stepping through a path record by record, moving the entry point of
// a closed contour, swapping the ends of an open one, breaking a contour, and the direction panel
// of Show and Change Directions. The commands first wait for a selection in the main window.
// The same window holds the drill pattern (bolt circle) panel and the guitar fret wizard, which
// are modal and keep their values from one showing to the next.

#include <QDialog>
#include <functional>

#include "core/workspace.h"
#include "edit/draw_commands.h"
#include "edit/path_examine.h"
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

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
    explicit TMulti2(Workspace& ws, QWidget* parent = nullptr);

    // The four commands. Examine and Entry Point Move wait for a selection in the main window first
    // (starting another of the four gives the wait up); the direction commands act on the selection
    // as it stands.
    void BeginExamine();
    void BeginEntryPoint();
    void ShowDirections(bool change);
    // The main window tells every selection count; a waiting command starts when it has its selection.
    void SelectionCounted(int selected);
    void CancelWait() { waiting_ = Wait::None; }
    bool Waiting() const { return waiting_ != Wait::None; }

    std::function<PickResult()> lastPick;
    std::function<void()> redraw;
    std::function<void(int32_t x, int32_t y)> drawCross;
    std::function<void()> changed;

    QWidget* Examine_pan = nullptr;
    QLabel* Ctype_lab = nullptr;
    QLabel* Xpos_lab = nullptr;
    QLineEdit* x_val = nullptr;
    QLabel* Ypos_lab = nullptr;
    QLineEdit* y_val = nullptr;
    QLabel* Zpos_lab = nullptr;
    QLineEdit* z_val = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Back_but = nullptr;
    QPushButton* Forward_but = nullptr;
    QPushButton* Cancel_x = nullptr;
    QPushButton* Ok_x = nullptr;
    QPushButton* Break_cont = nullptr;
    QPushButton* swap_but = nullptr;

    QWidget* Dir_Pan = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* ccw_but = nullptr;
    QPushButton* cw_but = nullptr;
    QPushButton* Cancel_dir = nullptr;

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

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Place();
    void OK_drillClick();
    void Ok_fretsClick();
    DrillPatternValues drill_;
    FretParameters frets_;
    // Adds the drill pattern and fret panels below the examine and direction panels.
    void BuildDrawPanels(QVBoxLayout* column);
    // Shows one of the four panels and hides the others.
    void ShowPanel(QWidget* panel);
    enum class Wait { None, Examine, EntryPoint };
    void OpenExamine(const ExamineState& state);
    void ShowRecord();
    void Step(bool forward);
    void Finish();
    void Redraw();

    Workspace& ws_;
    ExamineState state_;
    Wait waiting_ = Wait::None;
};

}  // namespace zarn::ui
