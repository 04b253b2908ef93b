#pragma once
// The main window: tool bar, drawing area, status bar, code list panel, menus, start-up and the job
// file commands. The drawing area, the command engine, the panels and the view commands live in files
// of their own (draw_canvas, view/command_engine, window_panels, view_commands).

#include <QMainWindow>
#include <QMap>
#include <functional>
#include <memory>
#include <optional>

#include "core/workspace.h"
#include "ui/command_table.h"
#include "ui/file_dialogs.h"
#include "ui/form_reporter.h"
#include "view/command_engine.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPrinter;
class QPushButton;
class QToolButton;
class QWidget;

namespace zarn {
enum class AutoPositionMode;
enum class ImportFormat;
struct RouteOptions;
}

namespace zarn::ui {

class CodeListModel;
class DrawCanvas;
class FormView;
class TBitform;
class TLayers;
class TMulti2;
class TProfileImport;
class TProperbox;
class TEndingDialog;
class TRouteBox;
class TSortDialog;
class TToolsDialog;
class TZdepthDialog;
class TMulti;
class TToolmenu;
class TZvalueDialog;
class Tzarnsettings;

class TZarnform : public QMainWindow {
    Q_OBJECT
  public:
    explicit TZarnform(QWidget* parent = nullptr);
    ~TZarnform() override;

    Workspace& workspace() { return *ws_; }
    FormReporter& reporter() { return *reporter_; }
    view::CommandEngine& engine() { return *engine_; }
    TMulti* Multi() const { return multi_; }
    TToolmenu* Toolmenu() const { return toolmenu_; }
    Tzarnsettings* SettingsDialog() const { return settingsDialog_; }
    QAction* Action(const QString& name) const { return actions_.value(name, nullptr); }
    QMenu* PopupMenu() const { return popup_; }
    // Made when first asked for.
    TZvalueDialog* ZvalueDialog();
    TLayers* LayerDialog();
    TProfileImport* ProfileImport();

    void SetChanged(bool changed);
    void SetTitle(const QString& name);
    void ShowPrompt(const QString& text);
    void ShowError(const QString& text);
    // Information on the error line (the command engine's state: "Pick", "Objects Selected" ...), not
    // shown as an error.
    void ShowStatus(const QString& text);
    // Each menu command, key or click in the drawing begins by clearing the error line.
    void ClearErrorLine();
    // A full repaint, then the enabling rules that follow every full redraw.
    void RedrawAll();
    void ZoomAll();
    // Opens a job or imports a drawing named on the command line.
    void OpenFromCommandLine(const QString& path);
    // Where "Print Screen" proposes to write a PDF: "<job name>.pdf" in the job's folder when that
    // folder can be written, else in the user's documents folder.
    QString PrintFileProposal() const;
    // "<job>.<extension>" beside the job, or in the documents folder when that is not writable.
    QString JobOutputProposal(const QString& extension) const;
    // Triggers a menu command by its control name when it is enabled; false otherwise.
    bool RunAction(const QString& name);
    // Applies every command row's enabled rule to its menu item, pop-up item or tool bar button.
    void UpdateCommands();
    // The engine has counted the selected objects.
    void SelectionCounted(int selected);

    // Reads the settings, the layer colours and the tool library from the start-up folder when the
    // window is first shown, after the start values are set (set it before showing the window).
    // What the files of the start-up folder could not give is shown in a warning box once the
    // window is up.
    std::function<void(Workspace&)> readStartupFiles;

    // File dialogs, questions, printers and the entry dialogs go through these, so tests can answer them.
    // Arguments: title, folder, filter; result: the chosen path or empty when cancelled.
    std::function<QString(const QString&, const QString&, const QString&)> chooseOpenFile;
    std::function<QString(const QString&, const QString&, const QString&)> chooseSaveFile;
    // A save dialog for an export: title, proposed path, filter, default extension.
    std::function<QString(const QString&, const QString&, const QString&, const QString&)> chooseExportFile;
    // Yes / No / Cancel question; returns QMessageBox::Yes, No or Cancel.
    std::function<int(const QString&)> askYesNoCancel;
    // Sets up the printer (Qt's print dialog, proposing PrintFileProposal() for a PDF); false when
    // cancelled.
    std::function<bool(QPrinter&)> choosePrinter;
    std::function<std::optional<view::WorldPoint>(view::CursorEntryKind)> askCursorEntry;
    std::function<std::optional<double>(const QString& caption, const QString& label, double value)>
        askSingleValue;
    // The "Z Value selection" question before a DXF import: true to keep the file's Z, false for the
    // layer depth, nothing when closed without "OK".
    std::function<std::optional<bool>()> chooseZValueSource;
    // The parameter dialog of a circle ('C'), flat bore ('F'), spiral bore ('S') or bolt circle ('D') at
    // the picked point; while it is not set those commands stay disabled.
    std::function<void(char kind, view::WorldPoint at)> parameterDialog;
    // Told the job file each time one is opened, imported or written under the job's name (the
    // recent-jobs list follows it); never for an export or a write that failed.
    std::function<void(const QString&)> jobFileUsed;
    // The text dialog ('T' key); nothing happens while it is not set.
    std::function<void()> textDialog;
    std::function<void()> beep;
    // Told the number of selected objects after every count (the transform and properties dialogs
    // follow the selection).
    std::function<void(int selected)> selectionCounted;

    // The last folder of each file dialog in this session.
    DialogFolders dialogFolders;

    // The sweep of the last arc drawn, radians (read when arcs are examined).
    double ArcSweep = 0.0;
    // One repaint with the vector-length colours ("Analyze Vector length").
    bool VectorLengthView = false;

    // Menu handlers.
    void New1Click();
    void Open1Click();
    void OpenMVF_SBClick();
    void Save1Click();
    void SaveMVF_SBClick();
    void SaveAs1Click();
    void ImportJobMVF1Click();
    void PrintScreen1Click();
    void Exit1Click();
    void Configure1Click();
    void Auxillaryoutputs1Click();
    void ToolList1Click();
    void ToolListMenu1Click();
    void Sectionmove1Click();
    void SelectAll1Click();
    void Zoomall();
    void ZoomHalfClick();
    void ZoomDoubleClick();
    void ZoomSelected1Click();
    void ZoomtableClick();
    void ZoomCenter1Click();
    void ZoomWindowClick();
    void RedrawClick();
    void ShowGrid1Click();
    void ShowRapidLine1Click();
    void ShowTableBlank1Click();
    void GcodeViewer1Click();
    void Analyze_Vectorlength1Click();
    void RotateCWPress1Click();
    void RotateCCWPress1Click();
    void singleline1Click();
    void Polyline1Click();
    void CenterStartEnd1Click();
    void Box1Click();
    void Circle1Click();
    void FlatBore1Click();
    void SpiralBore1Click();
    void BoltCircle1Click();
    void Measure1Click();
    void SetNewXYOrigin1Click();
    void Drillhole1Click();
    void Addentryvector1Click();
    void Addexitvestors();
    void Repeat_Command1Click();
    void Mousedisable1Click();
    // Draw > Text Setup opens the text window as the T key does; Quick Text first asks for the point.
    void TextSetup1Click();
    void QuickText1Click();
    // Help > About: name, version, licence, the hot keys and the way to the guide.
    void About1Click();
    // Layout windows (layout_commands.cpp).
    void Layermenu1Click();
    void SortContours1Click();
    void SetZDepth2Click();
    void Properties2Click();
    void ExaminePath1Click();
    void EntryPoint2Click();
    void Directions1Click();
    void ChangeDirections1Click();
    TMulti2* Multi2();
    TToolsDialog* ToolsDialog();
    // Edit commands (edit_commands.cpp).
    void Undo_comClick();
    void Erase1Click();
    void Copy1Click();
    void Cut1Click();
    void Paste1Click();
    void Pasteat001Click();
    void SetFirstContour1Click();
    void Moveobjectstolast1Click();
    void BreakArcstovectors1Click();
    void RotateJob90Deg1Click();
    void CenteredonOrigin1Click();
    void PositiveQuadrant1Click();
    void NegatriveQuadrant1Click();
    void ShiftZ1Click();
    void ScaleZ1Click();
    void Scale3D1Click();
    // Transform window, paste array, frets (edit_commands.cpp).
    void Scale2d1Click();
    void Move2Click();
    void Rotate2Click();
    void mirror2Click();
    void PasteArray1Click();
    void GuitarFretwizzard1Click();
    // Import entries (import_commands.cpp).
    void GCodeImport2Click();
    void HPGLImport1Click();
    void DXFImport1Click();
    void ExcellonPCBDrill1Click();
    void EPSorAI1Click();
    void Topographicaldata1Click();
    // A drawing from a dialog or a drop, through its entry's steps; false for a kind not imported.
    bool ImportDrawingFile(const QString& path, ImportFormat format);
    // The one routine around every import of the window (import_commands.cpp): the report, or
    // nothing when the import was cancelled or declined.
    std::optional<ImportReport> RunImport(const QString& path, bool cancellable, bool zoomToExtents,
                                          const std::function<std::optional<ImportReport>()>& reader);
    // The lines of the import code list (Spoollist shows them).
    CodeListModel* CodeLines() const { return codeLines_; }
    // Files dropped on the window: job files open, drawings are imported (file_drop.cpp).
    void OpenDroppedFiles(const QStringList& files);
    // Exports (export_commands.cpp).
    void ExportDXF1Click();
    void SaveasMcamforDos1Click();
    void ExportGcode1Click();
    // Route menu (route_commands.cpp).
    void RouteAll1Click();
    void RouteSection1Click();
    void PlanerHeadcut1Click();
    void SetEndingPosition1Click();
    void EnableZarnCNCSpooler1Click();
    // Made when first asked for.
    TRouteBox* RouteBox();
    TEndingDialog* EndingDialog();
    // What a run routes by now: the settings dialog's switches as they stand and the ending window's
    // choice (the route dialog and Export G-code alike).
    RouteOptions RouteOptionsNow();
    // The bitmap window (bitmap_commands.cpp).
    void ImportBitmap1Click();
    TBitform* Bitform();
    // The toolpath viewer on the job (empty name) or on a router file (viewer_commands.cpp).
    void view3d_butClick();
    void OpenToolpathViewer(const QString& routerFile);
    void HideClick();
    void Clear_boxClick();
    void stepeditClick();
    void stepeditExit();

    // Widgets named as the rest of the program knows them.
    QWidget* Toppanel = nullptr;
    QToolButton* OpenMVF_SB = nullptr;
    QToolButton* SaveMVF_SB = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* Zoomext_SB = nullptr;
    QToolButton* Zoomwin_SB = nullptr;
    QToolButton* view3d_but = nullptr;
    QToolButton* Layerbut = nullptr;
    QToolButton* ToolList_SB = nullptr;
    QToolButton* RT_sect_sbut = nullptr;
    QToolButton* Route1_SB = nullptr;
    QWidget* Measures = nullptr;
    QLineEdit* xdis = nullptr;
    QLineEdit* ydis = nullptr;
    QLineEdit* distedit = nullptr;
    QLineEdit* Angedit = nullptr;
    DrawCanvas* DrawArea = nullptr;
    QWidget* Code_view = nullptr;
    QListView* Spoollist = nullptr;
    QCheckBox* Tools2Layers = nullptr;
    QPushButton* Hide = nullptr;
    QPushButton* Clear_box = nullptr;
    QWidget* bugpan = nullptr;
    QPushButton* Stepit = nullptr;
    QWidget* Panel2 = nullptr;
    QLabel* Prompt = nullptr;
    QLabel* errprompt = nullptr;
    QWidget* CounterPanel = nullptr;
    QLabel* Count_objs = nullptr;
    QLabel* selected_objs = nullptr;
    QWidget* CoordinatePanel = nullptr;
    QLabel* Mouseon_lab = nullptr;
    QLabel* changed_lab = nullptr;
    QLineEdit* XEDIT = nullptr;
    QLineEdit* YEdit = nullptr;
    QLineEdit* Zedit = nullptr;
    QLineEdit* stepedit = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    friend class FormView;

    void BuildWindow();
    void BuildTopPanel(QWidget* parent);
    void BuildCodeList(QWidget* parent);
    void BuildStatusPanel(QWidget* parent);
    void PlaceStatusPanel();
    void BuildMenus();
    void RunSettingsDialog(int page);
    QToolButton* AddToolButton(const CommandRow& row);
    void InitialiseProgram();
    // The files start-up could not read in full: on the error line, and in a warning box that does
    // not hold up the window (object name "StartupProblems").
    void ShowStartupProblems(const std::vector<std::string>& problems);
    view::SceneOptions SceneOptions() const;
    void Painted(const view::SceneResult& result);
    void SetFileCommandsEnabled(bool save, bool saveAs);
    // Sets the view options' check marks from the settings' option string.
    void ShowViewOptions();
    // A view option's menu item was toggled: the settings follow it, the view is redrawn.
    void ViewOptionChanged(const char* action);
    void ShowCodeList(bool show);
    // Asks about unsaved changes; false when the user cancelled (the caller then stops).
    bool SaveChangesFirst();
    bool OpenJobFile(const QString& path, bool clearChanged);
    void ShowUndoCaption();
    void DrawingEdited();
    void PasteAt(int32_t x, int32_t y);
    void AutoPositionAll(AutoPositionMode mode);
    void ModifyZClick(char letter, const QString& caption, const QString& label, double start);
    // The drawing and editing dialogs and the hooks that open them (edit_commands.cpp).
    void InstallEditWindows();
    void InstallRouteWindows();
    void OpenModify(int page);
    void RunParameterDialog(char kind, view::WorldPoint at);
    void RunTextDialog();
    // The open and save dialogs, in the folder of the settings or else where `dialog` was last used.
    QString AskOpenFile(const QString& dialog, const QString& title, const std::string& configured,
                        const QString& filter);
    QString AskSaveFile(const QString& dialog, const QString& title, const std::string& configured,
                        const QString& filter);
    // "<job>.<extension>" in the folder of the settings or where `dialog` was last used, else beside
    // the job (JobOutputProposal).
    QString ExportProposal(const QString& dialog, const std::string& configured, const QString& extension);
    void InstallFileDrop();
    void ImportChosenFile(const QString& path, ImportFormat format, bool useFileZ);
    void ReportImport(const ImportReport& report, const std::vector<std::string>& warnings);
    void StartCodeList(const QString& path);
    void ShowCodeLinesEnd();

    std::unique_ptr<FormReporter> reporter_;
    std::unique_ptr<Workspace> ws_;
    std::unique_ptr<FormView> view_;
    std::unique_ptr<view::CommandEngine> engine_;
    CodeListModel* codeLines_ = nullptr;
    TMulti* multi_ = nullptr;
    TToolmenu* toolmenu_ = nullptr;
    Tzarnsettings* settingsDialog_ = nullptr;
    TZvalueDialog* zvalueDialog_ = nullptr;
    TLayers* layers_ = nullptr;
    TSortDialog* sortDialog_ = nullptr;
    TZdepthDialog* zdepthDialog_ = nullptr;
    TToolsDialog* toolsDialog_ = nullptr;
    TProperbox* properbox_ = nullptr;
    TMulti2* multi2_ = nullptr;
    QMap<QString, QAction*> actions_;
    // Every control made from a command row, with its row (the enabled rules are applied to these).
    struct CommandControl {
        const CommandRow* row;
        QAction* action;
        QWidget* button;
    };
    std::vector<CommandControl> commandControls_;
    std::vector<QMenu*> submenus_;
    CommandContext commands_;
    QMenu* popup_ = nullptr;
    bool initialised_ = false;
    // The start-up files that could not be read in full, one line each.
    std::vector<std::string> startupProblems_;
};

}  // namespace zarn::ui
