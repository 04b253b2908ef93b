/*
 * Runs the command-line toolpath commands (route, planer, sort, stats, gcode, dump, import)
 * in-process through cli::RunCli with captured output and error streams. Before each test the
 * fixture saves a small two-contour job into a temporary directory. Each run then passes
 * --start-values with settings and tool paths that are never created. The tests check the exit
 * status (0 on success, 2 for rejected usage, 1 for failed runs), the text on both streams, and
 * the router file as printed by `dump --format mvs`.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "cli/cli.h"
#include "files/extra_settings.h"
#include "files/job_file.h"
#include "files/safe_file.h"
#include "files/settings_file.h"
#include "toolpath/route_estimate.h"
#include "toolpath/router_record.h"
#include "support/test_support.h"

namespace zarn::test {
namespace {

// Result of one in-process run: the exit status and everything the command wrote to each stream.
struct CliRun {
    int status;
    std::string out, err;
};

// Passes string streams as the output and error sinks, so nothing reaches the console and both
// texts can be searched afterwards.
CliRun Cli(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = cli::RunCli(args, out, err);
    return {status, out.str(), err.str()};
}

// A job with one closed square on layer 1 (depth 0.250) and one open line on layer 2 (own depth).
class ToolpathCommands : public ::testing::Test {
protected:
    // Builds the job and saves it to `job`, so every test starts from the same file.
    void SetUp() override {
        RecordingReporter reporter;
        Workspace ws(reporter);
        ws.layers[1].depth = 250;
        ws.layers[2].depth = 100;
        // Setting insertPoint to a layer's head makes the following AppendRecord calls land on
        // that layer.
        ws.store.insertPoint = ws.store.Head(1);
        // Five points trace a square 1000 units on a side and end where they began; ZByLayer
        // leaves the depth to layer 1.
        for (auto [k, x, y] : {std::tuple{19, 0, 0}, {10, 1000, 0}, {10, 1000, 1000}, {10, 0, 1000}, {10, 0, 0}})
            ws.store.AppendRecord(uint8_t(k), x, y, ZByLayer);
        // The second contour runs from X 3000 to 2000 with an explicit Z of 50, so the job spans X
        // 0..3000 and Y 0..1000.
        ws.store.insertPoint = ws.store.Head(2);
        ws.store.AppendRecord(19, 3000, 0, 50);
        ws.store.AppendRecord(10, 2000, 0, 50);
        // An ASSERT in SetUp stops the test before its body if the job cannot be saved.
        ASSERT_TRUE(SaveJob(ws, job));
    }
    // The dump status is not checked, so a failed dump yields whatever lines it printed, possibly
    // none; callers guard with size checks.
    std::vector<std::string> Dump(const std::string& path) {
        const CliRun r = Cli({"dump", path, "--format", "mvs"});
        std::vector<std::string> lines;
        std::istringstream in(r.out);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    TempDir dir;
    const std::string job = dir.Path("job.mvf");
    const std::string settings = dir.Path("none.cfg");  // absent: start values
    // Never created either, like the settings path.
    const std::string tools = dir.Path("none.ls2");
};

TEST_F(ToolpathCommands, RouteWritesTheFileAndDumpShowsIt) {
    const std::string out = dir.Path("OUT.MVS");
    const CliRun r = Cli({"--start-values", "--settings", settings, "--tools", tools, "route", job, "-o", out, "--machine", "router",
                       "--park", "relative,1.0,0.5"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Dump(out);
    ASSERT_GE(lines.size(), 3u);
    // The first line carries the extents from SetUp: 0,0 to 3000,1000.
    EXPECT_EQ(lines[0], "4 0 0 3000 1000");
    // 50 and 250 are the explicit Z of the open line and the depth of layer 1.
    EXPECT_EQ(lines[1], "5 50 250 0 0");
    // 4000 1500 is the job's upper corner 3000,1000 plus the park offsets 1.0,0.5 in thousandths;
    // only the first 13 characters are compared, so later fields are not checked.
    EXPECT_EQ(lines.back().substr(0, 13), "10 4000 1500 ");
    // Stats after "Route All".
    const CliRun s = Cli({"--start-values", "--settings", settings, "--tools", tools, "stats", job});
    EXPECT_EQ(s.status, 0);
    // Seven vectors: five records of the square plus two of the line, in two contours.
    EXPECT_NE(s.out.find("Total Vectors 7\nTotal Contours 2\n"), std::string::npos) << s.out;
}

// The lengths and time of `stats` are those of the router file `route` writes with the same options.
TEST_F(ToolpathCommands, StatsEstimateIsThatOfTheRouterFile) {
    const std::string out = dir.Path("OUT.MVS");
    // Both commands get identical option lists, so any difference in their estimates comes from
    // the commands themselves.
    const std::vector<std::string> common = {"--start-values", "--settings", settings, "--tools", tools};
    std::vector<std::string> route = common, stats = common;
    for (const char* arg : {"route", job.c_str(), "-o", out.c_str()}) route.push_back(arg);
    for (const char* arg : {"stats", job.c_str()}) stats.push_back(arg);
    for (const char* arg : {"--machine", "router", "--park", "relative,1.0,0.5"}) {
        route.push_back(arg);
        stats.push_back(arg);
    }
    ASSERT_EQ(Cli(route).status, 0);
    const CliRun s = Cli(stats);
    ASSERT_EQ(s.status, 0) << s.err;
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(out, bytes));
    // Without a settings file the job is in thousandths of an inch.
    RouteEstimate e;
    // The cast assigns only the JobTime base part of the RouteEstimate; its other members keep
    // their defaults. 1000.0 matches the thousandths-of-an-inch units.
    static_cast<JobTime&>(e) = JobTimeOfRecords(ParseRouterFile(bytes), MachineMotionFrom(1000.0, ExtraSettings{}));
    EXPECT_GT(e.cutLength, 0);
    EXPECT_GT(e.seconds, 0);
    // The share between contours comes from the job, not from the file: the rapid line up to it.
    const std::vector<std::string> lines = RouteEstimateLines(e, 1000.0, 3, "\"");
    for (const std::string& line : {lines[0] + "\n", lines[1].substr(0, lines[1].find(" (")) + " (", lines[2] + "\n"})
        EXPECT_NE(s.out.find(line), std::string::npos) << line << "\n" << s.out;
}

// With nothing to count the extents show 0, not the start values of the search.
TEST_F(ToolpathCommands, StatsOfAJobWithNothingSelected) {
    const std::string empty = dir.Path("empty.mvf");
    // import with only -o saves a job that has no records.
    ASSERT_EQ(Cli({"import", "-o", empty}).status, 0);
    const CliRun s = Cli({"--start-values", "--settings", settings, "--tools", tools, "stats", empty});
    EXPECT_EQ(s.status, 0) << s.err;
    // Neither number may appear anywhere in the stats output.
    EXPECT_EQ(s.out.find("-2000"), std::string::npos) << s.out;
    EXPECT_EQ(s.out.find("1000"), std::string::npos) << s.out;
    EXPECT_NE(s.out.find("Total Vectors 0\nTotal Contours 0\nObject Width  (X)  0.000"), std::string::npos) << s.out;
    EXPECT_NE(s.out.find("Z low  (Y)  0.000"), std::string::npos) << s.out;
}

TEST_F(ToolpathCommands, AutoZOffAndPlasma) {
    const std::string out = dir.Path("a.mvs");
    ASSERT_EQ(Cli({"--start-values", "--settings", settings, "--tools", tools, "route", job, "-o", out, "--no-auto-z"}).status, 0);
    for (const std::string& line : Dump(out)) {
        // The code is the text before the first space; a line with no space yields the whole line.
        const std::string code = line.substr(0, line.find(' '));
        EXPECT_TRUE(code != "13" && code != "14" && code != "17") << line;
    }
    // The plasma run overwrites the same output file.
    ASSERT_EQ(Cli({"--start-values", "--settings", settings, "--tools", tools, "route", job, "-o", out, "--machine", "plasma"}).status, 0);
    const std::vector<std::string> lines = Dump(out);
    // Each of these exact lines must appear at least once in the plasma router file.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "25 0 0 0 0"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "26 0 0 0 0"), lines.end());
}

TEST_F(ToolpathCommands, BadUsageAndErrors) {
    const std::string out = dir.Path("b.mvs");
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // Status 2 marks options the parser rejects or a missing required argument; status 1 marks a
    // job that cannot be read or an output that cannot be created.
    const std::vector<Case> cases = {
        {{"route", job}, 2},
        {{"route", job, "-o", out, "--machine", "lathe"}, 2},
        {{"route", job, "-o", out, "--park", "7"}, 2},
        {{"route", job, "-o", out, "--park", "5,1"}, 2},
        {{"planer", job, "-o", out, "--stepovers", "11"}, 2},
        {{"planer", job, "-o", out, "--zpasses", "0"}, 2},
        {{"sort", job, "-o", out, "--join-gap", "x"}, 2},
        {{"route", dir.Path("missing.mvf"), "-o", out}, 1},
        {{"route", job, "-o", dir.Path("no/such/dir.mvs")}, 1},
        {{"stats"}, 2},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--start-values", "--settings", settings, "--tools", tools};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun r = Cli(args);
        // The last argument is printed to tell the failing case apart.
        EXPECT_EQ(r.status, c.status) << c.args[c.args.size() - 1] << "\n" << r.err;
    }
    // The missing-directory case runs again so the error text, including the system's reason, can
    // be checked.
    const CliRun r = Cli({"--start-values", "--settings", settings, "--tools", tools, "route", job, "-o", dir.Path("no/such/dir.mvs")});
    EXPECT_NE(r.err.find("Error creating " + dir.Path("no/such/dir.mvs") + ": No such file or directory"),
              std::string::npos)
        << r.err;
}

// Jobs that go wrong: exit 1, the reason on standard error, and the router file already there kept.
TEST_F(ToolpathCommands, FailedRunsExitOneAndKeepTheOldFile) {
    // The fill callbacks are captureless lambdas, which convert to the plain function pointer
    // taken here.
    const auto saveJob = [&](const std::string& path, void (*fill)(Workspace&)) {
        RecordingReporter reporter;
        Workspace ws(reporter);
        fill(ws);
        EXPECT_TRUE(SaveJob(ws, path));
    };
    const std::string grey = dir.Path("grey.mvf"), empty = dir.Path("empty.mvf"), arc = dir.Path("arc.mvf");
    saveJob(grey, [](Workspace& ws) {
        ws.store.insertPoint = ws.store.Head(1);
        ws.store.AppendRecord(19, 0, 0, 0);
        ws.store.AppendRecord(16, 10, 10, 200);
    });
    saveJob(empty, [](Workspace&) {});
    // A single contour on layer 1 whose records are of kinds 19, 4, 3 and 1; planer with
    // --no-flip-yz rejects it with the arc message.
    saveJob(arc, [](Workspace& ws) {
        ws.store.insertPoint = ws.store.Head(1);
        ws.store.AppendRecord(19, 0, 0, 100);
        ws.store.AppendRecord(4, 0, 0, 100);
        ws.store.AppendRecord(3, 50, 0, 100);
        ws.store.AppendRecord(1, 100, 0, 100);
    });
    // A settings file whose park values a damaged file could hold.
    RecordingReporter quiet;
    Workspace start(quiet);
    SettingsDialogValues values;
    values.parkType = 5;
    // The message for this case prints the value as 1e+300.
    values.parkX = 1e300;
    const std::string farPark = dir.Path("far.cfg");
    WriteFile(farPark, SettingsFileText(start, values));

    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The output sits alone in its own folder, so a count of the folder's entries shows whether a
    // run left any other file.
    const std::string out = dir.Path("out/Temp0.MVS");
    std::filesystem::create_directory(dir.Path("out"));
    // With output type "Gcode file" beside the settings: a run that writes no router file writes no
    // G-code beside it either.
    WriteFile(dir.Path("Zarncam.ext"), "output_type = gcode\n");
    const Case cases[] = {
        {{"--settings", settings, "route", grey, "-o", out}, "Failed: Laser Tool not defined on Grayscale layer 1"},
        {{"--settings", settings, "route", empty, "-o", out}, "Nothing to route"},
        {{"--settings", settings, "planer", empty, "-o", out}, "Nothing to route"},
        {{"--settings", settings, "planer", arc, "-o", out, "--no-flip-yz"}, "Arc found in Planer contour"},
        {{"--settings", farPark, "route", job, "-o", out}, "Park position out of range: X park 1e+300"},
    };
    for (const Case& c : cases) {
        // The file is seeded again before each case, so the check below sees whether that case
        // replaced it.
        WriteFile(out, "the old router file");
        // Each case brings its own --settings, so the shared arguments leave it out.
        std::vector<std::string> args = {"--start-values", "--tools", tools};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun r = Cli(args);
        EXPECT_EQ(r.status, 1) << c.message << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(test::ReadFile(out), "the old router file") << c.message;
        // Exactly one entry, the old router file; a G-code file or a leftover temporary would
        // raise the count.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path("out")), {}), 1) << c.message;
    }
}

// route and planer follow the route dialog: with output type "Gcode file" in Zarncam.ext the G-code goes
// beside the router file (the program `gcode` writes for the same job) and standard output says so; with
// the default output type nothing goes beside and standard output stays empty.
TEST_F(ToolpathCommands, RouteWritesGcodeBesideWhenTheOutputTypeAsks) {
    for (const bool gcode : {false, true}) {
        // Separate folders keep a Zarncam.ext from one mode out of the other's runs.
        const std::string folder = dir.Path(gcode ? "gcode" : "spooler");
        std::filesystem::create_directory(folder);
        const std::string cfg = folder + "/none.cfg";  // absent: start values; Zarncam.ext beside it
        // With gcode_extension set to ngc the file beside the output takes the .ngc extension.
        if (gcode) WriteFile(folder + "/Zarncam.ext", "output_type = gcode\ngcode_extension = ngc\n");
        for (const char* command : {"route", "planer"}) {
            const std::string out = folder + "/" + command + ".MVS", beside = folder + "/" + command + ".ngc";
            const CliRun r = Cli({"--start-values", "--settings", cfg, "--tools", tools, command, job, "-o", out});
            ASSERT_EQ(r.status, 0) << command << "\n" << r.err;
            EXPECT_TRUE(std::filesystem::exists(out)) << command;
            EXPECT_EQ(std::filesystem::exists(beside), gcode) << command;
            // No .nc file may appear beside the output in either mode.
            EXPECT_EQ(std::filesystem::exists(folder + "/" + command + ".nc"), false) << command;
            if (!gcode) {
                EXPECT_EQ(r.out, "") << command;
                continue;
            }
            // rfind at position 0 is a prefix test: the output must start with this text.
            EXPECT_EQ(r.out.rfind("G-code written to " + beside + " (", 0), 0u) << command << "\n" << r.out;
            // A single newline means standard output holds exactly one line.
            EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
            // The router's program is the one `gcode` writes for the same job and options.
            if (std::string(command) == "route") {
                const std::string exported = folder + "/exported.ngc";
                ASSERT_EQ(Cli({"--start-values", "--settings", cfg, "--tools", tools, "gcode", job, "-o", exported})
                              .status,
                          0);
                // The two G-code files must match byte for byte.
                EXPECT_EQ(test::ReadFile(beside), test::ReadFile(exported));
            }
        }
    }
}

TEST_F(ToolpathCommands, JobOffTheTableIsWarnedOfNotRefused) {
    // The job is 3 inches wide.
    const auto table = [&](const char* x, const char* y) {
        RecordingReporter quiet;
        Workspace start(quiet);
        SettingsDialogValues values;
        values.tableLength = x;
        values.tableWidth = y;
        // The file name carries the table length, so the two tables get separate files.
        const std::string path = dir.Path(std::string("table") + x + ".cfg");
        WriteFile(path, SettingsFileText(start, values));
        return path;
    };
    // A 2-inch table is narrower than the 3-inch job; a 24-inch table holds it.
    const std::string narrow = table("2", "18"), wide = table("24", "18");
    for (const char* command : {"route", "gcode"}) {
        const std::string out = dir.Path(std::string(command) == "route" ? "t.MVS" : "t.nc");
        CliRun r = Cli({"--start-values", "--settings", narrow, "--tools", tools, command, job, "-o", out});
        EXPECT_EQ(r.status, 0) << r.err;
        // The warning goes to standard error while the status stays 0 and the output file is still
        // written.
        EXPECT_NE(r.err.find("Warning: off the table (2.000 x 18.000 \" from 0, 0): the job spans X 0.000 to 3.000"),
                  std::string::npos)
            << command << "\n" << r.err;
        EXPECT_TRUE(std::filesystem::exists(out)) << command;
        // The wide-table run reuses the same output path and must print no warning.
        r = Cli({"--start-values", "--settings", wide, "--tools", tools, command, job, "-o", out});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err.find("off the table"), std::string::npos) << command << "\n" << r.err;
    }
}

TEST_F(ToolpathCommands, SortAndPlaner) {
    const std::string sorted = dir.Path("sorted.mvf");
    // Both sort runs are checked only for writing a non-empty job file.
    ASSERT_EQ(Cli({"--start-values", "--settings", settings, "--tools", tools, "sort", job, "-o", sorted}).status, 0);
    EXPECT_NE(test::ReadFile(sorted).size(), 0u);
    const std::string fromOrigin = dir.Path("from origin.mvf");
    ASSERT_EQ(Cli({"--start-values", "--settings", settings, "--tools", tools, "sort", job, "-o", fromOrigin,
                   "--from-origin"})
                  .status,
              0);
    EXPECT_NE(test::ReadFile(fromOrigin).size(), 0u);
    const std::string out = dir.Path("p.mvs");
    // Three stepovers of 1 with two Z passes; the counts below check single lines of the resulting
    // router file.
    const CliRun r = Cli({"--start-values", "--settings", settings, "--tools", tools, "planer", job, "-o", out, "--stepovers", "3",
                       "--stepover", "1", "--zpasses", "2"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Dump(out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "0 1 0 0 2"), 1);  // flipped Y to Z
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "1 1 2 0 0"), 1);  // two Z levels
    // The router file must not contain this exact line.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "99 0 0 0 0"), 0);
}

}  // namespace
}  // namespace zarn::test
