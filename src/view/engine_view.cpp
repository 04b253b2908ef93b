// Zooms, the selection status and the read-outs of the command engine.
#include "store/layer_ops.h"
#include "view/command_engine.h"

namespace zarn::view {

// ---- Zooms ----

void CommandEngine::ZoomAll() {
    const Extents e = ComputeExtents(ws_.store, ws_.layers, LayerStatus::Off);
    if (!ExtentsEmpty(e)) {
        FitBox(v_, BoxOf(e), 0.6, s_.CurX, s_.CurY);
        ShowCursorPosition();
    }
    UpdateSelectionStatus();
    out_.Repaint();
}

void CommandEngine::ZoomSelected() {
    if (UpdateSelectionStatus() == 0)
        return;
    const WorldBox box{static_cast<double>(s_.SelMinX), static_cast<double>(s_.SelMinY),
                       static_cast<double>(s_.SelMaxX), static_cast<double>(s_.SelMaxY)};
    FitBox(v_, box, 0.6, s_.CurX, s_.CurY);
    ShowCursorPosition();
    UpdateSelectionStatus();
    out_.Repaint();
}

void CommandEngine::ZoomTable() {
    const double x = ws_.settings.TableX * ws_.UnitScale, y = ws_.settings.TableY * ws_.UnitScale;
    // A table of no size has nothing to fit.
    if (!(x > 0.0) && !(y > 0.0))
        return;
    FitBox(v_, {0.0, 0.0, x, y}, 0.8, s_.CurX, s_.CurY);
    ShowCursorPosition();
    UpdateSelectionStatus();
    out_.Repaint();
}

void CommandEngine::ZoomHalf() {
    ZoomBy(v_, 0.5, s_.CurX, s_.CurY);
    UpdateSelectionStatus();
    out_.Repaint();
}

void CommandEngine::ZoomDouble() {
    ZoomBy(v_, 2.0, s_.CurX, s_.CurY);
    UpdateSelectionStatus();
    out_.Repaint();
}

void CommandEngine::ZoomCenter() {
    CentreView(v_, s_.CurX, s_.CurY);
    UpdateSelectionStatus();
    out_.Repaint();
}

void CommandEngine::Redraw() {
    out_.Repaint();
}

void CommandEngine::BeginZoomWindow() {
    out_.ShowStatus("Zoom : Select corner #1");
    s_.ZoomWindowActive = true;
    s_.PopupAllowed = false;
}

void CommandEngine::FinishZoomWindow() {
    s_.ZoomWindowActive = false;
    s_.PopupAllowed = true;
    if (FitWindow(v_, {s_.WindowX1, s_.WindowY1}, {s_.WindowX2, s_.WindowY2}, s_.CurX, s_.CurY)) {
        ShowCursorPosition();
        UpdateSelectionStatus();
        out_.Repaint();
    }
}

void CommandEngine::CancelZoomWindow() {
    if (window_)
        out_.ToggleFigure(*window_);
    window_.reset();
    s_.WindowInProgress = false;
    s_.ZoomWindowActive = false;
    s_.PopupAllowed = true;
    out_.ShowStatus(" ");
}

WorldBox CommandEngine::PreviewBox() const {
    if (s_.SelectionActive && s_.SelMinX <= s_.SelMaxX)
        return {static_cast<double>(s_.SelMinX), static_cast<double>(s_.SelMinY),
                static_cast<double>(s_.SelMaxX), static_cast<double>(s_.SelMaxY)};
    const Extents e = ComputeExtents(ws_.store, ws_.layers, LayerStatus::Off);
    if (ExtentsEmpty(e))
        return {0.0, 0.0, -1.0, -1.0};
    return BoxOf(e);
}

// ---- Selection status ----

int CommandEngine::UpdateSelectionStatus() {
    const SelectionCount c = CountSelection(ws_.store);
    s_.SelMinX = c.minX;
    s_.SelMaxX = c.maxX;
    s_.SelMinY = c.minY;
    s_.SelMaxY = c.maxY;
    if (c.currentObject) {
        s_.CurrentObjectRecord = c.currentObject;
        currentObjectLayer_ = c.currentObjectLayer;
    }
    if (c.insertion)
        s_.InsertionRecord = c.insertion;
    if (c.selected > 0) {
        out_.ShowHandles(WorldBox{static_cast<double>(c.minX), static_cast<double>(c.minY),
                                  static_cast<double>(c.maxX), static_cast<double>(c.maxY)});
        if (!s_.SelectionActive) {
            s_.SelBeginMinX = c.minX;
            s_.SelBeginMinY = c.minY;
            ws_.store.BackupCoordinates();
            out_.SelectionBegan();
        }
    } else {
        out_.ShowHandles(std::nullopt);
    }
    s_.SelectionActive = c.selected > 0;
    out_.SelectionCounted(c.selected);
    out_.ShowCounts("Objects " + std::to_string(c.objects), "Selected " + std::to_string(c.selected));
    if (c.selected > 0 && pendingPath_ != PathKind::None)
        StartPendingPath();
    return c.selected;
}

void CommandEngine::ClearSelection() {
    DeselectAll(ws_.store);
    out_.ShowCounts("Objects " + std::to_string(CountObjects(ws_.store)), "Selected 0 ");
}

void CommandEngine::StartPendingPath() {
    const PathKind kind = pendingPath_;
    pendingPath_ = PathKind::None;
    EntityRecord* rapid = s_.CurrentObjectRecord;
    if (!rapid || ws_.store.IsNil(rapid))
        return;
    s_.RepeatCode.clear();
    BeginCommand(CommandMode::Lines, kind == PathKind::Entry ? Prompts::EntryPath : Prompts::ExitPath);
    s_.AppendAtEnd = false;
    s_.EntryInsert = kind == PathKind::Entry;
    EntityRecord* at = rapid;
    if (kind == PathKind::Exit)
        while (!ws_.store.IsNil(at->next) && at->next->kind != RecordKind::Rapid) at = at->next;
    pathRecord_ = at;
    pathLayer_ = currentObjectLayer_;
    s_.PickCount = 1;
    s_.PickedX[1] = at->x;
    s_.PickedY[1] = at->y;
    out_.DrawBigCross(Picked(1));
}

// ---- Read-outs ----

void CommandEngine::ShowMeasure(double dx, double dy) {
    out_.ShowMeasure(MeasureReadout(dx, dy, ws_.UnitScale, ws_.DecimalPlaces));
}

void CommandEngine::ShowCursorPosition() {
    out_.ShowCursorPosition(CursorText(s_.CurX, ws_.UnitScale, ws_.DecimalPlaces),
                            CursorText(s_.CurY, ws_.UnitScale, ws_.DecimalPlaces));
}

void CommandEngine::ShowStep() {
    out_.ShowStep(StepText(ws_.settings.CursorStep, ws_.UnitScale));
}

void CommandEngine::SetCursorStepFromUser(double value) {
    ws_.settings.CursorStep = value * ws_.UnitScale;
    ShowStep();
}

void CommandEngine::WarpPointerToCursor() {
    out_.WarpPointer(WorldToScreen(v_, s_.CurX, s_.CurY));
}

}  // namespace zarn::view
