#pragma once
// The transform window's operations: scale, move, rotate and mirror the selection, each Apply
// taking the modify snapshot first so that its Undo (or "Undo Modify") reverts it.

#include <optional>
#include <string>

#include "core/workspace.h"
#include "edit/selection.h"

namespace zarn {

// The figures the window shows and scales with, in stored units.
struct ModifyNumbers {
    SelectionBox box;  // ComputeSelectionExtents
    double SelWidth = 0.0, SelHeight = 0.0;
    double SelLeft = 0.0, SelBottom = 0.0;
    double SelCentreX = 0.0, SelCentreY = 0.0;
    double NewWidth = 0.0, NewHeight = 0.0;  // the target size of Scale
};

ModifyNumbers RefreshModifyNumbers(const Workspace& ws);

// Leaving the width box with `value` user units (nullopt: not a number, Apply stays disabled).
// Proportional scaling sets the height to match. Returns whether Apply may be enabled.
bool SetNewWidth(ModifyNumbers& numbers, std::optional<double> value, double unitScale, bool proportional);
bool SetNewHeight(ModifyNumbers& numbers, std::optional<double> value, double unitScale, bool proportional);

// Scales the selected records (kind 20 and below) to NewWidth x NewHeight about the lower-left
// corner or the centre of the selection. An axis of zero extent is left unscaled. z is kept.
void ScaleSelection(Workspace& ws, const ModifyNumbers& numbers, bool aboutCentre);
// The same by factors: x and y about the lower-left corner or the centre of `numbers`' box.
void ScaleSelectionBy(Workspace& ws, const ModifyNumbers& numbers, double sx, double sy, bool aboutCentre);
// Moves the selection so that the lower-left corner of `box` lands on (dx, dy) stored units.
void MoveSelectionTo(Workspace& ws, const SelectionBox& box, double dx, double dy);
// Mirrors the selection within `box`: 'V' about its vertical centre line, 'H' about its
// horizontal one; arcs change direction. Any other letter changes nothing (returns false).
bool MirrorSelection(Workspace& ws, const SelectionBox& box, char direction);

// What an Apply did. A step that would put a point of the selection, an arc centre or any point of an
// arc's curve outside the 32-bit coordinate range is refused whole: nothing changes and no snapshot
// is taken, and `refused` names the step ("Move does not fit the coordinate range: nothing changed").
struct TransformResult {
    bool done = false;
    std::string refused;
    ModifyNumbers numbers;  // Scale: the figures after it
};

// The Apply buttons: snapshot, then the operation; values as typed (user units, degrees).
// Scale Apply gives the refreshed numbers.
TransformResult ApplyScale(Workspace& ws, const ModifyNumbers& numbers, bool aboutCentre);
// Scale by factors instead of a target size (the command line's way to say it).
TransformResult ApplyScaleBy(Workspace& ws, double sx, double sy, bool aboutCentre);
TransformResult ApplyMove(Workspace& ws, bool absolute, double xUser, double yUser);
TransformResult ApplyRotate(Workspace& ws, double angleDegrees);
// Rotation about a given point (user units) instead of the selection's centre.
TransformResult ApplyRotate(Workspace& ws, double angleDegrees, double cxUser, double cyUser);
// `box`: the selection extents of the last selection count. Not done (and not refused) without a
// direction.
TransformResult ApplyMirror(Workspace& ws, const SelectionBox& box, char direction);
// Each page's Undo: back to before the last Apply, while that is still the action "Undo Modify"
// names (then that is used up too). False, changing nothing, otherwise.
bool UndoTransform(Workspace& ws);

}  // namespace zarn
