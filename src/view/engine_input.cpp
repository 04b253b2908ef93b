// Keys and mouse events of the command engine.
#include <cctype>
#include <cmath>

#include "edit/edit_ops.h"
#include "edit/selection.h"
#include "geometry/rounding.h"
#include "view/command_engine.h"

namespace zarn::view {

namespace {
constexpr double PanStep = 200.0;  // stored units per Ctrl+arrow
constexpr int PickPixels = 4;      // a click's reach, as the pick tolerance
}

// ---- Keys ----

void CommandEngine::ToggleMouseFollow() {
    s_.MouseFollow = !s_.MouseFollow;
    out_.ShowMouseState(s_.MouseFollow ? "Mouse On" : "Mouse Off");
    out_.Beep();
}

void CommandEngine::KeyDown(Key key, Modifiers m) {
    // Any key disarms mouse following, so the next mouse move only re-arms it and does not drag
    // the cursor off a position set by the keys.
    s_.MouseMovedSinceKey = false;
    // The old position lets AfterCursorMove, at the end, tell whether this key moved the cursor.
    const double oldX = s_.CurX, oldY = s_.CurY;
    const bool altAlone = m.AltAlone(), ctrlAlone = m.CtrlAlone();
    // The step is in stored units; the dialogs and readouts divide it by UnitScale.
    const double step = ws_.settings.CursorStep;
    switch (key) {
        case Key::F2:
            ToggleMouseFollow();
            break;
        case Key::F3:
            Repeat();
            break;
        case Key::F5:
            // Ctrl+F5 is the key the "Mouse disable" menu item shows.
            if (ctrlAlone)
                ToggleMouseFollow();
            else
                StartMeasure();
            break;
        case Key::F6:
            out_.OpenProperties();
            break;
        case Key::Left:
        case Key::Right:
        case Key::Up:
        case Key::Down: {
            const double dx = key == Key::Left ? -1.0 : key == Key::Right ? 1.0 : 0.0;
            const double dy = key == Key::Down ? -1.0 : key == Key::Up ? 1.0 : 0.0;
            // Alt alone moves the selection by one step, and Ctrl alone pans by PanStep. Any other
            // combination, including Shift or none, moves the cursor by one step.
            if (altAlone)
                MoveSelectionByStep(dx * step, dy * step);
            else if (ctrlAlone)
                PanBy(dx * PanStep, dy * PanStep);
            else
                MoveCursorBy(dx * step, dy * step);
            break;
        }
        case Key::PageDown:
            if (ctrlAlone) {
                // The dialog is given the step in user units, and its answer is scaled back by
                // SetCursorStepFromUser.
                if (const auto value = out_.AskCursorStep(ws_.settings.CursorStep / ws_.UnitScale))
                    SetCursorStepFromUser(*value);
            } else if (!altAlone) {
                // PageDown halves the step and PageUp doubles it, for example 10 to 5 and back to
                // 10. No lower or upper limit is applied.
                ws_.settings.CursorStep /= 2.0;
                ShowStep();
            }
            break;
        case Key::PageUp:
            if (!altAlone && !ctrlAlone) {
                ws_.settings.CursorStep *= 2.0;
                ShowStep();
            }
            break;
        case Key::Home:
        case Key::End:
            if (ctrlAlone)
                ScaleBy(key == Key::Home ? 1.5 : 0.75);
            break;
        case Key::Escape:
            EscapePressed();
            break;
        case Key::Space:
            s_.ArcClockwise = !s_.ArcClockwise;
            // Only an arc command in progress needs its rubber band redrawn; otherwise the new
            // direction waits for the next arc.
            if (s_.CommandActive && s_.Mode == CommandMode::Arc)
                UpdateRubberBand();
            break;
        case Key::Enter:
            // The prompts ask for Enter; Alt+Enter does the same.
            if (s_.CommandActive) {
                // The mode is read before TakePoint, because taking a point may end or change the
                // command. Measuring picks do not mark the drawing changed.
                const bool measuring = s_.Mode == CommandMode::Measure;
                TakePoint();
                if (!measuring)
                    out_.MarkChanged(true);
            }
            break;
        case Key::Delete:
            out_.Beep();
            break;
        case Key::Other:
            break;
    }
    // Runs after every key, so the position readout always follows, even for keys that did not
    // move the cursor.
    AfterCursorMove(oldX, oldY);
}

void CommandEngine::AfterCursorMove(double oldX, double oldY) {
    // The rubber band is only redrawn when the cursor really moved and a command is drawing one.
    if ((s_.CurX != oldX || s_.CurY != oldY) && s_.CommandActive)
        UpdateRubberBand();
    ShowCursorPosition();
}

void CommandEngine::KeyPress(char c) {
    // The upper-casing makes 'z', 't' and 'l' work like their capitals.
    switch (std::toupper(static_cast<unsigned char>(c))) {
        case 'Z':
            out_.ShowPopupMenu(std::nullopt);
            break;
        case 'T':
            out_.OpenTextDialog();
            out_.Repaint();
            break;
        case '*':
            SnapCursor();
            break;
        case '+':
        case '-':
            // Rotates by the settings' NestAngle, '+' one way and '-' the other.
            RotateSelection(ws_, c == '+' ? ws_.settings.NestAngle : -ws_.settings.NestAngle);
            // The drawing counts as changed only if something was selected and the angle is not
            // zero; the repaint happens either way.
            if (UpdateSelectionStatus() > 0 && ws_.settings.NestAngle != 0.0)
                out_.MarkChanged(true);
            out_.Repaint();
            break;
        case 'L':
            out_.OpenLayerDialog();
            break;
        case ';':
            CursorEntry(CursorEntryKind::Absolute);
            break;
        case '\'':
            CursorEntry(CursorEntryKind::Relative);
            break;
        case '[':
            CursorEntry(CursorEntryKind::Polar);
            break;
        default:
            break;
    }
}

void CommandEngine::MoveCursorBy(double dx, double dy) {
    s_.CurX += dx;
    s_.CurY += dy;
    WarpPointerToCursor();
}

void CommandEngine::MoveSelectionByStep(double dx, double dy) {
    // The cursor moves with the selection, so it keeps its place relative to the moved objects.
    MoveSelection(ws_, dx, dy);
    s_.CurX += dx;
    s_.CurY += dy;
    // This refreshes SelMinX/SelMinY before ShowMeasure reads them. The readout is then the total
    // offset of the selection's lower-left corner since the selection began.
    UpdateSelectionStatus();
    out_.Repaint();
    WarpPointerToCursor();
    ShowMeasure(static_cast<double>(s_.SelMinX) - s_.SelBeginMinX,
                static_cast<double>(s_.SelMinY) - s_.SelBeginMinY);
    out_.MarkChanged(true);
}

void CommandEngine::PanBy(double dx, double dy) {
    // Only the view moves; the cursor keeps its world position, and the pointer is warped to where
    // that position now appears.
    v_.PanX += dx;
    v_.PanY += dy;
    out_.Repaint();
    UpdateSelectionStatus();
    WarpPointerToCursor();
}

void CommandEngine::ScaleBy(double factor) {
    // Zooms about the cursor, then recounts the selection so the handles follow the new scale.
    ZoomBy(v_, factor, s_.CurX, s_.CurY);
    UpdateSelectionStatus();
    out_.Repaint();
}

void CommandEngine::EscapePressed() {
    // Escape undoes one thing, in this order: a zoom window, a pending entry or exit path, a
    // running command, and only then the whole selection.
    if (s_.ZoomWindowActive) {
        CancelZoomWindow();
    } else if (pendingPath_ != PathKind::None) {
        pendingPath_ = PathKind::None;
        out_.ShowPrompt(" ");
    } else if (s_.CommandActive) {
        EndCommand();
    } else {
        out_.ShowStatus("Unselect All");
        out_.ShowHandles(std::nullopt);
        ClearSelection();
        out_.Repaint();
        out_.SelectionCounted(0);
        s_.MeasureDX = s_.MeasureDY = 0.0;
        ShowMeasure(0.0, 0.0);
    }
    // This is cleared in every branch, so the next counted selection is taken as a new one: its
    // start corner and backup are taken again.
    s_.SelectionActive = false;
}

void CommandEngine::CursorEntry(CursorEntryKind kind) {
    const auto entry = out_.AskCursorEntry(kind);
    if (!entry)
        return;
    const double oldX = s_.CurX, oldY = s_.CurY;
    const double us = ws_.UnitScale;
    switch (kind) {
        case CursorEntryKind::Absolute:
            // Absolute sets the cursor and Relative adds to it, both converted from user units by
            // UserToStored with UnitScale.
            s_.CurX = UserToStored(entry->x, us);
            s_.CurY = UserToStored(entry->y, us);
            break;
        case CursorEntryKind::Relative:
            s_.CurX += UserToStored(entry->x, us);
            s_.CurY += UserToStored(entry->y, us);
            break;
        case CursorEntryKind::Polar: {
            // Polar takes x as a distance and y as an angle in degrees, measured clockwise from
            // +Y. A distance of 10 at 90 adds 10 to CurX, and at 0 it adds 10 to CurY.
            const double r = UserToStored(entry->x, us);
            const double a = entry->y / 57.29577951308232;
            s_.CurX += r * std::sin(a);
            s_.CurY += r * std::cos(a);
            break;
        }
    }
    // The pointer is warped before AfterCursorMove, so any rubber band and the readout are drawn
    // for the pointer's new place.
    WarpPointerToCursor();
    AfterCursorMove(oldX, oldY);
}

void CommandEngine::MoveCursorTo(WorldPoint at) {
    const double oldX = s_.CurX, oldY = s_.CurY;
    s_.CurX = at.x;
    s_.CurY = at.y;
    WarpPointerToCursor();
    AfterCursorMove(oldX, oldY);
    // The cross comes after AfterCursorMove, so a rubber band redraw does not cover it.
    out_.DrawBigCross(at);
}

void CommandEngine::SnapCursor() {
    const double oldX = s_.CurX, oldY = s_.CurY;
    // With nothing found, the cursor and the picked records stay as they were; the beep sounds in
    // both cases.
    if (const auto found = SnapToNearestPoint(ws_, s_.CurX, s_.CurY)) {
        s_.CurX = found->x;
        s_.CurY = found->y;
        s_.PickedRecord = found->record;
        s_.CurrentObjectFirst = found->objectFirst;
        WarpPointerToCursor();
    }
    out_.Beep();
    AfterCursorMove(oldX, oldY);
}

// ---- Mouse ----

void CommandEngine::MouseMove(int px, int py) {
    s_.LastPixelX = px;
    s_.LastPixelY = py;
    if (s_.MouseFollow) {
        // The first move after a key only arms following, and the cursor jumps to the mouse from
        // the second one. The window corner and rubber band are still refreshed on the arming
        // move.
        if (s_.MouseMovedSinceKey) {
            const WorldPoint w = MouseWorld(px, py);
            s_.CurX = w.x;
            s_.CurY = w.y;
            ShowCursorPosition();
        }
        if (s_.WindowInProgress)
            MoveWindowCorner();
        if (s_.CommandActive)
            UpdateRubberBand();
        s_.MouseMovedSinceKey = true;
    }
    if (s_.RightDown) {
        // The latch stays set once the pointer leaves the press pixel, so returning to it later
        // still counts as a drag.
        rightMoved_ = rightMoved_ || px != rightDownPixelX_ || py != rightDownPixelY_;
        if (!rightMoved_)
            return;
        const WorldPoint w = MouseWorld(px, py);
        s_.CurX = w.x;
        s_.CurY = w.y;
        // The pan is shifted by how far the world point under the pointer has moved from the point
        // under it at the press, so that point stays under the pointer. Each move computes this
        // from the current view.
        v_.PanX -= s_.MouseDownX - s_.CurX;
        v_.PanY -= s_.MouseDownY - s_.CurY;
        // While dragging, only the table and the preview grid are painted; the records wait for
        // the release.
        out_.Repaint(false, &previewBox_);
    }
}

// A press or release may come at a place the cursor never went: the move events that led there can be
// merged into one (which after a key only arms the cursor), or go to a dialog that had the mouse. Within
// a pick's reach of the cursor the press is taken as meant for the cursor itself, so that a small jerk of
// the mouse does not spoil a position put by the keys.
void CommandEngine::PointerAt(int px, int py) {
    if (!s_.MouseFollow)
        return;
    const ScreenPoint onCursor = WorldToScreen(v_, s_.CurX, s_.CurY);
    // For example, with the cursor at pixel (100,100), a press at (103,98) is ignored, but one at
    // (105,100) moves the cursor.
    if (std::abs(onCursor.x - px) <= PickPixels && std::abs(onCursor.y - py) <= PickPixels)
        return;
    s_.MouseMovedSinceKey = true;
    MouseMove(px, py);
}

void CommandEngine::MouseDown(MouseButton button, int px, int py, bool /*shift*/) {
    if (button == MouseButton::Left) {
        s_.LeftDown = true;
        PointerAt(px, py);
        // In a command, a left press takes a point. Otherwise it starts a selection window, or a
        // zoom window after BeginZoomWindow.
        if (s_.CommandActive && !s_.ZoomWindowActive) {
            const bool measuring = s_.Mode == CommandMode::Measure;
            TakePoint();
            if (!measuring)
                out_.MarkChanged(true);
            return;
        }
        // The window starts with both corners on the cursor, so a press and release without
        // movement leaves it at zero size and FinishWindow treats it as a pick.
        s_.WindowInProgress = true;
        s_.WindowX1 = s_.WindowX2 = s_.CurX;
        s_.WindowY1 = s_.WindowY2 = s_.CurY;
        out_.ShowStatus("Select corner #2");
        window_ = Figure{{{s_.WindowX1, s_.WindowY1},
                          {s_.WindowX2, s_.WindowY1},
                          {s_.WindowX2, s_.WindowY2},
                          {s_.WindowX1, s_.WindowY2},
                          {s_.WindowX1, s_.WindowY1}},
                         s_.ZoomWindowActive ? Colour{0x0000FF} : Colour{0xFFFFFF}};
        // The figure is drawn by toggling, so it has to be toggled once more with the same points
        // to erase it.
        out_.ToggleFigure(*window_);
    } else if (button == MouseButton::Right) {
        const WorldPoint w = MouseWorld(px, py);
        s_.MouseDownX = w.x;
        s_.MouseDownY = w.y;
        s_.RightDown = true;
        rightMoved_ = false;
        rightDownPixelX_ = px;
        rightDownPixelY_ = py;
        // The preview box is taken once at the press, so every repaint during the drag uses the
        // same box.
        previewBox_ = PreviewBox();
        if (s_.CommandActive && s_.PopupAllowed) {
            // The menu takes the button release, so there is no drag to follow.
            s_.RightDown = false;
            out_.ShowPopupMenu(ScreenPoint{px, py});
        }
    }
}

void CommandEngine::MouseUp(MouseButton button, int px, int py, bool shift) {
    if (button == MouseButton::Left) {
        s_.LeftDown = false;
        PointerAt(px, py);
        if (s_.WindowInProgress)
            FinishWindow(shift);
    } else if (button == MouseButton::Right) {
        if (!s_.RightDown)
            return;
        s_.RightDown = false;
        // A right press and release in the same pixel is a click, and shows the pop-up menu when
        // allowed.
        if (!rightMoved_) {
            if (s_.PopupAllowed)
                out_.ShowPopupMenu(ScreenPoint{px, py});
            return;
        }
        const WorldPoint w = MouseWorld(px, py);
        s_.CurX = w.x;
        s_.CurY = w.y;
        // The final pan repeats the one in MouseMove for the release pixel, then paints the
        // records that the drag left out.
        v_.PanX -= s_.MouseDownX - s_.CurX;
        v_.PanY -= s_.MouseDownY - s_.CurY;
        UpdateSelectionStatus();
        out_.Repaint();
        ShowCursorPosition();
    }
}

void CommandEngine::MoveWindowCorner() {
    // The old rectangle is toggled off before the corner moves; toggling the new one draws it.
    if (window_)
        out_.ToggleFigure(*window_);
    s_.WindowX2 = s_.CurX;
    s_.WindowY2 = s_.CurY;
    const Colour colour = window_ ? window_->colour : Colour{0xFFFFFF};
    window_ = Figure{{{s_.WindowX1, s_.WindowY1},
                      {s_.WindowX2, s_.WindowY1},
                      {s_.WindowX2, s_.WindowY2},
                      {s_.WindowX1, s_.WindowY2},
                      {s_.WindowX1, s_.WindowY1}},
                     colour};
    out_.ToggleFigure(*window_);
}

void CommandEngine::FinishWindow(bool shift) {
    if (window_)
        out_.ToggleFigure(*window_);
    window_.reset();
    s_.WindowInProgress = false;
    if (s_.ZoomWindowActive) {
        FinishZoomWindow();
        return;
    }
    const WorldPoint a{s_.WindowX1, s_.WindowY1}, b{s_.WindowX2, s_.WindowY2};
    // Equal corners mean a click without a drag: the nearest segment within a tolerance derived
    // from the vertical scale is picked. Shift marks the object with 'N' and a plain click with
    // 'W'.
    if (a == b) {
        if (const PickResult found = PickNearestSegment(ws_, a.x, a.y, zarn::PickTolerance(v_.ScaleY));
            found.found) {
            s_.PickedRecord = found.record;
            s_.CurrentObjectFirst = found.objectFirst;
            MarkObject(ws_.store, found.objectFirst, shift ? 'N' : 'W');
            out_.ShowStatus(shift ? "UnPick   " : "Pick   ");
            out_.Repaint();
        }
    } else {
        if (!shift) {
            out_.ShowStatus("Window ");
            // An armed section select is used for one window only, then disarmed.
            if (s_.SectionSelectArmed) {
                SectionSelect(ws_, a.x, a.y, b.x, b.y);
                s_.SectionSelectArmed = false;
                out_.ShowPrompt(" ");
            } else {
                WindowSelect(ws_, a.x, a.y, b.x, b.y, true);
            }
        } else {
            out_.ShowStatus("UnWindow ");
            WindowSelect(ws_, a.x, a.y, b.x, b.y, false);
        }
        out_.Repaint();
    }
    // Recounting here may start a pending entry or exit path, through UpdateSelectionStatus.
    if (UpdateSelectionStatus() > 0) {
        // A pick that started an entry or exit path has put its own prompt up already.
        if (!s_.CommandActive)
            out_.ShowStatus("Objects Selected");
    } else {
        out_.ShowHandles(std::nullopt);
    }
}

void CommandEngine::DoubleClick() {
    out_.ShowHandles(std::nullopt);
    DeselectAll(ws_.store);
    UpdateSelectionStatus();
    out_.Repaint();
}

void CommandEngine::Wheel(bool up) {
    // The flag drops a wheel event that arrives while one is still being handled.
    if (wheelBusy_)
        return;
    wheelBusy_ = true;
    // The event gives a zoom direction, or 0 for no zoom. A positive result zooms in by 1.2 and a
    // negative one out by 1/1.2, about the cursor.
    const int zoom = wheel_.Event(up);
    if (zoom != 0) {
        ZoomBy(v_, zoom > 0 ? 1.2 : 1.0 / 1.2, s_.CurX, s_.CurY);
        UpdateSelectionStatus();
        out_.Repaint();
    }
    wheelBusy_ = false;
}

// ---- The centre handle ----

Figure CommandEngine::HandleOutline() const {
    // The offset is the rounded cursor minus the grab point. With a grab at (100,50) and the
    // cursor at (130.4,49.6), the selection box is shown shifted by (30,0).
    const double dx = static_cast<double>(RoundCoord(s_.CurX)) - s_.GrabX,
                 dy = static_cast<double>(RoundCoord(s_.CurY)) - s_.GrabY;
    const double x1 = s_.SelMinX + dx, x2 = s_.SelMaxX + dx, y1 = s_.SelMinY + dy, y2 = s_.SelMaxY + dy;
    // The outline is the selection box shifted by the drag, with its two diagonals drawn as well.
    return {{{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}, {x2, y2}, {x1, y2}, {x2, y1}}, 0xFFFFFF};
}

void CommandEngine::HandleDown() {
    // A drag of the handle only starts while a selection is active.
    if (!s_.SelectionActive)
        return;
    s_.HandleDragging = true;
    s_.GrabX = RoundCoord(s_.CurX);
    s_.GrabY = RoundCoord(s_.CurY);
    handleOutline_ = HandleOutline();
    out_.ToggleFigure(*handleOutline_);
}

void CommandEngine::HandleMove() {
    if (!s_.HandleDragging)
        return;
    if (handleOutline_)
        out_.ToggleFigure(*handleOutline_);
    handleOutline_ = HandleOutline();
    out_.ToggleFigure(*handleOutline_);
    // Every step of the drag marks the drawing changed.
    out_.MarkChanged(true);
}

void CommandEngine::HandleUp() {
    if (!s_.HandleDragging)
        return;
    s_.HandleDragging = false;
    if (handleOutline_)
        out_.ToggleFigure(*handleOutline_);
    handleOutline_.reset();
    // The selection is moved only once, at release, by the cursor's offset from the grab point.
    MoveSelection(ws_, s_.CurX - s_.GrabX, s_.CurY - s_.GrabY);
    UpdateSelectionStatus();
    out_.Repaint();
}

}  // namespace zarn::view
