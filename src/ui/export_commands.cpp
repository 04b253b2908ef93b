// The two exports of the File menu: the job as a DXF drawing for other programs, and the job file
// for the older DOS program. Both write through the core's writers, which replace a file only once
// the new one is complete.
#include <QDir>
#include <QFileInfo>

#include "export/dos_export.h"
#include "export/dxf_writer.h"
#include "ui/file_dialogs.h"
#include "ui/import_progress.h"
#include "ui/zarnform.h"

namespace zarn::ui {

QString TZarnform::ExportProposal(const QString& dialog, const std::string& configured,
                                  const QString& extension) {
    const QString proposal = JobOutputProposal(extension);
    const QString folder = dialogFolders.Folder(dialog, QString::fromStdString(configured));
    return folder.isEmpty() ? proposal : QDir(folder).filePath(QFileInfo(proposal).fileName());
}

void TZarnform::ExportDXF1Click() {
    const QString proposal = ExportProposal("dxfexport", ws_->settings.DxfDir, "dxf");
    const QString path = chooseExportFile("Import Dxf file", proposal, Filters::DxfExport(), "dxf");
    if (path.isEmpty())
        return;
    dialogFolders.Remember("dxfexport", path);
    // The writer lets the window repaint between contours; nothing may change the job meanwhile.
    ImportProgress busy(this, *reporter_, *ws_, path, false, "Exporting");
    ExportDxf(*ws_, path.toStdString());
}

// The exported file becomes the job's file, as after Save As; the job stays marked unsaved when it
// was, since the layers beyond the twentieth keep settings the file does not hold.
void TZarnform::SaveasMcamforDos1Click() {
    const QString path =
        AskSaveFile("job", "Export as (Mcam for Dos)", ws_->settings.JobDir, Filters::JobSaveAs());
    if (path.isEmpty())
        return;
    // The job keeps its own file: the export is a copy for the other program.
    if (SaveJobForDos(*ws_, path.toStdString()))
        ShowPrompt("Exported for Mcam for Dos: " + path);
}

}  // namespace zarn::ui
