// The import entries of the File menu and the G-code tool bar button: file dialog, the steps before
// the reader (the code list for G-code, the Z value question for DXF, the profile data panel), the
// reader through the import session with its progress window, then the view and the unsaved mark.
// Files dropped on the window come in through ImportDrawingFile, the same steps without the dialog.
#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QListWidget>

#include "import/import_driver.h"
#include "import/import_mark.h"
#include "ui/bitmap_form.h"
#include "ui/file_dialogs.h"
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

// The reader and the steps after it; they run even when the reader failed, since it may have read
// part of the file. A cancelled import is taken back whole: the job is as it was before.
void TZarnform::ImportChosenFile(const QString& path, ImportFormat format, bool useFileZ) {
    ImportOptions options;
    options.useFileZ = useFileZ;
    options.toolsToLayers = Tools2Layers->isChecked();
    if (zvalueDialog_) {
        options.dxfUnit = zvalueDialog_->Unit();
        options.dxfText = zvalueDialog_->DrawTexts();
    }
    const ImportMark mark(*ws_);
    bool cancelled = false;
    ImportReport report;
    {
        ImportProgress progress(this, *reporter_, *ws_, path, ReaderCanStop(format));
        ImportSession session(*ws_, options);
        session.Import(path.toStdString(), format);
        report = session.Report();
        cancelled = progress.Cancelled();
    }
    if (cancelled) {
        mark.Restore(*ws_);
        ShowPrompt("Import of " + QFileInfo(path).fileName() + " cancelled: the job is as it was");
        engine_->UpdateSelectionStatus();
        RedrawAll();
        view_->MarkChanged(ws_->Changed);
        return;
    }
    engine_->UpdateSelectionStatus();
    if (FollowUpAfter(format).zoomToExtents)
        ZoomAll();
    else
        RedrawAll();
    // The session has marked the job changed; show it.
    view_->MarkChanged(ws_->Changed);
    // What came of it, where it is seen: a part-read file stays in the job (the user may keep it),
    // but not without a word.
    ShowImportOutcome(this, report);
}

bool TZarnform::ImportDrawingFile(const QString& path, ImportFormat format) {
    switch (format) {
        case ImportFormat::Gcode:
            if (Action("GcodeViewer1")->isChecked()) {
                ShowCodeList(true);
                Spoollist->clear();
                Spoollist->addItem(path);
            }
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
