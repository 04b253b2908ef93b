// File > "Import Bitmap": the bitmap window, made once and kept beside the main window.
#include "edit/clipboard.h"
#include "ui/bitmap_form.h"
#include "ui/form_view.h"
#include "ui/zarnform.h"

namespace zarn::ui {

TBitform* TZarnform::Bitform() {
    if (auto* form = findChild<TBitform*>("TBitform", Qt::FindDirectChildrenOnly))
        return form;
    auto* form = new TBitform(*ws_, this);
    // The raster is a paste into the live layer: "Undo Paste" takes it out again.
    form->vectorsCreated = [this](int64_t) {
        CountPastedSelection(*ws_, [this] { return engine_->UpdateSelectionStatus(); });
        ShowUndoCaption();
        RedrawAll();
        view_->MarkChanged(true);
    };
    return form;
}

void TZarnform::ImportBitmap1Click() {
    TBitform* form = Bitform();
    form->show();
    form->raise();
    form->activateWindow();
}

}  // namespace zarn::ui
