#pragma once
// The path examination window: stepping through a path record by record, moving the entry point of
// a closed contour, swapping the ends of an open one, breaking a contour, and the direction panel
// of Show and Change Directions. The commands first wait for a selection in the main window.

#include <QDialog>
#include <functional>

#include "core/workspace.h"
#include "edit/path_examine.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace zarn::ui {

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

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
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
