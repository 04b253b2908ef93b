#include "files/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/number_text.h"
#include "files/input_file.h"
#include "support/test_support.h"

namespace zarn {
namespace {

using test::ReadFile;
using test::RecordingReporter;
using test::TempDir;
using test::WriteFile;

class SettingsFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ws.ProgramDir = dir.path().string();
        SetSettingsStartValues(ws);
    }
    // A settings file of label/value pairs from the given values, with `lineEnd` after each line.
    static std::string Pairs(std::initializer_list<const char*> values, const char* lineEnd = "\n") {
        std::string text;
        for (const char* v : values) text += std::string("[label]") + lineEnd + v + lineEnd;
        return text;
    }
    SettingsReadResult Read(const std::string& text) {
        WriteFile(SettingsPath(ws), text);
        return ReadSettings(ws);
    }

    TempDir dir;
    RecordingReporter reporter;
    Workspace ws{reporter};
};

SettingsDialogValues SampleValues() {
    SettingsDialogValues v;
    v.tableLength = "48.000";
    v.tableWidth = "96.5";
    v.tableZTravel = "4";
    v.unitButton = 1;
    v.mvfDir = "/home/op/jobs";
    v.dxfDir = "/home/op/dxf";
    v.gcodeDir = "";
    v.hpglDir = "/mnt/plots";
    v.cursorStep = 0.125;
    v.gridSize = 0.5;
    v.nestAngle = "15.00";
    v.hpglScale = "1.00000";
    v.machineButton = 2;
    v.backgroundButton = 3;
    v.aux2Dwell = 1.5;
    v.aux2ToolDrop = true;
    v.confirmationOnDrop = true;
    v.tool4Aux2 = true;
    v.showGrid = true;
    v.showTableBlank = true;
    v.spoolerDir = "C:\\zarncnc";
    v.parkType = 5;
    v.parkX = 12.25;
    v.parkY = -3.5;
    v.screenTop = 40;
    v.screenLeft = 120;
    return v;
}

TEST_F(SettingsFileTest, WritesTheTwentyEightPairsInOrder) {
    const SettingsDialogValues v = SampleValues();
    DialogToSettings(ws, v);
    ASSERT_TRUE(WriteSettings(ws, v));
    EXPECT_EQ(ReadFile(SettingsPath(ws)),
              "[Table X size]\n48.000\n[Table Y size]\n96.5\n[Table Z size]\n4\n[Inch/Metric]\n1\n"
              "[MVF location]\n/home/op/jobs\n[DXF location]\n/home/op/dxf\n[GCODE location]\n\n"
              "[HPGL location]\n/mnt/plots\n[Cursor step]\n125.000000\n[Nest Angle]\n15.00\n"
              "[Machine type]\n2\n[Aux2 Dwell]\n1.500\n[Checks Boxes]\nXX..XX.X............\n"
              "[Spooler location]\nC:\\zarncnc\n[HPGL Scale]\n1.00000\n[Park_type]\n5\n[Park_x]\n12.2500\n"
              "[Park_Y]\n-3.5000\n[color]\n3\n[gridstep]\n500\n[Screen Top]\n40\n[Screen left]\n120\n"
              "[blank]\n1\n[blank]\n1\n[blank]\n1\n[blank]\n1\n[blank]\n1\n[blank]\n1\n");
}

TEST_F(SettingsFileTest, ReadsBackWhatItWrote) {
    const SettingsDialogValues v = SampleValues();
    DialogToSettings(ws, v);
    ASSERT_TRUE(WriteSettings(ws, v));

    RecordingReporter r2;
    Workspace fresh(r2);
    fresh.ProgramDir = ws.ProgramDir;
    SetSettingsStartValues(fresh);
    const SettingsReadResult result = ReadSettings(fresh);
    EXPECT_TRUE(result.opened);
    EXPECT_EQ(result.rowsRead, 22);
    EXPECT_TRUE(result.windowPositionRead);
    EXPECT_TRUE(r2.prompts.empty());
    const SettingsRecord& s = fresh.settings;
    EXPECT_EQ(s.TableX, 48.0);
    EXPECT_EQ(s.TableY, 96.5);
    EXPECT_EQ(s.TableZTravel, 4.0);
    EXPECT_EQ(s.UnitMode, 1);
    EXPECT_EQ(s.JobDir, "/home/op/jobs");
    EXPECT_EQ(s.GcodeDir, "");
    EXPECT_EQ(s.CursorStep, 125.0);
    EXPECT_EQ(s.NestAngle, 15.0);
    EXPECT_EQ(s.MachineType, 2);
    EXPECT_EQ(s.Aux2Dwell, 1.5);
    EXPECT_EQ(s.CheckFlags, "XX..XX.X............");
    EXPECT_EQ(s.SpoolerDir, "C:\\zarncnc");
    EXPECT_EQ(s.EndingMode, 5);
    EXPECT_EQ(s.EndingX, 12.25);
    EXPECT_EQ(s.EndingY, -3.5);
    EXPECT_EQ(s.Background, 3);
    EXPECT_EQ(s.GridStep, 500);
    EXPECT_EQ(s.WindowTop, 40);
    EXPECT_EQ(s.WindowLeft, 120);
    // The keypress box comes back on, and flags 3..5 set the tool switches.
    EXPECT_TRUE(s.Flag(2));
    EXPECT_FALSE(s.Tool2Head2);
    EXPECT_FALSE(s.Tool3Aux1);
    EXPECT_TRUE(s.Tool4Aux2);
    EXPECT_TRUE(s.ShowGrid);
    EXPECT_FALSE(s.ShowRapidLine);
    EXPECT_TRUE(s.ShowTableBlank);
    // The HPGL scale row is only read past: the start value stays.
    EXPECT_EQ(s.HpglScale, 0.98425);
}

TEST_F(SettingsFileTest, UnitModeSetsScaleDecimalsAndSign) {
    const struct {
        const char* mode;
        double scale;
        int decimals;
        const char* sign;
    } cases[] = {
        {"1", 1000.0, 3, "\""}, {"2", 10000.0, 3, "\""}, {"3", 100.0, 2, "mm"}, {"7", 1000.0, 3, "mm"}};
    for (const auto& c : cases) {
        SetSettingsStartValues(ws);
        Read(Pairs({"1", "2", "3", c.mode}));
        EXPECT_EQ(ws.UnitScale, c.scale) << c.mode;
        EXPECT_EQ(ws.DecimalPlaces, c.decimals) << c.mode;
        EXPECT_EQ(ws.UnitSign, c.sign) << c.mode;
    }
}

TEST_F(SettingsFileTest, UnitChangeKeepsTheCursorStepOfTheOldScale) {
    SettingsDialogValues v = SampleValues();
    v.cursorStep = 0.125;  // shown in inches
    v.unitButton = 3;
    DialogToSettings(ws, v);
    EXPECT_EQ(ws.settings.CursorStep, 125.0);
    EXPECT_EQ(ws.UnitScale, 100.0);
    EXPECT_EQ(ws.settings.CursorStep / ws.UnitScale, 1.25);  // now shown as 1.25 mm
    // The grid step is taken in the new unit.
    EXPECT_EQ(ws.settings.GridStep, 50);
}

TEST_F(SettingsFileTest, DialogValuesThatAreNotNumbers) {
    ws.settings.CursorStep = 300.0;
    ws.settings.GridStep = 700;
    ws.settings.HpglScale = 0.98425;
    SettingsDialogValues v = SampleValues();
    v.tableLength = "error";
    v.nestAngle = "abc";
    v.cursorStep = EntryErrorValue;
    v.gridSize = EntryErrorValue;
    v.hpglScale = "error";
    DialogToSettings(ws, v);
    EXPECT_EQ(ws.settings.TableX, 0.0);
    EXPECT_EQ(ws.settings.NestAngle, 0.0);
    EXPECT_EQ(ws.settings.CursorStep, 300.0);
    EXPECT_EQ(ws.settings.GridStep, 700);
    EXPECT_EQ(ws.settings.HpglScale, 0.98425);
    // The file gets 0 where the box held no number, so it always reads back whole.
    v.tableWidth = "12\nx";
    v.mvfDir = "/a\nb";
    ASSERT_TRUE(WriteSettings(ws, v));
    SetSettingsStartValues(ws);
    EXPECT_EQ(ReadSettings(ws).rowsRead, 22);
    EXPECT_EQ(ws.settings.TableX, 0.0);
    EXPECT_EQ(ws.settings.TableY, 0.0);
    EXPECT_EQ(ws.settings.JobDir, "/a b");
    EXPECT_EQ(ws.settings.CursorStep, 300.0);
    EXPECT_TRUE(reporter.prompts.empty());
}

TEST_F(SettingsFileTest, ANonNumberEndsTheReadingAtItsRow) {
    const SettingsReadResult r = Read(Pairs({"10", "20", "deep", "3", "/jobs"}));
    EXPECT_EQ(r.rowsRead, 2);
    EXPECT_EQ(r.errorLine, 6);
    EXPECT_EQ(reporter.prompts, std::vector<std::string>{"Error reading Zarncam.cfg at line 6"});
    EXPECT_EQ(ws.settings.TableX, 10.0);
    EXPECT_EQ(ws.settings.TableY, 20.0);
    EXPECT_EQ(ws.settings.UnitMode, 0);
    EXPECT_EQ(ws.settings.JobDir, "");
    EXPECT_EQ(ws.UnitScale, 1000.0);
}

TEST_F(SettingsFileTest, ValuesOutOfRangeAreRefused) {
    const struct {
        std::vector<const char*> rows;
        int line;
    } cases[] = {
        {{"1", "1", "1", "1", "", "", "", "", "250", "0", "256"}, 22},  // machine type is 8 bits
        {{"1", "1", "1", "99999999999"}, 8},                            // unit mode
        {{"1", "1", "1", "1", "", "", "", "", "250", "0", "1", "0", "X", "", "1", "40000"},
         32},                         // 16-bit park type
        {{"1", "1", "1", "1.5"}, 8},  // not a whole number
    };
    for (const auto& c : cases) {
        reporter.prompts.clear();
        SetSettingsStartValues(ws);
        std::string text;
        for (const char* v : c.rows) text += std::string("[x]\n") + v + "\n";
        const SettingsReadResult r = Read(text);
        EXPECT_EQ(r.errorLine, c.line);
        EXPECT_EQ(reporter.LastPrompt(), "Error reading Zarncam.cfg at line " + std::to_string(c.line));
    }
}

TEST_F(SettingsFileTest, ShortWindowsFileReadsSilently) {
    const SettingsReadResult r = Read(Pairs({"24", "18.5", "3", "3", "C:\\JOBS"}, "\r\n"));
    EXPECT_TRUE(reporter.prompts.empty());
    EXPECT_EQ(r.rowsRead, 5);
    EXPECT_FALSE(r.windowPositionRead);
    EXPECT_EQ(ws.settings.TableY, 18.5);
    EXPECT_EQ(ws.settings.JobDir, "C:\\JOBS");
    EXPECT_EQ(ws.UnitScale, 100.0);
    EXPECT_EQ(ws.settings.CursorStep, 250.0);
}

TEST_F(SettingsFileTest, BackgroundOnlyFromOneToThreeAndCheckStringCutAtTwenty) {
    std::vector<const char*> rows = {
        "1", "1", "1", "1", "",  "", "", "", "250", "0", "1", "0", "XXXXXXXXXXXXXXXXXXXXXXXXX",
        "",  "1", "1", "0", "0", "9"};
    std::string text;
    for (const char* v : rows) text += std::string("[x]\n") + v + "\n";
    Read(text);
    EXPECT_EQ(ws.settings.Background, 1);
    EXPECT_EQ(ws.settings.CheckFlags, std::string(20, 'X'));
}

TEST_F(SettingsFileTest, MissingFileKeepsStartValuesAndStillAppliesThem) {
    ws.settings.UnitMode = 3;
    const SettingsReadResult r = ReadSettings(ws);
    EXPECT_FALSE(r.opened);
    EXPECT_TRUE(reporter.prompts.empty());
    EXPECT_EQ(ws.UnitScale, 100.0);
    EXPECT_EQ(ws.settings.CursorStep, 250.0);
    EXPECT_EQ(ws.settings.CheckFlags, "XXXXXXXXXXXXXXXX");
    EXPECT_TRUE(ws.settings.Tool2Head2 && ws.settings.Tool3Aux1 && ws.settings.Tool4Aux2);
}

// Start values that stand in for what the file should have given are never silent: whatever kept
// the file from being read in full is a problem naming the file, the line and the reason.
TEST_F(SettingsFileTest, AFileNotReadInFullSaysWhy) {
    const std::string path = SettingsPath(ws);
    std::string full;
    for (int row = 1; row <= 22; ++row) full += "[x]\n" + std::string(row == 13 ? "X" : "1") + "\n";
    const struct {
        std::string text;  // empty with `fifo`: the file is a pipe
        bool fifo;
        std::string problem;  // after "PATH"; empty: read in full
    } cases[] = {
        {full, false, ""},
        {full + "[blank]\n1\n", false, ""},
        {"", false, ": the file is empty"},
        {Pairs({"10", "20", "3", "1", "/jobs"}), false, ": ends after line 10"},
        {Pairs({"10", "20"}) + "[Table Z size]", false, ": ends after line 5"},
        {Pairs({"10", "20", "deep"}), false, " line 6: \"deep\" is not a number"},
        {Pairs({"10", "2\x1B[2J"}), false, " line 4: \"2\\x1B[2J\" is not a number"},
        {Pairs({"1", "1", "1", "1.5"}), false, " line 8: \"1.5\" is not a whole number of 32 bits"},
        {std::string(MaxSettingsFileBytes + 1, '\n'), false,
         ": too large (" + std::to_string(MaxSettingsFileBytes + 1) + " bytes, at most " +
             std::to_string(MaxSettingsFileBytes) + ")"},
        {"", true, ": not a regular file"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(path);
        if (c.fifo) {
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        } else {
            WriteFile(path, c.text);
        }
        SetSettingsStartValues(ws);
        const SettingsReadResult r = ReadSettings(ws);
        if (c.problem.empty()) {
            EXPECT_TRUE(r.ReadInFull()) << c.text.substr(0, 40) << (r.problems.empty() ? "" : r.problems[0]);
            continue;
        }
        EXPECT_FALSE(r.ReadInFull()) << c.problem;
        EXPECT_EQ(r.problems, std::vector<std::string>{path + c.problem});
    }
    std::filesystem::remove(path);
    const SettingsReadResult missing = ReadSettings(ws);
    EXPECT_FALSE(missing.ReadInFull());
    EXPECT_EQ(missing.problems, std::vector<std::string>{path + ": No such file or directory"});
}

TEST_F(SettingsFileTest, FailedWriteKeepsTheOldFile) {
    WriteFile(SettingsPath(ws), "old");
    EXPECT_FALSE(WriteSettings(ws, SampleValues(), dir.Path("no/such/folder/Zarncam.cfg")));
    EXPECT_EQ(reporter.LastPrompt(), "Error saving Zarncam.cfg !");
    EXPECT_EQ(ReadFile(SettingsPath(ws)), "old");
}

class LayerColoursTest : public SettingsFileTest {};

TEST_F(LayerColoursTest, DefaultsWithoutAFile) {
    ws.layers[3].colour = 0x123456;
    EXPECT_FALSE(ReadLayerColours(ws));
    const uint32_t expected[9] = {0,        0x008000, 0xFF0000, 0x0000FF, 0x00FFFF,
                                  0xFF0088, 0xFF8800, 0x880088, 0x44F088};
    for (int layer = 1; layer <= 8; ++layer) EXPECT_EQ(ws.layers[layer].colour, expected[layer]) << layer;
    for (int layer = 9; layer <= 50; ++layer) EXPECT_EQ(ws.layers[layer].colour, 0x008000u) << layer;
    EXPECT_TRUE(reporter.prompts.empty());
}

TEST_F(LayerColoursTest, FiftyLinesLeaveLayerFiftyAtItsDefault) {
    std::string text;
    for (int n = 1; n <= 50; ++n) text += std::to_string(n * 1000) + "\r\n";
    WriteFile(ColoursPath(ws), text);
    EXPECT_TRUE(ReadLayerColours(ws));
    EXPECT_EQ(ws.layers[1].colour, 1000u);
    EXPECT_EQ(ws.layers[49].colour, 49000u);
    EXPECT_EQ(ws.layers[50].colour, 0x008000u);
}

// A missing or short colour file is no fault (the defaults are colours too); one that cannot be read,
// or holds a line that is not a colour, is.
TEST_F(LayerColoursTest, ProblemsNameTheFileAndTheLine) {
    const std::string path = ColoursPath(ws);
    const struct {
        std::string text;
        bool fifo;
        std::vector<std::string> problems;
    } cases[] = {
        {"255\n", false, {}},
        {"255\nred\n7\n", false, {path + " line 2: \"red\" is not a colour (0 to 16777215)"}},
        {"", true, {path + ": not a regular file"}},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(path);
        if (c.fifo) {
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        } else {
            WriteFile(path, c.text);
        }
        std::vector<std::string> problems;
        ReadLayerColours(ws, path, &problems);
        EXPECT_EQ(problems, c.problems) << c.text;
        EXPECT_EQ(ws.layers[3].colour, 0x0000FFu);
    }
    std::filesystem::remove(path);
    std::vector<std::string> problems;
    EXPECT_FALSE(ReadLayerColours(ws, path, &problems));
    EXPECT_TRUE(problems.empty());
}

TEST_F(LayerColoursTest, ShortAndBadFiles) {
    WriteFile(ColoursPath(ws), "255\n65280\n");
    EXPECT_TRUE(ReadLayerColours(ws));
    EXPECT_EQ(ws.layers[2].colour, 65280u);
    EXPECT_EQ(ws.layers[3].colour, 0x0000FFu);
    EXPECT_TRUE(reporter.prompts.empty());

    for (const char* bad : {"red", "16777216", "-1", ""}) {
        reporter.prompts.clear();
        WriteFile(ColoursPath(ws), std::string("255\n") + bad + "\n7\n");
        ReadLayerColours(ws);
        EXPECT_EQ(ws.layers[1].colour, 255u);
        EXPECT_EQ(ws.layers[2].colour, 0xFF0000u) << bad;
        EXPECT_EQ(ws.layers[3].colour, 0x0000FFu) << bad;
        EXPECT_EQ(reporter.prompts, std::vector<std::string>{"Error reading Zarncam.col at line 2"});
    }
}

}  // namespace
}  // namespace zarn
