// The Edit and Layout menu commands that change the drawing: clipboard, erase, undo, paste arrays,
// moving objects within their layers, arcs to vectors, the quarter turn, automatic positioning, the
// Z commands and the transform window; and the dialogs of the drawing commands (circles and bores,
// bolt circles, frets, text). The operations themselves live in the edit library; these handlers
// ask, redraw and keep the menus and counters in step.
#include <QAction>

#include "edit/clipboard.h"
#include "edit/draw_commands.h"
#include "edit/edit_ops.h"
#include "geometry/rounding.h"
#include "import/font.h"
#include "ui/examine_panels.h"
#include "ui/form_view.h"
#include "ui/multi_dialog.h"
#include "ui/paste_array_dialog.h"
#include "ui/text_dialog.h"
#include "ui/transform_dialog.h"
#include "ui/zarnform.h"

namespace zarn::ui {

// The Undo entry names what it would undo and is disabled when there is nothing.
void TZarnform::ShowUndoCaption() {
    if (QAction* undo = Action("Undo_com"))
        undo->setText(QString::fromUtf8(UndoCaption(ws_->undo)));
    UpdateCommands();
}

// After a command that changed the drawing: counters and handles, picture, "unsaved".
void TZarnform::DrawingEdited() {
    engine_->UpdateSelectionStatus();
    RedrawAll();
    view_->MarkChanged(true);
}

void TZarnform::Undo_comClick() {
    if (ws_->undo != UndoKind::None) {
        UndoLastAction(*ws_);
        view_->MarkChanged(true);
    }
    ws_->undo = UndoKind::None;
    ShowUndoCaption();
    engine_->UpdateSelectionStatus();
    RedrawAll();
}

void TZarnform::Erase1Click() {
    if (!EraseSelected(*ws_))
        return;
    ShowUndoCaption();
    engine_->ClearSelection();
    DrawingEdited();
}

namespace {
template <class Dialog>
Dialog* Window(const TZarnform* form) {
    return form->findChild<Dialog*>(QString(), Qt::FindDirectChildrenOnly);
}
}  // namespace

void TZarnform::Copy1Click() {
    CopyToClipboard(*ws_);
    UpdateCommands();
}

void TZarnform::Cut1Click() {
    CutToClipboard(*ws_);
    UpdateCommands();
    // A pending "Undo Paste" may have been dropped by the relinking.
    ShowUndoCaption();
    DrawingEdited();
}

void TZarnform::PasteAt(int32_t x, int32_t y) {
    if (ws_->store.ChainEmpty(DrawingStore::ClipboardChain))
        return;
    PasteClipboard(*ws_, x, y);
    CountPastedSelection(*ws_, [this] { return engine_->UpdateSelectionStatus(); });
    ShowUndoCaption();
    RedrawAll();
    view_->MarkChanged(true);
}

void TZarnform::Paste1Click() {
    const auto& s = engine_->state();
    PasteAt(RoundCoord(s.CurX), RoundCoord(s.CurY));
}

void TZarnform::Pasteat001Click() {
    PasteAt(0, 0);
}

void TZarnform::SetFirstContour1Click() {
    MoveObjectsToStart(*ws_);
    ShowUndoCaption();
    DrawingEdited();
}

void TZarnform::Moveobjectstolast1Click() {
    MoveObjectsToEnd(*ws_);
    ShowUndoCaption();
    DrawingEdited();
}

void TZarnform::BreakArcstovectors1Click() {
    if (BreakArcsToVectors(*ws_) > 0)
        DrawingEdited();
}

void TZarnform::RotateJob90Deg1Click() {
    RotateAll90(*ws_);
    DrawingEdited();
}

void TZarnform::AutoPositionAll(AutoPositionMode mode) {
    AutoPosition(*ws_, mode);
    engine_->UpdateSelectionStatus();
    ZoomAll();
    view_->MarkChanged(true);
}

void TZarnform::CenteredonOrigin1Click() {
    AutoPositionAll(AutoPositionMode::CentredOnOrigin);
}
void TZarnform::PositiveQuadrant1Click() {
    AutoPositionAll(AutoPositionMode::PositiveQuadrant);
}
void TZarnform::NegatriveQuadrant1Click() {
    AutoPositionAll(AutoPositionMode::NegativeQuadrant);
}

void TZarnform::ModifyZClick(char letter, const QString& caption, const QString& label, double start) {
    if (!askSingleValue)
        return;
    const std::optional<double> value = askSingleValue(caption, label, start);
    if (!value)
        return;
    ModifyZ(*ws_, letter, *value);
    DrawingEdited();
}

void TZarnform::ShiftZ1Click() {
    ModifyZClick('H', "Z Shift (up or down)", "Z Shift Amount", 0.0);
}
void TZarnform::ScaleZ1Click() {
    ModifyZClick('S', "Change Z Scale Factor", "Z Scale Factor", 1.0);
}
void TZarnform::Scale3D1Click() {
    ModifyZClick('T', "Change XYZ Scale Factor", "XYZ Scale Factor", 1.0);
}

// ---- Paste Array ----

void TZarnform::PasteArray1Click() {
    auto* dialog = Window<TPasteArray>(this);
    dialog->paste = [this](const ArrayLayout& user) -> std::string {
        ArrayLayout layout = user;
        layout.spacingX *= ws_->UnitScale;
        layout.spacingY *= ws_->UnitScale;
        const auto& s = engine_->state();
        const ArrayPasteResult result = PasteArray(*ws_, RoundCoord(s.CurX), RoundCoord(s.CurY), layout);
        if (!result.problem.empty())
            return result.problem;
        CountPastedSelection(*ws_, [this] { return engine_->UpdateSelectionStatus(); });
        ShowUndoCaption();
        RedrawAll();
        view_->MarkChanged(true);
        ShowPrompt(QString("Pasted %1 x %2 copies").arg(layout.rows).arg(layout.columns));
        return {};
    };
    dialog->Run();
}

// ---- Transform window ----

// Opening the window changes nothing, so it offers nothing to undo; each Apply takes its own snapshot.
void TZarnform::OpenModify(int page) {
    Window<TModify>(this)->ShowPage(static_cast<TModify::Page>(page), engine_->state().SelectionActive);
    view_->MarkChanged(true);
}

void TZarnform::Scale2d1Click() {
    OpenModify(TModify::ScalePage);
}
void TZarnform::Move2Click() {
    OpenModify(TModify::MovePage);
}
void TZarnform::Rotate2Click() {
    OpenModify(TModify::RotatePage);
}
void TZarnform::mirror2Click() {
    OpenModify(TModify::MirrorPage);
}

// ---- Dialogs of the drawing commands ----

void TZarnform::RunParameterDialog(char kind, view::WorldPoint at) {
    const int32_t cx = RoundCoord(at.x), cy = RoundCoord(at.y);
    bool added = false;
    if (kind == 'D') {
        const auto values = Window<TMulti2>(this)->RunDrillPattern();
        added = values && AddDrillPattern(*ws_, values->holes, values->startAngle, values->diameter, cx, cy);
    } else {
        const auto values = multi_->RunBore(kind);
        added = values && RunBoreDialog(*ws_, kind, *values, cx, cy, engine_->state().ArcClockwise);
    }
    ShowPrompt(" ");
    if (added) {
        ShowUndoCaption();
        DrawingEdited();
    }
}

void TZarnform::GuitarFretwizzard1Click() {
    if (engine_->state().CommandActive)
        engine_->EndCommand();
    const auto values = Window<TMulti2>(this)->RunFrets();
    if (values && AddFrets(*ws_, *values)) {
        ShowUndoCaption();
        DrawingEdited();
    }
}

// The text goes in at the cursor, its capitals as high as the dialog says.
void TZarnform::RunTextDialog() {
    TTextBox1* dialog = Window<TTextBox1>(this);
    const Font& font = dialog->font;
    const auto request = dialog->Run();
    if (!request)
        return;
    if (font.Empty()) {
        ShowError(QString("No font: %1 not found").arg(FontFileName));
        return;
    }
    const auto& s = engine_->state();
    BeginDrawing(*ws_);
    TextPlacement placement;
    placement.height = request->height;
    placement.startX = RoundCoord(s.CurX);
    placement.startY = RoundCoord(s.CurY);
    if (DrawText(*ws_, font, request->text.toLatin1().toStdString(), placement) > 0) {
        ShowUndoCaption();
        DrawingEdited();
    }
}

void TZarnform::InstallEditWindows() {
    auto* modify = new TModify(*ws_, this);
    modify->drawingChanged = [this] {
        ShowUndoCaption();
        DrawingEdited();
    };
    Multi2();
    auto* text = new TTextBox1(this);
    LoadFont(text->font, ExecutableDir(), *reporter_);
    new TPasteArray(this);

    parameterDialog = [this](char kind, view::WorldPoint at) { RunParameterDialog(kind, at); };
    textDialog = [this] { RunTextDialog(); };
    // The transform window follows the selection while it is open.
    selectionCounted = [modify, previous = selectionCounted](int selected) {
        if (previous)
            previous(selected);
        if (modify->isVisible())
            modify->RefreshModifyNumbers();
        modify->SelectionChanged(selected > 0);
    };
}

}  // namespace zarn::ui
