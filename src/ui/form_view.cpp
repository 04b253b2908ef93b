#include "ui/form_view.h"

#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include "ui/draw_canvas.h"
#include "ui/zarnform.h"

namespace zarn::ui {

namespace {
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The cursor boxes are opened by keys in the drawing area, and the keys that follow (Enter to take the
// point, the next ';') belong there again: not every platform hands the focus back when a dialog closes.
void KeysBackToDrawArea(TZarnform& form) {
    DrawCanvas* canvas = form.DrawArea;
    if (!canvas->isVisible())
        return;
    canvas->activateWindow();
    canvas->setFocus(Qt::OtherFocusReason);
}
}  // namespace

void FormView::ShowPrompt(const std::string& text) {
    form_.ShowPrompt(Q(text));
}
void FormView::ShowStatus(const std::string& text) {
    form_.ShowStatus(Q(text));
}

void FormView::ShowCursorPosition(const std::string& x, const std::string& y) {
    form_.XEDIT->setText(Q(x));
    form_.YEdit->setText(Q(y));
}

void FormView::ShowStep(const std::string& text) {
    form_.stepedit->setText(Q(text));
}

void FormView::ShowMeasure(const view::MeasureTexts& t) {
    form_.xdis->setText(Q(t.xdis));
    form_.ydis->setText(Q(t.ydis));
    form_.distedit->setText(Q(t.distance));
    form_.Angedit->setText(Q(t.angle));
}

void FormView::ShowMouseState(const std::string& text) {
    form_.Mouseon_lab->setText(Q(text));
}

void FormView::ShowCounts(const std::string& objects, const std::string& selected) {
    form_.Count_objs->setText(Q(objects));
    form_.selected_objs->setText(Q(selected));
}

void FormView::Beep() {
    if (form_.beep)
        form_.beep();
}

void FormView::Repaint(bool records, const view::WorldBox* preview) {
    if (records)
        form_.RedrawAll();
    else
        form_.DrawArea->Repaint(false, preview);
}

void FormView::ToggleFigure(const view::Figure& figure) {
    form_.DrawArea->ToggleFigure(figure);
}

// The mouse pointer follows the keyboard cursor while the cursor is inside the drawing area.
void FormView::WarpPointer(view::ScreenPoint at) {
    DrawCanvas* canvas = form_.DrawArea;
    if (!canvas->isVisible() || !canvas->rect().contains(at.x, at.y))
        return;
    QCursor::setPos(canvas->mapToGlobal(QPoint(at.x, at.y)));
}

void FormView::ShowPopupMenu(std::optional<view::ScreenPoint> at) {
    DrawCanvas* canvas = form_.DrawArea;
    const QPoint p = at ? QPoint(at->x, at->y) : canvas->rect().center();
    form_.PopupMenu()->popup(canvas->mapToGlobal(p));
}

void FormView::ShowHandles(const std::optional<view::WorldBox>& box) {
    form_.DrawArea->ShowHandles(box);
}

void FormView::SelectionCounted(int selected) {
    // The engine counts after every command that changed the drawing: the Undo entry follows what it
    // can still undo.
    form_.ShowUndoCaption();
    form_.SelectionCounted(selected);
}

void FormView::DrawBigCross(view::WorldPoint at) {
    form_.DrawArea->AddMarker(at);
}

void FormView::SelectionBegan() {
    // The engine has just backed up the coordinates; nothing has moved yet, so nothing is offered to
    // undo, but an "Undo Modify" of an earlier selection is gone.
    form_.ShowUndoCaption();
}

void FormView::MarkChanged(bool changed) {
    form_.SetChanged(changed);
    if (changed)
        form_.ShowUndoCaption();  // what the engine changed may have used up what Undo offered
    if (changed && !form_.commands_.saveButton) {
        form_.commands_.saveButton = true;
        form_.UpdateCommands();
    }
}

void FormView::SetCrossCursor(bool cross) {
    form_.DrawArea->setCursor(cross ? Qt::CrossCursor : Qt::ArrowCursor);
}

std::optional<view::WorldPoint> FormView::AskCursorEntry(view::CursorEntryKind kind) {
    auto entry = form_.askCursorEntry ? form_.askCursorEntry(kind) : std::nullopt;
    KeysBackToDrawArea(form_);
    return entry;
}

std::optional<double> FormView::AskCursorStep(double current) {
    auto step = form_.askSingleValue ? form_.askSingleValue("Change Cursor Step", "Cursor Step", current)
                                     : std::nullopt;
    KeysBackToDrawArea(form_);
    return step;
}

void FormView::OpenParameterDialog(char kind) {
    if (form_.parameterDialog)
        form_.parameterDialog(kind, form_.engine().Picked(1));
}

void FormView::OpenTextDialog() {
    if (form_.textDialog)
        form_.textDialog();
}

void FormView::OpenLayerDialog() {
    form_.RunAction("Layermenu1");
}

void FormView::OpenProperties() {
    form_.RunAction("Properties2");
}

}  // namespace zarn::ui
