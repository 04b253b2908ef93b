/*
 * Drives CommandEngine with key, mouse, wheel and handle events and checks what it asks of the
 * window, what it keeps in its CommandState and ViewState, and what records it leaves in the
 * workspace store. FakeView stands in for the window: it records each request and returns canned
 * answers for the cursor-entry and step dialogs. Fixture builds a workspace, the fake and the
 * engine in that order, then fixes the view size and scale. It also turns world positions into the
 * pixels the engine's mouse handlers take. Loops over cases build a fresh Fixture each time, so
 * pans, steps and selections never carry over.
 */
#include "view/command_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "edit/selection.h"
#include "support/test_support.h"

namespace zarn::view {
namespace {

// Records what the engine asks of the window. Figures are kept as a set drawn in exclusive-or mode:
// toggling a figure that is shown removes it.
class FakeView : public CommandView {
  public:
    void ShowPrompt(const std::string& t) override { prompts.push_back(t); }
    void ShowStatus(const std::string& t) override { statuses.push_back(t); }
    // Both coordinates land in one string joined by a bar, so a test checks the whole formatted
    // readout at once, e.g. "  0.000|  0.250".
    void ShowCursorPosition(const std::string& x, const std::string& y) override { cursor = x + "|" + y; }
    void ShowStep(const std::string& t) override { step = t; }
    void ShowMeasure(const MeasureTexts& t) override { measure = t; }
    void ShowMouseState(const std::string& t) override { mouse = t; }
    void ShowCounts(const std::string& o, const std::string& s) override {
        objects = o;
        selected = s;
    }
    void Beep() override { ++beeps; }
    // Only the flag from the latest repaint is kept; the box argument is ignored.
    void Repaint(bool records, const WorldBox*) override {
        ++repaints;
        lastRepaintHadRecords = records;
    }
    // Because drawing the same figure again erases it, an empty list after a command means every
    // rubber band it drew was erased again.
    void ToggleFigure(const Figure& f) override {
        const auto it = std::find(shown.begin(), shown.end(), f);
        if (it != shown.end())
            shown.erase(it);
        else
            shown.push_back(f);
    }
    void WarpPointer(ScreenPoint at) override { warps.push_back(at); }
    void ShowPopupMenu(std::optional<ScreenPoint> at) override { popups.push_back(at); }
    void ShowHandles(const std::optional<WorldBox>& box) override { handles = box; }
    // Keeps only whether the count is above zero, so zero and negative counts both read as no
    // selection commands.
    void SelectionCounted(int selected) override { selectionCommands = selected > 0; }
    void DrawBigCross(WorldPoint at) override { crosses.push_back(at); }
    void SelectionBegan() override { ++selectionsBegun; }
    void MarkChanged(bool c) override { changed = c; }
    void SetCrossCursor(bool c) override { cross = c; }
    // Logs the kind asked for and answers with entry; leaving entry empty plays a cancelled
    // dialog, after which the cursor must stay put.
    std::optional<WorldPoint> AskCursorEntry(CursorEntryKind kind) override {
        entryKinds.push_back(kind);
        return entry;
    }
    // Remembers the step offered, in the units the dialog shows, and answers with newStep; empty
    // means no new value was given.
    std::optional<double> AskCursorStep(double current) override {
        stepAsked = current;
        return newStep;
    }
    // Dialogs are logged as single letters: a parameter dialog as its own kind letter, the others
    // as 'T', 'L' and 'P'.
    void OpenParameterDialog(char kind) override { dialogs.push_back(kind); }
    void OpenTextDialog() override { dialogs.push_back('T'); }
    void OpenLayerDialog() override { dialogs.push_back('L'); }
    void OpenProperties() override { dialogs.push_back('P'); }

    // Both give an empty string before anything was shown, so a test may read them at any time.
    std::string LastPrompt() const { return prompts.empty() ? "" : prompts.back(); }
    std::string LastStatus() const { return statuses.empty() ? "" : statuses.back(); }

    std::vector<std::string> prompts, statuses;
    std::string cursor, step, mouse, objects, selected;
    MeasureTexts measure;
    int beeps = 0, repaints = 0, selectionsBegun = 0;
    // lastRepaintHadRecords starts true so that a preview repaint without records shows up as a
    // change to false.
    bool lastRepaintHadRecords = true, selectionCommands = false, changed = false, cross = false;
    std::vector<Figure> shown;
    std::vector<ScreenPoint> warps;
    std::vector<std::optional<ScreenPoint>> popups;
    std::optional<WorldBox> handles;
    std::vector<CursorEntryKind> entryKinds;
    // Canned answers for the next cursor-entry and step dialogs; a test sets them before the key
    // that opens the dialog.
    std::optional<WorldPoint> entry;
    std::optional<double> newStep;
    double stepAsked = 0;
    std::vector<char> dialogs;
    std::vector<WorldPoint> crosses;
};

// One stored unit per pixel (scale 45 at the divisor 45, so the pick tolerance is 4 units) on a 1000 by
// 1000 view with the origin at the bottom left; the mouse inverse adds 10 in y, so pixel (x, 1000 - y)
// gives the world point (x, y + 10).
struct Fixture {
    test::RecordingReporter reporter;
    Workspace ws{reporter};
    FakeView out;
    // Members are built in declaration order, so the reporter, the workspace and the fake view all
    // exist before the engine, which is handed the workspace and the view.
    CommandEngine engine{ws, out};
    Fixture() {
        engine.SetViewSize(1000, 1000);
        engine.Reset();
        engine.view().ScaleX = engine.view().ScaleY = 45.0;
    }
    CommandState& s() { return engine.state(); }
    // MouseMovedSinceKey is raised first so the engine takes this as real motion and not as the
    // first move after a key, which only arms the cursor. Worked: world (150, 102) gives pixel
    // (150, 1000 - 92) = (150, 908), which the engine reads back as (150, 92 + 10).
    void MoveTo(double x, double y) {
        s().MouseMovedSinceKey = true;
        engine.MouseMove(static_cast<int>(x), 1000 - static_cast<int>(y - 10));
    }
    // Press and release fall on the same pixel, so the engine sees a click and not a window; shift
    // goes with both so a shift click reverses a pick.
    void Click(double x, double y, bool shift = false) {
        MoveTo(x, y);
        const int px = static_cast<int>(x), py = 1000 - static_cast<int>(y - 10);
        engine.MouseDown(MouseButton::Left, px, py, shift);
        engine.MouseUp(MouseButton::Left, px, py, shift);
    }
    // The press comes at the first point and the release at the second after a real move, so with
    // no command running the engine treats it as a window from corner to corner.
    void Drag(double x1, double y1, double x2, double y2, bool shift = false) {
        MoveTo(x1, y1);
        engine.MouseDown(MouseButton::Left, static_cast<int>(x1), 1000 - static_cast<int>(y1 - 10), shift);
        MoveTo(x2, y2);
        engine.MouseUp(MouseButton::Left, static_cast<int>(x2), 1000 - static_cast<int>(y2 - 10), shift);
    }
    void Key(zarn::view::Key k, Modifiers m = {}) { engine.KeyDown(k, m); }
    void AddSquare(int layer, int32_t x, int32_t y, int32_t size) {
        // Appends go after the layer's last node, so each square lands at the end of its layer's
        // chain: a Rapid to the corner, then four vectors counter-clockwise back to it, all at the
        // layer's z.
        ws.store.insertPoint = ws.store.LastNode(layer);
        ws.store.AppendRecord(RecordKind::Rapid, x, y, ZByLayer);
        ws.store.AppendRecord(RecordKind::VectorUser, x + size, y, ZByLayer);
        ws.store.AppendRecord(RecordKind::VectorUser, x + size, y + size, ZByLayer);
        ws.store.AppendRecord(RecordKind::VectorUser, x, y + size, ZByLayer);
        ws.store.AppendRecord(RecordKind::VectorUser, x, y, ZByLayer);
    }
    // kind x y of every record of a layer.
    std::vector<std::vector<int32_t>> Records(int layer) {
        std::vector<std::vector<int32_t>> out;
        ws.store.ForEach(layer, [&](const EntityRecord& r) { out.push_back({r.kind, r.x, r.y}); });
        return out;
    }
};

// Modifiers are given by position as shift, ctrl, alt, as these three and the Ctrl+Alt case below
// show.
constexpr Modifiers Alt{false, false, true};
constexpr Modifiers Ctrl{false, true, false};
constexpr Modifiers Shift{true, false, false};

TEST(CommandEngineKeys, ArrowsMoveTheCursorPanOrMoveTheSelection) {
    Fixture f;
    f.ws.settings.CursorStep = 250;
    // With a step of 250, Right, Shift+Up and Ctrl+Alt+Left each move the cursor one step, leaving
    // it at (0, 250), and each warps the pointer; the readout shows stored units divided by 1000.
    f.Key(Key::Right);
    f.Key(Key::Up, Shift);
    f.Key(Key::Left, Modifiers{false, true, true});  // Ctrl+Alt is neither alone
    EXPECT_DOUBLE_EQ(f.s().CurX, 0.0);
    EXPECT_DOUBLE_EQ(f.s().CurY, 250.0);
    EXPECT_EQ(f.out.warps.size(), 3u);
    EXPECT_EQ(f.out.cursor, "  0.000|  0.250");

    struct Pan {
        zarn::view::Key key;
        double panX, panY;
    };
    // A fresh fixture per direction keeps the pans from adding up; Ctrl+arrow shifts the view by
    // 200 and leaves the cursor at 0.
    for (const Pan& p :
         {Pan{Key::Left, -200, 0}, Pan{Key::Right, 200, 0}, Pan{Key::Up, 0, 200}, Pan{Key::Down, 0, -200}}) {
        Fixture g;
        g.Key(p.key, Ctrl);
        EXPECT_DOUBLE_EQ(g.engine.view().PanX, p.panX);
        EXPECT_DOUBLE_EQ(g.engine.view().PanY, p.panY);
        EXPECT_DOUBLE_EQ(g.s().CurX, 0.0);
    }

    f.AddSquare(1, 0, 0, 100);
    f.engine.SelectAll();
    // Alt+arrow moves the selection itself one step per press: two presses carry the square's
    // first record from x 0 to 500, and the cursor goes along from 0 to 500.
    f.Key(Key::Right, Alt);
    f.Key(Key::Right, Alt);
    EXPECT_EQ(f.Records(1)[0], (std::vector<int32_t>{RecordKind::Rapid, 500, 0}));
    EXPECT_DOUBLE_EQ(f.s().CurX, 500.0);
    // The measure panel shows how far the selection went since it began.
    EXPECT_EQ(f.out.measure.xdis, " 0.500");
    // Moving records marks the drawing changed.
    EXPECT_TRUE(f.out.changed);
}

TEST(CommandEngineKeys, StepKeys) {
    Fixture f;
    f.ws.settings.CursorStep = 250;
    // Page Up doubles the step and Page Down halves it: 250, 500, 1000, then 500, shown as
    // "0.500".
    f.Key(Key::PageUp);
    f.Key(Key::PageUp);
    f.Key(Key::PageDown);
    EXPECT_DOUBLE_EQ(f.ws.settings.CursorStep, 500.0);
    EXPECT_EQ(f.out.step, "0.500");
    // With Alt or with Ctrl, Page Up leaves the step alone.
    f.Key(Key::PageUp, Alt);
    f.Key(Key::PageUp, Ctrl);
    EXPECT_DOUBLE_EQ(f.ws.settings.CursorStep, 500.0);
    // Ctrl+Page Down asks for the step in user units.
    f.out.newStep = 0.125;
    f.Key(Key::PageDown, Ctrl);
    // The dialog is offered 0.5, the current 500 stored units in user units, and its answer 0.125
    // is stored as 125.
    EXPECT_DOUBLE_EQ(f.out.stepAsked, 0.5);
    EXPECT_DOUBLE_EQ(f.ws.settings.CursorStep, 125.0);
    f.out.newStep.reset();
    // A dialog with no answer keeps 125.
    f.Key(Key::PageDown, Ctrl);
    EXPECT_DOUBLE_EQ(f.ws.settings.CursorStep, 125.0);
}

TEST(CommandEngineKeys, FunctionKeysAndOthers) {
    Fixture f;
    // F2 flips mouse following and beeps each time; Delete with nothing selected gives a third
    // beep.
    f.Key(Key::F2);
    EXPECT_EQ(f.out.mouse, "Mouse Off");
    EXPECT_FALSE(f.s().MouseFollow);
    f.Key(Key::F2);
    EXPECT_EQ(f.out.mouse, "Mouse On");
    EXPECT_EQ(f.out.beeps, 2);
    f.Key(Key::Delete);
    EXPECT_EQ(f.out.beeps, 3);
    // F3 with no command ever run does nothing.
    f.Key(Key::F3);
    EXPECT_FALSE(f.s().CommandActive);
    // F5 starts Measure with its first prompt.
    f.Key(Key::F5);
    EXPECT_EQ(f.s().Mode, CommandMode::Measure);
    EXPECT_EQ(f.out.LastPrompt(), "Measure: Pick 1st point or  <ESC> to exit");
    // F6, 'l' and 't' open the properties, layer and text dialogs in that order.
    f.Key(Key::F6);
    f.engine.KeyPress('l');
    f.engine.KeyPress('t');
    EXPECT_EQ(f.out.dialogs, (std::vector<char>{'P', 'L', 'T'}));
    // 'z' opens the pop-up menu with no position, unlike a right click, which passes the mouse
    // place.
    f.engine.KeyPress('z');
    ASSERT_EQ(f.out.popups.size(), 1u);
    EXPECT_FALSE(f.out.popups[0].has_value());

    const double scale = f.engine.view().ScaleX;
    // Ctrl+Home zooms by 1.5 and Ctrl+End by 0.75 on the current scale; plain Home leaves the
    // scale as it was.
    f.Key(Key::Home, Ctrl);
    EXPECT_DOUBLE_EQ(f.engine.view().ScaleX, scale * 1.5);
    f.Key(Key::End, Ctrl);
    EXPECT_DOUBLE_EQ(f.engine.view().ScaleY, scale * 1.5 * 0.75);
    f.Key(Key::Home);
    EXPECT_DOUBLE_EQ(f.engine.view().ScaleY, scale * 1.5 * 0.75);
}

TEST(CommandEngineKeys, EscapeUnselectsOrEndsTheCommand) {
    Fixture f;
    f.AddSquare(1, 0, 0, 100);
    f.engine.SelectAll();
    EXPECT_TRUE(f.s().SelectionActive);
    // With a selection, Escape only drops it and resets everything shown for it: status, count,
    // handles, selection commands and the measure panel; the record's selected byte goes back to
    // 0.
    f.Key(Key::Escape);
    EXPECT_EQ(f.out.LastStatus(), "Unselect All");
    EXPECT_EQ(f.out.selected, "Selected 0 ");
    EXPECT_FALSE(f.out.handles.has_value());
    EXPECT_FALSE(f.out.selectionCommands);
    EXPECT_EQ(f.out.measure.xdis, " 0.000");
    EXPECT_EQ(f.ws.store.First(1)->selected, 0);

    f.engine.StartBox();
    // With a command running, Escape ends it and blanks the prompt to a single space.
    f.Key(Key::Escape);
    EXPECT_FALSE(f.s().CommandActive);
    EXPECT_EQ(f.out.LastPrompt(), " ");
}

TEST(CommandEngineMouse, TheFirstMoveAfterAKeyDoesNotMoveTheCursor) {
    Fixture f;
    // With no key pressed yet, moves follow the mouse at once: the cursor ends at x 120.
    f.engine.MouseMove(100, 500);
    f.engine.MouseMove(120, 500);
    EXPECT_DOUBLE_EQ(f.s().CurX, 120.0);
    // After the key, the next move, to 121, leaves the cursor where the key put it; the move after
    // that follows the mouse to (300, 510), pixel y 500 giving 1000 - 500 + 10.
    f.Key(Key::Right);
    const double x = f.s().CurX;
    f.engine.MouseMove(121, 500);
    EXPECT_DOUBLE_EQ(f.s().CurX, x);
    f.engine.MouseMove(300, 500);
    EXPECT_DOUBLE_EQ(f.s().CurX, 300.0);
    EXPECT_DOUBLE_EQ(f.s().CurY, 510.0);
    // With the mouse off nothing follows.
    f.Key(Key::F2);
    f.engine.MouseMove(10, 10);
    f.engine.MouseMove(20, 10);
    EXPECT_DOUBLE_EQ(f.s().CurX, 300.0);
}

TEST(CommandEngineMouse, RightDragPansWithAPreviewThenRepaints) {
    Fixture f;
    // While the right button is held, moves repaint without records as a quick preview; the
    // release repaints with them.
    f.engine.MouseDown(MouseButton::Right, 100, 500, false);
    f.engine.MouseMove(130, 480);
    EXPECT_FALSE(f.out.lastRepaintHadRecords);
    f.engine.MouseMove(150, 450);
    f.engine.MouseUp(MouseButton::Right, 150, 450, false);
    EXPECT_TRUE(f.out.lastRepaintHadRecords);
    // The world point under the mouse at the press is under it again.
    EXPECT_DOUBLE_EQ(f.engine.view().PanX, 50.0);
    EXPECT_DOUBLE_EQ(f.engine.view().PanY, 50.0);
    EXPECT_TRUE(f.out.popups.empty());
    // A right click without moving shows the pop-up menu at the mouse.
    f.engine.MouseDown(MouseButton::Right, 10, 20, false);
    f.engine.MouseUp(MouseButton::Right, 10, 20, false);
    ASSERT_EQ(f.out.popups.size(), 1u);
    EXPECT_EQ(*f.out.popups[0], (ScreenPoint{10, 20}));
    // During a command the menu comes with the press.
    f.engine.StartPolyLine();
    f.engine.MouseDown(MouseButton::Right, 30, 40, false);
    f.engine.MouseUp(MouseButton::Right, 30, 40, false);
    EXPECT_EQ(f.out.popups.size(), 2u);
}

TEST(CommandEngineMouse, WheelAndZoomWindow) {
    Fixture f;
    const double scale = f.engine.view().ScaleX;
    // Eight wheel steps come to two factors of 1.2, not eight.
    for (int i = 0; i < 8; ++i) f.engine.Wheel(true);
    EXPECT_DOUBLE_EQ(f.engine.view().ScaleX, scale * 1.2 * 1.2);

    // A zoom window turns the pop-up menu off until the window is done.
    f.engine.BeginZoomWindow();
    EXPECT_EQ(f.out.LastStatus(), "Zoom : Select corner #1");
    EXPECT_FALSE(f.s().PopupAllowed);
    // The view goes back to its defaults with the size reapplied and divisor 1, so the expected
    // scale depends only on the box and the view size.
    f.engine.view() = ViewState{};
    f.engine.SetViewSize(1000, 1000);
    f.engine.view().DivX = f.engine.view().DivY = 1;
    f.Drag(100, 100, 300, 200);
    EXPECT_FALSE(f.s().ZoomWindowActive);
    EXPECT_TRUE(f.s().PopupAllowed);
    // 200 by 100: wider than 1.2, so the width decides: round(1000 * 0.9) / 200.
    EXPECT_DOUBLE_EQ(f.engine.view().ScaleX, 4.5);
    // The cursor moves to the box's centre, x 200, and the window's rubber band is erased.
    EXPECT_DOUBLE_EQ(f.s().CurX, 200.0);
    EXPECT_TRUE(f.out.shown.empty());
    // No selection came of it.
    EXPECT_EQ(f.out.LastStatus(), "Select corner #2");
}

TEST(CommandEngineMouse, ClickPicksWindowSelectsAndShiftReverses) {
    Fixture f;
    f.AddSquare(1, 100, 100, 100);
    f.AddSquare(1, 400, 400, 100);
    // Nothing within reach: nothing changes.
    f.Click(150, 140);
    EXPECT_EQ(f.out.selected, "Selected 0");
    f.Click(150, 102);
    // A pick shows "Pick   " and then "Objects Selected"; the counts give two objects in the
    // drawing and one selected, with handles on its box reaching x 200.
    EXPECT_EQ(f.out.statuses[f.out.statuses.size() - 2], "Pick   ");
    EXPECT_EQ(f.out.LastStatus(), "Objects Selected");
    EXPECT_EQ(f.out.objects, "Objects 2");
    EXPECT_EQ(f.out.selected, "Selected 1");
    ASSERT_TRUE(f.out.handles.has_value());
    EXPECT_DOUBLE_EQ(f.out.handles->maxX, 200.0);
    EXPECT_EQ(f.out.selectionsBegun, 1);
    // A shift click on the same place unpicks it and hides the handles.
    f.Click(150, 102, true);
    EXPECT_EQ(f.out.selected, "Selected 0");
    EXPECT_FALSE(f.out.handles.has_value());

    // A window round the second square only; one partly covering the first selects nothing more.
    f.Drag(390, 390, 510, 510);
    EXPECT_EQ(f.out.statuses[f.out.statuses.size() - 2], "Window ");
    f.Drag(90, 90, 150, 250);
    EXPECT_EQ(f.out.selected, "Selected 1");
    EXPECT_TRUE(f.out.shown.empty());
    // Shift turns the window into an unselect window.
    f.Drag(390, 390, 510, 510, true);
    EXPECT_EQ(f.out.statuses[f.out.statuses.size() - 1], "UnWindow ");
    EXPECT_EQ(f.out.selected, "Selected 0");
    // A double click clears everything.
    f.engine.SelectAll();
    // A double click drops a select-all selection too.
    f.engine.DoubleClick();
    EXPECT_EQ(f.out.selected, "Selected 0");
}

// After a key the first mouse move only arms the cursor, and moves that arrive merged can be that one
// move: a press must still act where it happens, not at the keyboard cursor.
TEST(CommandEngineMouse, AClickRightAfterAKeyActsWhereItIsNotAtTheKeyboardCursor) {
    const auto pixelX = [](double x) { return static_cast<int>(x); };
    const auto pixelY = [](double y) { return 1000 - static_cast<int>(y - 10); };
    // True when the record at (x, y) on layer 1 has a selected byte of exactly 128.
    const auto selectedAt = [](Fixture& f, int32_t x, int32_t y) {
        bool selected = false;
        f.ws.store.ForEach(1, [&](const EntityRecord& r) {
            if (r.x == x && r.y == y && r.selected == 128)
                selected = true;
        });
        return selected;
    };
    {
        // The cursor typed onto one square's edge; the mouse reaches the other square in one move.
        Fixture f;
        f.AddSquare(1, 100, 100, 100);
        f.AddSquare(1, 400, 400, 100);
        // ';' puts the cursor at (150, 100) on the first square's bottom edge; then one move
        // reaches (450, 400) on the second square's bottom edge.
        f.out.entry = WorldPoint{0.150, 0.100};
        f.engine.KeyPress(';');
        f.engine.MouseMove(pixelX(450), pixelY(400));
        f.engine.MouseDown(MouseButton::Left, pixelX(450), pixelY(400), false);
        f.engine.MouseUp(MouseButton::Left, pixelX(450), pixelY(400), false);
        // The press picks the square under the mouse, not the one under the typed cursor.
        EXPECT_EQ(f.out.selected, "Selected 1");
        EXPECT_TRUE(selectedAt(f, 400, 400));
        EXPECT_FALSE(selectedAt(f, 100, 100));
        // A press and a release with no move between them (an arrow key first) make a window.
        f.Key(Key::Right);
        f.engine.MouseDown(MouseButton::Left, pixelX(90), pixelY(90), false);
        f.engine.MouseUp(MouseButton::Left, pixelX(210), pixelY(210), false);
        // The window from (90, 90) to (210, 210) wholly holds the first square, so both squares
        // are now selected.
        EXPECT_EQ(f.out.selected, "Selected 2");
        EXPECT_TRUE(f.out.shown.empty());
    }
    {
        // A running command takes the point clicked, with no move at all since the key.
        Fixture f;
        // Up arms the cursor; the press with no move is still taken at its own pixel, world (300,
        // 200).
        f.engine.StartBox();
        f.Key(Key::Up);
        f.engine.MouseDown(MouseButton::Left, pixelX(300), pixelY(200), false);
        EXPECT_EQ(f.engine.Picked(1), (WorldPoint{300, 200}));
    }
    {
        // Clicked on the cursor, or a jerk of the mouse beside it, a typed position keeps its exact
        // value (ten units a pixel); five pixels away is another place.
        struct Case {
            int dx, dy;
            WorldPoint picked;
        };
        for (const Case& c : {Case{0, 0, {303, 507}}, Case{2, -4, {303, 507}}, Case{5, 0, {350, 520}}}) {
            Fixture f;
            f.engine.view().ScaleX = f.engine.view().ScaleY = 4.5;
            f.engine.StartBox();
            f.out.entry = WorldPoint{0.303, 0.507};
            f.engine.KeyPress(';');
            ASSERT_FALSE(f.out.warps.empty());
            // The warp goes to the pixel of the typed point, so a press there, or two pixels off,
            // keeps (303, 507), while five pixels right takes that pixel's own place, 350 in x.
            const ScreenPoint onCursor = f.out.warps.back();
            f.engine.MouseMove(onCursor.x + c.dx, onCursor.y + c.dy);
            f.engine.MouseDown(MouseButton::Left, onCursor.x + c.dx, onCursor.y + c.dy, false);
            EXPECT_EQ(f.engine.Picked(1), c.picked) << c.dx << " " << c.dy;
        }
    }
    {
        // With the mouse off the cursor stays where the keys put it.
        Fixture f;
        // Following is turned off before the command, so the press at pixel (300, 200) picks the
        // typed (50, 60).
        f.Key(Key::F2);
        f.engine.StartBox();
        f.out.entry = WorldPoint{0.050, 0.060};
        f.engine.KeyPress(';');
        f.engine.MouseDown(MouseButton::Left, pixelX(300), pixelY(200), false);
        EXPECT_EQ(f.engine.Picked(1), (WorldPoint{50, 60}));
    }
}

TEST(CommandEngineMouse, SectionWindowSelectsSinglePoints) {
    Fixture f;
    f.AddSquare(1, 100, 100, 100);
    // Section select marks single points: the window from (150, 150) to (250, 250) holds only the
    // corner (200, 200), the square's third record.
    f.engine.ArmSectionSelect();
    EXPECT_EQ(f.out.LastPrompt(), "Select Section ");
    f.Drag(150, 150, 250, 250);
    // The arm lasts for one window, and the prompt goes back to a blank.
    EXPECT_FALSE(f.s().SectionSelectArmed);
    EXPECT_EQ(f.out.LastPrompt(), " ");
    std::vector<int> selected;
    f.ws.store.ForEach(1, [&](const EntityRecord& r) { selected.push_back(r.selected); });
    EXPECT_EQ(selected, (std::vector<int>{0, 0, Selected, 0, 0}));
}

TEST(CommandEngineMouse, CentreHandleDragMovesTheSelection) {
    Fixture f;
    f.AddSquare(1, 100, 100, 100);
    f.engine.SelectAll();
    f.MoveTo(150, 150);
    // Pressing the centre handle draws one outline of the selection; moving to (160, 180) redraws
    // it shifted by (10, 30), its first point at x 110.
    f.engine.HandleDown();
    EXPECT_EQ(f.out.shown.size(), 1u);
    f.MoveTo(160, 180);
    f.engine.HandleMove();
    EXPECT_EQ(f.out.shown.size(), 1u);
    EXPECT_DOUBLE_EQ(f.out.shown[0].points[0].x, 110.0);
    // Release erases the outline and moves the records by the same (10, 30): the Rapid goes from
    // (100, 100) to (110, 130).
    f.engine.HandleUp();
    EXPECT_TRUE(f.out.shown.empty());
    EXPECT_EQ(f.Records(1)[0], (std::vector<int32_t>{RecordKind::Rapid, 110, 130}));
}

TEST(CommandEngineMouse, StarSnapsToTheNearestPointWithinReach) {
    Fixture f;
    f.AddSquare(1, 100, 100, 100);
    f.s().CurX = 190;
    f.s().CurY = 205;
    // '*' moves the cursor from (190, 205) to the nearest record point (200, 200) and beeps once;
    // from (100200, 0) no point is near enough and the cursor stays.
    f.engine.KeyPress('*');
    EXPECT_DOUBLE_EQ(f.s().CurX, 200.0);
    EXPECT_DOUBLE_EQ(f.s().CurY, 200.0);
    EXPECT_EQ(f.out.beeps, 1);
    f.s().CurX = 100200;
    f.s().CurY = 0;
    f.engine.KeyPress('*');
    EXPECT_DOUBLE_EQ(f.s().CurX, 100200.0);
}

TEST(CommandEngineMouse, CursorEntryDialogs) {
    Fixture f;
    f.out.entry = WorldPoint{1.5, 2.0};
    // ';' takes user units: (1.5, 2.0) becomes stored (1500, 2000).
    f.engine.KeyPress(';');
    EXPECT_DOUBLE_EQ(f.s().CurX, 1500.0);
    EXPECT_DOUBLE_EQ(f.s().CurY, 2000.0);
    f.out.entry = WorldPoint{-0.5, 0.25};
    // The quote key adds its entry to the cursor: (-0.5, 0.25) leads to (1000, 2250).
    f.engine.KeyPress('\'');
    EXPECT_DOUBLE_EQ(f.s().CurX, 1000.0);
    EXPECT_DOUBLE_EQ(f.s().CurY, 2250.0);
    f.out.entry = WorldPoint{1.0, 90.0};
    // '[' with the entry (1.0, 90.0) moves the cursor 1000 units along x only, to (2000, 2250);
    // the near checks allow for rounding in the angle.
    f.engine.KeyPress('[');
    EXPECT_NEAR(f.s().CurX, 2000.0, 1e-9);
    EXPECT_NEAR(f.s().CurY, 2250.0, 1e-9);
    f.out.entry.reset();
    // A cancelled dialog still logs its kind but leaves the cursor where it was.
    f.engine.KeyPress(';');
    EXPECT_NEAR(f.s().CurX, 2000.0, 1e-9);
    EXPECT_EQ(f.out.entryKinds,
              (std::vector<CursorEntryKind>{CursorEntryKind::Absolute, CursorEntryKind::Relative,
                                            CursorEntryKind::Polar, CursorEntryKind::Absolute}));
    EXPECT_EQ(f.out.cursor, "  2.000|  2.250");
}

TEST(CommandEngineCommands, BoxTakesTwoPointsAndRepeats) {
    Fixture f;
    // Starting Box sets the repeat code that F3 uses later.
    f.engine.StartBox();
    EXPECT_EQ(f.out.LastPrompt(), "Draw Box, pick 1st point <ESC> to exit");
    EXPECT_EQ(f.s().RepeatCode, "box");
    f.Click(0, 0);
    EXPECT_EQ(f.out.LastPrompt(), "Draw Box, pick 2nd point <ESC> to exit");
    f.MoveTo(2000 / 4, 1000 / 4);
    // After the first point, moves keep exactly one rubber band on screen.
    EXPECT_EQ(f.out.shown.size(), 1u);
    f.Click(500, 250);
    // The second click ends the command, erases the band and appends six records running from (0,
    // 0) round the box and back to it.
    EXPECT_FALSE(f.s().CommandActive);
    EXPECT_TRUE(f.out.shown.empty());
    EXPECT_TRUE(f.out.changed);
    EXPECT_EQ(f.Records(1),
              (std::vector<std::vector<int32_t>>{
                  {19, 0, 0}, {10, 0, 0}, {10, 500, 0}, {10, 500, 250}, {10, 0, 250}, {10, 0, 0}}));
    // F3 starts the last command again.
    f.Key(Key::F3);
    EXPECT_EQ(f.s().Mode, CommandMode::Box);
}

TEST(CommandEngineCommands, LinesGoToTheLiveLayer) {
    Fixture f;
    // New lines go to the live layer, here 4, and not to layer 1.
    f.ws.layers.MakeLayerLive(4);
    f.engine.StartSingleLine();
    f.Click(10, 10);
    f.Click(20, 10);
    EXPECT_FALSE(f.s().CommandActive);
    EXPECT_EQ(f.Records(4), (std::vector<std::vector<int32_t>>{{19, 10, 10}, {10, 20, 10}}));
    EXPECT_EQ(f.s().RepeatCode, "lin");

    // A poly line keeps taking points until Escape; three points add three records to the two the
    // single line left.
    f.engine.StartPolyLine();
    for (int i = 0; i < 3; ++i) f.Click(100 + i, 100);
    EXPECT_TRUE(f.s().CommandActive);
    f.Key(Key::Escape);
    EXPECT_EQ(f.ws.store.ChainLength(4), 5u);
    // A poly line stops taking points at its 199th.
    f.engine.StartPolyLine();
    // The 199th point ends the command by itself, and all 199 points are stored.
    for (int i = 0; i < 199; ++i) f.Click(i, 0);
    EXPECT_FALSE(f.s().CommandActive);
    EXPECT_EQ(f.ws.store.ChainLength(4), 5u + 199u);
}

TEST(CommandEngineCommands, ArcPreviewFlipsWithSpaceAndTheArcIsAppended) {
    Fixture f;
    f.engine.StartArc();
    // Arcs start clockwise; the points come as centre, start, end.
    EXPECT_TRUE(f.s().ArcClockwise);
    f.Click(0, 0);
    EXPECT_EQ(f.out.LastPrompt(), "Select Arc START or ,<ESC> to exit");
    f.Click(0, 400);
    EXPECT_EQ(f.out.LastPrompt(), "Select Arc END or ,<ESC> to exit");
    f.MoveTo(400, 0);
    // With centre (0, 0) and start (0, 400), the preview towards (400, 0) shows two figures; Space
    // flips it to counter-clockwise, the long way round, which takes more points.
    ASSERT_EQ(f.out.shown.size(), 2u);
    const std::size_t clockwisePoints = f.out.shown[0].points.size();
    f.Key(Key::Space);
    ASSERT_EQ(f.out.shown.size(), 2u);
    EXPECT_GT(f.out.shown[0].points.size(), clockwisePoints);
    EXPECT_FALSE(f.s().ArcPreviewClockwise);
    // A second Space flips back, so the arc is stored clockwise: its third record, at the centre
    // (0, 0), has z -1, the value the scene tests give a clockwise arc centre.
    f.Key(Key::Space);
    f.Click(400, 0);
    EXPECT_TRUE(f.out.shown.empty());
    EXPECT_EQ(f.Records(1),
              (std::vector<std::vector<int32_t>>{{19, 0, 400}, {1, 0, 400}, {3, 0, 0}, {4, 400, 0}}));
    EXPECT_EQ(f.ws.store.First(1)->next->next->z, -1);
}

TEST(CommandEngineCommands, DrillPointsMeasureAndOrigin) {
    Fixture f;
    f.engine.StartDrillPoints();
    EXPECT_EQ(f.out.LastPrompt(), "Select point Drill Hole and press enter or click");
    // A click places a drill at the click and Alt+Enter one at the cursor, (30, 40); each adds two
    // records.
    f.Click(10, 20);
    f.MoveTo(30, 40);
    f.Key(Key::Enter, Alt);
    EXPECT_EQ(f.Records(1),
              (std::vector<std::vector<int32_t>>{{19, 10, 20}, {2, 10, 20}, {19, 30, 40}, {2, 30, 40}}));

    f.engine.StartMeasure();
    f.Click(0, 0);
    EXPECT_EQ(f.out.LastPrompt(), "Measure: Pick 2nd point or  <ESC> to exit");
    // MoveTo(0, -990) sends pixel y 1000 - (-1000) = 2000, straight below the first point, read as
    // 180 degrees; (3000, 4000) is 5000 units away, shown as 5.000.
    f.MoveTo(0, -990);
    EXPECT_EQ(f.out.measure.angle, "180.000");
    f.MoveTo(3000, 4000);
    EXPECT_EQ(f.out.measure.distance, " 5.000");
    f.Click(3000, 4000);
    EXPECT_FALSE(f.s().CommandActive);
    EXPECT_EQ(f.out.measure.distance, " 5.000");
    // Measure leaves the repeat code of the last drawing command, "drl".
    EXPECT_EQ(f.s().RepeatCode, "drl");

    f.engine.StartSetOrigin();
    // Set Origin shows the cross cursor until its point is picked.
    EXPECT_TRUE(f.out.cross);
    EXPECT_EQ(f.out.LastPrompt(), "Pick a new location to Set Origin or <ESC> to exit");
    f.Click(10, 20);
    EXPECT_FALSE(f.out.cross);
    // Picking (10, 20) moves the origin there: the third record, at (30, 40) before, is now (20,
    // 20), shifted by (-10, -20).
    EXPECT_EQ(f.Records(1)[2], (std::vector<int32_t>{19, 20, 20}));
    EXPECT_EQ(f.s().RepeatCode, "org");
}

TEST(CommandEngineCommands, ParameterPointsOpenTheirDialogAfterThePick) {
    struct Case {
        char kind;
        const char* prompt;
        const char* code;
    };
    // Circle and text clear the repeat code; the others set their own.
    const Case cases[] = {{'C', "Draw Circle, pick Center point <ESC> to exit", ""},
                          {'F', "Draw Flat Bore, pick Center point <ESC> to exit", "flb"},
                          {'S', "Draw Spiral Bore, pick Center point <ESC> to exit", "spb"},
                          {'D', "Cirular pattern ... Pick Center point <ESC> to exit", "drc"},
                          {'T', "Pick Start for Text  <ESC> to exit", ""}};
    for (const Case& c : cases) {
        Fixture f;
        f.s().RepeatCode = "box";
        f.engine.StartParameterPoint(c.kind);
        EXPECT_EQ(f.out.LastPrompt(), c.prompt);
        EXPECT_EQ(f.s().RepeatCode, c.code);
        // One click ends each command, and the picked point is kept for the dialog that opens
        // next.
        f.Click(70, 80);
        EXPECT_FALSE(f.s().CommandActive);
        EXPECT_EQ(f.out.LastPrompt(), "Enter Parameters");
        EXPECT_EQ(f.out.dialogs, (std::vector<char>{c.kind}));
        EXPECT_EQ(f.engine.Picked(1), (WorldPoint{70, 80}));
    }
}

TEST(CommandEngineCommands, EntryPathWaitsForAnObjectThenGrowsBackwards) {
    Fixture f;
    f.AddSquare(1, 100, 100, 100);
    // Entry path waits for a selection first; a click 1 unit from the bottom edge picks the
    // square, and a cross marks the contour's start (100, 100).
    f.engine.StartEntryPath();
    EXPECT_EQ(f.out.LastPrompt(), "Select an object to start");
    EXPECT_TRUE(f.engine.WaitingForSelection());
    f.Click(150, 101);
    EXPECT_EQ(f.out.LastPrompt(), "Draw entry path , <ESC> to exit");
    EXPECT_EQ(f.out.crosses, (std::vector<WorldPoint>{{100, 100}}));
    // The path is built backwards from the contour start: after two clicks and Escape the layer
    // begins at (0, 50), then (50, 50), then (100, 100), followed by the square's four vectors,
    // seven records in all.
    f.Click(50, 50);
    f.Click(0, 50);
    f.Key(Key::Escape);
    const auto records = f.Records(1);
    EXPECT_EQ(records[0], (std::vector<int32_t>{19, 0, 50}));
    EXPECT_EQ(records[1], (std::vector<int32_t>{11, 50, 50}));
    EXPECT_EQ(records[2], (std::vector<int32_t>{11, 100, 100}));
    EXPECT_EQ(records.size(), 7u);

    Fixture g;
    g.AddSquare(1, 100, 100, 100);
    // Exit path takes the selection made after it starts; its points go after the square's last
    // vector, at positions 5 and 6.
    g.engine.StartExitPath();
    g.engine.SelectAll();
    g.Click(300, 300);
    g.Click(400, 300);
    g.Key(Key::Escape);
    const auto exit = g.Records(1);
    ASSERT_EQ(exit.size(), 7u);
    EXPECT_EQ(exit[5], (std::vector<int32_t>{10, 300, 300}));
    EXPECT_EQ(exit[6], (std::vector<int32_t>{10, 400, 300}));
}

TEST(CommandEngineCommands, AnExitPathWhoseContourWentAwayStops) {
    Fixture f;
    f.AddSquare(1, 100, 100, 100);
    f.engine.StartExitPath();
    f.engine.SelectAll();
    ASSERT_TRUE(f.s().CommandActive);
    // Something else empties the drawing while the path command waits for its next point.
    f.ws.store.ClearAllChainNodes();
    const std::size_t free = f.ws.store.FreeCount();
    // The next click finds no contour, ends the command and takes no record from the free list;
    // layer 1 stays empty.
    f.Click(300, 300);
    EXPECT_FALSE(f.s().CommandActive);
    EXPECT_EQ(f.ws.store.FreeCount(), free);
    EXPECT_TRUE(f.ws.store.ChainEmpty(1));
}

TEST(CommandEngineCommands, RubberBandsNeverOutliveTheirCommand) {
    Fixture f;
    f.engine.StartPolyLine();
    f.Click(0, 0);
    // However many moves, only one band is on screen, and a key move keeps it at one.
    for (int i = 0; i < 5; ++i) f.MoveTo(100 + i * 10, 100);
    EXPECT_EQ(f.out.shown.size(), 1u);
    f.Key(Key::Right);
    EXPECT_EQ(f.out.shown.size(), 1u);
    // Starting another command replaces the running one and its band.
    f.engine.StartMeasure();
    EXPECT_TRUE(f.out.shown.empty());
    f.Click(0, 0);
    f.MoveTo(50, 50);
    f.Key(Key::Escape);
    EXPECT_TRUE(f.out.shown.empty());
    // A selection window is removed when the button comes up.
    f.MoveTo(10, 10);
    // With no command, a press and a move draw one selection window figure.
    f.engine.MouseDown(MouseButton::Left, 10, 990, false);
    f.MoveTo(50, 50);
    EXPECT_EQ(f.out.shown.size(), 1u);
    f.engine.MouseUp(MouseButton::Left, 50, 950, false);
    EXPECT_TRUE(f.out.shown.empty());
}

TEST(CommandEngineView, ZoomAllFitsTheDrawingAndLeavesAnEmptyOneAlone) {
    Fixture f;
    // With no records, Zoom All keeps scale 45 and pan 0.
    f.engine.ZoomAll();
    EXPECT_DOUBLE_EQ(f.engine.view().ScaleX, 45.0);
    EXPECT_DOUBLE_EQ(f.engine.view().PanX, 0.0);
    f.AddSquare(3, 1000, 2000, 4000);
    f.ws.layers[3].status = LayerStatus::Off;  // Zoom All looks at every layer
    // A 4000-unit square at (1000, 2000) on a layer turned off is still fitted: the cursor goes to
    // x 3000, world (3000, 4000) lands on pixel (500, 500), and the scale becomes round(1000 × 45
    // × 0.7) / 4000 × 0.6 = 31500 / 4000 × 0.6 = 4.725.
    f.engine.ZoomAll();
    EXPECT_DOUBLE_EQ(f.s().CurX, 3000.0);
    EXPECT_DOUBLE_EQ(f.engine.view().ScaleY, std::nearbyint(1000 * 45 * 0.7) / 4000.0 * 0.6);
    const ScreenPoint centre = WorldToScreen(f.engine.view(), 3000, 4000);
    EXPECT_EQ(centre.x, 500);
    EXPECT_EQ(centre.y, 500);
    EXPECT_EQ(f.out.objects, "Objects 1");

    // Zoom Selected fits the selection's box; with nothing selected the view stays.
    f.ws.layers[3].status = LayerStatus::Hot;
    f.AddSquare(3, 0, 0, 10);
    const ViewState before = f.engine.view();
    // With nothing selected, Zoom Selected changes nothing.
    f.engine.ZoomSelected();
    EXPECT_DOUBLE_EQ(f.engine.view().ScaleX, before.ScaleX);
    EXPECT_DOUBLE_EQ(f.engine.view().PanX, before.PanX);
    EntityRecord* small = f.ws.store.First(3);
    for (int i = 0; i < 5; ++i) small = small->next;  // the Rapid of the second square
    // Marking the small square from its Rapid lets Zoom Selected record its box 0..10 and fit it:
    // 31500 / 10 × 0.6 = 1890 in both axes, with the cursor at (5, 5).
    MarkObject(f.ws.store, small, 'W');
    f.engine.ZoomSelected();
    EXPECT_EQ(f.s().SelMinX, 0);
    EXPECT_EQ(f.s().SelMaxX, 10);
    EXPECT_EQ(f.s().SelMinY, 0);
    EXPECT_EQ(f.s().SelMaxY, 10);
    // A square box: the height fits 70 % of the view, then the final factor 0.6.
    const double boxHeight = f.s().SelMaxY - f.s().SelMinY;
    EXPECT_DOUBLE_EQ(f.engine.view().ScaleY, std::nearbyint(1000 * 45 * 0.7) / boxHeight * 0.6);
    EXPECT_DOUBLE_EQ(f.engine.view().ScaleX, f.engine.view().ScaleY);
    EXPECT_DOUBLE_EQ(f.s().CurX, 5.0);
    EXPECT_DOUBLE_EQ(f.s().CurY, 5.0);

    f.ws.settings.TableX = 2.0;
    f.ws.settings.TableY = 1.0;
    // Zoom Table fits the 2.0 by 1.0 table, 2000 by 1000 units: the cursor goes to x 1000 and the
    // scale to round(1000 × 45 × 0.9) / 2000 × 0.8 = 40500 / 2000 × 0.8 = 16.2.
    f.engine.ZoomTable();
    EXPECT_DOUBLE_EQ(f.s().CurX, 1000.0);
    EXPECT_DOUBLE_EQ(f.engine.view().ScaleX, std::nearbyint(1000 * 45 * 0.9) / 2000.0 * 0.8);
    // Doubling twice and halving once leaves twice that scale.
    f.engine.ZoomDouble();
    f.engine.ZoomDouble();
    f.engine.ZoomHalf();
    EXPECT_DOUBLE_EQ(f.engine.view().ScaleX, std::nearbyint(1000 * 45 * 0.9) / 2000.0 * 0.8 * 2);
}

}  // namespace
}  // namespace zarn::view
