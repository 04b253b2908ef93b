/*
 * Runs the point-picking commands. A Start* function records the drawing layer and calls
 * BeginCommand, which ends any running command and shows its prompt. TakePoint then sends each
 * pick to the Step* function for the current mode. That function stores the rounded cursor, adds
 * records to the workspace and calls EndCommand once the figure is complete. Rubber bands are
 * figures toggled onto the view and kept in rubber_, so erasing them means toggling the same
 * figures again before the state that drew them changes. RepeatCode names the last command
 * started, for Repeat.
 */
#include "view/command_engine.h"

#include <cmath>

#include "edit/selection.h"
#include "geometry/rounding.h"
#include "store/layer_ops.h"

namespace zarn::view {

CommandEngine::CommandEngine(Workspace& ws, CommandView& view) : ws_(ws), out_(view) {}

// Only the view size survives a reset; every other view and command value goes back to its
// default.
void CommandEngine::Reset() {
    const int width = v_.ViewWidth, height = v_.ViewHeight;
    v_ = ViewState{};
    v_.ViewWidth = width;
    v_.ViewHeight = height;
    s_ = CommandState{};
    s_.MouseFollow = true;
    s_.ArcClockwise = true;
    s_.PopupAllowed = true;
    s_.SectionSelectArmed = false;
    wheel_ = WheelCounter{};
    rubber_.clear();
    window_.reset();
    handleOutline_.reset();
    pendingPath_ = PathKind::None;
}

void CommandEngine::SetViewSize(int width, int height) {
    v_.ViewWidth = width;
    v_.ViewHeight = height;
}

// ---- Starting and ending commands ----

void CommandEngine::BeginCommand(CommandMode mode, const std::string& prompt) {
    // A command started while another runs replaces it.
    if (s_.CommandActive)
        EndCommand();
    if (s_.ZoomWindowActive)
        CancelZoomWindow();
    s_.CommandActive = true;
    s_.Mode = mode;
    s_.PickCount = 0;
    // The rubber band's previous position starts at the cursor, and no band is drawn yet.
    s_.RubberPrevX = s_.CurX;
    s_.RubberPrevY = s_.CurY;
    s_.RubberDrawn = false;
    out_.ShowPrompt(prompt);
}

void CommandEngine::EndCommand() {
    EraseRubberBand();
    // Read before Mode is cleared, so the cross cursor is switched off only when a set-origin
    // command ends.
    const bool wasOrigin = s_.Mode == CommandMode::SetOrigin;
    s_.CommandActive = false;
    s_.Mode = CommandMode::None;
    s_.SingleLine = false;
    s_.AppendAtEnd = true;
    s_.EntryInsert = false;
    path_.reset();
    out_.ShowPrompt(" ");
    if (wasOrigin)
        out_.SetCrossCursor(false);
    out_.Repaint();
}

void CommandEngine::StartDrawing(CommandMode mode, const char* prompt, const char* repeatCode) {
    s_.RepeatCode.clear();
    pendingPath_ = PathKind::None;
    BeginDrawing(ws_);
    drawLayer_ = LiveLayer(ws_.layers);
    BeginCommand(mode, prompt);
    s_.RepeatCode = repeatCode;
}

void CommandEngine::StartSingleLine() {
    StartDrawing(CommandMode::Lines, Prompts::Lines, "lin");
    // Set after StartDrawing, because the EndCommand that BeginCommand may call clears SingleLine.
    s_.SingleLine = true;
}

void CommandEngine::StartPolyLine() {
    StartDrawing(CommandMode::Lines, Prompts::Lines, "pol");
}

void CommandEngine::StartBox() {
    StartDrawing(CommandMode::Box, Prompts::Box1, "box");
}

void CommandEngine::StartArc() {
    StartDrawing(CommandMode::Arc, Prompts::ArcCentre, "cse");
}

void CommandEngine::StartDrillPoints() {
    StartDrawing(CommandMode::DrillPoints, Prompts::Drill, "drl");
}

void CommandEngine::StartParameterPoint(char kind) {
    const char* prompt = Prompts::Circle;
    // Circle and text keep an empty repeat code, which matches none of the codes Repeat tests, so
    // F3 does not restart them.
    const char* code = "";
    switch (kind) {
        case 'F':
            prompt = Prompts::FlatBore;
            code = "flb";
            break;
        case 'S':
            prompt = Prompts::SpiralBore;
            code = "spb";
            break;
        case 'D':
            prompt = Prompts::BoltCircle;
            code = "drc";
            break;
        case 'T':
            prompt = Prompts::Text;
            break;
        default:
            // Any unknown kind is treated as a circle.
            kind = 'C';
            break;
    }
    StartDrawing(CommandMode::ParameterPoint, prompt, code);
    s_.ParameterKind = kind;
    if (kind == 'C' || kind == 'F' || kind == 'S')
        out_.MarkChanged(true);
}

void CommandEngine::StartMeasure() {
    BeginCommand(CommandMode::Measure, Prompts::Measure1);
}

void CommandEngine::StartSetOrigin() {
    BeginCommand(CommandMode::SetOrigin, Prompts::Origin);
    out_.SetCrossCursor(true);
    // Set-origin skips StartDrawing, so it sets its repeat code itself.
    s_.RepeatCode = "org";
}

void CommandEngine::StartEntryPath() {
    BeginPath(PathKind::Entry);
}

void CommandEngine::StartExitPath() {
    BeginPath(PathKind::Exit);
}

// No command starts here; pendingPath_ makes WaitingForSelection true until an object is picked.
void CommandEngine::BeginPath(PathKind kind) {
    if (s_.CommandActive)
        EndCommand();
    ClearSelection();
    out_.ShowHandles(std::nullopt);
    out_.Repaint();
    pendingPath_ = kind;
    out_.ShowPrompt(Prompts::SelectObject);
}

void CommandEngine::Repeat() {
    const std::string code = s_.RepeatCode;
    if (code == "org")
        StartSetOrigin();
    else if (code == "pol")
        StartPolyLine();
    else if (code == "lin")
        StartSingleLine();
    else if (code == "box")
        StartBox();
    else if (code == "cse")
        StartArc();
    else if (code == "drl")
        StartDrillPoints();
    else if (code == "spb")
        StartParameterPoint('S');
    else if (code == "flb")
        StartParameterPoint('F');
    else if (code == "drc")
        StartParameterPoint('D');
}

void CommandEngine::SelectAll() {
    SelectAllObjects(ws_);
    UpdateSelectionStatus();
    out_.Repaint();
}

void CommandEngine::ArmSectionSelect() {
    s_.SectionSelectArmed = true;
    out_.ShowPrompt(Prompts::Section);
}

// ---- Taking points ----

void CommandEngine::StorePick() {
    // Once MaxPicks is reached, further picks are dropped. Picks fill slots 1 upward, so slot 0 is
    // never written.
    if (s_.PickCount >= MaxPicks)
        return;
    ++s_.PickCount;
    s_.PickedX[s_.PickCount] = RoundCoord(s_.CurX);
    s_.PickedY[s_.PickCount] = RoundCoord(s_.CurY);
}

// New records go to the end of the layer the command started on, looked up afresh each time so that
// whatever happened to the store in between cannot leave the append point dangling.
void CommandEngine::PrepareAppend() {
    ws_.store.insertPoint = ws_.store.LastNode(drawLayer_);
}

void CommandEngine::TakePoint() {
    if (!s_.CommandActive)
        return;
    // The band belongs to the point being taken; the next cursor move draws a fresh one.
    EraseRubberBand();
    const CommandMode mode = s_.Mode;
    switch (mode) {
        case CommandMode::DrillPoints:
            PrepareAppend();
            AddDrillHole(ws_, RoundCoord(s_.CurX), RoundCoord(s_.CurY));
            out_.Repaint();
            break;
        case CommandMode::Lines:
            StepLines();
            break;
        case CommandMode::Box:
            StepBox();
            break;
        case CommandMode::Arc:
            StepArc();
            break;
        case CommandMode::ParameterPoint:
            StepParameterPoint();
            break;
        case CommandMode::Measure:
            StepMeasure();
            break;
        case CommandMode::SetOrigin:
            StepSetOrigin();
            break;
        case CommandMode::None:
            break;
    }
    // Any pick outside measuring zeroes the measure readout; a measure command keeps the distance
    // the band last showed.
    if (mode != CommandMode::Measure) {
        s_.MeasureDX = s_.MeasureDY = 0.0;
        ShowMeasure(0.0, 0.0);
    }
}

void CommandEngine::StepLines() {
    StorePick();
    const int32_t x = s_.PickedX[s_.PickCount], y = s_.PickedY[s_.PickCount];
    if (s_.AppendAtEnd) {
        PrepareAppend();
        // True on the first pick, so the first point begins a new line.
        AddLinePoint(ws_, x, y, s_.PickCount == 1);
    } else if (!path_ || ws_.store.LayerHolding(path_->record) != pathLayer_) {
        // The contour went away under the command (erased, cut, a new job): stop rather than write
        // into records that are no longer part of the drawing.
        EndCommand();
        return;
    } else if (!AddPathPoint(ws_, *path_, x, y)) {
        // The path has taken its last point (or the store is full).
        out_.Repaint();
        EndCommand();
        return;
    }
    out_.Repaint();
    // A single line ends after its second point, and a polyline appended at the end ends after its
    // 199th.
    if ((s_.SingleLine && s_.PickCount >= 2) || (s_.AppendAtEnd && s_.PickCount >= 199))
        EndCommand();
}

void CommandEngine::StepBox() {
    StorePick();
    if (s_.PickCount == 1) {
        out_.ShowPrompt(Prompts::Box2);
        return;
    }
    PrepareAppend();
    // Picks 1 and 2 are the opposite corners.
    AddBox(ws_, s_.PickedX[1], s_.PickedY[1], s_.PickedX[2], s_.PickedY[2]);
    out_.ShowPrompt(" ");
    EndCommand();
}

void CommandEngine::StepArc() {
    StorePick();
    const WorldPoint p = Picked(s_.PickCount);
    if (s_.PickCount == 1) {
        s_.ArcCentreX = p.x;
        s_.ArcCentreY = p.y;
        out_.ShowPrompt(Prompts::ArcStart);
    } else if (s_.PickCount == 2) {
        s_.ArcBeginX = p.x;
        s_.ArcBeginY = p.y;
        out_.ShowPrompt(Prompts::ArcEnd);
    } else {
        PrepareAppend();
        // The direction comes from ArcClockwise, which Reset sets to clockwise.
        AddCentreArc(ws_, s_.ArcClockwise, RoundCoord(s_.ArcCentreX), RoundCoord(s_.ArcCentreY),
                     RoundCoord(s_.ArcBeginX), RoundCoord(s_.ArcBeginY), RoundCoord(p.x), RoundCoord(p.y));
        EndCommand();
    }
}

void CommandEngine::StepParameterPoint() {
    StorePick();
    // EndCommand leaves PickCount and the picked coordinates untouched, so the dialog can still
    // read point 1.
    const char kind = s_.ParameterKind;
    // The dialog works on the first picked point with no command running.
    EndCommand();
    out_.ShowPrompt(Prompts::Parameters);
    if (kind == 'T')
        out_.OpenTextDialog();
    else
        out_.OpenParameterDialog(kind);
}

void CommandEngine::StepMeasure() {
    StorePick();
    if (s_.PickCount == 1) {
        s_.MeasureDX = s_.MeasureDY = 0.0;
        ShowMeasure(0.0, 0.0);
        out_.ShowPrompt(Prompts::Measure2);
        return;
    }
    // The second measure pick ends the command and stores no record.
    EndCommand();
}

void CommandEngine::StepSetOrigin() {
    const int32_t x = RoundCoord(s_.CurX), y = RoundCoord(s_.CurY);
    // The shift uses the rounded cursor directly; no pick is stored.
    ws_.store.ShiftAll(x, y);
    out_.ShowPrompt(" ");
    EndCommand();
}

// ---- Rubber bands ----

void CommandEngine::DrawRubber(Figure figure) {
    // Toggling draws in exclusive-or mode, so toggling the same figure twice erases it. rubber_
    // must therefore hold exactly what is on screen.
    out_.ToggleFigure(figure);
    rubber_.push_back(std::move(figure));
    s_.RubberDrawn = true;
}

void CommandEngine::EraseRubberBand() {
    for (const Figure& f : rubber_) out_.ToggleFigure(f);
    rubber_.clear();
    s_.RubberDrawn = false;
}

void CommandEngine::UpdateRubberBand() {
    // No band is drawn before the first pick, since there is no point to draw from.
    if (!s_.CommandActive || s_.PickCount <= 0)
        return;
    const WorldPoint last = Picked(s_.PickCount);
    const WorldPoint cur{s_.CurX, s_.CurY};
    s_.MeasureDX = cur.x - last.x;
    s_.MeasureDY = cur.y - last.y;
    ShowMeasure(s_.MeasureDX, s_.MeasureDY);
    switch (s_.Mode) {
        case CommandMode::Lines:
        case CommandMode::Measure:
            EraseRubberBand();
            DrawRubber({{last, cur}});
            break;
        case CommandMode::Box:
            EraseRubberBand();
            // A closed rectangle of five points: with last (0,0) and cursor (10,5) it runs (0,0),
            // (10,0), (10,5), (0,5), (0,0).
            DrawRubber({{last, {cur.x, last.y}, cur, {last.x, cur.y}, last}});
            break;
        case CommandMode::Arc: {
            EraseRubberBand();
            const WorldPoint centre{s_.ArcCentreX, s_.ArcCentreY};
            // The arc preview needs the start point; the line from centre to cursor is drawn after
            // the centre alone.
            if (s_.PickCount >= 2) {
                Figure arc;
                for (const PointD& q : ArcPreviewPoints(s_.ArcClockwise, centre.x, centre.y, s_.ArcBeginX,
                                                        s_.ArcBeginY, cur.x, cur.y))
                    arc.points.push_back({q.x, q.y});
                DrawRubber(std::move(arc));
                // Records which direction the shown preview was drawn with.
                s_.ArcPreviewClockwise = s_.ArcClockwise;
            }
            DrawRubber({{centre, cur}});
            break;
        }
        default:
            break;
    }
    s_.RubberPrevX = cur.x;
    s_.RubberPrevY = cur.y;
}

}  // namespace zarn::view
