#pragma once
// Edit operations on the selected records and on the whole drawing: move, nest rotation, arcs to
// vectors, the quarter turn, automatic positioning, and the Z commands.

#include <cstdint>

#include "core/workspace.h"

namespace zarn {

// Every selected record of kind below 20 moves by (dx, dy) stored units.
void MoveSelection(Workspace& ws, double dx, double dy);

// Turns the selection about the centre of its extents; a positive angle (degrees) turns it
// clockwise. Arc centres turn with it; z is kept. Quarter turns are exact and turning back gives
// back every point.
void RotateSelection(Workspace& ws, double angleDegrees);
// The same about a given point (stored units).
void RotateSelectionAbout(Workspace& ws, double angleDegrees, double cx, double cy);

// Replaces every selected arc by straight moves 0.2 radian apart along its circle. Shows
// "No Objects Selected " (and changes nothing) or "Objects Selected ". Returns the arcs replaced.
int BreakArcsToVectors(Workspace& ws);

// The layer table's "Change ": every selected record of the other layers moves to the end of
// `layer` (1..50; others change nothing). A pending "Undo Paste" is forgotten.
void MoveSelectionToLayer(Workspace& ws, int layer);

// A clockwise quarter turn of the whole drawing that keeps it in the same quadrant.
void RotateAll90(Workspace& ws);

enum class AutoPositionMode { CentredOnOrigin, PositiveQuadrant, NegativeQuadrant };
// Shifts the whole drawing: its centre onto the origin, or its lower-left corner, or its
// upper-right corner.
void AutoPosition(Workspace& ws, AutoPositionMode mode);

// The "3D Modify" commands on the selected records: 'H' shifts z by value user units, 'S' scales
// z, 'T' scales x, y and z about the origin. Records whose depth comes from the layer are left
// alone and reported with the warning "Objects with Layer controled depths ignored". Returns
// false for an unknown letter.
bool ModifyZ(Workspace& ws, char letter, double value);

}  // namespace zarn
