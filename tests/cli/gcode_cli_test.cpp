#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli/cli.h"
#include "files/job_file.h"
#include "support/test_support.h"
#include "toolpath/gcode_export.h"
#include "toolpath/router_record.h"

namespace zarn::test {
namespace {

// A job with one closed square on layer 1 (depth 0.250) and a drill on layer 2.
class GcodeCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        RecordingReporter reporter;
        Workspace ws(reporter);
        ws.layers[1].depth = 250;
        ws.layers[2].depth = 100;
        ws.store.insertPoint = ws.store.Head(1);
        for (auto [k, x, y] :
             {std::tuple{19, 0, 0}, {10, 1000, 0}, {10, 1000, 1000}, {10, 0, 1000}, {10, 0, 0}})
            ws.store.AppendRecord(uint8_t(k), x, y, ZByLayer);
        ws.store.insertPoint = ws.store.Head(2);
        ws.store.AppendRecord(19, 3000, 0, ZByLayer);
        ws.store.AppendRecord(2, 3000, 0, ZByLayer);
        ASSERT_TRUE(SaveJob(ws, job));
    }
    CliResult Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--start-values", "--settings", settings, "--tools", tools});
        return Cli(args);
    }
    TempDir dir;
    const std::string job = dir.Path("job.mvf");
    const std::string settings = dir.Path("Zarncam.cfg");  // absent: start values
    const std::string tools = dir.Path("none.ls2");
};

TEST_F(GcodeCommand, TranslatesTheRecordsRouteWrites) {
    const std::string mvs = dir.Path("OUT.MVS"), nc = dir.Path("OUT.nc");
    const std::vector<std::string> options = {"--machine", "router", "--park", "relative,1.0,0.5"};
    std::vector<std::string> route = {"route", job, "-o", mvs}, gcode = {"gcode", job, "-o", nc};
    route.insert(route.end(), options.begin(), options.end());
    gcode.insert(gcode.end(), options.begin(), options.end());
    ASSERT_EQ(Run(route).status, 0);
    const CliResult r = Run(gcode);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("G-code written to " + nc), std::string::npos) << r.err;

    // The program is the translation of the router file's records.
    RecordingReporter reporter;
    Workspace ws(reporter);
    ASSERT_TRUE(OpenJob(ws, job, true));
    RouteOptions o;
    o.machineType = MachineType::RouterMill;
    std::string expected;
    TranslateRouterRecords(ParseRouterFile(ReadFile(mvs)), GcodeJobInfoFromWorkspace(ws, o), ExtraSettings{},
                           expected);
    const std::string program = ReadFile(nc);
    EXPECT_EQ(program, expected);
    EXPECT_NE(program.find("T1 M6"), std::string::npos);
    EXPECT_NE(program.find("G98 G81 X3.000 Y0.000 Z-0.100"), std::string::npos);
    // Parked 1.0 right of and 0.5 above the upper right corner.
    EXPECT_NE(program.find("G0 X4.000 Y1.500\nM2\n"), std::string::npos);
}

TEST_F(GcodeCommand, DialectFromTheCommandOrTheExtraSettingsFile) {
    const std::string nc = dir.Path("g.nc");
    ASSERT_EQ(Run({"gcode", job, "-o", nc, "--dialect", "grbl"}).status, 0);
    EXPECT_NE(ReadFile(nc).find("M30\n"), std::string::npos);
    EXPECT_EQ(ReadFile(nc).find("G83"), std::string::npos);

    // The extra settings file beside the settings file: its dialect, and its bad line reported.
    WriteFile(dir.Path("Zarncam.ext"), "gcode_dialect = grbl\ngcode_safe_z_mm = high\n");
    const CliResult r = Run({"gcode", job, "-o", nc});
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("Zarncam.ext line 2: gcode_safe_z_mm = high is not a number; 5 used"),
              std::string::npos)
        << r.err;
    EXPECT_NE(ReadFile(nc).find("M30\n"), std::string::npos);
    // The command line wins over the file.
    ASSERT_EQ(Run({"gcode", job, "-o", nc, "--dialect", "linuxcnc"}).status, 0);
    EXPECT_NE(ReadFile(nc).find("M2\n"), std::string::npos);
}

TEST_F(GcodeCommand, EveryRouteOptionAndBadUsage) {
    const std::string nc = dir.Path("p.nc");
    ASSERT_EQ(Run({"gcode", job, "-o", nc, "--machine", "plasma"}).status, 0);
    EXPECT_NE(ReadFile(nc).find("M3 S1000"), std::string::npos);  // the torch
    ASSERT_EQ(Run({"gcode", job, "-o", nc, "--no-auto-z"}).status, 0);
    EXPECT_NE(ReadFile(nc).find("(Automatic Z is off"), std::string::npos);

    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"gcode", job, "-o", nc, "--dialect", "fanuc"}, "--dialect takes linuxcnc or grbl"},
        {{"gcode", job, "-o", nc, "--machine", "lathe"}, "unknown machine lathe"},
        {{"gcode", job, "-o", nc, "--park", "9"}, "--park takes a mode 1..6"},
        {{"gcode", job}, "usage: zarncam-cli gcode IN.mvf -o OUT.nc"},
        {{"gcode", job, "-o", nc, "--bogus"}, "usage: zarncam-cli gcode"},
    };
    for (const Case& c : cases) {
        const CliResult r = Run(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // A program under the router file's extension would be taken for a router file.
    WriteFile(dir.Path("Temp0.MVS"), "a router file");
    const CliResult mvs = Run({"gcode", job, "-o", dir.Path("Temp0.MVS")});
    EXPECT_EQ(mvs.status, 1);
    EXPECT_NE(mvs.err.find("(.MVS is the router file's extension): no G-code written"), std::string::npos) << mvs.err;
    EXPECT_EQ(ReadFile(dir.Path("Temp0.MVS")), "a router file");
    // Nothing to route: no program.
    const std::string empty = dir.Path("empty.mvf");
    ASSERT_EQ(Cli({"import", "-o", empty}).status, 0);
    const CliResult nothing = Run({"gcode", empty, "-o", dir.Path("empty.nc")});
    EXPECT_EQ(nothing.status, 1);
    EXPECT_NE(nothing.err.find("Nothing to route"), std::string::npos) << nothing.err;
    EXPECT_FALSE(std::filesystem::exists(dir.Path("empty.nc")));
    // A job that cannot be read: an error, and no program.
    const CliResult missing = Run({"gcode", dir.Path("none.mvf"), "-o", dir.Path("none.nc")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.Path("none.nc")));
}

}  // namespace
}  // namespace zarn::test
