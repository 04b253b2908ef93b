// The Route menu: "Route All", "Route Selected", "Planer Head cut", "Set Ending Position" and the
// spooler, as the main window opens them.

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QScreen>

#include "core/number_text.h"
#include "toolpath/route_stats.h"
#include "ui/numeric_edit.h"
#include "ui/program_files.h"
#include "ui/route_dialog.h"
#include "ui/settings_dialog.h"
#include "ui/zarnform.h"

namespace zarn::ui {

namespace {

// The spooler program in `folder`: "mspooler" or "mspooler.exe", whichever exists; empty when
// neither does.
QString SpoolerProgram(const std::string& folder) {
    if (folder.empty())
        return {};
    const QDir dir(QString::fromStdString(folder));
    for (const char* name : {"mspooler", "mspooler.exe"}) {
        const QFileInfo program(dir.filePath(name));
        if (program.isFile())
            return program.absoluteFilePath();
    }
    return {};
}

}  // namespace

TEndingDialog* TZarnform::EndingDialog() {
    auto* dialog = findChild<TEndingDialog*>("TEndingDialog", Qt::FindDirectChildrenOnly);
    if (!dialog) {
        // Until the window has been used the machine parks where the settings say.
        dialog = new TEndingDialog(RouteOptionsFromSettings(ws_->settings).ending, this);
        dialog->stored = [this](const EndingChoice& choice) {
            StoreEndingChoice(choice, ws_->job.endingMode, ws_->job.endingX, ws_->job.endingY);
            StoreEndingChoice(choice, ws_->settings.EndingMode, ws_->settings.EndingX, ws_->settings.EndingY);
        };
    }
    return dialog;
}

// The switches of the settings dialog as they stand, the ending position's working copy.
RouteOptions TZarnform::RouteOptionsNow() {
    Tzarnsettings& s = *settingsDialog_;
    RouteOptions o = RouteOptionsFromSettings(ws_->settings);
    o.autoZ = s.MV_autoZck->isChecked();
    o.preheatOnDrop = s.Aux2_tooldrop->isChecked();
    o.keypressOnDrop = s.Confirmation_on_drop->isChecked();
    o.tool3Aux1 = s.Tool3_Aux1->isChecked();
    o.tool4Aux2 = s.Tool4_Aux2->isChecked();
    const double dwell = s.Aux2_dwell->GetValue();
    o.dwellSeconds = dwell == EntryErrorValue ? 0.0 : dwell;
    o.ending = EndingDialog()->Choice();
    return o;
}

TRouteBox* TZarnform::RouteBox() {
    auto* box = findChild<TRouteBox*>("TRouteBox", Qt::FindDirectChildrenOnly);
    if (!box) {
        box = new TRouteBox(*ws_, this);
        box->routeOptions = [this] { return RouteOptionsNow(); };
        box->routerFolder = [this] {
            return RouterFilesFolder(QString::fromStdString(ws_->ProgramDir), ws_->extra);
        };
        connect(box, &TRouteBox::ToolpathViewerRequested, this,
                [this](const QString& routerFile) { OpenToolpathViewer(routerFile); });
        box->closing = [this] {
            engine_->ClearSelection();
            engine_->UpdateSelectionStatus();
            RedrawAll();
        };
    }
    return box;
}

namespace {

// Where the route dialog opens: at (400, 150) when it fits on the screen, else as near as it fits.
void PlaceRouteBox(QWidget* box, QWidget* window) {
    QPoint at(400, 150);
    if (QScreen* screen = window->screen()) {
        const QRect free = screen->availableGeometry();
        at.setX(std::clamp(at.x(), free.left(),
                           std::max(free.left(), free.right() - box->frameGeometry().width())));
        at.setY(std::clamp(at.y(), free.top(),
                           std::max(free.top(), free.bottom() - box->frameGeometry().height())));
    }
    box->move(at);
}

}  // namespace

void TZarnform::RouteAll1Click() {
    SelectForRouteAll(*ws_);
    TRouteBox* box = RouteBox();
    box->Prepare(TRouteBox::RouteOutput);
    PlaceRouteBox(box, this);
    box->exec();
    ClearRouteSelection(*ws_);
    engine_->UpdateSelectionStatus();
    RedrawAll();
}

void TZarnform::RouteSection1Click() {
    TRouteBox* box = RouteBox();
    box->Prepare(TRouteBox::RouteOutput);
    PlaceRouteBox(box, this);
    box->exec();
}

void TZarnform::PlanerHeadcut1Click() {
    TRouteBox* box = RouteBox();
    box->Prepare(TRouteBox::Planer);
    PlaceRouteBox(box, this);
    box->exec();
}

void TZarnform::SetEndingPosition1Click() {
    TEndingDialog* dialog = EndingDialog();
    const JobValues& job = ws_->job;
    if (job.endingMode >= EndingMode::LowerLeft && job.endingMode <= EndingMode::RelativeUpperRight)
        dialog->Open(job.endingMode, job.endingX, job.endingY);
    else
        dialog->Open(ws_->settings.EndingMode, ws_->settings.EndingX, ws_->settings.EndingY);
    dialog->exec();
}

// Starts the spooler program of the settings' spooler folder, without a shell and without arguments.
void TZarnform::EnableZarnCNCSpooler1Click() {
    const QString program = SpoolerProgram(ws_->settings.SpoolerDir);
    if (program.isEmpty()) {
        ShowPrompt("Spooler not found: no mspooler or mspooler.exe in \"" +
                   QString::fromStdString(ws_->settings.SpoolerDir) + "\"");
        return;
    }
    if (!QProcess::startDetached(program, {}))
        ShowPrompt("The spooler " + program + " could not be started");
    else
        ShowPrompt("Spooler started: " + program);
}

void TZarnform::InstallRouteWindows() {
    // The spooler entry shows only while the program is there to start.
    QAction* spooler = Action("EnableZarnCNCSpooler1");
    if (!spooler)
        return;
    for (QObject* o : spooler->associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(o))
            connect(menu, &QMenu::aboutToShow, this, [this, spooler] {
                spooler->setVisible(!SpoolerProgram(ws_->settings.SpoolerDir).isEmpty());
            });
    }
}

}  // namespace zarn::ui
