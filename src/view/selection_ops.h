#pragma once
// Selection on the store as the mouse and keys use it: picking the nearest segment, window and section
// selection, snapping to the nearest point, marking whole objects, and counting what is selected.
// An object (contour) is a run of records from a Rapid up to the next Rapid or the end of the chain.

#include <cstdint>
#include <optional>

#include "core/workspace.h"
#include "view/view_transform.h"

namespace zarn::view {

// The object found by a pick or a snap: the record, its layer and the object's first record.
struct PickResult {
    EntityRecord* record = nullptr;
    EntityRecord* objectFirst = nullptr;
    int layer = 0;
};

// Nearest segment (a record of kind below 20 followed by one below 19) within `tolerance` of the point,
// over the Hot and Live layers.
std::optional<PickResult> PickNearestSegment(Workspace& ws, double x, double y, double tolerance);
// Nearest record point (Manhattan distance below 100000) over layers 1..21 that are not Off.
std::optional<PickResult> SnapToNearestPoint(Workspace& ws, double x, double y);

// Selects ('W', 'E', 'G', 'H', 'R': 128 plus `extra`) or deselects ('N') the object that starts at
// `first`; returns its last record.
EntityRecord* MarkObject(DrawingStore& store, EntityRecord* first, char code, uint8_t extra = 0);
// Objects wholly inside the window on the layers that are not Off; returns how many were marked.
int WindowSelect(Workspace& ws, WorldPoint a, WorldPoint b, bool select);
// Single points strictly inside the window on the Hot and Live layers; returns how many were selected.
int SectionSelect(Workspace& ws, WorldPoint a, WorldPoint b);

struct SelectionCount {
    int objects = 0;
    int selected = 0;
    int32_t minX = 1000000, maxX = -1000000, minY = 1000000, maxY = -1000000;
    EntityRecord* currentObject = nullptr;  // the last selected Rapid
    int currentObjectLayer = 0;
    EntityRecord* insertion = nullptr;  // the last selected record of kind below 19
};
SelectionCount CountSelection(const DrawingStore& store);
int CountObjects(const DrawingStore& store);
// True when `record` is one of the records of `layer` (so nothing has taken it away since).
bool ChainHolds(const DrawingStore& store, int layer, const EntityRecord* record);
// Clears the selection byte of every record of layers 1..50.
void DeselectAll(DrawingStore& store);

// Every selected record of kind below 20 moves by (dx, dy), rounded.
void MoveSelection(DrawingStore& store, double dx, double dy);
// Turns the selection about the centre of its extents; a positive angle (degrees) turns clockwise.
void RotateSelection(DrawingStore& store, double angle);

}  // namespace zarn::view
