#pragma once
// The command engine: keys and mouse events become cursor moves, selections, zooms and point picks.
// Point-picking commands (lines, boxes, arcs, drill points, parameter points, measuring, a new origin)
// form a small state machine with a one-line prompt and rubber bands drawn in exclusive-or mode.

#include <optional>
#include <string>
#include <vector>

#include "core/workspace.h"
#include "edit/draw_commands.h"
#include "view/command_state.h"

namespace zarn::view {

enum class MouseButton : uint8_t { Left, Right, Middle };

// Prompts of the point-picking commands.
namespace Prompts {
inline constexpr const char* Drill = "Select point Drill Hole and press enter or click";
inline constexpr const char* Lines = "Draw Lines, <ESC> to exit";
inline constexpr const char* Box1 = "Draw Box, pick 1st point <ESC> to exit";
inline constexpr const char* Box2 = "Draw Box, pick 2nd point <ESC> to exit";
inline constexpr const char* ArcCentre = "Draw Arc, pick Center point <ESC> to exit";
inline constexpr const char* ArcStart = "Select Arc START or ,<ESC> to exit";
inline constexpr const char* ArcEnd = "Select Arc END or ,<ESC> to exit";
inline constexpr const char* Text = "Pick Start for Text  <ESC> to exit";
inline constexpr const char* Circle = "Draw Circle, pick Center point <ESC> to exit";
inline constexpr const char* FlatBore = "Draw Flat Bore, pick Center point <ESC> to exit";
inline constexpr const char* SpiralBore = "Draw Spiral Bore, pick Center point <ESC> to exit";
inline constexpr const char* BoltCircle = "Cirular pattern ... Pick Center point <ESC> to exit";
inline constexpr const char* Parameters = "Enter Parameters";
inline constexpr const char* Measure1 = "Measure: Pick 1st point or  <ESC> to exit";
inline constexpr const char* Measure2 = "Measure: Pick 2nd point or  <ESC> to exit";
inline constexpr const char* Origin = "Pick a new location to Set Origin or <ESC> to exit";
inline constexpr const char* SelectObject = "Select an object to start";
inline constexpr const char* EntryPath = "Draw entry path , <ESC> to exit";
inline constexpr const char* ExitPath = "Draw Exit path , <ESC> to exit";
inline constexpr const char* Section = "Select Section ";
}  // namespace Prompts

class CommandEngine {
  public:
    CommandEngine(Workspace& ws, CommandView& view);

    CommandState& state() { return s_; }
    const CommandState& state() const { return s_; }
    ViewState& view() { return v_; }
    const ViewState& view() const { return v_; }

    // The values set when the main window is first shown.
    void Reset();
    void SetViewSize(int width, int height);

    // Point-picking commands, as the menus start them.
    void StartSingleLine();
    void StartPolyLine();
    void StartBox();
    void StartArc();
    void StartDrillPoints();
    // 'C' circle, 'F' flat bore, 'S' spiral bore, 'D' bolt circle, 'T' text.
    void StartParameterPoint(char kind);
    void StartMeasure();
    void StartSetOrigin();
    // Entry and exit paths wait for an object to be selected first; Esc gives up waiting.
    void StartEntryPath();
    void StartExitPath();
    // F3 and the pop-up "Repeat Command".
    void Repeat();
    // Mouse moves move the cursor, or no longer do (F2, Ctrl+F5, Edit > Mouse disable).
    void ToggleMouseFollow();

    void BeginCommand(CommandMode mode, const std::string& prompt);
    void EndCommand();
    void TakePoint();

    void SelectAll();
    void ArmSectionSelect();

    // Input.
    void KeyDown(Key key, Modifiers modifiers);
    void KeyPress(char c);
    void MouseMove(int px, int py);
    void MouseDown(MouseButton button, int px, int py, bool shift);
    void MouseUp(MouseButton button, int px, int py, bool shift);
    void DoubleClick();
    // A button went down or up at this pixel: with the mouse on, the cursor goes there first (as a move
    // would have taken it), unless the pixel is within a pick's reach of the cursor, where a position
    // put by the keys keeps its exact value.
    void PointerAt(int px, int py);
    void Wheel(bool up);
    // The centre selection handle.
    void HandleDown();
    void HandleMove();
    void HandleUp();

    // Zooms.
    void ZoomAll();
    void ZoomHalf();
    void ZoomDouble();
    void ZoomSelected();
    void ZoomTable();
    void ZoomCenter();
    void BeginZoomWindow();
    void Redraw();

    // Counts the selection, places the handles and shows the counters; returns the selected objects.
    int UpdateSelectionStatus();
    void ClearSelection();
    void ShowMeasure(double dx, double dy);
    void ShowCursorPosition();
    void ShowStep();
    void WarpPointerToCursor();
    // Puts the cursor on a point of the drawing (the mouse pointer follows) and draws the cursor cross.
    void MoveCursorTo(WorldPoint at);
    // The cursor step from the step box, in user units.
    void SetCursorStepFromUser(double value);

    // The picked points 1..PickCount of the running or last command.
    WorldPoint Picked(int n) const {
        return {static_cast<double>(s_.PickedX[n]), static_cast<double>(s_.PickedY[n])};
    }
    bool WaitingForSelection() const { return pendingPath_ != PathKind::None; }

  private:
    enum class PathKind : uint8_t { None, Entry, Exit };

    void StartDrawing(CommandMode mode, const char* prompt, const char* repeatCode);
    void StorePick();
    void StepLines();
    void StepBox();
    void StepArc();
    void StepParameterPoint();
    void StepMeasure();
    void StepSetOrigin();
    void PrepareAppend();
    void BeginPath(PathKind kind);
    void StartPendingPath();

    void UpdateRubberBand();
    void EraseRubberBand();
    void DrawRubber(Figure figure);
    void MoveWindowCorner();
    void FinishWindow(bool shift);
    void FinishZoomWindow();
    void CancelZoomWindow();
    void AfterCursorMove(double oldX, double oldY);
    void MoveCursorBy(double dx, double dy);
    void MoveSelectionByStep(double dx, double dy);
    void PanBy(double dx, double dy);
    void ScaleBy(double factor);
    void EscapePressed();
    void CursorEntry(CursorEntryKind kind);
    void SnapCursor();
    Figure HandleOutline() const;
    // What the preview grid covers while panning: the selection, or else the whole drawing.
    WorldBox PreviewBox() const;
    WorldPoint MouseWorld(int px, int py) const { return ScreenToWorld(v_, px, py); }

    Workspace& ws_;
    CommandView& out_;
    CommandState s_;
    ViewState v_;
    WheelCounter wheel_;
    bool wheelBusy_ = false;
    bool rightMoved_ = false;
    int rightDownPixelX_ = 0, rightDownPixelY_ = 0;
    WorldBox previewBox_;
    int drawLayer_ = 1;  // the layer a drawing command appends to
    PathKind pendingPath_ = PathKind::None;
    std::optional<PathInsertion> path_;  // the entry or exit path being drawn
    int pathLayer_ = 0;                  // the layer its contour was on when the path started
    std::vector<Figure> rubber_;         // what the rubber band now shows
    std::optional<Figure> window_;       // the selection or zoom window being dragged
    std::optional<Figure> handleOutline_;
};

}  // namespace zarn::view
