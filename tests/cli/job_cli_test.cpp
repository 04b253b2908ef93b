#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/cli.h"
#include "files/job_file.h"
#include "support/test_support.h"

namespace zarn {
namespace {

using test::Cli;
using test::CliResult;

int Lines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

TEST(JobCli, ImportWithNoInputsSavesAnEmptyJob) {
    test::TempDir dir;
    const CliResult r = Cli({"import", "-o", dir.Path("e.mvf")});
    EXPECT_EQ(r.status, 0) << r.err;
    const CliResult d = Cli({"dump", dir.Path("e.mvf")});
    EXPECT_EQ(d.status, 0);
    EXPECT_EQ(Lines(d.out), 206);
    EXPECT_EQ(d.out.substr(0, d.out.find('\n')), "99 0 3 50 125 1000");
}

TEST(JobCli, ImportJobsShiftsAndResaveIsExact) {
    test::TempDir dir;
    test::RecordingReporter reporter;
    Workspace ws(reporter);
    ws.store.insertPoint = ws.store.Head(2);
    ws.store.AppendRecord(RecordKind::Rapid, 1, 2, 0);
    ws.store.AppendRecord(RecordKind::VectorUser, 3, 4, ZByLayer);
    ws.layers[2].name = "Outline";
    ASSERT_TRUE(SaveJob(ws, dir.Path("a.mvf")));

    // The second input does not exist (names are case-sensitive here): reported, status 1, nothing saved.
    const CliResult bad =
        Cli({"import", "--live", "3", "-o", dir.Path("b.mvf"), dir.Path("a.mvf"), dir.Path("a.MVF")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("ERROR OPENING " + dir.Path("a.MVF") + " !!: No such file or directory"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.Path("b.mvf")));

    const CliResult imp = Cli({"import", "--live", "3", "-o", dir.Path("b.mvf"), dir.Path("a.mvf")});
    EXPECT_EQ(imp.status, 0) << imp.err;
    const CliResult dump = Cli({"dump", dir.Path("b.mvf")});
    EXPECT_NE(dump.out.find("55 1 4 22 "), std::string::npos) << dump.out;  // layer 2 lands on 22

    const CliResult re = Cli({"resave", dir.Path("a.mvf"), "-o", dir.Path("c.mvf")});
    EXPECT_EQ(re.status, 0) << re.err;
    EXPECT_EQ(test::ReadFile(dir.Path("a.mvf")), test::ReadFile(dir.Path("c.mvf")));
}

TEST(JobCli, UsageAndErrors) {
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {
        {{}, 2},
        {{"frobnicate"}, 2},
        {{"dump"}, 2},
        {{"dump", "x.txt"}, 2},
        {{"dump", "/no/such/file.mvf"}, 1},
        {{"resave", "/no/such/file.mvf"}, 2},
        {{"resave", "/no/such/file.mvf", "-o", "/tmp/never-written.mvf"}, 1},
        {{"import", "--live", "51", "-o", "/tmp/never-written.mvf"}, 2},
        {{"import", "--bogus", "-o", "x.mvf"}, 2},
        {{"import", "-o"}, 2},
        {{"import", "--dxf-unit", "furlong", "-o", "/tmp/never-written.mvf"}, 2},
    };
    for (const Case& c : cases) {
        const CliResult r = Cli(c.args);
        EXPECT_EQ(r.status, c.status) << testing::PrintToString(c.args) << r.err;
    }
}

// A command whose input failed writes nothing: the output keeps what it held.
TEST(JobCli, DxfUnitAndTextOptions) {
    test::TempDir dir;
    const std::string dxf = dir.Path("mm.dxf");
    {
        std::ofstream f(dxf);
        f << "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
             "0\nLINE\n8\nL\n10\n0\n20\n0\n11\n25.4\n21\n0\n0\nTEXT\n8\nL\n1\nH\n40\n1\n0\nENDSEC\n0\nEOF\n";
    }
    struct Case {
        std::vector<std::string> options;
        std::string lastLine;  // of the dump: the end of the line, 25.4 mm long
        std::string report;
    };
    const Case cases[] = {
        {{"--no-text"}, "10 1 4 1000 0 -10000", "unit: mm, from $INSUNITS"},
        {{"--no-text", "--dxf-unit", "none"}, "10 1 4 25400 0 -10000", "unit: none chosen"},
        {{"--no-text", "--dxf-unit", "cm"}, "10 1 4 10000 0 -10000", "unit: cm, as chosen"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"import"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {"-o", dir.Path("o.mvf"), dxf});
        const CliResult r = Cli(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find(c.report), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("skipped: 1 TEXT"), std::string::npos) << r.err;
        const std::string out = Cli({"dump", dir.Path("o.mvf")}).out;
        EXPECT_NE(out.find(c.lastLine), std::string::npos) << out.substr(0, 400);
    }
}

TEST(JobCli, FailedInputsSaveNothing) {
    test::TempDir dir;
    const std::string keep = dir.Path("keep.mvf");
    test::WriteFile(keep, "precious");
    test::WriteFile(dir.Path("empty.mvf"), "");
    test::WriteFile(dir.Path("garbage.mvf"), std::string("\x07\x00\xff\x10\x00\x01", 6));
    // Files that read as nothing, or only in part.
    const std::string noise("\x8f\x01\xfe\x00\x13\x7f\xc3\x28\x9a\x02\xee\x10\x00\x05\x99\x8f", 16);
    for (const char* name : {"noise.plt", "noise.nc", "noise.drl"}) test::WriteFile(dir.Path(name), noise);
    test::WriteFile(dir.Path("binary.dxf"), std::string("AutoCAD Binary DXF\r\n\x1a\0\x00\x00SECTION", 30));
    test::WriteFile(dir.Path("header.dxf"), "0\nSECTION\n2\nHEADER\n0\nENDSEC\n0\nEOF\n");
    test::WriteFile(dir.Path("cut.dxf"), "0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\n1\n20\n2\n0\nLINE\n");
    test::WriteFile(dir.Path("whole.dxf"),
                    "0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\n1\n20\n2\n0\nENDSEC\n0\nEOF\n");
    const std::vector<std::vector<std::string>> runs = {
        {"import", "-o", keep, dir.Path("missing.dxf")},
        {"import", "-o", keep, dir.Path("empty.mvf")},
        {"import", "-o", keep, dir.Path("noise.plt")},
        {"import", "-o", keep, dir.Path("noise.nc")},
        {"import", "-o", keep, dir.Path("noise.drl")},
        {"import", "-o", keep, dir.Path("binary.dxf")},
        {"import", "-o", keep, dir.Path("header.dxf")},
        {"import", "-o", keep, dir.Path("cut.dxf")},
        {"import", "-o", keep, dir.Path("whole.dxf"), dir.Path("cut.dxf")},
        {"import", "-o", keep, dir.Path("cut.dxf"), dir.Path("whole.dxf")},
        {"import", "--into", dir.Path("garbage.mvf"), "-o", keep},
        {"resave", dir.Path("empty.mvf"), "-o", keep},
        {"resave", dir.Path("garbage.mvf"), "-o", keep},
        {"sort", dir.Path("garbage.mvf"), "-o", keep},
        {"export-dxf", dir.Path("garbage.mvf"), "-o", keep},
        {"export-dos", dir.Path("empty.mvf"), "-o", keep},
    };
    for (const auto& args : runs) {
        const CliResult r = Cli(args);
        EXPECT_EQ(r.status, 1) << testing::PrintToString(args) << r.err;
        EXPECT_EQ(test::ReadFile(keep), "precious") << testing::PrintToString(args);
    }
    const CliResult r = Cli({"resave", dir.Path("garbage.mvf"), "-o", keep});
    EXPECT_NE(r.err.find(dir.Path("garbage.mvf") + ": not a job file"), std::string::npos) << r.err;
    // Each failed input says what came of it.
    const CliResult cut = Cli({"import", "-o", keep, dir.Path("cut.dxf"), dir.Path("header.dxf")});
    EXPECT_NE(cut.err.find(dir.Path("cut.dxf") +
                           ": only part of the file was imported (the file is cut off); nothing saved\n"),
              std::string::npos)
        << cut.err;
    EXPECT_NE(cut.err.find(dir.Path("header.dxf") + ": nothing was imported; nothing saved\n"),
              std::string::npos)
        << cut.err;
}

// A job or an import larger than the store fails and is never saved, least of all over its source.
TEST(JobCli, JobLargerThanTheStoreIsNeverSaved) {
    test::TempDir dir;
    std::string bytes(2 * JobRecordSize, '\0');
    PackJobRecord({99, 0, 3, 50, 125, 1000}, bytes.data());
    PackJobRecord({55, 0, 0, 1, 0, 0}, bytes.data() + JobRecordSize);
    for (int i = 0; i < 7000; ++i) {
        char record[JobRecordSize];
        PackJobRecord({10, 0, 0, i, -i, 0}, record);
        bytes.append(record, JobRecordSize);
    }
    const std::string big = dir.Path("big.mvf");
    test::WriteFile(big, bytes);
    const std::size_t limit = 6000;
    const auto run = [&](const std::vector<std::string>& args) {
        std::ostringstream out, err;
        const int status = cli::RunCli(args, out, err, limit);
        return CliResult{status, out.str(), err.str()};
    };
    CliResult r = run({"resave", big, "-o", big});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(test::ReadFile(big), bytes);
    r = run({"resave", big, "-o", dir.Path("out.mvf")});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("MEMORY FULL"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.Path("out.mvf")));
    r = run({"import", "-o", dir.Path("out.mvf"), big});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.Path("out.mvf")));
    r = run({"--start-values", "route", big, "-o", dir.Path("out.mvs")});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.Path("out.mvs")));
    // Without the limit the job fits and resaves byte for byte.
    r = Cli({"resave", big, "-o", dir.Path("again.mvf")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadFile(dir.Path("again.mvf")).size(), (206 + 1 + 7000) * std::size_t(JobRecordSize));
}

TEST(JobCli, DumpOfARouterFile) {
    test::TempDir dir;
    std::string bytes(40, '\0');
    bytes[0] = 7;
    bytes[4] = static_cast<char>(0xFF);
    bytes[5] = static_cast<char>(0xFF);
    bytes[6] = static_cast<char>(0xFF);
    bytes[7] = static_cast<char>(0xFF);
    test::WriteFile(dir.Path("r.MVS"), bytes);
    const CliResult r = Cli({"dump", dir.Path("r.MVS")});
    EXPECT_EQ(r.out, "7 -1 0 0 0\n0 0 0 0 0\n");
    const CliResult f = Cli({"dump", "--format", "mvs", dir.Path("r.MVS")});
    EXPECT_EQ(f.out, r.out);
}

}  // namespace
}  // namespace zarn

#ifdef ZARN_HAVE_QTGUI
#include <QImage>
#include <sstream>

namespace zarn {
namespace {

TEST(JobCli, ImportOfAPictureRastersIntoTheLiveLayer) {
    test::TempDir dir;
    QImage picture(4, 2, QImage::Format_Grayscale8);
    picture.fill(0);
    ASSERT_TRUE(picture.save(QString::fromStdString(dir.Path("dark.png"))));
    const CliResult r = test::Cli({"import", "--live", "7", "-o", dir.Path("p.mvf"), dir.Path("dark.png")});
    EXPECT_EQ(r.status, 0) << r.err;
    const CliResult d = test::Cli({"dump", dir.Path("p.mvf")});
    // A layer start record ("55 auxA auxB layer ...") for layer 7.
    bool layer7 = false;
    std::istringstream lines(d.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        int kind = 0, auxA = 0, auxB = 0, x = 0;
        if (fields >> kind >> auxA >> auxB >> x && kind == 55 && x == 7)
            layer7 = true;
    }
    EXPECT_TRUE(layer7) << "no layer start for layer 7";
    const CliResult bad = test::Cli({"import", "-o", dir.Path("q.mvf"), dir.Path("missing.png")});
    EXPECT_EQ(bad.status, 1);
}

}  // namespace
}  // namespace zarn
#endif
