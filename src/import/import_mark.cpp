#include "import/import_mark.h"

namespace zarn {

ImportMark::ImportMark(const Workspace& ws)
    : layers_(ws.layers),
      import_(ws.import),
      hpglPen_(ws.hpglPen),
      hpglDotCount_(ws.hpglDotCount),
      hpglPlotMode_(ws.hpglPlotMode),
      changed_(ws.Changed),
      importFileName_(ws.ImportFileName),
      insertPoint_(ws.store.insertPoint),
      lastInserted_(ws.store.lastInserted),
      memoryFull_(ws.store.memoryFull),
      recordCount_(ws.store.recordCount) {
    for (int layer = 1; layer <= LayerTable::LayerCount; ++layer) {
        lastNodes_[layer] = ws.store.LastNode(layer);
        if (lastNodes_[layer] == insertPoint_)
            insertLayer_ = layer;
    }
}

void ImportMark::Restore(Workspace& ws) const {
    DrawingStore& store = ws.store;
    for (int layer = 1; layer <= LayerTable::LayerCount; ++layer) {
        EntityRecord* last = lastNodes_[layer];
        if (store.IsNil(last))
            continue;
        EntityRecord* first = last->next;
        if (!store.IsNil(first)) {
            EntityRecord* end = first;
            while (!store.IsNil(end->next)) end = end->next;
            end->next = store.chainHead[DrawingStore::FreeListEntry];
            store.chainHead[DrawingStore::FreeListEntry] = first;
            last->next = store.Nil();
        }
        store.chainTail[layer] = last;
    }
    // InsertPoint goes back where it was when that was the end of a layer; otherwise (it pointed into
    // a scratch chain the import has reused) to the end of layer 1.
    store.insertPoint = insertLayer_ != 0 ? insertPoint_ : store.LastNode(1);
    store.recordCount = recordCount_;
    store.lastInserted = lastInserted_;
    // The records given back make room again.
    store.memoryFull = memoryFull_;
    ws.layers = layers_;
    ws.import = import_;
    ws.hpglPen = hpglPen_;
    ws.hpglDotCount = hpglDotCount_;
    ws.hpglPlotMode = hpglPlotMode_;
    ws.Changed = changed_;
    ws.ImportFileName = importFileName_;
}

}  // namespace zarn
