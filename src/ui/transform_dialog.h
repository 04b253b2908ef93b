#pragma once
// The transform window: scale, move, rotate and mirror the selection. It is not modal: it stays
// open beside the main window and follows the selection (RefreshModifyNumbers). Every Apply takes the
// modify snapshot first; each page's Undo returns to it.

#include <QDialog>
#include <functional>

#include "core/workspace.h"
#include "edit/transform.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace zarn::ui {

class Treal_edit;

class TModify : public QDialog {
    Q_OBJECT
  public:
    enum Page { ScalePage = 0, MovePage = 1, RotatePage = 2, MirrorPage = 3 };

    TModify(Workspace& ws, QWidget* parent = nullptr);

    // Told after every Apply and Undo: the window redraws, recounts the selection and marks the job
    // changed.
    std::function<void()> drawingChanged;
    // Shows a refused step's message; a warning box when not set (tests set it).
    std::function<void(const QString&)> warning;

    // Shows the window (not modal) at a page; the Apply buttons follow whether a selection exists.
    void ShowPage(Page page, bool selectionActive);
    // The selection changed: new extents, and the width and height boxes show them.
    void RefreshModifyNumbers();
    // The selection appeared or went away while the window is open.
    void SelectionChanged(bool active);

    const ModifyNumbers& Numbers() const { return numbers_; }

    QTabWidget* Modbook = nullptr;
    // Scale.
    QLineEdit* Wid_edit = nullptr;
    QLineEdit* Hei_edit = nullptr;
    QRadioButton* Prop = nullptr;
    QRadioButton* Nonprop = nullptr;
    QRadioButton* Lowleft = nullptr;
    QRadioButton* Centerit = nullptr;
    QPushButton* SCapply = nullptr;
    QPushButton* Scale_undo = nullptr;
    // Move.
    QRadioButton* Relativemov = nullptr;
    QRadioButton* Absolute = nullptr;
    QLineEdit* Movxedit = nullptr;
    QLineEdit* MovYedit = nullptr;
    QPushButton* Applymov = nullptr;
    QPushButton* Undomov = nullptr;
    // Rotate.
    Treal_edit* Rot_angle = nullptr;
    QPushButton* Apply_rot_but = nullptr;
    QPushButton* rot_undo_but = nullptr;
    // Mirror.
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QRadioButton* Vert_check = nullptr;
    QRadioButton* Horiz_check = nullptr;
    QPushButton* Apply_mirror = nullptr;
    QPushButton* Undo_mirror = nullptr;

    // Handlers.
    void Wid_editExit();
    void Hei_editExit();
    void SCapplyClick();
    void Scale_undoClick();
    void MoveEditExit(QLineEdit* box);
    void ApplymovClick();
    void UndomovClick();
    void Rot_angleChange();
    void Apply_rot_butClick();
    void rot_undo_butClick();
    void Apply_mirrorClick();
    void Undo_mirrorClick();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* BuildScalePage();
    QWidget* BuildMovePage();
    QWidget* BuildRotatePage();
    QWidget* BuildMirrorPage();
    void ShowSize();
    void Changed();
    // False (after the warning) when the step was refused and nothing changed.
    bool Accepted(const TransformResult& result);

    Workspace& ws_;
    ModifyNumbers numbers_;
    QButtonGroup* mirrorGroup_ = nullptr;
};

}  // namespace zarn::ui
