// The Edit and Layout menu commands that change the drawing: clipboard, erase, undo, moving objects
// within their layers, arcs to vectors, the quarter turn, automatic positioning and the Z commands.
// The operations themselves live in the edit library; these handlers ask, redraw and keep the
// menus and counters in step.
#include <QAction>

#include "edit/clipboard.h"
#include "edit/edit_ops.h"
#include "geometry/rounding.h"
#include "ui/form_view.h"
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
    // The pasted objects are selected; counting them may start a new selection, whose modify
    // snapshot must not take the place of "Undo Paste".
    engine_->UpdateSelectionStatus();
    ws_->undo = UndoKind::Paste;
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

}  // namespace zarn::ui
