#include "ui/zarnform.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QToolButton>

#include "edit/clipboard.h"
#include "files/job_file.h"
#include "files/startup_files.h"
#include "import/import_driver.h"
#include "ui/code_list_model.h"
#include "ui/draw_canvas.h"
#include "ui/file_dialogs.h"
#include "ui/form_view.h"
#include "ui/help_window.h"
#include "ui/import_progress.h"
#include "ui/layer_grid_dialog.h"
#include "ui/message_line.h"
#include "ui/multi_dialog.h"
#include "ui/settings_dialog.h"
#include "ui/tool_dialog.h"
#include "ui/zvalue_dialog.h"

namespace zarn::ui {

namespace {
constexpr int MinimumWidth = 730;
const QString Untitled = QStringLiteral("untitled");
}  // namespace

TZarnform::TZarnform(QWidget* parent) : QMainWindow(parent) {
    setObjectName("Zarnform");
    BuildWindow();
    reporter_ = std::make_unique<FormReporter>(this, Prompt, errprompt);
    reporter_->SetCodeList(codeLines_);
    ws_ = std::make_unique<Workspace>(*reporter_);
    view_ = std::make_unique<FormView>(*this);
    engine_ = std::make_unique<view::CommandEngine>(*ws_, *view_);
    DrawArea->Attach(*ws_, *engine_);
    DrawArea->sceneOptions = [this] { return SceneOptions(); };
    DrawArea->painted = [this](const view::SceneResult& result) { Painted(result); };
    multi_ = new TMulti(this);
    // The dialogs are made once, behind the window; the settings dialog reads "Zarncam.cfg" as it is made.
    toolmenu_ = new TToolmenu(*ws_, this);
    settingsDialog_ = new Tzarnsettings(*ws_, this);
    BuildMenus();
    InstallHelpWindows(*this);

    readStartupFiles = [this](Workspace& ws) {
        startupProblems_ = ReadStartupFiles(ws, StartupFiles{}).problems;
    };

    chooseOpenFile = [this](const QString& title, const QString& folder, const QString& filter) {
        return QFileDialog::getOpenFileName(this, title, folder, filter);
    };
    chooseSaveFile = [this](const QString& title, const QString& folder, const QString& filter) {
        QFileDialog dialog(this, title, folder, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix("MVF");
        dialog.selectFile("*.MVF");
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                   ? dialog.selectedFiles().first()
                   : QString();
    };
    chooseExportFile = [this](const QString& title, const QString& proposal, const QString& filter,
                              const QString& suffix) {
        QFileDialog dialog(this, title, QFileInfo(proposal).path(), filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(suffix);
        dialog.selectFile(QFileInfo(proposal).fileName());
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                   ? dialog.selectedFiles().first()
                   : QString();
    };
    askYesNoCancel = [this](const QString& question) {
        return static_cast<int>(QMessageBox::question(
            this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel));
    };
    choosePrinter = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        // Qt's own proposal for "Print to File" is the document name in the current folder.
        if (auto* file = dialog.findChild<QLineEdit*>("filename"))
            file->setText(PrintFileProposal());
        return dialog.exec() == QDialog::Accepted;
    };
    askCursorEntry = [this](view::CursorEntryKind kind) { return multi_->RunCursorEntry(kind); };
    askSingleValue = [this](const QString& caption, const QString& label, double value) {
        return multi_->RunSingleValue(caption, label, value);
    };
    chooseZValueSource = [this] { return ZvalueDialog()->Run(); };
    InstallEditWindows();
    InstallRouteWindows();
    InstallFileDrop();
    beep = [] { QApplication::beep(); };

    // Creation: no changes yet, the code list hidden until the window is first shown.
    SetChanged(false);
    SetTitle(Untitled);
    resize(1100, 760);
    setMinimumWidth(MinimumWidth);
}

TZarnform::~TZarnform() = default;

void TZarnform::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!initialised_) {
        initialised_ = true;
        InitialiseProgram();
    }
}

// The same start-up as the command-line tool's (SetStartValues, then the start-up files), then the
// window's own part: view options, view, step box, file commands, caption and code list.
void TZarnform::InitialiseProgram() {
    Workspace& ws = *ws_;
    SetStartValues(ws, QDir::currentPath().toStdString());
    startupProblems_.clear();
    if (readStartupFiles)
        readStartupFiles(ws);

    ShowViewOptions();

    engine_->SetViewSize(DrawArea->width(), DrawArea->height());
    engine_->Reset();
    engine_->ShowStep();
    engine_->ShowCursorPosition();
    Mouseon_lab->setText("Mouse on");
    SetFileCommandsEnabled(false, false);
    SetChanged(false);
    SetTitle(Untitled);
    ShowCodeList(Action("GcodeViewer1")->isChecked());
    DrawArea->setFocus();
    RedrawAll();
    if (!startupProblems_.empty())
        ShowStartupProblems(startupProblems_);
}

void TZarnform::ShowStartupProblems(const std::vector<std::string>& problems) {
    QString list;
    for (const std::string& problem : problems)
        list += QString::fromStdString(problem) + QLatin1Char('\n');
    ShowError(QString::fromStdString(problems.front()) +
              (problems.size() > 1 ? QStringLiteral(" (and %1 more)").arg(problems.size() - 1) : QString()));
    // After the window has appeared, and without a nested event loop: nothing waits on the box.
    QTimer::singleShot(0, this, [this, list] {
        auto* box = new QMessageBox(
            QMessageBox::Warning, windowTitle(),
            QStringLiteral("These files could not be read in full. The program's start values stand in "
                           "for what they should have given: check them before making a router file."),
            QMessageBox::Ok, this);
        box->setObjectName(QStringLiteral("StartupProblems"));
        box->setInformativeText(list.trimmed());
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::NonModal);
        // Over the window, but the keys stay with the window until the box is clicked (not every
        // platform leaves a new window inactive when asked to).
        box->setAttribute(Qt::WA_ShowWithoutActivating);
        box->show();
        activateWindow();
    });
}

view::SceneOptions TZarnform::SceneOptions() const {
    view::SceneOptions o;
    o.background = ws_->settings.Background;
    o.showGrid = Action("ShowGrid1")->isChecked();
    o.showRapidLines = Action("ShowRapidLine1")->isChecked();
    o.showTableBlank = Action("ShowTableBlank1")->isChecked();
    o.vectorLengthView = VectorLengthView;
    return o;
}

void TZarnform::Painted(const view::SceneResult& result) {
    ArcSweep = result.lastSweep;
    if (result.arcEndpointError)
        ShowError("Arc endpoint error!");
    // The vector-length colours last for one repaint.
    VectorLengthView = false;
    if (layers_ && layers_->isVisible())
        layers_->RefreshLayerGrid();
}

void TZarnform::SetChanged(bool changed) {
    if (ws_)
        ws_->Changed = changed;
    changed_lab->setText(changed ? "unsaved" : " ");
}

void TZarnform::SetTitle(const QString& name) {
    setWindowTitle("ZarnCam Layout (" + name + ")");
}

void TZarnform::ShowPrompt(const QString& text) {
    SetMessageLine(*Prompt, text, LineStyle::Information);
}

void TZarnform::ShowError(const QString& text) {
    SetMessageLine(*errprompt, text, LineStyle::Error);
}

void TZarnform::ShowStatus(const QString& text) {
    SetMessageLine(*errprompt, text, LineStyle::Information);
}

void TZarnform::ClearErrorLine() {
    SetMessageLine(*errprompt, QStringLiteral(" "), LineStyle::Information);
}

bool TZarnform::RunAction(const QString& name) {
    QAction* a = Action(name);
    if (!a || !a->isEnabled() || !a->property("command").toBool())
        return false;
    a->trigger();
    return true;
}

void TZarnform::SetFileCommandsEnabled(bool save, bool saveAs) {
    commands_.save = commands_.saveButton = save;
    commands_.saveAs = saveAs;
    UpdateCommands();
}

void TZarnform::RedrawAll() {
    DrawArea->Repaint();
    const bool geometry = RefreshLayerData(*ws_);
    commands_.geometry = geometry;
    commands_.saveAs = geometry;
    if (!geometry)
        commands_.save = commands_.saveButton = false;
    UpdateCommands();
}

void TZarnform::ZoomAll() {
    engine_->ZoomAll();
}

void TZarnform::ShowCodeList(bool show) {
    Code_view->setVisible(show);
    ws_->import.CodeListOn = show;
}

QString TZarnform::PrintFileProposal() const {
    return JobOutputProposal(QStringLiteral("pdf"));
}

QString TZarnform::JobOutputProposal(const QString& extension) const {
    const QString job = QString::fromStdString(ws_->JobName);
    const QFileInfo info(job);
    QString base = info.completeBaseName();
    if (base.isEmpty())
        base = Untitled;
    return QDir(DocumentFolder(ws_->JobName)).filePath(base + QLatin1Char('.') + extension);
}

bool TZarnform::SaveChangesFirst() {
    if (!ws_->Changed)
        return true;
    const int answer = askYesNoCancel("Drawing has changed , Save first  ?");
    if (answer == QMessageBox::Cancel)
        return false;
    if (answer != QMessageBox::Yes)
        return true;
    if (QString::fromStdString(ws_->JobName) != Untitled) {
        if (!SaveJob(*ws_, ws_->JobName))
            return false;
        SetChanged(false);
        if (jobFileUsed)
            jobFileUsed(QString::fromStdString(ws_->JobName));
        return true;
    }
    SaveAs1Click();
    return !ws_->Changed;
}

// Unsaved changes are offered a Save first, as on Open and on closing; an empty job is not unsaved.
void TZarnform::New1Click() {
    if (!SaveChangesFirst())
        return;
    if (askYesNoCancel("Clear Drawing from memory, Are you sure ?") != QMessageBox::Yes)
        return;
    if (engine_->state().CommandActive)
        engine_->EndCommand();
    ClearDrawing(*ws_);
    ForgetPartialUndo(*ws_);
    ResetImportState(*ws_);
    codeLines_->Clear();
    ZoomAll();
    SetFileCommandsEnabled(false, false);
    ws_->JobName = ws_->ImportFileName = Untitled.toStdString();
    SetTitle(Untitled);
    SetChanged(false);
}

bool TZarnform::OpenJobFile(const QString& path, bool clearChanged) {
    if (engine_->state().CommandActive)
        engine_->EndCommand();
    if (!OpenJob(*ws_, path.toStdString(), true))
        return false;
    ForgetPartialUndo(*ws_);
    ResetImportState(*ws_);
    if (Code_view->isVisible())
        ShowCodeList(false);
    ws_->ImportFileName = ws_->JobName = path.toStdString();
    SetTitle(path);
    SetFileCommandsEnabled(true, true);
    ZoomAll();
    if (clearChanged)
        SetChanged(false);
    if (jobFileUsed)
        jobFileUsed(path);
    return true;
}

void TZarnform::Open1Click() {
    if (!SaveChangesFirst())
        return;
    const QString path = AskOpenFile("job", "Open", ws_->settings.JobDir, Filters::Job());
    if (path.isEmpty())
        return;
    OpenJobFile(path, true);
}

void TZarnform::OpenMVF_SBClick() {
    if (!SaveChangesFirst())
        return;
    const QString path = AskOpenFile("job", "Open", ws_->settings.JobDir, Filters::Job());
    if (path.isEmpty())
        return;
    OpenJobFile(path, false);
}

// A job that has no name yet is saved through Save As, never into a file called "untitled".
void TZarnform::Save1Click() {
    if (QString::fromStdString(ws_->JobName) == Untitled) {
        SaveAs1Click();
        return;
    }
    if (SaveJob(*ws_, ws_->JobName)) {
        SetChanged(false);
        if (jobFileUsed)
            jobFileUsed(QString::fromStdString(ws_->JobName));
    }
}

void TZarnform::SaveMVF_SBClick() {
    Save1Click();
}

void TZarnform::SaveAs1Click() {
    const QString path = AskSaveFile("job", "Save as", ws_->settings.JobDir, Filters::JobSaveAs());
    if (path.isEmpty())
        return;
    // The job takes the new name only once it is written there; a failed write leaves the name,
    // the caption and the recent jobs as they were.
    if (!SaveJob(*ws_, path.toStdString()))
        return;
    ws_->ImportFileName = ws_->JobName = path.toStdString();
    SetTitle(path);
    SetFileCommandsEnabled(true, true);
    SetChanged(false);
    if (jobFileUsed)
        jobFileUsed(path);
}

void TZarnform::Exit1Click() {
    close();
}

void TZarnform::closeEvent(QCloseEvent* event) {
    if (SaveChangesFirst())
        event->accept();
    else
        event->ignore();
}

// Keys reach the drawing area whatever has the focus in the window, as long as it is not a box being
// typed into; the step box opens its dialog when clicked.
bool TZarnform::eventFilter(QObject* watched, QEvent* event) {
    // The next key or click in the drawing is the next action: what the error line said is old news.
    if (watched == DrawArea && (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress))
        ClearErrorLine();
    if (watched == stepedit) {
        if (event->type() == QEvent::MouseButtonPress) {
            stepeditClick();
            return true;
        }
        if (event->type() == QEvent::FocusOut)
            stepeditExit();
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace zarn::ui

namespace zarn::ui {

void TZarnform::Configure1Click() { RunSettingsDialog(0); }

void TZarnform::Auxillaryoutputs1Click() { RunSettingsDialog(3); }

void TZarnform::RunSettingsDialog(int page) {
    settingsDialog_->SettingsToDialog();
    if (settingsDialog_->ExecAtPage(page) != QDialog::Accepted) return;
    // Units, step, grid and background may have changed: show them.
    ShowViewOptions();
    engine_->ShowStep();
    RedrawAll();
}

void TZarnform::ToolList1Click() { toolmenu_->ShowToolList(); }

void TZarnform::ToolListMenu1Click() { toolmenu_->ShowToolList(); }

}  // namespace zarn::ui
