#pragma once
// Where the machine parks after a job: one of six choices of the "Router Ending position" panel.

#include <cstdint>
#include <string>

namespace zarn {

namespace EndingMode {
constexpr int16_t LowerLeft = 1;           // "Lower left corner"
constexpr int16_t UpperLeft = 2;           // "Upper left corner"
constexpr int16_t UpperRight = 3;          // "Upper right corner"
constexpr int16_t LowerRight = 4;          // "Lower right corner"
constexpr int16_t Absolute = 5;            // "Absolute Position"
constexpr int16_t RelativeUpperRight = 6;  // "Relative to Upper right"
}  // namespace EndingMode

// The caption of a choice; empty for anything outside 1..6.
const char* EndingModeCaption(int mode);

// The panel's working copy: the checked choice and the fields "X park" and "Ypark" (user units).
// Until the panel has been opened the choice is the upper left corner with both fields 0.
struct EndingChoice {
    int16_t mode = EndingMode::UpperLeft;
    double x = 0.0;
    double y = 0.0;
};

struct ParkPoint {
    double x = 0.0;  // stored units
    double y = 0.0;
};

// "X park" and "Ypark" beyond this (user units) lie far off any table: such values come from a
// damaged settings file, never from a machine.
constexpr double MaxParkValue = 100000.0;

// Why the choice cannot be used for a run (a value it uses is not a number or lies beyond
// +-MaxParkValue); empty when it can. The fields of the corner modes are not used and not checked.
std::string EndingChoiceProblem(const EndingChoice& choice);

// The park point for job extents in stored units. A mode outside 1..6 parks at the upper left.
ParkPoint ComputeEndingPosition(const EndingChoice& choice, double unitScale, int32_t minX, int32_t minY,
                                int32_t maxX, int32_t maxY);

// The panel on opening: the saved mode's button is checked when it is one of the six (otherwise the
// previous choice stays) and the fields show the saved values.
EndingChoice EndingChoiceOnOpen(const EndingChoice& current, int16_t savedMode, double savedX, double savedY);
// The panel's "Close": the mode is kept, the two values only for the modes that use them.
void StoreEndingChoice(const EndingChoice& choice, int16_t& savedMode, double& savedX, double& savedY);

}  // namespace zarn
