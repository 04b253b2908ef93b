#pragma once
// Copy, cut, erase and paste through the clipboard chain, and the one-level undo.
//
// Chain 54 is the clipboard and chain 52 the scratch chain selected records are gathered into;
// both hold blocks of a LayerMark (x = source layer) followed by that layer's records. Swapping
// the two chains' heads exchanges their contents at once.

#include <cstdint>
#include <functional>
#include <string>

#include "core/workspace.h"

namespace zarn {

// Caption of the Edit menu's undo entry for each kind ("Undo" = nothing to undo, disabled).
const char* UndoCaption(UndoKind kind);

// Exchanges the contents of two chains (heads and remembered tails).
void SwapChains(DrawingStore& store, int a, int b);

// Chain 52 gets a LayerMark for each layer 1..50, each followed by copies of that layer's
// selected records in chain order.
void CopySelected(Workspace& ws);
// Like CopySelected, but the selected records themselves are unlinked from their layers and moved.
void GatherSelected(Workspace& ws);

// "Copy": the copies become the clipboard; the old clipboard is left in chain 52.
void CopyToClipboard(Workspace& ws);
// "Cut": the selected records move to the clipboard. Sets no undo.
void CutToClipboard(Workspace& ws);
// "Erase": asks " Delete Object ?"; on Yes writes the undo snapshot and drops the selected
// records. True when erased. Undo becomes "Undo Last", or nothing when the snapshot could not be
// written (restoring an older snapshot would bring back the wrong drawing).
bool EraseSelected(Workspace& ws);

// Pastes the clipboard with its lower-left corner at (px, py): everything is deselected, the
// clipboard is normalised to a lower-left corner at (0, 0), and copies of its records are appended,
// selected, to their source layers. Undo becomes "Undo Paste". Returns the number of records
// pasted; 0 with an empty clipboard (nothing is touched then).
int64_t PasteClipboard(Workspace& ws, int32_t px, int32_t py);
// The appending part of the paste, without normalising: the layer tails are taken first (they are
// what "Undo Paste" cuts back to), then every block goes to the end of its layer, offset by
// (px, py). Stops when the store is full. Returns the number of records appended.
int64_t PasteClipboardRecords(Workspace& ws, int32_t px, int32_t py);

// "Paste Array": rows x columns copies of the clipboard, the first with its lower-left corner at
// (px, py), the others to the right (columns) and upwards (rows). The spacing (stored units) is the
// gap between the copies' boxes, or with `centreToCentre` the distance from one copy to the next.
// It is one paste: "Undo Paste" removes every copy.
struct ArrayLayout {
    int rows = 1;
    int columns = 1;
    double spacingX = 0.0;
    double spacingY = 0.0;
    bool centreToCentre = false;
};
struct ArrayPasteResult {
    int64_t records = 0;  // records appended
    std::string problem;  // why nothing was pasted (empty when the paste ran)
};
// Refuses (touching nothing) with an empty clipboard, fewer than one row or column, copies that
// would leave the coordinate range, or more records than the store has room for.
ArrayPasteResult PasteArray(Workspace& ws, int32_t px, int32_t py, const ArrayLayout& layout);

// A record added after the modify snapshot keeps its place when "Undo Modify" restores the rest.
inline void RememberCoordinates(EntityRecord& r) {
    r.savedX = r.x;
    r.savedY = r.y;
    r.savedZ = r.z;
}

// After a paste (a single one, an array, a laser raster) the pasted objects are selected, and
// counting them (`countSelection`, the selection count of the front end) may begin a selection.
// The paste stays the action to undo. Returns what countSelection returned.
int CountPastedSelection(Workspace& ws, const std::function<int()>& countSelection);

// Undo is offered only while the action it names can be taken back.
//
// A selection begins: every coordinate is backed up, so that moving the selection can be undone,
// but nothing is offered to undo yet. A pending "Undo Modify" goes (its backup has just been
// overwritten); "Undo Last" and "Undo Paste" stay.
void BackUpSelection(Workspace& ws);
// Called by whatever changes coordinates of existing records (moves and turns of the selection, the
// Z commands, depths) right before the first one changes: "Undo Modify" becomes the action to undo,
// back to the backup taken when the selection began, or taken now when a change since voided that
// one. A pending "Undo Paste" stays: the pasted records can still be taken out whole.
void MarkModified(Workspace& ws);
// The transform window's Apply: a fresh backup and "Undo Modify", so that undo reverts that step.
void TakeModifySnapshot(Workspace& ws);
// After a change that restoring coordinates or cutting the chains at the paste's tails cannot take
// back (records relinked, reversed, inserted, dropped or moved between layers, the whole drawing
// turned or shifted): a pending "Undo Paste" or "Undo Modify" goes, and so does the backup.
// "Undo Last" stays: reading its snapshot gives back the whole job as it was.
void ForgetPartialUndo(Workspace& ws);
// Undoes the pending action (ws.undo) and clears it. False when there was nothing to undo or
// the undo snapshot could not be read.
bool UndoLastAction(Workspace& ws);

// "Move objects to start" / "Move objects to end": the selected objects go to the front or the
// end of their own layers, in their order.
void MoveObjectsToStart(Workspace& ws);
void MoveObjectsToEnd(Workspace& ws);

// Takes fresh layer tails, for records about to be added. A pending "Undo Paste" would cut at these
// new tails and drop the wrong records, so it is forgotten, and so is "Undo Modify" (see
// ForgetPartialUndo).
void RetakeChainTails(Workspace& ws);
// Points InsertPoint at the end of the live layer, for when the node it pointed at may have moved.
void ParkInsertPoint(Workspace& ws);

}  // namespace zarn
