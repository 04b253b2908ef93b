// The import entries of the File menu and the G-code tool bar button: file dialog, the steps before
// the reader (the code list for G-code, the Z value question for DXF, the profile data panel), then
// RunImport, the one routine around every reader of the window: progress and Cancel, redraw, the
// unsaved mark and the report. Files dropped on the window come in through ImportDrawingFile, the
// same steps without the dialog; Import Job, the profile panel and a file named at start use
// RunImport too.
#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QListView>

#include "core/printable_text.h"
#include "edit/clipboard.h"
#include "import/import_driver.h"
#include "import/import_mark.h"
#include "ui/bitmap_form.h"
#include "ui/code_list_model.h"
#include "ui/file_dialogs.h"
#include "ui/form_reporter.h"
#include "ui/form_view.h"
#include "ui/import_progress.h"
#include "ui/profile_import_panel.h"
#include "ui/zarnform.h"
#include "ui/zvalue_dialog.h"

namespace zarn::ui {

namespace {
// The readers that look for Cancel while they read; the others always read to the end.
bool ReaderCanStop(ImportFormat format) {
    return format == ImportFormat::Dxf || format == ImportFormat::Gcode || format == ImportFormat::Hpgl ||
           format == ImportFormat::Excellon;
}
}  // namespace

QString TZarnform::AskOpenFile(const QString& dialog, const QString& title, const std::string& configured,
                               const QString& filter) {
    const QString path =
        chooseOpenFile(title, dialogFolders.Folder(dialog, QString::fromStdString(configured)), filter);
    dialogFolders.Remember(dialog, path);
    return path;
}

QString TZarnform::AskSaveFile(const QString& dialog, const QString& title, const std::string& configured,
                               const QString& filter) {
    const QString path =
        chooseSaveFile(title, dialogFolders.Folder(dialog, QString::fromStdString(configured)), filter);
    dialogFolders.Remember(dialog, path);
    return path;
}

// Every import of the window goes through here, whatever the kind of file: the code list starts
// again with the file's name, the reader runs with the progress window (and Cancel where the reader
// can stop), the drawing is redrawn and the report shown. A cancelled import is taken back whole:
// the job is as it was before. `reader` gives nothing when the user declined before anything was
// read (the profile data's question).
std::optional<ImportReport> TZarnform::RunImport(const QString& path, bool cancellable, bool zoomToExtents,
                                                 const std::function<std::optional<ImportReport>()>& reader) {
    if (engine_->state().CommandActive)
        engine_->EndCommand();
    StartCodeList(path);
    // What the error line says from here on belongs to this import.
    ShowError(" ");
    std::optional<ImportMark> mark;
    if (cancellable)
        mark.emplace(*ws_);
    std::optional<ImportReport> report;
    bool cancelled = false;
    reporter_->HoldWarnings(true);
    {
        ImportProgress progress(this, *reporter_, *ws_, path, cancellable);
        report = reader();
        cancelled = progress.Cancelled();
    }
    reporter_->HoldWarnings(false);
    const std::vector<std::string> warnings = reporter_->TakeHeldWarnings();
    if (cancelled && mark) {
        mark->Restore(*ws_);
        const QString text = "Import of " + QFileInfo(path).fileName() + " cancelled: the job is as it was";
        ShowPrompt(text);
        codeLines_->Append(text);
        ShowCodeLinesEnd();
        engine_->UpdateSelectionStatus();
        RedrawAll();
        view_->MarkChanged(ws_->Changed);
        return std::nullopt;
    }
    ForgetPartialUndo(*ws_);  // the imported records are beyond what Undo Paste or Undo Modify restore
    engine_->UpdateSelectionStatus();
    if (report && zoomToExtents)
        ZoomAll();
    else
        RedrawAll();
    view_->MarkChanged(ws_->Changed);
    if (report)
        ReportImport(*report, warnings);
    else
        ShowCodeLinesEnd();
    return report;
}

// The report of an import, the same way for every kind of file: the summary on the prompt line, a
// failure on the error line, the lines of the report at the end of the code list (shown or not, so
// that showing it afterwards tells about this import), and what must not be missed in the report box.
void TZarnform::ReportImport(const ImportReport& report, const std::vector<std::string>& warnings) {
    const QString error = ImportErrorText(report);
    if (report.opened) {
        const QString summary = QString::fromStdString(report.Summary());
        ShowPrompt(summary);
        codeLines_->Append(summary);
    }
    for (const std::string& line : report.DetailLines()) codeLines_->Append(line);
    for (const ImportProblem& problem : report.problems) codeLines_->Append(report.ProblemText(problem));
    for (const std::string& warning : warnings) codeLines_->Append(warning);
    if (!error.isEmpty()) {
        ShowError(error);
        codeLines_->Append(error);
    }
    ShowCodeLinesEnd();
    ShowImportOutcome(this, report, warnings);
}

void TZarnform::StartCodeList(const QString& path) {
    codeLines_->Clear();
    codeLines_->Append(PrintableText(path.toStdString()));
}

void TZarnform::ShowCodeLinesEnd() {
    codeLines_->Flush();
    Spoollist->scrollToBottom();
}

void TZarnform::ImportChosenFile(const QString& path, ImportFormat format, bool useFileZ) {
    ImportOptions options;
    options.useFileZ = useFileZ;
    options.toolsToLayers = Tools2Layers->isChecked();
    if (zvalueDialog_) {
        options.dxfUnit = zvalueDialog_->Unit();
        options.dxfText = zvalueDialog_->DrawTexts();
    }
    RunImport(path, ReaderCanStop(format), FollowUpAfter(format).zoomToExtents, [&] {
        ImportSession session(*ws_, options);
        session.Import(path.toStdString(), format);
        return std::optional<ImportReport>(session.Report());
    });
}

bool TZarnform::ImportDrawingFile(const QString& path, ImportFormat format) {
    switch (format) {
        case ImportFormat::Gcode:
            // The G-code entry brings the code list back when its menu item is checked.
            if (Action("GcodeViewer1")->isChecked())
                ShowCodeList(true);
            ImportChosenFile(path, format, ws_->import.UseFileZ);
            return true;
        case ImportFormat::Dxf: {
            ShowPrompt(" ");
            // Closing the question without "OK" keeps the previous choice.
            bool useFileZ = ws_->import.UseFileZ;
            if (chooseZValueSource) {
                if (const std::optional<bool> answer = chooseZValueSource())
                    useFileZ = *answer;
            }
            ImportChosenFile(path, format, useFileZ);
            return true;
        }
        case ImportFormat::Hpgl:
        case ImportFormat::Excellon:
        case ImportFormat::Eps:
            ImportChosenFile(path, format, ws_->import.UseFileZ);
            return true;
        case ImportFormat::Topo:
            ShowPrompt(" ");
            ProfileImport()->Run(path);
            return true;
        case ImportFormat::Bitmap:
            // A picture opens in the bitmap window, where it is filtered and rastered.
            ImportBitmap1Click();
            return Bitform()->LoadPicture(path);
        case ImportFormat::Mvf:
        case ImportFormat::Text:
        case ImportFormat::Unknown:
            break;
    }
    ShowError("Cannot import " + path + ": this kind of file is not read here");
    return false;
}

// Import Job (MVF): the job's records join the drawing (layers shifted by 20); the job becomes the
// imported file, so that Save writes the merged job there.
void TZarnform::ImportJobMVF1Click() {
    const QString path = AskOpenFile("job", "Open", ws_->settings.JobDir, Filters::Job());
    if (path.isEmpty())
        return;
    const std::optional<ImportReport> report =
        RunImport(path, false, FollowUpAfter(ImportFormat::Mvf).zoomToExtents, [&] {
            const bool changed = ws_->Changed;
            ImportSession session(*ws_, ImportOptions{});
            session.Import(path.toStdString(), ImportFormat::Mvf);
            // A file that is no job changed nothing.
            if (!session.Report().opened)
                ws_->Changed = changed;
            return std::optional<ImportReport>(session.Report());
        });
    if (!report || !report->opened || report->storeFull)
        return;
    SetTitle(path);
    ws_->JobName = path.toStdString();
    SetChanged(true);
    SetFileCommandsEnabled(true, true);
    if (jobFileUsed)
        jobFileUsed(path);
}

// A file named when the program is started: a job opens, a drawing is imported with the settings'
// choices (no questions asked).
void TZarnform::OpenFromCommandLine(const QString& path) {
    const QFileInfo info(path);
    const QString absolute = info.absoluteFilePath();
    const ImportFormat format = FormatFromExtension(absolute.toStdString());
    if (format == ImportFormat::Mvf) {
        OpenJobFile(absolute, true);
        return;
    }
    if (format == ImportFormat::Unknown || format == ImportFormat::Bitmap) {
        // Nothing else is shown at start: the prompt line says it too.
        const QString text = "Cannot import " + absolute + ": this kind of file is not read here";
        ShowError(text);
        ShowPrompt(text);
        return;
    }
    const std::optional<ImportReport> report = RunImport(absolute, ReaderCanStop(format), true, [&] {
        ImportOptions options;
        options.toolsToLayers = Tools2Layers->isChecked();
        ImportSession session(*ws_, options);
        session.Import(absolute.toStdString(), format);
        return std::optional<ImportReport>(session.Report());
    });
    // A file read in part still shows what came in, with its report.
    if (!report || !report->opened)
        return;
    SetTitle(absolute);
    SetChanged(true);
}

TZvalueDialog* TZarnform::ZvalueDialog() {
    if (!zvalueDialog_)
        zvalueDialog_ = new TZvalueDialog(this);
    return zvalueDialog_;
}

TProfileImport* TZarnform::ProfileImport() {
    if (auto* panel = findChild<TProfileImport*>(QString(), Qt::FindDirectChildrenOnly))
        return panel;
    return new TProfileImport(*this);
}

void TZarnform::GCodeImport2Click() {
    const QString path = AskOpenFile("gcode", "Import Gcode file", ws_->settings.GcodeDir, Filters::Gcode());
    if (!path.isEmpty())
        ImportDrawingFile(path, ImportFormat::Gcode);
}

void TZarnform::HPGLImport1Click() {
    const QString path = AskOpenFile("hpgl", "Import HPGL file", ws_->settings.HpglDir, Filters::Hpgl());
    if (!path.isEmpty())
        ImportDrawingFile(path, ImportFormat::Hpgl);
}

void TZarnform::DXFImport1Click() {
    const QString path = AskOpenFile("dxf", "Import Dxf file", ws_->settings.DxfDir, Filters::Dxf());
    if (!path.isEmpty())
        ImportDrawingFile(path, ImportFormat::Dxf);
}

void TZarnform::ExcellonPCBDrill1Click() {
    const QString path = AskOpenFile("excellon", "Import Excellon drill for PCB", {}, Filters::Excellon());
    if (!path.isEmpty())
        ImportDrawingFile(path, ImportFormat::Excellon);
}

void TZarnform::EPSorAI1Click() {
    const QString path = AskOpenFile("eps", "Import EPS/AI file", ws_->settings.HpglDir, Filters::Eps());
    if (!path.isEmpty())
        ImportDrawingFile(path, ImportFormat::Eps);
}

void TZarnform::Topographicaldata1Click() {
    const QString path =
        AskOpenFile("topo", "Import Topographical file", ws_->settings.DxfDir, Filters::Topo());
    if (!path.isEmpty())
        ImportDrawingFile(path, ImportFormat::Topo);
}

}  // namespace zarn::ui
