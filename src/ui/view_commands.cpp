// The main window's commands that work through the command engine: zooms, view options, selection,
// the point-picking drawing commands, and Print Screen.
#include <QAction>
#include <QFileInfo>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>

#include "core/number_text.h"
#include "ui/code_list_model.h"
#include "ui/draw_canvas.h"
#include "ui/zarnform.h"

namespace zarn::ui {

void TZarnform::Zoomall() {
    engine_->ZoomAll();
}
void TZarnform::ZoomHalfClick() {
    engine_->ZoomHalf();
}
void TZarnform::ZoomDoubleClick() {
    engine_->ZoomDouble();
}
void TZarnform::ZoomSelected1Click() {
    engine_->ZoomSelected();
}
void TZarnform::ZoomtableClick() {
    engine_->ZoomTable();
}
void TZarnform::ZoomCenter1Click() {
    engine_->ZoomCenter();
}
void TZarnform::ZoomWindowClick() {
    engine_->BeginZoomWindow();
}
void TZarnform::RedrawClick() {
    RedrawAll();
}

// The three view options: their menu check marks, their switches in the settings and their places
// in the option string.
namespace {
struct ViewOption {
    const char* action;
    bool SettingsRecord::*setting;
    int flag;
};
constexpr ViewOption ViewOptions[] = {
    {"ShowGrid1", &SettingsRecord::ShowGrid, CheckFlag::ShowGrid},
    {"ShowRapidLine1", &SettingsRecord::ShowRapidLine, CheckFlag::ShowRapidLine},
    {"ShowTableBlank1", &SettingsRecord::ShowTableBlank, CheckFlag::ShowTableBlank},
};
}  // namespace

void TZarnform::ShowViewOptions() {
    for (const ViewOption& o : ViewOptions) Action(o.action)->setChecked(ws_->settings.Flag(o.flag));
}

void TZarnform::ViewOptionChanged(const char* action) {
    for (const ViewOption& o : ViewOptions) {
        if (qstrcmp(o.action, action) != 0)
            continue;
        const bool on = Action(action)->isChecked();
        ws_->settings.*o.setting = on;
        ws_->settings.SetFlag(o.flag, on);
    }
    RedrawAll();
}

void TZarnform::ShowGrid1Click() {
    ViewOptionChanged("ShowGrid1");
}

void TZarnform::ShowRapidLine1Click() {
    ViewOptionChanged("ShowRapidLine1");
}

void TZarnform::ShowTableBlank1Click() {
    ViewOptionChanged("ShowTableBlank1");
}

// The menu item has already flipped its check mark when this runs.
void TZarnform::GcodeViewer1Click() {
    ShowCodeList(Action("GcodeViewer1")->isChecked());
    RedrawAll();
}

void TZarnform::HideClick() {
    ShowCodeList(false);
}

void TZarnform::Clear_boxClick() {
    codeLines_->Clear();
}

void TZarnform::Analyze_Vectorlength1Click() {
    VectorLengthView = true;
    RedrawAll();
}

void TZarnform::RotateCWPress1Click() {
    engine_->KeyPress('+');
}
void TZarnform::RotateCCWPress1Click() {
    engine_->KeyPress('-');
}

void TZarnform::Sectionmove1Click() {
    engine_->ArmSectionSelect();
}
void TZarnform::SelectAll1Click() {
    engine_->SelectAll();
}

void TZarnform::singleline1Click() {
    engine_->StartSingleLine();
}
void TZarnform::Polyline1Click() {
    engine_->StartPolyLine();
}
void TZarnform::CenterStartEnd1Click() {
    engine_->StartArc();
}
void TZarnform::Box1Click() {
    engine_->StartBox();
}
void TZarnform::Circle1Click() {
    engine_->StartParameterPoint('C');
}
void TZarnform::FlatBore1Click() {
    engine_->StartParameterPoint('F');
}
void TZarnform::SpiralBore1Click() {
    engine_->StartParameterPoint('S');
}
void TZarnform::BoltCircle1Click() {
    engine_->StartParameterPoint('D');
}
void TZarnform::Measure1Click() {
    engine_->StartMeasure();
}
void TZarnform::SetNewXYOrigin1Click() {
    engine_->StartSetOrigin();
}
void TZarnform::Drillhole1Click() {
    engine_->StartDrillPoints();
}
void TZarnform::Addentryvector1Click() {
    engine_->StartEntryPath();
}
void TZarnform::Addexitvestors() {
    engine_->StartExitPath();
}
void TZarnform::Repeat_Command1Click() {
    engine_->Repeat();
}

void TZarnform::Mousedisable1Click() {
    engine_->ToggleMouseFollow();
}

void TZarnform::TextSetup1Click() {
    if (textDialog)
        textDialog();
}

void TZarnform::QuickText1Click() {
    engine_->StartParameterPoint('T');
}

void TZarnform::stepeditClick() {
    if (const auto value =
            askSingleValue("Change Cursor Step", "Cursor Step", ws_->settings.CursorStep / ws_->UnitScale))
        engine_->SetCursorStepFromUser(*value);
}

void TZarnform::stepeditExit() {
    if (!stepedit->isModified())
        return;
    stepedit->setModified(false);
    if (const std::optional<double> value = ParseNumber(stepedit->text().toStdString()))
        engine_->SetCursorStepFromUser(*value);
    stepedit->setReadOnly(true);
}

// Prints the window's picture without its tool bar and status bar.
void TZarnform::PrintScreen1Click() {
    QPrinter printer(QPrinter::HighResolution);
    // The job's name, never the window caption: print dialogs make their file proposal from it.
    printer.setDocName(QFileInfo(PrintFileProposal()).completeBaseName());
    if (!choosePrinter(printer))
        return;
    Toppanel->hide();
    Panel2->hide();
    if (QLayout* l = centralWidget()->layout())
        l->activate();
    DrawArea->RenderNow();
    const QPixmap picture = grab();
    Toppanel->show();
    Panel2->show();
    if (QLayout* l = centralWidget()->layout())
        l->activate();
    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowPrompt("Printing failed");
        return;
    }
    const QRect page = painter.viewport();
    QSize size = picture.size();
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    painter.setWindow(picture.rect());
    painter.drawPixmap(0, 0, picture);
    painter.end();
}

}  // namespace zarn::ui
