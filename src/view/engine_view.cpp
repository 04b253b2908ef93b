// Zooms, the selection status and the read-outs of the command engine.
#include "edit/clipboard.h"
#include "edit/draw_commands.h"
#include "edit/selection.h"
#include "store/layer_ops.h"
#include "view/command_engine.h"

namespace zarn::view {

// ---- Zooms ----

void CommandEngine::ZoomAll() {
    // With no extents the view is left as it was, but the counts and the repaint still happen.
    const Extents e = ComputeExtents(ws_.store, ws_.layers, LayerStatus::Off);
    if (!ExtentsEmpty(e)) {
        FitBox(v_, BoxOf(e), 0.6, s_.CurX, s_.CurY);
        ShowCursorPosition();
    }
    UpdateSelectionStatus();
    out_.Repaint();
}

void CommandEngine::ZoomSelected() {
    // The first count refreshes the selection box read below, and returns when nothing is
    // selected.
    if (UpdateSelectionStatus() == 0)
        return;
    const WorldBox box{static_cast<double>(s_.SelMinX), static_cast<double>(s_.SelMinY),
                       static_cast<double>(s_.SelMaxX), static_cast<double>(s_.SelMaxY)};
    FitBox(v_, box, 0.6, s_.CurX, s_.CurY);
    ShowCursorPosition();
    // Counted again after the fit, so the handles and counts follow the new view.
    UpdateSelectionStatus();
    out_.Repaint();
}

void CommandEngine::ZoomTable() {
    // The table size in settings is in user units, so it is scaled to stored units.
    const double x = ws_.settings.TableX * ws_.UnitScale, y = ws_.settings.TableY * ws_.UnitScale;
    // A table of no size has nothing to fit.
    if (!(x > 0.0) && !(y > 0.0))
        return;
    // A fit is made unless both sides are non-positive (or NaN); a 0 by 500 table is still fitted.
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
    // From here the next left press draws a blue window, and FinishWindow hands its result to
    // FinishZoomWindow. The pop-up menu stays off until then.
    s_.ZoomWindowActive = true;
    s_.PopupAllowed = false;
}

void CommandEngine::FinishZoomWindow() {
    s_.ZoomWindowActive = false;
    s_.PopupAllowed = true;
    // When FitWindow declines the window, nothing is redrawn; the zoom mode ends all the same.
    if (FitWindow(v_, {s_.WindowX1, s_.WindowY1}, {s_.WindowX2, s_.WindowY2}, s_.CurX, s_.CurY)) {
        ShowCursorPosition();
        UpdateSelectionStatus();
        out_.Repaint();
    }
}

void CommandEngine::CancelZoomWindow() {
    // Toggling the window a second time erases it from the screen.
    if (window_)
        out_.ToggleFigure(*window_);
    window_.reset();
    s_.WindowInProgress = false;
    s_.ZoomWindowActive = false;
    s_.PopupAllowed = true;
    out_.ShowStatus(" ");
}

WorldBox CommandEngine::PreviewBox() const {
    // The reset values 1000000 and -1000000 leave min above max, so an empty box is never taken
    // for a selection.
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
    const SelectionScan c = ScanSelection(ws_.store);
    s_.SelMinX = c.box.minX;
    s_.SelMaxX = c.box.maxX;
    s_.SelMinY = c.box.minY;
    s_.SelMaxY = c.box.maxY;
    // A scan that finds no current object or insertion record keeps the ones remembered before.
    if (c.currentObject)
        s_.CurrentObjectRecord = c.currentObject;
    if (c.insertionRecord)
        s_.InsertionRecord = c.insertionRecord;
    const int selected = c.selectedObjects;
    if (selected > 0) {
        out_.ShowHandles(WorldBox{static_cast<double>(c.box.minX), static_cast<double>(c.box.minY),
                                  static_cast<double>(c.box.maxX), static_cast<double>(c.box.maxY)});
        // Only the change from no selection to some selection records the start corner, backs up
        // the coordinates and signals the start; later recounts leave them alone.
        if (!s_.SelectionActive) {
            s_.SelBeginMinX = c.box.minX;
            s_.SelBeginMinY = c.box.minY;
            BackUpSelection(ws_);
            out_.SelectionBegan();
        }
    } else {
        out_.ShowHandles(std::nullopt);
    }
    s_.SelectionActive = selected > 0;
    out_.SelectionCounted(selected);
    out_.ShowCounts("Objects " + std::to_string(c.objects), "Selected " + std::to_string(selected));
    // A selection that appears while an entry or exit path waits starts that path.
    if (selected > 0 && pendingPath_ != PathKind::None)
        StartPendingPath();
    return selected;
}

void CommandEngine::ClearSelection() {
    DeselectAll(ws_.store);
    // Only the counts are reset here; SelectionActive is cleared by the caller.
    out_.ShowCounts("Objects " + std::to_string(ScanSelection(ws_.store).objects), "Selected 0 ");
}

void CommandEngine::StartPendingPath() {
    const PathKind kind = pendingPath_;
    // Cleared before starting, so the path is started once. If StartEntryPath or StartExitPath
    // gives nothing, the request is dropped.
    pendingPath_ = PathKind::None;
    std::optional<PathInsertion> path =
        kind == PathKind::Entry ? zarn::StartEntryPath(ws_) : zarn::StartExitPath(ws_);
    if (!path)
        return;
    s_.RepeatCode.clear();
    BeginCommand(CommandMode::Lines, kind == PathKind::Entry ? Prompts::EntryPath : Prompts::ExitPath);
    // The path's points are inserted rather than appended, and pick 1 is already set at the path's
    // start, so the next pick draws the first segment from there.
    s_.AppendAtEnd = false;
    s_.EntryInsert = kind == PathKind::Entry;
    path_ = path;
    pathLayer_ = ws_.store.LayerHolding(path->record);
    s_.PickCount = 1;
    s_.PickedX[1] = path->startX;
    s_.PickedY[1] = path->startY;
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
    // The user value is in user units; for example 0.5 with UnitScale 1000 stores a step of 500.
    ws_.settings.CursorStep = value * ws_.UnitScale;
    ShowStep();
}

void CommandEngine::WarpPointerToCursor() {
    out_.WarpPointer(WorldToScreen(v_, s_.CurX, s_.CurY));
}

}  // namespace zarn::view
