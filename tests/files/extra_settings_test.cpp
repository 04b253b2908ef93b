#include "files/extra_settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"

namespace zarn::test {
namespace {

TEST(ExtraSettings, MissingFileKeepsTheDefaults) {
    TempDir dir;
    ExtraSettings s;
    const ExtraSettingsReadResult r = ReadExtraSettings(dir.Path("Zarncam.ext"), s);
    EXPECT_FALSE(r.opened);
    EXPECT_TRUE(r.problems.empty());
    EXPECT_EQ(s.outputType, OutputType::Spooler);
    EXPECT_EQ(s.gcodeDialect, GcodeDialect::LinuxCnc);
    EXPECT_EQ(s.gcodeExtension, "nc");
    EXPECT_EQ(s.safeZMm, 5.0);
    EXPECT_EQ(s.rapidRateMmPerMin, 5000.0);
}

TEST(ExtraSettings, ReadsEveryKeyAndKeepsWhatItDoesNotKnow) {
    const std::string text =
        "# my machine\r\n"
        "output_type = gcode\n"
        "  GCODE_DIALECT=GRBL  \n"
        "gcode_extension = .tap\n"
        "gcode_safe_z_mm = 12.5\n"
        "gcode_drill_retract_mm = 0\n"
        "rapid_rate_mm_per_min = 2500\n"
        "\n"
        "gcode_spindle_scale = 0.5\n"
        "gcode_laser_s_max = 255\n"
        "gcode_torch_s = 0\n"
        "gcode_aux1_output = 3\n"
        "gcode_aux2_output = 4\n"
        "gcode_preheat_output = 63\n"
        "gcode_grbl_m7 = yes\n"
        "route_new_thing = 7\n"
        "not a key line\n";
    ExtraSettings s;
    const ExtraSettingsReadResult r = ParseExtraSettings(text, s);
    EXPECT_TRUE(r.problems.empty()) << r.problems.front();
    EXPECT_EQ(s.outputType, OutputType::Gcode);
    EXPECT_EQ(s.gcodeDialect, GcodeDialect::Grbl);
    EXPECT_EQ(s.gcodeExtension, "tap");
    EXPECT_EQ(s.safeZMm, 12.5);
    EXPECT_EQ(s.drillRetractMm, 0.0);
    EXPECT_EQ(s.rapidRateMmPerMin, 2500.0);
    EXPECT_EQ(s.spindleScale, 0.5);
    EXPECT_EQ(s.laserSMax, 255.0);
    EXPECT_EQ(s.torchS, 0.0);
    EXPECT_EQ(s.aux1Output, 3);
    EXPECT_EQ(s.aux2Output, 4);
    EXPECT_EQ(s.preheatOutput, 63);
    EXPECT_TRUE(s.grblM7);
    EXPECT_EQ(s.otherLines,
              (std::vector<std::string>{"# my machine", "route_new_thing = 7", "not a key line"}));

    // Written and read again: the same values, the kept lines once.
    ExtraSettings again;
    EXPECT_TRUE(ParseExtraSettings(ExtraSettingsText(s), again).problems.empty());
    EXPECT_EQ(ExtraSettingsText(again), ExtraSettingsText(s));
    EXPECT_EQ(again.otherLines, s.otherLines);
    EXPECT_EQ(again.safeZMm, 12.5);
    EXPECT_EQ(again.gcodeExtension, "tap");
}

TEST(ExtraSettings, BadValuesAreReportedAndTheDefaultUsed) {
    struct Case {
        const char* line;
        const char* problem;
    };
    const Case cases[] = {
        {"gcode_safe_z_mm = abc", "Zarncam.ext line 2: gcode_safe_z_mm = abc is not a number; 5 used"},
        {"gcode_safe_z_mm = 0", "Zarncam.ext line 2: gcode_safe_z_mm = 0 is not above 0 to 1000; 5 used"},
        {"gcode_safe_z_mm = 1e400", "Zarncam.ext line 2: gcode_safe_z_mm = 1e400 is not a number; 5 used"},
        {"rapid_rate_mm_per_min = -5",
         "Zarncam.ext line 2: rapid_rate_mm_per_min = -5 is not above 0 to 1000000; 5000 used"},
        {"gcode_drill_retract_mm = -1",
         "Zarncam.ext line 2: gcode_drill_retract_mm = -1 is not from 0 to 1000; 1 used"},
        {"gcode_aux1_output = 64",
         "Zarncam.ext line 2: gcode_aux1_output = 64 is not an output number 0 to 63; 0 used"},
        {"gcode_aux2_output = 1.5",
         "Zarncam.ext line 2: gcode_aux2_output = 1.5 is not an output number 0 to 63; 1 used"},
        {"gcode_dialect = fanuc",
         "Zarncam.ext line 2: gcode_dialect = fanuc is not linuxcnc or grbl; linuxcnc used"},
        {"output_type = printer",
         "Zarncam.ext line 2: output_type = printer is not spooler or gcode; spooler used"},
        {"gcode_extension = n/c",
         "Zarncam.ext line 2: gcode_extension = n/c is not 1 to 10 letters or digits; nc used"},
        {"gcode_extension =",
         "Zarncam.ext line 2: gcode_extension =  is not 1 to 10 letters or digits; nc used"},
        {"gcode_grbl_m7 = maybe", "Zarncam.ext line 2: gcode_grbl_m7 = maybe is not yes or no; no used"},
    };
    for (const Case& c : cases) {
        ExtraSettings s;
        // A good value before the bad one does not survive it: the default is what is used.
        s.safeZMm = 9;
        s.rapidRateMmPerMin = 9;
        s.gcodeExtension = "x";
        const ExtraSettingsReadResult r = ParseExtraSettings(std::string("# first\n") + c.line + "\n", s);
        ASSERT_EQ(r.problems.size(), 1u) << c.line;
        EXPECT_EQ(r.problems[0], c.problem);
        const ExtraSettings defaults;
        EXPECT_EQ(s.otherLines, std::vector<std::string>{"# first"}) << "a refused line is not kept";
        if (std::string(c.line).rfind("gcode_safe_z_mm", 0) == 0) {
            EXPECT_EQ(s.safeZMm, defaults.safeZMm);
        }
        if (std::string(c.line).rfind("gcode_extension", 0) == 0) {
            EXPECT_EQ(s.gcodeExtension, defaults.gcodeExtension);
        }
    }
}

// The workspace holds the one copy: each reading replaces it whole (a key the new file lacks falls back
// to its default), and a file that is there but cannot be read is marked so that nothing writes over it.
TEST(ExtraSettings, ReadingIntoTheWorkspaceReplacesItsCopyWhole) {
    TempDir dir;
    RecordingReporter reporter;
    Workspace ws(reporter);
    const std::string path = dir.Path("Zarncam.ext");
    WriteFile(path, "output_type = gcode\ngcode_safe_z_mm = 8\n  Router_Folder =  routed \nrouter_folder=later\n");
    EXPECT_TRUE(ReadExtraSettings(ws, path).opened);
    EXPECT_EQ(ws.extra.outputType, OutputType::Gcode);
    EXPECT_EQ(ws.extra.safeZMm, 8.0);
    EXPECT_FALSE(ws.extraUnreadable);
    // Kept lines by key, in any case; the last one counts.
    EXPECT_EQ(KeptExtraSetting(ws.extra, "router_folder"), "later");
    EXPECT_EQ(KeptExtraSetting(ws.extra, "ROUTER_FOLDER"), "later");
    EXPECT_EQ(KeptExtraSetting(ws.extra, "gcode_safe_z_mm"), "");  // a key of its own, not a kept line

    WriteFile(path, "gcode_dialect = grbl\n");
    ReadExtraSettings(ws, path);
    EXPECT_EQ(ws.extra.outputType, OutputType::Spooler);
    EXPECT_EQ(ws.extra.gcodeDialect, GcodeDialect::Grbl);
    EXPECT_EQ(ws.extra.safeZMm, 5.0);
    EXPECT_TRUE(ws.extra.otherLines.empty());

    std::filesystem::remove(path);
    std::filesystem::create_directory(path);  // there, but not a file that reads
    const ExtraSettingsReadResult r = ReadExtraSettings(ws, path);
    EXPECT_TRUE(r.unreadable && ws.extraUnreadable);
    EXPECT_EQ(ws.extra.gcodeDialect, GcodeDialect::LinuxCnc);
}

TEST(ExtraSettings, WriteReplacesTheFileWhole) {
    TempDir dir;
    const std::string path = ExtraSettingsPath(dir.path().string());
    EXPECT_EQ(path, dir.Path("Zarncam.ext"));
    WriteFile(path, "future_key = 1\ngcode_safe_z_mm = 7\n");
    ExtraSettings s;
    ASSERT_TRUE(ReadExtraSettings(path, s).opened);
    s.gcodeDialect = GcodeDialect::Grbl;
    ASSERT_TRUE(WriteExtraSettings(path, s));
    const std::string text = ReadFile(path);
    EXPECT_NE(text.find("gcode_dialect = grbl\n"), std::string::npos);
    EXPECT_NE(text.find("gcode_safe_z_mm = 7\n"), std::string::npos);
    EXPECT_NE(text.find("future_key = 1\n"), std::string::npos);
    // A folder that does not exist: false, nothing else happens.
    EXPECT_FALSE(WriteExtraSettings(dir.Path("no/such/Zarncam.ext"), s));
}

}  // namespace
}  // namespace zarn::test
