#pragma once
// The configuration dialog "Zarncam Configuration": four pages over "Zarncam.cfg".
// Created once; its controls keep their values for the whole run, and route output reads several
// of them (machine type, auto Z, preheat, dwell, keypress, auxiliary tools) through Values().

#include <QDialog>
#include <QList>
#include <QPair>
#include <functional>

#include "core/workspace.h"
#include "files/extra_settings.h"
#include "files/settings_file.h"

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace zarn::ui {

class Int_edit;
class Treal_edit;

class Tzarnsettings : public QDialog {
    Q_OBJECT

  public:
    // Reads the settings file from ProgramDir and fills the controls from it.
    Tzarnsettings(zarn::Workspace& ws, QWidget* parent = nullptr);

    // Opens the dialog modally at a page (0 "Screen settings" .. 3 "Multi-Head", 4 "G-code output").
    int ExecAtPage(int page);

    void SettingsToDialog();
    void DialogToSettings();
    // Everything the controls hold, read as the program reads them (numeric boxes are checked).
    zarn::SettingsDialogValues Values();

    // The settings of "Zarncam.ext" as last taken by "OK" or "Save" (read when the dialog is
    // created): output type, G-code dialect and machine values, rapid rate. The workspace's copy.
    const zarn::ExtraSettings& Extra() const { return extra_; }
    void ExtraToDialog();
    // Takes the G-code page and the output type into Extra(); a box whose value the file would
    // refuse keeps the value it had.
    void DialogToExtra();

    // Moves a window to the position the settings file gave, when that is on a screen.
    static void ApplyWindowPosition(QWidget* window, const zarn::SettingsRecord& settings);

    // The folder chooser of the "Browze" buttons (replaceable for tests).
    std::function<QString(QWidget*, const QString&)> browseDirectory;

    QTabWidget* Pages;
    // "Screen settings"
    Treal_edit* Nest_angle;
    Treal_edit* Cursor_step;
    Treal_edit* Gridsize;
    QCheckBox* CheckBox3;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* Gray_BG;
    QRadioButton* White_BG;
    QRadioButton* Black_BG;
    // "File Locations"
    QLineEdit* MVF_files;
    QLineEdit* DXF_files;
    QLineEdit* GCODE_files;
    QLineEdit* HPGL_files;
    QLineEdit* Spooler_dir;
    QPushButton* MVF_Browz;
    QPushButton* DXF_Browz;
    QPushButton* Gcode_browz;
    QPushButton* HPGL_Browz;
    QPushButton* SPOOLer_Browz;
    Treal_edit* hpglinscale;
    // "Machine Setup"
    Treal_edit* Table_length;
    Treal_edit* Table_width;
    Treal_edit* Table_Ztravel;
    QRadioButton* Inches;
    QRadioButton* Tenths;
    QRadioButton* Metric;
    QRadioButton* Out2_MVS;
    QRadioButton* Out2_gcode;
    QRadioButton* Router_mill;
    QRadioButton* Plasma_cut;
    QRadioButton* Laser_type;
    // "Multi-Head"
    QCheckBox* Aux2_tooldrop;
    Treal_edit* Aux2_dwell;
    QCheckBox* Confirmation_on_drop;
    QCheckBox* Tool2_Head2;
    QCheckBox* Tool3_Aux1;
    QCheckBox* Tool4_Aux2;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QCheckBox* MV_autoZck;
    // "G-code output"
    QRadioButton* Gcode_LinuxCNC;
    QRadioButton* Gcode_GRBL;
    QLineEdit* Gcode_extension;
    Treal_edit* Gcode_safeZ;
    Treal_edit* Gcode_retract;
    Treal_edit* Gcode_rapid;
    Treal_edit* Gcode_spindle_scale;
    Treal_edit* Gcode_laser_smax;
    Treal_edit* Gcode_torch_s;
    Int_edit* Gcode_aux1_out;
    Int_edit* Gcode_aux2_out;
    Int_edit* Gcode_preheat_out;
    QCheckBox* Gcode_grbl_m7;
    // Buttons
    QPushButton* Save;
    QPushButton* Closecfg;
    QPushButton* Cancel;

  public slots:
    void SaveClick();
    void ClosecfgClick();
    void CancelClick();

  protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

  private:
    QWidget* BuildScreenPage();
    QWidget* BuildFilesPage();
    QWidget* BuildMachinePage();
    QWidget* BuildMultiHeadPage();
    QWidget* BuildGcodePage();
    void Browse(QLineEdit* edit);
    // What the controls held when the dialog was opened or last taken, for Cancel.
    void TakeSnapshot();
    void RestoreSnapshot();

    zarn::Workspace& ws_;
    zarn::ExtraSettings& extra_;  // the workspace's (ws.extra)
    // The heights and the rapid rate are kept in millimetres but shown in the job's unit: the factor
    // they were shown with, and the texts shown, so that a box left as it was keeps its exact value.
    double extraShownPerMm_ = 1.0;
    QList<QPair<QLineEdit*, QString>> extraShown_;
    QList<QPair<QLineEdit*, QString>> savedTexts_;
    QList<QPair<QAbstractButton*, bool>> savedChecks_;
};

}  // namespace zarn::ui
