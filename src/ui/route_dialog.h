#pragma once
// "Output Tool Paths": the job's statistics, the router file made with progress (and stopped by
// "Close" without touching the old file), the planer panel and the import panel; and the "Router
// Ending position" window that chooses where the machine parks after a job.

#include <QDialog>
#include <functional>

#include "core/workspace.h"
#include "toolpath/ending_position.h"
#include "toolpath/planer_file.h"
#include "toolpath/router_file.h"
#include "toolpath/router_session.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QWidget;

namespace zarn::ui {

class Int_edit;
class Treal_edit;

class TRouteBox : public QDialog {
    Q_OBJECT
  public:
    enum Mode { RouteOutput = 0, Planer = 1, ImportPanel = 2 };

    explicit TRouteBox(Workspace& ws, QWidget* parent = nullptr);

    // Arranges the panels for the mode and, for the output panels, shows the statistics of the
    // current selection; the dialog is then ready to be shown.
    void Prepare(int mode);
    int Mode() const { return mode_; }
    bool Running() const { return running_; }

    // "Create toolpath file": the router file "<T_name>.MVS" in ProgramDir, and its G-code beside it
    // when the output type is "Gcode file". A run stopped by "Close", stopped by an error or with
    // nothing to route leaves the old file as it was; the last two say why in Run_report.
    RouteResult CreateToolpathFile();
    // "Output" of the planer panel: the planer file, with its G-code beside it by the same rule.
    // Result fields as for the router.
    RouteResult PlanerOutput();
    // The file the output panel names (ProgramDir / "<T_name>.MVS").
    QString RouterFile() const;
    // The router file of this name in the router folder.
    std::string RouterPath(const std::string& name) const;
    // Shows in Router_path the whole path the typed name is written to.
    void ShowRouterPath();
    // The planer panel's values; false (with the reason on the prompt line) when one is not a number
    // or outside its range.
    bool PlanerValues(PlanerOptions& options);

    // What a run needs from the rest of the program: the options the main window builds (its
    // RouteOptionsNow); the extra settings are the workspace's.
    std::function<RouteOptions()> routeOptions;
    // The folder router files go to; the program's folder when not set.
    std::function<QString()> routerFolder;
    // "Close": the main window hides the selection handles, clears the selection and redraws.
    std::function<void()> closing;
    // The import panel's "Import" button (the profile-data import).
    std::function<void()> importClicked;
    // Lets pending events run this often during a run, milliseconds (tests stop runs half-way).
    int eventInterval = 30;
    // Told the number of records processed each time events run (tests press "Close" here).
    std::function<void(int64_t)> runTick;

    // Output panel (modes 0 and 1).
    QWidget* Output_pan = nullptr;
    QLabel* Numvectors = nullptr;
    QLabel* Ncontours = nullptr;
    QLabel* Xsize = nullptr;
    QLabel* Ysize = nullptr;
    QLabel* ztop = nullptr;
    QLabel* Zbot = nullptr;
    QLabel* Cutlength = nullptr;
    QLabel* Rapidlength = nullptr;
    QLabel* Jobtime = nullptr;
    // A job (or its park point) that leaves the machine table: shown, the run is not refused.
    QLabel* Table_warn = nullptr;
    // Why the last run wrote no file (empty and hidden after a run that did).
    QLabel* Run_report = nullptr;
    QLineEdit* T_name = nullptr;
    QLabel* Lname = nullptr;
    QLabel* Router_path = nullptr;  // the whole path the router file is written to
    QLabel* code_lines = nullptr;
    QProgressBar* R_Progress = nullptr;
    QPushButton* Create_but = nullptr;
    QPushButton* Viewer_but = nullptr;
    QPushButton* close_rt_but = nullptr;
    // Planer panel (mode 1).
    QGroupBox* Planer_pan = nullptr;
    QCheckBox* FlipYZ = nullptr;
    Treal_edit* M_Thickness = nullptr;
    Int_edit* N_Stepovers = nullptr;
    Treal_edit* P_Stepover = nullptr;
    Int_edit* N_Zpasses = nullptr;
    Treal_edit* P_cutper = nullptr;
    QPushButton* Planer_out = nullptr;
    QPushButton* Planer_close = nullptr;
    // Import panel (mode 2).
    QWidget* Import_pan = nullptr;
    QListWidget* Import_list = nullptr;
    QPushButton* Import_but = nullptr;
    QPushButton* Import_close = nullptr;
    QLabel* Parts_lab = nullptr;

  signals:
    void ToolpathViewerRequested(const QString& routerFile);

  protected:
    void reject() override;

  private:
    class RunReporter;
    // Both generators, through the one router-file routine (WriteRouterFile), with the progress and
    // "Close" of this window; the outcome in the window.
    RouteResult Run(RouterFileJob job);
    // The job a run of this window makes: the file at `path`, the main window's options.
    RouterFileJob JobFor(const std::string& path) const;
    void CloseClick();
    void ShowStatistics();
    void UpdateViewerButton();
    void Prompt(const std::string& text);

    Workspace& ws_;
    int mode_ = RouteOutput;
    bool running_ = false;
    bool stop_ = false;
    bool closeAfterRun_ = false;
    int64_t totalVectors_ = 0;
};

// The "Router Ending position" window: six choices, "X park" and "Ypark", and "Close". Its choice
// is the working copy every run parks by.
class TEndingDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TEndingDialog(const EndingChoice& start, QWidget* parent = nullptr);

    // On opening: the saved mode's button (when it is one of the six) and the saved values.
    void Open(int16_t savedMode, double savedX, double savedY);
    // The choice as the controls stand ("X park" and "Ypark" as last read).
    const EndingChoice& Choice() const { return choice_; }

    // "Close": the choice is stored; the main window keeps it with the job and the settings.
    std::function<void(const EndingChoice&)> stored;

    QGroupBox* Ending_pan = nullptr;
    QRadioButton* End_lowerleft = nullptr;
    QRadioButton* End_upperleft = nullptr;
    QRadioButton* End_upperright = nullptr;
    QRadioButton* End_lowerright = nullptr;
    QRadioButton* End_absolute = nullptr;
    QRadioButton* End_relative = nullptr;
    Treal_edit* Xpark = nullptr;
    Treal_edit* Ypark = nullptr;
    QPushButton* Ending_close = nullptr;

  protected:
    void reject() override;

  private:
    QRadioButton* ButtonOf(int mode) const;
    void ModeChosen(int mode);
    bool ReadFields();
    void CloseClick();

    EndingChoice choice_;
};

}  // namespace zarn::ui
