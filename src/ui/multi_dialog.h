#pragma once
// The small entry dialog of the main window: the cursor entry panel (absolute, relative, polar), the
// single-value panel ("Change Cursor Step" and the Z operations) and the circle and bore panel.

#include <QDialog>
#include <optional>

#include "edit/draw_commands.h"
#include "view/command_state.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zarn::ui {

class TMulti : public QDialog {
    Q_OBJECT
  public:
    explicit TMulti(QWidget* parent = nullptr);

    // Shows the cursor entry panel for `kind` (not yet modal: tests drive it as it stands).
    void PrepareCursorEntry(view::CursorEntryKind kind);
    // Shows the single-value panel with a caption, a label and a start value.
    void PrepareSingleValue(const QString& caption, const QString& label, double value);
    // Runs the prepared panel modally; the two numbers (0 where unreadable) or nothing when cancelled.
    std::optional<view::WorldPoint> RunCursorEntry(view::CursorEntryKind kind);
    // The single value; a text that is not a number keeps the dialog open with the box marked.
    std::optional<double> RunSingleValue(const QString& caption, const QString& label, double value);

    // The circle and bore panel for 'C' circle, 'F' flat bore or 'S' spiral bore (the values stay
    // from one showing to the next).
    void PrepareBore(char kind);
    // Runs it modally: the parameters, or nothing when cancelled. "OK" keeps the dialog open while a
    // box in use does not hold a number.
    std::optional<BoreParameters> RunBore(char kind);
    // The parameters as the boxes stand (nullopt where a box is not a number).
    BoreParameters BoreValues() const;

    // The numbers as they stand; nothing while a box does not hold one.
    std::optional<view::WorldPoint> EntryValues() const;

    QWidget* Panel6 = nullptr;
    QLabel* XLabel = nullptr;
    QLabel* YLabel = nullptr;
    QLineEdit* Xedit = nullptr;
    QLineEdit* Yedit = nullptr;
    QPushButton* OKabs = nullptr;
    QPushButton* OKrel = nullptr;
    QPushButton* OKpol = nullptr;
    QPushButton* Button1 = nullptr;

    QWidget* Panel_1Val = nullptr;
    QLabel* P1V_label = nullptr;
    QLineEdit* P1V_edit = nullptr;
    QPushButton* P1V_ok = nullptr;
    QPushButton* P1v_cancel = nullptr;

    QWidget* Panel4 = nullptr;
    QLabel* CboxL1 = nullptr;
    QLineEdit* CboxE1 = nullptr;
    QLabel* CboxL2 = nullptr;
    QLineEdit* CboxE2 = nullptr;
    QGroupBox* Zdepthpan = nullptr;
    QLabel* CboxL4 = nullptr;
    QLineEdit* CboxE4 = nullptr;
    QCheckBox* Layer_Setting = nullptr;
    QGroupBox* CWpanel = nullptr;
    QRadioButton* CCW = nullptr;
    QRadioButton* CW = nullptr;
    QPushButton* Okcirc = nullptr;
    QPushButton* CancelZ = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPushButton* OkButton() const;
    void ShowPanel(QWidget* panel);
    // The boxes the present bore kind reads.
    QList<QLineEdit*> BoreBoxes() const;
    void LeaveBoreBox(QLineEdit* box);
    void LayerSettingToggled(bool byLayer);
    void OkcircClick();
    void P1V_okClick();
    char boreKind_ = 'C';
    view::CursorEntryKind kind_ = view::CursorEntryKind::Absolute;
};

}  // namespace zarn::ui
