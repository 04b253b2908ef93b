#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli.h"
#include "cli/startup.h"
#include "files/settings_file.h"
#include "support/test_support.h"
#include "toolpath/tool_library_file.h"

namespace zarn::cli {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

struct CliRun {
    int status;
    std::string out, err;
};

CliRun Cli(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = RunCli(args, out, err);
    return {status, out.str(), err.str()};
}

// A complete settings file, Windows line ends.
std::string FullSettings() {
    const char* values[28] = {"48.000",
                              "96.000",
                              "4.000",
                              "3",
                              "C:\\JOBS",
                              "C:\\DXF",
                              "",
                              "C:\\PLT",
                              "25.000000",
                              "45.00",
                              "3",
                              "0.500",
                              "X.X.....X...........",
                              "C:\\zarncnc",
                              "1.0",
                              "5",
                              "10.5000",
                              "-2.2500",
                              "2",
                              "250",
                              "33",
                              "44",
                              "1",
                              "1",
                              "1",
                              "1",
                              "1",
                              "1"};
    std::string text;
    for (const char* v : values) text += std::string("[label]\r\n") + v + "\r\n";
    return text;
}

TEST(SettingsCommand, PrintsEveryFieldAfterReading) {
    TempDir dir;
    WriteFile(dir.Path("Zarncam.cfg"), FullSettings());
    const CliRun r = Cli({"settings", dir.Path("Zarncam.cfg")});
    EXPECT_EQ(r.status, ExitOk) << r.err;
    EXPECT_EQ(r.out,
              "TableX 48\nTableY 96\nTableZTravel 4\nUnitMode 3\nJobDir C:\\JOBS\nDxfDir C:\\DXF\nGcodeDir \n"
              "HpglDir C:\\PLT\nCursorStep 25\nNestAngle 45\nMachineType 3\nAux2Dwell 0.5\n"
              "CheckFlags X.X.....X...........\nSpoolerDir C:\\zarncnc\nHpglScale 0.98425\nEndingMode 5\n"
              "EndingX 10.5\nEndingY -2.25\nBackground 2\nGridStep 250\nUnitScale 100\nDecimalPlaces 2\n");
    EXPECT_EQ(r.err, "");
}

TEST(SettingsCommand, StartValuesAndErrors) {
    TempDir dir;
    const CliRun missing = Cli({"settings", dir.Path("none.cfg")});
    EXPECT_EQ(missing.status, ExitError);
    EXPECT_NE(missing.out.find("CursorStep 250\n"), std::string::npos);
    EXPECT_NE(missing.out.find("CheckFlags XXXXXXXXXXXXXXXX\n"), std::string::npos);
    EXPECT_NE(missing.out.find("UnitScale 1000\nDecimalPlaces 3\n"), std::string::npos);

    WriteFile(dir.Path("bad.cfg"), "[Table X size]\n12\n[Table Y size]\nwide\n");
    const CliRun bad = Cli({"--settings", dir.Path("bad.cfg"), "settings"});
    EXPECT_EQ(bad.status, ExitError);
    EXPECT_EQ(bad.err, "Error reading Zarncam.cfg at line 4\n");
    EXPECT_NE(bad.out.find("TableX 12\nTableY 0\n"), std::string::npos);

    EXPECT_EQ(Cli({"settings", "a", "b"}).status, ExitUsage);
}

TEST(ToolsCommand, ListsAndSavesTheLibrary) {
    TempDir dir;
    const std::string text =
        "V3\r\n[tool# 1]\r\nEnd "
        "mill\r\n2500\r\n0\r\n1250\r\nF\r\n25\r\n20\r\n10000\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"
        "[tool# 4]\r\nV|bit\r\n5000\r\n3\r\n-500\r\nV\r\n40\r\n10\r\n20000\r\n-15\r\n250\r\n10\r\n0\r\n0\r\n";
    WriteFile(dir.Path("in.ls2"), text);
    const CliRun r = Cli({"tools", dir.Path("in.ls2"), "-o", dir.Path("out.ls2")});
    EXPECT_EQ(r.status, ExitOk) << r.err;
    EXPECT_EQ(r.out,
              "1 End mill|2500|0|1250|F|25|20|10000|0|0|0\n2 V|bit|5000|3|-500|V|40|10|20000|-15|250|10\n");
    // Saved compacted: the second tool is slot 2 now.
    const CliRun again = Cli({"--tools", dir.Path("out.ls2"), "tools"});
    EXPECT_EQ(again.out, r.out);
    EXPECT_NE(ReadFile(dir.Path("out.ls2")).find("[tool# 2]\r\nV|bit\r\n"), std::string::npos);
}

TEST(ToolsCommand, MissingFileIsAnErrorAndWritesNothing) {
    TempDir dir;
    const CliRun r = Cli({"tools", dir.Path("none.ls2"), "-o", dir.Path("out.ls2")});
    EXPECT_EQ(r.status, ExitError);
    EXPECT_EQ(r.err, "Tool load Error \nError finding Toollist.LS2 !\n");
    EXPECT_FALSE(std::filesystem::exists(dir.Path("out.ls2")));
}

TEST(StartupFiles, ReadInTheProgramsOrder) {
    TempDir dir;
    WriteFile(dir.Path("s.cfg"), FullSettings());
    WriteFile(dir.Path("c.col"), "255\n");
    WriteFile(dir.Path("t.ls2"), "V3\n[tool# 1]\nmill\n1\n2\n3\nB\n4\n5\n6\n7\n8\n9\n0\n0\n");
    std::ostringstream out, err;
    StreamReporter reporter(err);
    Context context{{}, out, err, reporter};
    context.settingsFile = dir.Path("s.cfg");
    context.coloursFile = dir.Path("c.col");
    context.toolsFile = dir.Path("t.ls2");
    Workspace ws(reporter);
    ws.settings.CursorStep = 1.0;
    LoadStartupFiles(context, ws);
    EXPECT_EQ(ws.settings.CursorStep, 25.0);
    EXPECT_EQ(ws.settings.HpglScale, 0.98425);
    EXPECT_EQ(ws.UnitScale, 100.0);
    EXPECT_EQ(ws.layers[1].colour, 255u);
    EXPECT_EQ(ws.layers[2].colour, 0xFF0000u);
    EXPECT_EQ(ws.tools[1].name, "mill");
    EXPECT_EQ(ws.tools[1].CutterType, 'B');
    EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace zarn::cli
