#pragma once
// The tool dialog "Tool List": the library's used slots on the left, the chosen tool's picture and
// fields on the right. Opened without blocking the main window; edits reach the library with
// "Update Tool" and the file with "Save Tools".

#include <QDialog>
#include <functional>
#include <optional>

#include "core/workspace.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace zarn::ui {

class Int_edit;
class Treal_edit;

// The small modal box "New Tool Name": one field of at most 20 characters and an "Ok" button,
// placed at the centre of the main window.
class TNewToolName : public QDialog {
    Q_OBJECT

  public:
    explicit TNewToolName(QWidget* parent = nullptr);
    QLineEdit* Name_edit;
    QPushButton* Ok_button;
};

// Shows the name box; the name, or nothing when the box was closed without "Ok".
std::optional<QString> AskToolName(QWidget* parent, const QString& initial);

class TToolmenu : public QDialog {
    Q_OBJECT

  public:
    TToolmenu(zarn::Workspace& ws, QWidget* parent = nullptr);

    // Rebuilds the list and shows the dialog (or brings it to the front).
    void ShowToolList();

    // Slot being shown and edited, 0 when none.
    int CurrentSlot() const { return currentSlot_; }

    // The name box behind "New Tool" and "Rename" (replaceable for tests).
    std::function<std::optional<QString>(QWidget*, const QString&)> askToolName;

    QListWidget* toollistbox;
    QLabel* Namelabel;
    QLabel* Toolpicture;
    Treal_edit* dia_edit;
    Treal_edit* Maxcut_edit;
    Treal_edit* lencomp_edit;
    Treal_edit* xyfeed_edit;
    Treal_edit* zfeed_edit;
    Int_edit* rpm_edit;
    Treal_edit* conlen_edit;
    Treal_edit* conflat_edit;
    QGroupBox* Cutter_type;
    QRadioButton* Flatmill_rb;
    QRadioButton* Ballnose_rb;
    QRadioButton* Conic_rb;
    QRadioButton* Conflat_rb;
    QRadioButton* Drill_rb;
    QRadioButton* Tap_rb;
    QRadioButton* Laser_rb;
    QPushButton* Update_tool;
    QPushButton* New_tool;
    QPushButton* Rename_tool;
    QPushButton* Save_tools;
    QPushButton* Close_tools;

  public slots:
    void toollistboxClick();
    void Update_toolClick();
    void New_toolClick();
    void Rename_toolClick();
    void Save_toolsClick();
    void Close_toolsClick();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void RebuildList();
    void ShowTool(int slot);
    // A cutter type was chosen: its picture, and the cone fields only for the conical types.
    void CutterTypeClick(char type);
    void SetMeasureFieldsEnabled(bool on);
    char CheckedType() const;
    QRadioButton* TypeButton(char type) const;

    zarn::Workspace& ws_;
    int currentSlot_ = 0;
    bool rebuilding_ = false;
};

}  // namespace zarn::ui
