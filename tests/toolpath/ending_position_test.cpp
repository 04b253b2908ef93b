#include "toolpath/ending_position.h"

#include <gtest/gtest.h>

namespace zarn {
namespace {

TEST(EndingPosition, ParkPointForEachChoice) {
    struct Case {
        int16_t mode;
        double x, y;
    };
    const Case cases[] = {
        {EndingMode::LowerLeft, -100, -200},  {EndingMode::UpperLeft, -100, 3000},
        {EndingMode::UpperRight, 5000, 3000}, {EndingMode::LowerRight, 5000, -200},
        {EndingMode::Absolute, 250, 7500},    {EndingMode::RelativeUpperRight, 5250, 10500},
        {0, -100, 3000},                      {9, -100, 3000},  // no choice made: upper left
    };
    for (const Case& c : cases) {
        const ParkPoint p = ComputeEndingPosition({c.mode, 0.25, 7.5}, 1000.0, -100, -200, 5000, 3000);
        EXPECT_DOUBLE_EQ(p.x, c.x) << c.mode;
        EXPECT_DOUBLE_EQ(p.y, c.y) << c.mode;
    }
    EXPECT_STREQ(EndingModeCaption(EndingMode::RelativeUpperRight), "Relative to Upper right");
    EXPECT_STREQ(EndingModeCaption(7), "");
}

TEST(EndingPosition, OpeningAndClosingThePanelKeepsWhatWasTyped) {
    int16_t savedMode = EndingMode::Absolute;
    double savedX = 1.5, savedY = 2.5;
    EndingChoice panel;  // never opened: upper left, both fields 0
    EXPECT_EQ(panel.mode, EndingMode::UpperLeft);
    panel = EndingChoiceOnOpen(panel, savedMode, savedX, savedY);
    EXPECT_EQ(panel.mode, EndingMode::Absolute);
    const ParkPoint first = ComputeEndingPosition(panel, 1000.0, 0, 0, 10, 10);
    StoreEndingChoice(EndingChoiceOnOpen(panel, savedMode, savedX, savedY), savedMode, savedX, savedY);
    panel = EndingChoiceOnOpen(panel, savedMode, savedX, savedY);
    const ParkPoint second = ComputeEndingPosition(panel, 1000.0, 0, 0, 10, 10);
    EXPECT_DOUBLE_EQ(first.x, second.x);
    EXPECT_DOUBLE_EQ(first.y, second.y);
    EXPECT_DOUBLE_EQ(panel.x, 1.5);

    // A corner choice keeps the saved values; a saved mode outside 1..6 leaves the choice alone.
    StoreEndingChoice({EndingMode::LowerRight, 9.0, 9.0}, savedMode, savedX, savedY);
    EXPECT_EQ(savedMode, EndingMode::LowerRight);
    EXPECT_DOUBLE_EQ(savedX, 1.5);
    EXPECT_EQ(EndingChoiceOnOpen({EndingMode::UpperRight, 0, 0}, 0, 3.0, 4.0).mode, EndingMode::UpperRight);
}

}  // namespace
}  // namespace zarn
