#include "edit/clipboard.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "edit/selection.h"
#include "files/job_file.h"
#include "geometry/rounding.h"
#include "store/layer_ops.h"

namespace zarn {

namespace {
constexpr int Scratch = DrawingStore::ScratchChain;
constexpr int Clipboard = DrawingStore::ClipboardChain;

int32_t OffsetCoord(int32_t v, int64_t offset) {
    const int64_t sum = v + offset;
    if (sum > INT32_MAX)
        return INT32_MAX;
    if (sum < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(sum);
}
}  // namespace

const char* UndoCaption(UndoKind kind) {
    switch (kind) {
        case UndoKind::Last:
            return "Undo Last";
        case UndoKind::Paste:
            return "Undo Paste";
        case UndoKind::Modify:
            return "Undo Modify";
        case UndoKind::None:
            break;
    }
    return "Undo";
}

void SwapChains(DrawingStore& store, int a, int b) {
    std::swap(store.chainHead[a], store.chainHead[b]);
    std::swap(store.chainTail[a], store.chainTail[b]);
}

void ParkInsertPoint(Workspace& ws) {
    ws.store.insertPoint = ws.store.LastNode(LiveLayer(ws.layers));
}

void ForgetPartialUndo(Workspace& ws) {
    if (ws.undo == UndoKind::Paste || ws.undo == UndoKind::Modify)
        ws.undo = UndoKind::None;
    ws.modifyBackupValid = false;
}

void RetakeChainTails(Workspace& ws) {
    ws.store.FindChainTails();
    ForgetPartialUndo(ws);
}

void CopySelected(Workspace& ws) {
    DrawingStore& store = ws.store;
    store.ClearChain(Scratch);
    store.insertPoint = store.Head(Scratch);
    for (int layer = 1; layer <= DrawingStore::LayerCount && !store.memoryFull; ++layer) {
        store.AppendRecord(RecordKind::LayerMark, layer, 0, 0);
        for (EntityRecord* r = store.First(layer); !store.IsNil(r) && !store.memoryFull; r = r->next) {
            if (r->selected == Selected)
                store.AppendRecord(r->kind, r->x, r->y, r->z);
        }
    }
    ParkInsertPoint(ws);
}

namespace {

// GatherSelected. With `keepBlocks` a layer whose LayerMark cannot be had (the store is full) and
// the layers after it are left alone, since their records would land in the block of the layer
// before; without it (erasing, where the blocks do not matter) everything selected is gathered.
void Gather(Workspace& ws, bool keepBlocks) {
    DrawingStore& store = ws.store;
    // Relinking may move a remembered tail away from its chain's end, and records that leave their
    // layer would not come back with their coordinates.
    ForgetPartialUndo(ws);
    store.ClearChain(Scratch);
    EntityRecord* tail = store.Head(Scratch);
    for (int layer = 1; layer <= DrawingStore::LayerCount; ++layer) {
        store.insertPoint = tail;
        const int64_t before = store.recordCount;
        store.AppendRecord(RecordKind::LayerMark, layer, 0, 0);
        if (store.recordCount != before)
            tail = store.insertPoint;
        else if (keepBlocks)
            break;
        EntityRecord* previous = store.Head(layer);
        EntityRecord* r = previous->next;
        while (!store.IsNil(r)) {
            if (r->selected != Selected) {
                previous = r;
                r = r->next;
                continue;
            }
            EntityRecord* runLast = r;
            while (!store.IsNil(runLast->next) && runLast->next->selected == Selected)
                runLast = runLast->next;
            EntityRecord* after = runLast->next;
            previous->next = after;
            tail->next = r;
            runLast->next = store.Nil();
            tail = runLast;
            r = after;
        }
    }
    store.chainTail[Scratch] = tail;
    ParkInsertPoint(ws);
}

}  // namespace

void GatherSelected(Workspace& ws) {
    Gather(ws, true);
}

void CopyToClipboard(Workspace& ws) {
    CopySelected(ws);
    SwapChains(ws.store, Scratch, Clipboard);
    ws.ClipboardFilled = true;
}

void CutToClipboard(Workspace& ws) {
    GatherSelected(ws);
    SwapChains(ws.store, Scratch, Clipboard);
    ws.ClipboardFilled = true;
}

bool EraseSelected(Workspace& ws) {
    if (!ws.reporter().AskYesNo(" Delete Object ?"))
        return false;
    ws.undo = SaveJob(ws, "undo.mvf", true) ? UndoKind::Last : UndoKind::None;
    Gather(ws, false);
    ws.store.ClearChain(Scratch);
    DeselectAll(ws.store);
    return true;
}

namespace {

struct Offset {
    int64_t x = 0, y = 0;
};

// Appends a copy of every clipboard block, offset by each of `offsets` in turn, to the end of its
// layer. The layer tails are taken first (they are what "Undo Paste" cuts back to). Stops when the
// store is full. Returns the number of records appended.
int64_t AppendClipboardCopies(Workspace& ws, const Offset* offsets, std::size_t count) {
    DrawingStore& store = ws.store;
    RetakeChainTails(ws);
    // Each layer's own append point, so that the remembered tails stay where the paste began.
    std::array<EntityRecord*, DrawingStore::LayerCount + 1> appendPoint{};
    for (int layer = 1; layer <= DrawingStore::LayerCount; ++layer)
        appendPoint[layer] = store.chainTail[layer];
    int64_t appended = 0;
    for (std::size_t copy = 0; copy < count && !store.memoryFull; ++copy) {
        const Offset o = offsets[copy];
        int destination = 1;
        store.insertPoint = appendPoint[destination];
        for (EntityRecord* r = store.First(Clipboard); !store.IsNil(r); r = r->next) {
            if (r->kind == RecordKind::LayerMark) {
                if (destination)
                    appendPoint[destination] = store.insertPoint;
                destination = r->x >= 1 && r->x <= DrawingStore::LayerCount ? r->x : 0;
                if (destination)
                    store.insertPoint = appendPoint[destination];
                continue;
            }
            if (!destination)
                continue;  // a block for no layer we know: left out
            const int64_t before = store.recordCount;
            store.AppendRecord(r->kind, OffsetCoord(r->x, o.x), OffsetCoord(r->y, o.y), r->z);
            if (store.recordCount == before)
                break;
            store.insertPoint->selected = Selected;
            RememberCoordinates(*store.insertPoint);
            ++appended;
        }
        if (destination)
            appendPoint[destination] = store.insertPoint;
    }
    return appended;
}

// Brings the clipboard's lower-left corner to (0, 0) and returns the box it then covers (records of
// kind below 20 other than arc centres).
SelectionBox NormaliseClipboard(Workspace& ws) {
    DrawingStore& store = ws.store;
    ws.layers[Clipboard].status = LayerStatus::Hot;
    SelectionBox box;
    for (EntityRecord* r = store.First(Clipboard); !store.IsNil(r); r = r->next)
        if (r->kind < 20 && r->kind != RecordKind::ArcCenter)
            box.Add(r->x, r->y);
    if (box.Empty() || (box.minX == 0 && box.minY == 0))
        return box;
    const int64_t dx = box.minX, dy = box.minY;
    for (EntityRecord* r = store.First(Clipboard); !store.IsNil(r); r = r->next) {
        if (r->kind > 20)
            continue;
        r->x = OffsetCoord(r->x, -dx);
        r->y = OffsetCoord(r->y, -dy);
    }
    box.minX = 0;
    box.minY = 0;
    box.maxX = static_cast<int32_t>(box.maxX - dx);
    box.maxY = static_cast<int32_t>(box.maxY - dy);
    return box;
}

}  // namespace

int64_t PasteClipboardRecords(Workspace& ws, int32_t px, int32_t py) {
    const Offset offset{px, py};
    return AppendClipboardCopies(ws, &offset, 1);
}

int64_t PasteClipboard(Workspace& ws, int32_t px, int32_t py) {
    DrawingStore& store = ws.store;
    if (store.ChainEmpty(Clipboard))
        return 0;
    DeselectAll(store);
    NormaliseClipboard(ws);
    const int64_t count = PasteClipboardRecords(ws, px, py);
    ws.undo = UndoKind::Paste;
    return count;
}

ArrayPasteResult PasteArray(Workspace& ws, int32_t px, int32_t py, const ArrayLayout& layout) {
    DrawingStore& store = ws.store;
    ArrayPasteResult result;
    int64_t perCopy = 0;
    for (const EntityRecord* r = store.First(Clipboard); !store.IsNil(r); r = r->next)
        perCopy += r->kind != RecordKind::LayerMark ? 1 : 0;
    if (store.ChainEmpty(Clipboard) || perCopy == 0) {
        result.problem = "Clipboard is empty";
        return result;
    }
    if (layout.rows < 1 || layout.columns < 1) {
        result.problem = "Rows and columns must be at least 1";
        return result;
    }
    const int64_t copies = static_cast<int64_t>(layout.rows) * layout.columns;
    const double room = static_cast<double>(store.FreeCount()) +
                        (static_cast<double>(store.RecordLimit()) - static_cast<double>(store.NodeCount()));
    if (static_cast<double>(copies) * static_cast<double>(perCopy) > room) {
        result.problem = "Array too large: " + std::to_string(copies) + " copies of " +
                         std::to_string(perCopy) + " records do not fit in memory";
        return result;
    }
    // The box of the clipboard once normalised; measured before anything changes so that a refused
    // array leaves the clipboard as it was.
    SelectionBox box;
    for (const EntityRecord* r = store.First(Clipboard); !store.IsNil(r); r = r->next)
        if (r->kind < 20 && r->kind != RecordKind::ArcCenter)
            box.Add(r->x, r->y);
    const double width = box.Empty() ? 0.0 : static_cast<double>(box.maxX) - box.minX;
    const double height = box.Empty() ? 0.0 : static_cast<double>(box.maxY) - box.minY;
    const double stepX = layout.centreToCentre ? layout.spacingX : width + layout.spacingX;
    const double stepY = layout.centreToCentre ? layout.spacingY : height + layout.spacingY;
    // Every record of every copy must stay within the coordinate range: check the corners of the
    // first and the last copy (arc centres may lie outside the box: add their reach too).
    int64_t reachMinX = 0, reachMinY = 0, reachMaxX = 0, reachMaxY = 0;
    for (const EntityRecord* r = store.First(Clipboard); !store.IsNil(r); r = r->next) {
        if (r->kind > 20 || box.Empty())
            continue;
        reachMinX = std::min<int64_t>(reachMinX, int64_t{r->x} - box.minX);
        reachMinY = std::min<int64_t>(reachMinY, int64_t{r->y} - box.minY);
        reachMaxX = std::max<int64_t>(reachMaxX, int64_t{r->x} - box.minX);
        reachMaxY = std::max<int64_t>(reachMaxY, int64_t{r->y} - box.minY);
    }
    const double lastX = px + stepX * (layout.columns - 1), lastY = py + stepY * (layout.rows - 1);
    for (double x : {px + static_cast<double>(reachMinX), px + static_cast<double>(reachMaxX),
                     lastX + static_cast<double>(reachMinX), lastX + static_cast<double>(reachMaxX)})
        for (double y : {py + static_cast<double>(reachMinY), py + static_cast<double>(reachMaxY),
                         lastY + static_cast<double>(reachMinY), lastY + static_cast<double>(reachMaxY)})
            if (!FitsCoord(x) || !FitsCoord(y)) {
                result.problem = "Array does not fit the coordinate range";
                return result;
            }

    DeselectAll(store);
    NormaliseClipboard(ws);
    std::vector<Offset> offsets;
    offsets.reserve(static_cast<std::size_t>(copies));
    for (int row = 0; row < layout.rows; ++row)
        for (int column = 0; column < layout.columns; ++column)
            offsets.push_back({RoundCoord(px + stepX * column), RoundCoord(py + stepY * row)});
    result.records = AppendClipboardCopies(ws, offsets.data(), offsets.size());
    ws.undo = UndoKind::Paste;
    return result;
}

int CountPastedSelection(Workspace& ws, const std::function<int()>& countSelection) {
    const int selected = countSelection ? countSelection() : 0;
    ws.undo = UndoKind::Paste;
    return selected;
}

void BackUpSelection(Workspace& ws) {
    ws.store.BackupCoordinates();
    ws.modifyBackupValid = true;
    if (ws.undo == UndoKind::Modify)
        ws.undo = UndoKind::None;
}

void MarkModified(Workspace& ws) {
    if (!ws.modifyBackupValid) {
        ws.store.BackupCoordinates();
        ws.modifyBackupValid = true;
    }
    if (ws.undo != UndoKind::Paste)
        ws.undo = UndoKind::Modify;
}

void TakeModifySnapshot(Workspace& ws) {
    ws.store.BackupCoordinates();
    ws.modifyBackupValid = true;
    ws.undo = UndoKind::Modify;
}

bool UndoLastAction(Workspace& ws) {
    const UndoKind kind = ws.undo;
    bool done = true;
    switch (kind) {
        case UndoKind::Paste:
            ws.store.TruncateChainsAtTails();
            ParkInsertPoint(ws);
            break;
        case UndoKind::Modify:
            ws.store.RestoreCoordinates();
            DeselectAll(ws.store);
            break;
        case UndoKind::Last:
            done = RestoreUndoSnapshot(ws);
            DeselectAll(ws.store);
            break;
        case UndoKind::None:
            return false;
    }
    ws.undo = UndoKind::None;
    // Whatever comes next is measured from the drawing as it now is.
    ws.modifyBackupValid = false;
    return done;
}

void MoveObjectsToStart(Workspace& ws) {
    DrawingStore& store = ws.store;
    GatherSelected(ws);
    SwapChains(store, Scratch, Clipboard);
    for (EntityRecord* mark = store.First(Clipboard); !store.IsNil(mark); mark = mark->next) {
        if (mark->kind != RecordKind::LayerMark)
            continue;
        const int layer = mark->x;
        EntityRecord* runFirst = mark->next;
        if (layer < 1 || layer > DrawingStore::LayerCount || store.IsNil(runFirst) || runFirst->kind >= 20)
            continue;
        EntityRecord* runLast = runFirst;
        while (!store.IsNil(runLast->next) && runLast->next->kind < 20) runLast = runLast->next;
        mark->next = runLast->next;
        EntityRecord* head = store.Head(layer);
        runLast->next = head->next;
        head->next = runFirst;
    }
    store.chainTail[Clipboard] = store.LastNode(Clipboard);
    ParkInsertPoint(ws);
}

void MoveObjectsToEnd(Workspace& ws) {
    GatherSelected(ws);
    SwapChains(ws.store, Scratch, Clipboard);
    PasteClipboardRecords(ws, 0, 0);
}

}  // namespace zarn
