#include "toolpath/ending_position.h"

#include <cmath>

#include "core/number_text.h"

namespace zarn {

const char* EndingModeCaption(int mode) {
    switch (mode) {
        case EndingMode::LowerLeft: return "Lower left corner";
        case EndingMode::UpperLeft: return "Upper left corner";
        case EndingMode::UpperRight: return "Upper right corner";
        case EndingMode::LowerRight: return "Lower right corner";
        case EndingMode::Absolute: return "Absolute Position";
        case EndingMode::RelativeUpperRight: return "Relative to Upper right";
        default: return "";
    }
}

std::string EndingChoiceProblem(const EndingChoice& choice) {
    if (choice.mode != EndingMode::Absolute && choice.mode != EndingMode::RelativeUpperRight) return {};
    const auto bad = [](double v) { return !std::isfinite(v) || std::abs(v) > MaxParkValue; };
    const char* field = bad(choice.x) ? "X park" : bad(choice.y) ? "Ypark" : nullptr;
    if (!field) return {};
    const double value = bad(choice.x) ? choice.x : choice.y;
    return std::string("Park position out of range: ") + field + " " + FormatShortest(value) + " (" +
           EndingModeCaption(choice.mode) + ") is not a number from -" + std::to_string(int64_t(MaxParkValue)) + " to " +
           std::to_string(int64_t(MaxParkValue));
}

ParkPoint ComputeEndingPosition(const EndingChoice& choice, double unitScale, int32_t minX, int32_t minY,
                                int32_t maxX, int32_t maxY) {
    switch (choice.mode) {
        case EndingMode::LowerLeft: return {double(minX), double(minY)};
        case EndingMode::UpperRight: return {double(maxX), double(maxY)};
        case EndingMode::LowerRight: return {double(maxX), double(minY)};
        case EndingMode::Absolute: return {choice.x * unitScale, choice.y * unitScale};
        case EndingMode::RelativeUpperRight: return {maxX + choice.x * unitScale, maxY + choice.y * unitScale};
        case EndingMode::UpperLeft:
        default: return {double(minX), double(maxY)};
    }
}

EndingChoice EndingChoiceOnOpen(const EndingChoice& current, int16_t savedMode, double savedX, double savedY) {
    EndingChoice choice = current;
    if (savedMode >= EndingMode::LowerLeft && savedMode <= EndingMode::RelativeUpperRight) choice.mode = savedMode;
    choice.x = savedX;
    choice.y = savedY;
    return choice;
}

void StoreEndingChoice(const EndingChoice& choice, int16_t& savedMode, double& savedX, double& savedY) {
    savedMode = choice.mode;
    if (choice.mode == EndingMode::Absolute || choice.mode == EndingMode::RelativeUpperRight) {
        savedX = choice.x;
        savedY = choice.y;
    }
}

}  // namespace zarn
