#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <tuple>

#include <filesystem>
#include <sstream>

#include "cli/cli.h"
#include "cli/startup.h"
#include "files/job_file.h"
#include "files/settings_file.h"
#include "files/tool_library_file.h"
#include "support/test_support.h"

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
    EXPECT_EQ(bad.err, "Error reading Zarncam.cfg at line 4\n" + dir.Path("bad.cfg") + " line 4: \"wide\" is not a number\n");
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
    EXPECT_EQ(r.err, "Tool load Error \nError finding Toollist.LS2 !\n" + dir.Path("none.ls2") +
                         ": No such file or directory\nnothing saved to " + dir.Path("out.ls2") + ": " +
                         dir.Path("none.ls2") + " was not read in full\n");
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

// A tool block that reads, for slot `slot`.
std::string ToolBlock(int slot, const char* name) {
    return "[tool# " + std::to_string(slot) + "]\n" + name + "\n2500\n0\n1250\nF\n25\n20\n10000\n0\n0\n0\n0\n0\n";
}

// Every start-up file that holds back what the program should have been given says so on standard
// error: its name, the line where that applies, and why.
TEST(StartupFiles, EveryFileNotReadInFullIsNamed) {
    TempDir dir;
    const std::string cfg = dir.Path("s.cfg"), col = dir.Path("c.col"), tools = dir.Path("t.ls2"),
                      ext = dir.Path("Zarncam.ext");
    const auto fifo = [](const std::string& path) {
        std::filesystem::remove(path);
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    };
    const struct Case {
        const char* what;
        std::function<void()> spoil;
        std::string problem;  // empty: everything read
        bool settingsRead, toolsRead, extraUnreadable;
    } cases[] = {
        {"all good", [] {}, "", true, true, false},
        {"settings missing", [&] { std::filesystem::remove(cfg); }, cfg + ": No such file or directory", false,
         true, false},
        {"settings cut short", [&] { WriteFile(cfg, FullSettings().substr(0, 60)); },
         cfg + ": ends after line 8", false, true, false},
        {"settings a pipe", [&] { fifo(cfg); }, cfg + ": not a regular file", false, true, false},
        {"tools empty", [&] { WriteFile(tools, ""); }, tools + ": the file is empty", true, false, false},
        {"tools with a word for a number",
         [&] { WriteFile(tools, "V3\n[tool# 1]\nmill\n1x\n"); },
         tools + " line 4: \"1x\" is not a whole number of 32 bits", true, false, false},
        {"tools cut inside a block",
         [&] { WriteFile(tools, "V3\n" + ToolBlock(1, "a") + "[tool# 2]\nb\n5\n6\n"); },
         tools + ": ends after line 19, inside the block of tool 2", true, false, false},
        {"tools a pipe", [&] { fifo(tools); }, tools + ": not a regular file", true, false, false},
        {"colours with a bad line", [&] { WriteFile(col, "255\nred\n"); },
         col + " line 2: \"red\" is not a colour (0 to 16777215)", true, true, false},
        {"extra settings a pipe", [&] { fifo(ext); }, ext + ": not a regular file", true, true, true},
        {"extra settings too large", [&] { WriteFile(ext, std::string(2 << 20, '#')); },
         ext + ": too large (2097152 bytes, at most 1048576)", true, true, true},
    };
    for (const Case& c : cases) {
        for (const std::string& path : {cfg, col, tools, ext}) std::filesystem::remove(path);
        WriteFile(cfg, FullSettings());
        WriteFile(col, "255\n");
        WriteFile(tools, "V3\n" + ToolBlock(1, "mill"));
        WriteFile(ext, "gcode_dialect = grbl\n");
        c.spoil();
        std::ostringstream out, err;
        StreamReporter reporter(err);
        Context context{{}, out, err, reporter};
        context.settingsFile = cfg;
        context.coloursFile = col;
        context.toolsFile = tools;
        Workspace ws(reporter);
        LoadStartupFiles(context, ws);
        if (c.problem.empty()) {
            EXPECT_EQ(err.str(), "") << c.what;
        } else {
            EXPECT_NE(err.str().find(c.problem + "\n"), std::string::npos) << c.what << "\n" << err.str();
        }
        EXPECT_EQ(context.startup.settingsRead, c.settingsRead) << c.what;
        EXPECT_EQ(context.startup.toolsRead, c.toolsRead) << c.what;
        EXPECT_EQ(context.startup.extraUnreadable, c.extraUnreadable) << c.what;
        EXPECT_EQ(context.startup.problems.size(), c.problem.empty() ? 0u : 1u) << c.what;
    }
}

// A job of one square on layer 1.
void WriteSquareJob(const std::string& path) {
    NullReporter reporter;
    Workspace ws(reporter);
    ws.layers[1].depth = 250;
    ws.store.insertPoint = ws.store.Head(1);
    for (auto [k, x, y] : {std::tuple{19, 0, 0}, {10, 1000, 0}, {10, 1000, 1000}, {10, 0, 1000}, {10, 0, 0}})
        ws.store.AppendRecord(uint8_t(k), x, y, ZByLayer);
    ASSERT_TRUE(SaveJob(ws, path));
}

// Machine output is never made from start values the user did not ask for: a settings file or
// tool library that is missing or not read in full stops route, planer and gcode before anything
// is written, unless --start-values says to go on.
TEST(MachineOutput, StartValuesOnlyWhenAskedFor) {
    TempDir dir;
    const std::string job = dir.Path("job.mvf"), out = dir.Path("OUT"), good = dir.Path("good.cfg"),
                      tools = dir.Path("t.ls2"), cut = dir.Path("cut.cfg"), word = dir.Path("word.cfg"),
                      pipe = dir.Path("Zarncam.ext");
    WriteSquareJob(job);
    WriteFile(good, FullSettings());
    WriteFile(tools, "V3\n" + ToolBlock(1, "mill"));
    WriteFile(cut, FullSettings().substr(0, 200));
    std::string wordy = FullSettings();
    wordy.replace(wordy.find("48.000"), 6, "forty");
    WriteFile(word, wordy);
    const struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{"--settings", good, "--tools", tools, "route", job, "-o", out}, ExitOk, ""},
        {{"--settings", good, "--tools", tools, "gcode", job, "-o", out}, ExitOk, ""},
        {{"--settings", good, "--tools", tools, "planer", job, "-o", out}, ExitOk, ""},
        {{"--settings", dir.Path("none.cfg"), "--tools", tools, "route", job, "-o", out}, ExitError,
         "route: " + dir.Path("none.cfg") + " was not read in full, so nothing is written"},
        {{"--settings", cut, "--tools", tools, "gcode", job, "-o", out}, ExitError,
         "gcode: " + cut + " was not read in full"},
        {{"--settings", word, "--tools", tools, "gcode", job, "-o", out}, ExitError,
         "gcode: " + word + " was not read in full"},
        {{"--settings", good, "--tools", dir.Path("none.ls2"), "planer", job, "-o", out}, ExitError,
         "planer: " + dir.Path("none.ls2") + " was not read in full"},
        {{"--settings", cut, "--tools", dir.Path("none.ls2"), "route", job, "-o", out}, ExitError,
         "route: " + cut + " and " + dir.Path("none.ls2") + " were not read in full"},
        {{"--settings", cut, "--tools", dir.Path("none.ls2"), "route", job, "-o", out, "--start-values"}, ExitOk,
         "route: --start-values: the program's start values stand in for what " + cut + " and " +
             dir.Path("none.ls2") + " should have given"},
        {{"--start-values", "--settings", word, "--tools", tools, "gcode", job, "-o", out}, ExitOk, ""},
        // Statistics write nothing for a machine: a warning is enough.
        {{"--settings", cut, "--tools", tools, "stats", job}, ExitOk, cut + ": ends after line"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(out);
        const CliRun r = Cli(c.args);
        const std::string label = testing::PrintToString(c.args);
        EXPECT_EQ(r.status, c.status) << label << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << label << "\n" << r.err;
        if (c.args[4] != "stats") {
            EXPECT_EQ(std::filesystem::exists(out), c.status == ExitOk) << label;
        }
    }
    // The extra settings of a G-code program that cannot be read stop gcode, not route.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const CliRun gcode = Cli({"--settings", dir.Path("good.cfg"), "--tools", tools, "gcode", job, "-o", out});
    EXPECT_EQ(gcode.status, ExitError);
    EXPECT_NE(gcode.err.find("gcode: " + pipe + " was not read in full"), std::string::npos) << gcode.err;
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(Cli({"--settings", good, "--tools", tools, "route", job, "-o", out}).status, ExitOk);

    // Without --settings the settings file of the current folder; there is none here.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const CliRun here = Cli({"--tools", tools, "route", job, "-o", dir.Path("here.mvs")});
    std::filesystem::current_path(before);
    EXPECT_EQ(here.status, ExitError) << here.err;
    EXPECT_NE(here.err.find("Zarncam.cfg: No such file or directory\n"), std::string::npos) << here.err;
    EXPECT_FALSE(std::filesystem::exists(dir.Path("here.mvs")));
    for (const char* command : {"route", "gcode", "planer"})
        EXPECT_NE(Cli({command}).err.find("[--start-values]"), std::string::npos) << command;
}

// Runs with the working folder and the configuration root moved to a test's folders, and puts both
// back after.
class MovedFolders {
public:
    MovedFolders(const std::filesystem::path& work, const std::string& xdgConfigHome, const std::string& home)
        : before_(std::filesystem::current_path()) {
        for (const char* name : {"XDG_CONFIG_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        Set("XDG_CONFIG_HOME", xdgConfigHome);
        Set("HOME", home);
        std::filesystem::current_path(work);
    }
    ~MovedFolders() {
        std::filesystem::current_path(before_);
        for (const auto& [name, value] : saved_) value ? (void)::setenv(name, value->c_str(), 1) : (void)::unsetenv(name);
    }
    MovedFolders(const MovedFolders&) = delete;
    MovedFolders& operator=(const MovedFolders&) = delete;

private:
    static void Set(const char* name, const std::string& value) {
        value.empty() ? ::unsetenv(name) : ::setenv(name, value.c_str(), 1);
    }
    std::filesystem::path before_;
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// Without --settings and --tools each start-up file is the working folder's copy, else the one in
// the user's configuration folder; one in neither folder is named only by the commands that need
// the settings and the tool library.
TEST(StartupFiles, WorkingFolderThenConfigurationFolder) {
    TempDir dir;
    const std::filesystem::path work = dir.path() / "work", xdg = dir.path() / "xdg", home = dir.path() / "home";
    const std::filesystem::path config = xdg / "zarncam", homeConfig = home / ".config" / "zarncam";
    const std::string job = dir.Path("job.mvf"), out = dir.Path("out.mvs");
    WriteSquareJob(job);
    const std::string good = FullSettings(), cut = FullSettings().substr(0, 60), tools = "V3\n" + ToolBlock(1, "mill");
    enum Where { Nowhere, Work, Config, Both };
    const struct Case {
        const char* what;
        Where goodFiles;        // where good settings and tools lie
        Where cutSettings;      // where a settings file cut short lies (Both: work good, config cut)
        std::vector<std::string> args;
        int status;
        std::vector<std::string> said, unsaid;
    } cases[] = {
        {"working folder's copy wins", Work, Config, {"route", job, "-o", out}, ExitOk, {}, {"Zarncam.cfg", "Toollist"}},
        {"configuration folder's copy", Config, Nowhere, {"route", job, "-o", out}, ExitOk, {}, {"Zarncam.cfg", "Toollist"}},
        {"configuration folder's copy that does not read is named", Nowhere, Config, {"route", job, "-o", out},
         ExitError, {(config / "Zarncam.cfg").string() + ": ends after line", "route: " + (config / "Zarncam.cfg").string()},
         {}},
        {"neither, a command needing tools", Nowhere, Nowhere, {"route", job, "-o", out}, ExitError,
         {"Error finding Toollist.LS2 !\n", "Zarncam.cfg: No such file or directory\n"}, {}},
        {"neither, statistics", Nowhere, Nowhere, {"stats", job}, ExitOk, {"Error finding Toollist.LS2 !\n"}, {}},
        {"neither, resave", Nowhere, Nowhere, {"resave", job, "-o", dir.Path("copy.mvf")}, ExitOk, {},
         {"Toollist", "Tool load", "Zarncam.cfg"}},
        {"neither, sort", Nowhere, Nowhere, {"sort", job, "-o", dir.Path("sorted.mvf")}, ExitOk, {},
         {"Toollist", "Tool load", "Zarncam.cfg"}},
        {"neither, export", Nowhere, Nowhere, {"export-dxf", job, "-o", dir.Path("job.dxf")}, ExitOk, {},
         {"Toollist", "Tool load", "Zarncam.cfg"}},
        {"a configuration folder's file that does not read is named to every command", Nowhere, Config,
         {"resave", job, "-o", dir.Path("copy.mvf")}, ExitOk, {(config / "Zarncam.cfg").string() + ": ends after line"}, {}},
        {"--settings still names the file", Both, Nowhere, {"--settings", dir.Path("none.cfg"), "route", job, "-o", out},
         ExitError, {dir.Path("none.cfg") + ": No such file or directory"}, {}},
        {"--settings names the file for any command", Both, Nowhere,
         {"--settings", dir.Path("none.cfg"), "resave", job, "-o", dir.Path("copy.mvf")}, ExitOk,
         {dir.Path("none.cfg") + ": No such file or directory"}, {}},
    };
    for (const Case& c : cases) {
        for (const auto& folder : {work, xdg, home}) {
            std::filesystem::remove_all(folder);
            std::filesystem::create_directories(folder);
        }
        std::filesystem::create_directories(config);
        std::filesystem::remove(out);
        const auto put = [&](Where where, const std::string& name, const std::string& text) {
            if (where == Work || where == Both) WriteFile((work / name).string(), text);
            if (where == Config || where == Both) WriteFile((config / name).string(), text);
        };
        put(c.goodFiles, "Zarncam.cfg", good);
        put(c.goodFiles, "TOOLLIST.LS2", tools);
        put(c.cutSettings, "Zarncam.cfg", cut);
        put(c.cutSettings == Config ? Config : Nowhere, "TOOLLIST.LS2", "");
        CliRun r;
        {
            MovedFolders moved(work, xdg.string(), home.string());
            r = Cli(c.args);
        }
        EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err;
        for (const std::string& text : c.said) EXPECT_NE(r.err.find(text), std::string::npos) << c.what << "\n" << r.err;
        for (const std::string& text : c.unsaid) EXPECT_EQ(r.err.find(text), std::string::npos) << c.what << "\n" << r.err;
        if (c.args[0] == "route") {
            EXPECT_EQ(std::filesystem::exists(out), c.status == ExitOk) << c.what;
        }
    }

    // Without XDG_CONFIG_HOME (or with one that is not an absolute path) the folder is ~/.config/zarncam.
    for (const std::string& xdgValue : {std::string(), std::string("relative/xdg")}) {
        std::filesystem::remove_all(work);
        std::filesystem::create_directories(work);
        std::filesystem::create_directories(homeConfig);
        WriteFile((homeConfig / "Zarncam.cfg").string(), cut);
        MovedFolders moved(work, xdgValue, home.string());
        const CliRun r = Cli({"resave", job, "-o", dir.Path("copy.mvf")});
        EXPECT_NE(r.err.find((homeConfig / "Zarncam.cfg").string() + ": ends after line"), std::string::npos)
            << xdgValue << "\n" << r.err;
    }
}

// A pipe given for a file is refused at once, named, instead of waited on.
TEST(ReadingCommands, RefuseAPipe) {
    TempDir dir;
    const std::string pipe = dir.Path("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"settings", pipe}, pipe + ": not a regular file\n"},
        {{"--settings", pipe, "settings"}, pipe + ": not a regular file\n"},
        {{"tools", pipe}, pipe + ": not a regular file\n"},
        {{"--tools", pipe, "tools"}, pipe + ": not a regular file\n"},
        {{"dump", pipe, "--format", "mvf"}, "ERROR OPENING " + pipe + " !!: not a regular file\n"},
    };
    for (const Case& c : cases) {
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.status, ExitError) << c.args[0];
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args[0] << "\n" << r.err;
    }
}

// A failed save names the file it was given and why; a library read only in part is not saved at
// all (the copy would lack the tools after the fault).
TEST(ToolsCommand, SaveNamesTheFileAndNeverSavesPart) {
    TempDir dir;
    const std::string in = dir.Path("in.ls2"), out = dir.Path("out.ls2"), nowhere = dir.Path("no/such/out.ls2");
    WriteFile(in, "V3\n" + ToolBlock(1, "mill"));
    const CliRun failed = Cli({"tools", in, "-o", nowhere});
    EXPECT_EQ(failed.status, ExitError);
    EXPECT_NE(failed.err.find("Error saving Toollist.TOL !\nCannot write " + nowhere + ": "), std::string::npos)
        << failed.err;

    WriteFile(in, "V3\n" + ToolBlock(1, "mill") + ToolBlock(2, "drill").substr(0, 20));
    WriteFile(out, "old");
    const CliRun part = Cli({"tools", in, "-o", out});
    EXPECT_EQ(part.status, ExitError);
    EXPECT_NE(part.err.find("nothing saved to " + out + ": " + in + " was not read in full"), std::string::npos)
        << part.err;
    EXPECT_EQ(ReadFile(out), "old");
}

}  // namespace
}  // namespace zarn::cli
