#include <gtest/gtest.h>

#include <filesystem>

#include "cli/cli.h"
#include "files/job_file.h"
#include "support/test_support.h"

namespace zarn::test {
namespace {

// Every number on the command line goes through one rule: the whole value must be a decimal number
// (no trailing text, no hexadecimal, no nan or inf) within its option's range, or the run is a
// usage error that names the option and writes nothing.
TEST(NumberOptions, RefusedValuesAreUsageErrorsNamingTheOption) {
    TempDir dir;
    const std::string job = dir.Path("job.mvf");
    const std::string out = dir.Path("out");
    ASSERT_EQ(Cli({"import", "-o", job}).status, cli::ExitOk);
    WriteFile(dir.Path("p.bmp"), "BM");  // never read: the options are checked first

    struct Case {
        std::vector<std::string> args;
        std::string option;
    };
    const std::vector<Case> cases = {
        {{"import", "--live", "3abc", "-o", out}, "--live"},
        {{"import", "--live", "0x3", "-o", out}, "--live"},
        {{"import", "--live", "2.5", "-o", out}, "--live"},
        {{"import", "--live", "0", "-o", out}, "--live"},
        {{"import", "--live", "51", "-o", out}, "--live"},
        {{"import", "--live", "", "-o", out}, "--live"},
        {{"sort", job, "-o", out, "--join-gap", "0x10"}, "--join-gap"},
        {{"sort", job, "-o", out, "--join-gap", "nan"}, "--join-gap"},
        {{"sort", job, "-o", out, "--join-gap", "inf"}, "--join-gap"},
        {{"sort", job, "-o", out, "--join-gap", "1e999"}, "--join-gap"},
        {{"sort", job, "-o", out, "--join-gap", "-0.5"}, "--join-gap"},
        {{"sort", job, "-o", out, "--join-gap", "0.5in"}, "--join-gap"},
        {{"route", job, "-o", out, "--park", "7"}, "--park"},
        {{"route", job, "-o", out, "--park", "1x"}, "--park"},
        {{"route", job, "-o", out, "--park", "5,1"}, "--park"},
        {{"route", job, "-o", out, "--park", "5,1,nan"}, "--park"},
        {{"route", job, "-o", out, "--park", "6,0x1,2"}, "--park"},
        {{"route", job, "-o", out, "--park", "5,1e9,0"}, "--park"},
        {{"planer", job, "-o", out, "--stepovers", "11"}, "--stepovers"},
        {{"planer", job, "-o", out, "--stepovers", "3 "}, "--stepovers"},
        {{"planer", job, "-o", out, "--zpasses", "0"}, "--zpasses"},
        {{"planer", job, "-o", out, "--zpasses", "+0x2"}, "--zpasses"},
        {{"planer", job, "-o", out, "--stepover", "inf"}, "--stepover"},
        {{"planer", job, "-o", out, "--cut-per-pass", "0.2x"}, "--cut-per-pass"},
        {{"planer", job, "-o", out, "--cut-per-pass", "-1"}, "--cut-per-pass"},
        {{"raster", dir.Path("p.bmp"), "-o", out, "--spacing", "4"}, "--spacing"},
        {{"raster", dir.Path("p.bmp"), "-o", out, "--spacing", "0x10"}, "--spacing"},
        {{"raster", dir.Path("p.bmp"), "-o", out, "--margin", "nan"}, "--margin"},
        {{"raster", dir.Path("p.bmp"), "-o", out, "--floor", "241"}, "--floor"},
        {{"raster", dir.Path("p.bmp"), "-o", out, "--ceiling", "25O"}, "--ceiling"},
        {{"text", "A", "-o", out, "--height", "0"}, "--height"},
        {{"text", "A", "-o", out, "--height", "5mm"}, "--height"},
        {{"text", "A", "-o", out, "--height", "-inf"}, "--height"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--settings", dir.Path("none.cfg"), "--tools", dir.Path("none.ls2")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult r = Cli(args);
        const std::string label = testing::PrintToString(c.args);
        EXPECT_EQ(r.status, cli::ExitUsage) << label << "\n" << r.err;
        EXPECT_NE(r.err.find(c.option + " takes "), std::string::npos) << label << "\n" << r.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << label;
    }
}

TEST(NumberOptions, AcceptedValues) {
    TempDir dir;
    const std::string job = dir.Path("job.mvf");
    ASSERT_EQ(Cli({"import", "--live", "50", "-o", job}).status, cli::ExitOk);
    // An empty job has nothing to route: route and planer take one line on layer 1.
    const std::string routable = dir.Path("line.mvf");
    {
        RecordingReporter reporter;
        Workspace ws(reporter);
        ws.store.insertPoint = ws.store.Head(1);
        ws.store.AppendRecord(19, 0, 0, 10);
        ws.store.AppendRecord(10, 100, 0, 10);
        ASSERT_TRUE(SaveJob(ws, routable));
    }
    const std::vector<std::vector<std::string>> runs = {
        {"import", "--live", "1", "-o", job},
        {"import", "--live", "+7", "-o", job},
        {"import", "--live", "1e1", "-o", job},  // a whole number, written as a decimal number
        {"sort", job, "-o", dir.Path("s.mvf"), "--join-gap", "0"},
        {"sort", job, "-o", dir.Path("s.mvf"), "--join-gap", ".25"},
        {"route", routable, "-o", dir.Path("r.mvs"), "--park", "6,-1.5,2E-1"},
        {"planer", routable, "-o", dir.Path("p.mvs"), "--stepovers", "10", "--zpasses", "8", "--stepover", "0.5",
         "--cut-per-pass", "0.1"},
    };
    for (const auto& args : runs) {
        std::vector<std::string> all = {"--start-values", "--settings", dir.Path("none.cfg"), "--tools", dir.Path("none.ls2")};
        all.insert(all.end(), args.begin(), args.end());
        const CliResult r = Cli(all);
        EXPECT_EQ(r.status, cli::ExitOk) << testing::PrintToString(args) << "\n" << r.err;
    }
}

}  // namespace
}  // namespace zarn::test
