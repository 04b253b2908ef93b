// File > "Export G-code": the G-code translation of the router records of the job or the selection.

#include "toolpath/gcode_export.h"
#include "toolpath/router_session.h"
#include "ui/draw_canvas.h"
#include "ui/zarnform.h"

namespace zarn::ui {

namespace {

// What a program will be written for, in the words of the settings dialog: "LinuxCNC (RS274/NGC),
// 3 axis Router / Mill". The dialect and the machine chosen with OK hold until the program closes;
// only Save keeps them for the next start, so the export says which ones it uses.
QString WrittenFor(const ExtraSettings& extra, uint8_t machineType) {
    const QString dialect = extra.gcodeDialect == GcodeDialect::Grbl ? QStringLiteral("GRBL 1.1")
                                                                      : QStringLiteral("LinuxCNC (RS274/NGC)");
    QString machine;
    switch (machineType) {
        case MachineType::Plasma: machine = QStringLiteral("2 axis Plasma"); break;
        case MachineType::Laser: machine = QStringLiteral("Laser ( aux 1 )"); break;
        case MachineType::RouterMill: machine = QStringLiteral("3 axis Router / Mill"); break;
        default: machine = QStringLiteral("no machine type chosen"); break;
    }
    return dialect + ", " + machine;
}

}  // namespace

// The selection when objects are selected, else the whole job as "Route All" takes it.
void TZarnform::ExportGcode1Click() {
    const ExtraSettings& extra = ws_->extra;
    const QString suffix = QString::fromStdString(extra.gcodeExtension);
    const QString filter = QStringLiteral("G-code (*.%1 *.nc *.ngc *.gcode *.tap);;All files (*)").arg(suffix);
    const RouteOptions options = RouteOptionsNow();
    const QString title = "Export G-code for " + WrittenFor(extra, options.machineType);
    const QString path = chooseExportFile(title, ExportProposal("gcodeexport", {}, suffix), filter, suffix);
    if (path.isEmpty())
        return;
    dialogFolders.Remember("gcodeexport", path);
    const bool wholeJob = commands_.selected == 0;
    // The options "Create toolpath file" would route by now, so that the program equals the G-code
    // the route dialog writes beside its router file.
    ExportGcode(*ws_, options, extra, path.toStdString(), wholeJob);
    DrawArea->update();
}

}  // namespace zarn::ui
