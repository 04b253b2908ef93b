#pragma once
// Stepping through a path record by record, moving the entry point of a closed contour, swapping
// the ends of an open one, breaking a contour, and showing and changing contour directions.
//
// The dialogs wait for a selection first; each command is split into a "begin" step (deselects,
// prompts), a "start" step that only looks at the selection (nothing while the wanted selection is
// missing, so abandoning the wait leaves the store as it was) and the steps that change records.

#include <cstdint>
#include <optional>
#include <string>

#include "core/workspace.h"
#include "edit/selection.h"
#include "toolpath/contour_direction.h"

namespace zarn {

// The examine panel's texts for one record.
struct RecordInfo {
    std::string kindLine;  // Ctype_lab: "Name  " + name + " (" + kind + ")"
    std::string xText, yText;
    std::string zLabel;  // Zpos_lab
    std::string zText;   // z_val, shown only when zVisible
    bool zVisible = false;
};
// Name of a record kind as the examine panel shows it ("" for kinds it has no name for).
std::string KindName(uint8_t kind);
RecordInfo ShowRecordInfo(uint8_t kind, int32_t x, int32_t y, int32_t z, double unitScale);

enum class ExamineMode : char { Examine = 'X', EntryMove = 'E', SwapEnds = 'S' };

struct ExamineState {
    ExamineMode mode = ExamineMode::Examine;
    int layer = 0;
    EntityRecord* record = nullptr;  // ExaminedRecord
    EntityRecord* first = nullptr;   // ContourFirst (entry point move)
    EntityRecord* last = nullptr;    // ContourLast
};

// "Examine Path": deselect everything and ask for an object.
void BeginExamineSelection(Workspace& ws);
// Once something is selected: examine from the last picked record (when it is still a selected
// record of its layer), else from the start of the last selected object.
std::optional<ExamineState> StartExamine(Workspace& ws, const PickResult& lastPick);

// Forward and Backward. Examining runs freely along the chain (Forward stops at the chain's end
// marker, Backward at its head); moving the entry point runs round the contour and skips arc centres.
void StepForward(Workspace& ws, ExamineState& state);
void StepBackward(Workspace& ws, ExamineState& state);
RecordInfo ExaminedRecordInfo(const Workspace& ws, const ExamineState& state);

// "Break contour": the examined record becomes a Rapid, starting a new contour there. Refused
// (false) on the chain's head and end marker and on records inside an arc (its centre and its
// closing end), which would otherwise leave a broken arc or damage the chain.
bool BreakContourAt(Workspace& ws, ExamineState& state);

// "Entry Point Move": deselect everything and ask for one object.
void BeginEntryPointSelection(Workspace& ws);
// Once exactly one object is selected: the contour is marked and the mode chosen (closed
// contour: move the entry point; open: swap ends). With more than one it shows
// "More than 1 contour selected !!" and gives nothing; with none, nothing.
std::optional<ExamineState> StartEntryPointMove(Workspace& ws);
// "Ok" in entry-move mode: the closed contour is re-linked to start at the examined record.
// Nothing changes when that is its first or last record. True when re-linked.
bool MoveEntryPoint(Workspace& ws, ExamineState& state);
// "Swap ends": reverses the open contour; the examined record becomes its new first record.
void SwapContourEnds(Workspace& ws, ExamineState& state);
// After the panel closes: prompt " " and nothing selected.
void FinishExamine(Workspace& ws);

// Show / Change Directions: every selected contour with a determinable direction gets the mark of
// its direction (DirectionMark) on all its records. Returns the number of contours marked.
int MarkContourDirections(Workspace& ws);
// Reverse every contour carrying `mark`: the CCW button reverses the clockwise contours, the CW
// button the counter-clockwise ones.
int ReverseMarkedContours(Workspace& ws, uint8_t mark);
// Reverses every selected contour (its Rapid and first record selected). Reversing twice gives back
// the same records, except for a contour that ends in an arc without starting on its Rapid's point
// (it gains a copy of the arc's end, as ReverseContour gives it). Returns the contours reversed.
int ReverseSelectedContours(Workspace& ws);
constexpr uint8_t GreenMark = 0xC0;
constexpr uint8_t RedMark = 0xA0;

// The one rule from a contour's direction to its mark, and so to its colour on the table and its
// entry in the legend: clockwise contours are marked green, counter-clockwise ones red; 0 for an
// undetermined direction.
constexpr uint8_t DirectionMark(int orientationValue) {
    return orientationValue == Orientation::Clockwise          ? GreenMark
           : orientationValue == Orientation::CounterClockwise ? RedMark
                                                               : 0;
}
// The orientation value a mark stands for (0 for a record without one).
constexpr int MarkedDirection(uint8_t mark) {
    return mark == GreenMark ? Orientation::Clockwise : mark == RedMark ? Orientation::CounterClockwise : 0;
}

}  // namespace zarn
