// The import entries of the File menu and the G-code tool bar button: file dialog, the steps before
// the reader (the code list for G-code, the Z value question for DXF), the reader through the import
// session, then the view and the unsaved mark.
#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QStringList>

#include "import/import_driver.h"
#include "ui/form_view.h"
#include "ui/zarnform.h"
#include "ui/zvalue_dialog.h"

namespace zarn::ui {

namespace {
// "Desc|*.X|Desc|*.Y" pairs as a Qt filter, one "Desc (*.X *.x)" per pair: the files of a Linux
// folder are as often lower case as upper case.
QString QtFilter(const QString& pairs) {
    const QStringList parts = pairs.split('|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
            const QString p = pattern.trimmed();
            for (const QString& variant : {p, p.toLower()})
                if (!variant.isEmpty() && !patterns.contains(variant))
                    patterns << variant;
        }
        filters << parts[i] + " (" + patterns.join(' ') + ")";
    }
    return filters.join(";;");
}

const char* const GcodeFilter = "G-Code file(*.NC)|*.NC*|G-Code file(*.tap)|*.TAP*";
const char* const HpglFilter = "HPGL plotter file|*.PLT";
const char* const DxfFilter = "DXF (autoCad)|*.DXF";
const char* const ExcellonFilter = "Excellon Drill|*.NC*";
const char* const EpsFilter = "EPS Postscript file (*.eps)  |*.EPS|AI Adobe Illistrator file (*.ai) |*.AI";
}  // namespace

QString TZarnform::ChooseImportFile(const QString& title, const std::string& folder, const char* filter) {
    return chooseOpenFile(title, QString::fromStdString(folder), QtFilter(QString::fromUtf8(filter)));
}

// The reader and the steps after it; they run even when the reader failed, since it may have read
// part of the file.
void TZarnform::ImportChosenFile(const QString& path, ImportFormat format, bool useFileZ) {
    ImportOptions options;
    options.useFileZ = useFileZ;
    options.toolsToLayers = Tools2Layers->isChecked();
    if (zvalueDialog_) {
        options.dxfUnit = zvalueDialog_->Unit();
        options.dxfText = zvalueDialog_->DrawTexts();
    }
    ImportSession session(*ws_, options);
    session.Import(path.toStdString(), format);
    engine_->UpdateSelectionStatus();
    if (FollowUpAfter(format).zoomToExtents)
        ZoomAll();
    else
        RedrawAll();
    // The session has marked the job changed; show it.
    view_->MarkChanged(ws_->Changed);
}

TZvalueDialog* TZarnform::ZvalueDialog() {
    if (!zvalueDialog_)
        zvalueDialog_ = new TZvalueDialog(this);
    return zvalueDialog_;
}

void TZarnform::GCodeImport2Click() {
    const QString path = ChooseImportFile("Import Gcode file", ws_->settings.GcodeDir, GcodeFilter);
    if (path.isEmpty())
        return;
    if (Action("GcodeViewer1")->isChecked()) {
        ShowCodeList(true);
        Spoollist->clear();
        Spoollist->addItem(path);
    }
    ImportChosenFile(path, ImportFormat::Gcode, ws_->import.UseFileZ);
}

void TZarnform::HPGLImport1Click() {
    const QString path = ChooseImportFile("Import HPGL file", ws_->settings.HpglDir, HpglFilter);
    if (path.isEmpty())
        return;
    ImportChosenFile(path, ImportFormat::Hpgl, ws_->import.UseFileZ);
}

void TZarnform::DXFImport1Click() {
    const QString path = ChooseImportFile("Import Dxf file", ws_->settings.DxfDir, DxfFilter);
    if (path.isEmpty())
        return;
    ShowPrompt(" ");
    // Closing the question without "OK" keeps the previous choice.
    bool useFileZ = ws_->import.UseFileZ;
    if (chooseZValueSource) {
        if (const std::optional<bool> answer = chooseZValueSource())
            useFileZ = *answer;
    }
    ImportChosenFile(path, ImportFormat::Dxf, useFileZ);
}

void TZarnform::ExcellonPCBDrill1Click() {
    const QString path = ChooseImportFile("Import Excellon drill for PCB", {}, ExcellonFilter);
    if (path.isEmpty())
        return;
    ImportChosenFile(path, ImportFormat::Excellon, ws_->import.UseFileZ);
}

void TZarnform::EPSorAI1Click() {
    const QString path = ChooseImportFile("Import EPS/AI file", ws_->settings.HpglDir, EpsFilter);
    if (path.isEmpty())
        return;
    ImportChosenFile(path, ImportFormat::Eps, ws_->import.UseFileZ);
}

}  // namespace zarn::ui
