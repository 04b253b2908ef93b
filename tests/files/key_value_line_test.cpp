#include "files/key_value_line.h"

#include <gtest/gtest.h>

namespace zarn {
namespace {

TEST(SetExtraSetting, TakesWhatTheFileRuleTakesAndLeavesTheRestAlone) {
    struct Case {
        const char* key;
        const char* text;
        bool taken;
    };
    const Case cases[] = {
        {"gcode_safe_z_mm", "12.5", true},
        {"GCODE_SAFE_Z_MM", " 7 ", true},  // keys in either case, blanks round the value
        {"gcode_safe_z_mm", "", false},    // an empty box is no number
        {"gcode_safe_z_mm", "12,5", false},
        {"gcode_safe_z_mm", "-1", false},  // below the key's range
        {"gcode_aux1_output", "3", true},
        {"gcode_aux1_output", "2.5", false},
        {"gcode_extension", ".tap", true},
        {"gcode_extension", "n c", false},
        {"gcode_new_thing", "4", false},                         // would only be kept as a line of its own
        {"gcode_safe_z_mm", "3\ngcode_aux1_output = 9", false},  // a second line would set a second key
        {"gcode_safe_z_mm", "3\r", false},
    };
    for (const Case& c : cases) {
        ExtraSettings s;
        const ExtraSettings before = s;
        EXPECT_EQ(SetExtraSetting(s, c.key, c.text), c.taken) << c.key << " = " << c.text;
        if (!c.taken) {
            EXPECT_EQ(s.safeZMm, before.safeZMm) << c.text;
            EXPECT_EQ(s.aux1Output, before.aux1Output) << c.text;
            EXPECT_EQ(s.gcodeExtension, before.gcodeExtension) << c.text;
            EXPECT_TRUE(s.otherLines.empty()) << c.text;
        }
    }
    ExtraSettings s;
    ASSERT_TRUE(SetExtraSetting(s, "gcode_extension", ".tap"));
    EXPECT_EQ(s.gcodeExtension, "tap");
    ASSERT_TRUE(SetExtraSetting(s, "GCODE_SAFE_Z_MM", " 7 "));
    EXPECT_EQ(s.safeZMm, 7.0);
}

TEST(SetExtraSetting, KeepsTheLinesItDidNotTouch) {
    ExtraSettings s;
    s.otherLines = {"# my machine", "route_new_thing = 7"};
    ASSERT_TRUE(SetExtraSetting(s, "rapid_rate_mm_per_min", "2500"));
    EXPECT_EQ(s.rapidRateMmPerMin, 2500.0);
    EXPECT_EQ(s.otherLines, (std::vector<std::string>{"# my machine", "route_new_thing = 7"}));
}

}  // namespace
}  // namespace zarn
