// File > "Export G-code": the G-code translation of the router records of the job or the selection.

#include "toolpath/gcode_export.h"
#include "toolpath/router_session.h"
#include "ui/draw_canvas.h"
#include "ui/zarnform.h"

namespace zarn::ui {

// The selection when objects are selected, else the whole job as "Route All" takes it.
void TZarnform::ExportGcode1Click() {
    const ExtraSettings& extra = ws_->extra;
    const QString suffix = QString::fromStdString(extra.gcodeExtension);
    const QString filter = QStringLiteral("G-code (*.%1 *.nc *.ngc *.gcode *.tap);;All files (*)").arg(suffix);
    const QString path = chooseExportFile("Export G-code", ExportProposal("gcodeexport", {}, suffix), filter, suffix);
    if (path.isEmpty())
        return;
    dialogFolders.Remember("gcodeexport", path);
    const bool wholeJob = commands_.selected == 0;
    // The options "Create toolpath file" would route by now, so that the program equals the G-code
    // the route dialog writes beside its router file.
    ExportGcode(*ws_, RouteOptionsNow(), extra, path.toStdString(), wholeJob);
    DrawArea->update();
}

}  // namespace zarn::ui
