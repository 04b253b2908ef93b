// The layer dialog and the layout windows as the main window opens them.

#include "edit/clipboard.h"
#include "ui/draw_canvas.h"
#include "ui/examine_panels.h"
#include "ui/form_view.h"
#include "ui/layer_grid_dialog.h"
#include "ui/layout_panels.h"
#include "ui/properties_dialog.h"
#include "ui/sort_panel.h"
#include "ui/zarnform.h"

namespace zarn::ui {

TLayers* TZarnform::LayerDialog() {
    if (!layers_) {
        layers_ = new TLayers(*ws_, this);
        layers_->redraw = [this] { RedrawAll(); };
        layers_->prompt = [this](const QString& text) { ShowPrompt(text); };
        // Swapping, clearing or filling layers may have used up what Undo offered.
        layers_->changed = [this] {
            SetChanged(true);
            ShowUndoCaption();
        };
        layers_->openTools = [this] { ToolsDialog()->ShowTools(); };
        layers_->closing = [this] {
            if (toolsDialog_)
                toolsDialog_->close();
        };
    }
    return layers_;
}

void TZarnform::Layermenu1Click() {
    TLayers* dialog = LayerDialog();
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

TToolsDialog* TZarnform::ToolsDialog() {
    if (!toolsDialog_) {
        toolsDialog_ = new TToolsDialog(*ws_, this);
        toolsDialog_->toolChosen = [this](int) {
            SetChanged(true);
            if (layers_)
                layers_->RefreshLayerGrid();
        };
    }
    return toolsDialog_;
}

void TZarnform::SortContours1Click() {
    if (!sortDialog_) {
        sortDialog_ = new TSortDialog(*ws_, this);
        sortDialog_->redraw = [this] { RedrawAll(); };
        sortDialog_->prompt = [this](const QString& text) { ShowPrompt(text); };
        sortDialog_->changed = [this] {
            SetChanged(true);
            ShowUndoCaption();  // a sort leaves nothing to undo but an erase
        };
    }
    // The job counts as changed once a sort has run to its end (a cancelled sort changes nothing).
    sortDialog_->exec();
}

void TZarnform::SetZDepth2Click() {
    if (!zdepthDialog_) {
        zdepthDialog_ = new TZdepthDialog(*ws_, this);
        zdepthDialog_->prompt = [this](const QString& text) { ShowPrompt(text); };
    }
    zdepthDialog_->move(pos() + QPoint(100, 100));
    if (zdepthDialog_->exec() == QDialog::Accepted) {
        SetChanged(true);
        ShowUndoCaption();  // a new depth can be undone as a modify
        RedrawAll();
    }
}

void TZarnform::Properties2Click() {
    if (!properbox_) {
        properbox_ = new TProperbox(*ws_, this);
        properbox_->currentObject = [this] { return engine_->state().CurrentObjectFirst; };
        properbox_->currentLayer = [this] { return ws_->store.pickLayer; };
        properbox_->setCurrentObject = [this](EntityRecord* first) {
            engine_->state().CurrentObjectFirst = first;
        };
        properbox_->showStart = [this](int32_t x, int32_t y) {
            engine_->MoveCursorTo({static_cast<double>(x), static_cast<double>(y)});
        };
        properbox_->redraw = [this] { RedrawAll(); };
        // The window's only change is reversing the object, which no partial undo takes back.
        properbox_->changed = [this] {
            ForgetPartialUndo(*ws_);
            SetChanged(true);
            ShowUndoCaption();
        };
        // The selection count tells the window when there is not exactly one object to describe.
        auto counted = selectionCounted;
        selectionCounted = [this, counted](int selected) {
            if (counted)
                counted(selected);
            properbox_->SelectionCounted(selected);
        };
        properbox_->move(pos() + QPoint(100, 100));
    }
    properbox_->show();
    properbox_->raise();
    properbox_->RefreshProperties();
}

TMulti2* TZarnform::Multi2() {
    if (!multi2_) {
        multi2_ = new TMulti2(*ws_, this);
        multi2_->lastPick = [this] {
            PickResult pick;
            pick.found = engine_->state().PickedRecord != nullptr;
            pick.layer = ws_->store.pickLayer;
            pick.record = engine_->state().PickedRecord;
            pick.objectFirst = engine_->state().CurrentObjectFirst;
            return pick;
        };
        multi2_->redraw = [this] { RedrawAll(); };
        multi2_->drawCross = [this](int32_t x, int32_t y) {
            view_->DrawBigCross({static_cast<double>(x), static_cast<double>(y)});
        };
        multi2_->changed = [this] {
            SetChanged(true);
            ShowUndoCaption();  // reversed, relinked or broken contours: nothing partial to undo
        };
        // Esc gives up a wait for a selection: the operator changed their mind.
        DrawArea->escapeTaken = [this] {
            if (!multi2_->Waiting())
                return false;
            multi2_->CancelWait();
            ShowPrompt(" ");
            return true;
        };
        auto counted = selectionCounted;
        selectionCounted = [this, counted](int selected) {
            if (counted)
                counted(selected);
            multi2_->SelectionCounted(selected);
        };
    }
    return multi2_;
}

void TZarnform::ExaminePath1Click() {
    Multi2()->BeginExamine();
}

void TZarnform::EntryPoint2Click() {
    Multi2()->BeginEntryPoint();
}

void TZarnform::Directions1Click() {
    Multi2()->ShowDirections(false);
}

void TZarnform::ChangeDirections1Click() {
    Multi2()->ShowDirections(true);
}

}  // namespace zarn::ui
