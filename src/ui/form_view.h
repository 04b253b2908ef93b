/*
 * FormView forwards each call of the engine's CommandView to the TZarnform it holds by reference,
 * so the window must outlive it. The calls write the window's labels and boxes, repaint or mark
 * the canvas, and open dialogs through the window's hooks.
 */
#pragma once
// The main window as the command engine sees it: labels, boxes, the canvas, menus and dialogs.

#include "view/command_state.h"

namespace zarn::ui {

class TZarnform;

class FormView : public view::CommandView {
  public:
    explicit FormView(TZarnform& form) : form_(form) {}

    void ShowPrompt(const std::string& text) override;
    void ShowStatus(const std::string& text) override;
    void ShowCursorPosition(const std::string& x, const std::string& y) override;
    void ShowStep(const std::string& text) override;
    void ShowMeasure(const view::MeasureTexts& texts) override;
    void ShowMouseState(const std::string& text) override;
    void ShowCounts(const std::string& objects, const std::string& selected) override;
    void Beep() override;
    void Repaint(bool records, const view::WorldBox* preview) override;
    void ToggleFigure(const view::Figure& figure) override;
    void WarpPointer(view::ScreenPoint at) override;
    void ShowPopupMenu(std::optional<view::ScreenPoint> at) override;
    void ShowHandles(const std::optional<view::WorldBox>& box) override;
    // Besides passing the count on, this refreshes the Undo caption.
    void SelectionCounted(int selected) override;
    void DrawBigCross(view::WorldPoint at) override;
    void SelectionBegan() override;
    // A change also refreshes the Undo caption and switches the save button on the first time.
    void MarkChanged(bool changed) override;
    void SetCrossCursor(bool cross) override;
    // Both asks give nothing when the window has no hook set, and afterwards hand the keys back to
    // the drawing area.
    std::optional<view::WorldPoint> AskCursorEntry(view::CursorEntryKind kind) override;
    std::optional<double> AskCursorStep(double current) override;
    void OpenParameterDialog(char kind) override;
    void OpenTextDialog() override;
    void OpenLayerDialog() override;
    void OpenProperties() override;

  private:
    TZarnform& form_;
};

}  // namespace zarn::ui
