#pragma once
// Selecting objects: click pick, window and section window, snapping to the nearest point, select
// all, and the selection figures the windows show. Selection lives in the records' `selected`
// bytes (0x80 = selected); it works on whole objects: a Rapid and the records up to the next Rapid.

#include <cstdint>
#include <optional>

#include "core/workspace.h"

namespace zarn {

// A box in stored units; empty while max < min. It starts beyond every coordinate: start values of
// +-1000000 would stand in for the true corner of a selection lying wholly beyond them, and a mirror,
// an absolute move or a scale about that corner would then throw the selection elsewhere.
struct SelectionBox {
    int32_t minX = INT32_MAX, minY = INT32_MAX;
    int32_t maxX = INT32_MIN, maxY = INT32_MIN;
    bool Empty() const { return maxX < minX || maxY < minY; }
    void Add(int32_t x, int32_t y);
};

// What the selection counters and handles show, from one walk over layers 1..50.
struct SelectionScan {
    int objects = 0;          // every Rapid counts as one object
    int selectedObjects = 0;  // selected Rapids
    int64_t selectedRecords = 0;
    SelectionBox box;                         // selected records other than arc centres
    EntityRecord* currentObject = nullptr;    // the last selected Rapid
    EntityRecord* insertionRecord = nullptr;  // the last selected record below kind 19
};
SelectionScan ScanSelection(const DrawingStore& store);

// Extents of the selected geometry (kind below 20, arc centres left out, so arc bulges are not
// included), as the transforms use them.
SelectionBox ComputeSelectionExtents(const DrawingStore& store);

// Pick tolerance in stored units at the view's vertical scale: four pixels at the divisor 45.
double PickTolerance(double scaleY);

struct PickResult {
    bool found = false;
    int layer = 0;
    EntityRecord* record = nullptr;       // start of the nearest segment
    EntityRecord* objectFirst = nullptr;  // first record of its object
    double distance = 0.0;
};

// The object nearest (x, y) on layers that are Hot or Live, measured to the segments between
// consecutive records (a segment into a Rapid does not count). Found only within `tolerance`;
// on success the layer becomes the store's pick layer.
PickResult PickNearestSegment(Workspace& ws, double x, double y, double tolerance);

// Marks one object from its first record to the record before the next Rapid: codes 'W', 'E',
// 'G', 'H', 'R' select it (0x80 with `extraBits` or-ed in), 'N' deselects it. Returns the object's
// last record (how the window colours it is the caller's business).
EntityRecord* MarkObject(DrawingStore& store, EntityRecord* first, char code, uint8_t extraBits = 0);

// Last record of the object beginning at `first`.
EntityRecord* ObjectLast(const DrawingStore& store, EntityRecord* first);

// Selects (or deselects) every object of the Cold, Hot and Live layers lying wholly inside the
// window, arc centres and records of kind 20 and above not tested. A window without width or
// height does nothing. Returns the number of objects marked.
int WindowSelect(Workspace& ws, double x1, double y1, double x2, double y2, bool select);

// Section window: on Hot and Live layers, from each layer's first Rapid on, every record is
// deselected and then selected when strictly inside. Returns the number of records selected.
int SectionSelect(Workspace& ws, double x1, double y1, double x2, double y2);

struct SnapResult {
    int32_t x = 0, y = 0;
    int layer = 0;
    EntityRecord* record = nullptr;
    EntityRecord* objectFirst = nullptr;
};
// The record of layers 1..21 (not Off, kind below 28) nearest the cursor in Manhattan distance,
// when that distance is below 100000 stored units.
std::optional<SnapResult> SnapToNearestPoint(Workspace& ws, double curX, double curY);

// Every record of every layer that is not Off.
void SelectAllObjects(Workspace& ws);
// Every record of one layer (1..50) that is not Off, as Select All would select it; the rest of the
// selection stays.
void SelectLayer(Workspace& ws, int layer);
// Every record of layers 1..50 deselected, whatever their status.
void DeselectAll(DrawingStore& store);

}  // namespace zarn
