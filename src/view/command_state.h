#pragma once
// The state of the command engine and the small view interface it drives. Nothing here knows about
// widgets: the window implements CommandView, tests implement it with a recorder.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/entity_record.h"
#include "view/readouts.h"
#include "view/scene.h"
#include "view/view_transform.h"

namespace zarn::view {

enum class CommandMode : uint8_t { None, DrillPoints, Lines, Box, Arc, ParameterPoint, Measure, SetOrigin };

// The keys the engine reacts to; everything else arrives as Other.
enum class Key : uint8_t {
    Other,
    F2,
    F3,
    F5,
    F6,
    Left,
    Right,
    Up,
    Down,
    PageUp,
    PageDown,
    Home,
    End,
    Escape,
    Space,
    Enter,
    Delete
};

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool AltAlone() const { return alt && !ctrl && !shift; }
    bool CtrlAlone() const { return ctrl && !alt && !shift; }
};

enum class CursorEntryKind : uint8_t { Absolute, Relative, Polar };

constexpr int MaxPicks = 200;

struct CommandState {
    double CurX = 0.0, CurY = 0.0;
    // The cursor step (stored units) is the settings record's CursorStep, so that the settings
    // dialog and the keys share one value.
    bool MouseFollow = false;
    bool MouseMovedSinceKey = false;
    bool CommandActive = false;
    CommandMode Mode = CommandMode::None;
    bool SingleLine = false;
    bool AppendAtEnd = true;
    bool EntryInsert = false;
    char ParameterKind = 0;
    int PickCount = 0;
    std::array<int32_t, MaxPicks + 1> PickedX{};  // entries 1..200
    std::array<int32_t, MaxPicks + 1> PickedY{};
    double RubberPrevX = 0.0, RubberPrevY = 0.0;
    bool RubberDrawn = false;
    bool ArcClockwise = false;
    bool ArcPreviewClockwise = false;
    double ArcCentreX = 0.0, ArcCentreY = 0.0, ArcBeginX = 0.0, ArcBeginY = 0.0;
    std::string RepeatCode;
    bool LeftDown = false, RightDown = false;
    double MouseDownX = 0.0, MouseDownY = 0.0;
    int LastPixelX = 0, LastPixelY = 0;
    bool WindowInProgress = false;
    double WindowX1 = 0.0, WindowY1 = 0.0, WindowX2 = 0.0, WindowY2 = 0.0;
    bool SectionSelectArmed = false;
    bool ZoomWindowActive = false;
    bool PopupAllowed = false;
    bool SelectionActive = false;
    int32_t SelMinX = 1000000, SelMaxX = -1000000, SelMinY = 1000000, SelMaxY = -1000000;
    int32_t SelBeginMinX = 0, SelBeginMinY = 0;
    double MeasureDX = 0.0, MeasureDY = 0.0;
    bool HandleDragging = false;
    int32_t GrabX = 0, GrabY = 0;

    // The object last picked or snapped to, and the records the selection count remembers.
    EntityRecord* CurrentObjectFirst = nullptr;
    EntityRecord* PickedRecord = nullptr;
    EntityRecord* CurrentObjectRecord = nullptr;
    EntityRecord* InsertionRecord = nullptr;
};

// A figure drawn in exclusive-or mode: drawing the same figure a second time removes it.
struct Figure {
    std::vector<WorldPoint> points;  // an open polyline; a box repeats its first corner at the end
    Colour colour = 0xFFFFFF;
    friend bool operator==(const Figure&, const Figure&) = default;
};

class CommandView {
  public:
    virtual ~CommandView() = default;
    virtual void ShowPrompt(const std::string& text) = 0;  // the prompt line
    virtual void ShowStatus(const std::string& text) = 0;  // the error line
    virtual void ShowCursorPosition(const std::string& x, const std::string& y) = 0;
    virtual void ShowStep(const std::string& text) = 0;
    virtual void ShowMeasure(const MeasureTexts& texts) = 0;
    virtual void ShowMouseState(const std::string& text) = 0;
    virtual void ShowCounts(const std::string& objects, const std::string& selected) = 0;
    virtual void Beep() = 0;
    // A full repaint; `records` false paints the table without the drawing (while panning), with the
    // preview grid over `preview`.
    virtual void Repaint(bool records = true, const WorldBox* preview = nullptr) = 0;
    virtual void ToggleFigure(const Figure& figure) = 0;
    virtual void WarpPointer(ScreenPoint at) = 0;
    // The pop-up menu at a canvas pixel, or in the middle of the window.
    virtual void ShowPopupMenu(std::optional<ScreenPoint> at) = 0;
    // Places the selection handles round the box, or hides them when there is no box.
    virtual void ShowHandles(const std::optional<WorldBox>& box) = 0;
    // The selection was counted: the commands that need a selection follow, and so do the dialogs that
    // show it.
    virtual void SelectionCounted(int selected) = 0;
    // A cross of 8 pixels each way that marks a record until the next full repaint.
    virtual void DrawBigCross(WorldPoint at) = 0;
    // A selection has begun: the coordinates were backed up for "Undo Modify".
    virtual void SelectionBegan() = 0;
    virtual void MarkChanged(bool changed) = 0;
    virtual void SetCrossCursor(bool cross) = 0;
    // Modal dialogs; nullopt when cancelled. Entries that are not numbers come back as 0.
    virtual std::optional<WorldPoint> AskCursorEntry(CursorEntryKind kind) = 0;
    virtual std::optional<double> AskCursorStep(double current) = 0;
    // The parameter dialog of a circle, bore, bolt circle or text at the picked point.
    virtual void OpenParameterDialog(char kind) = 0;
    virtual void OpenTextDialog() = 0;
    virtual void OpenLayerDialog() = 0;
    virtual void OpenProperties() = 0;
};

}  // namespace zarn::view
