#include <gtest/gtest.h>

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

    const CliResult imp = Cli({"import", "--live", "3", "-o", dir.Path("b.mvf"), dir.Path("a.mvf"), dir.Path("a.MVF")});
    // The second input does not exist (names are case-sensitive here): reported, status 1, job still saved.
    EXPECT_EQ(imp.status, 1);
    EXPECT_NE(imp.err.find("ERROR OPENING " + dir.Path("a.MVF") + " !!"), std::string::npos);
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
    };
    for (const Case& c : cases) {
        const CliResult r = Cli(c.args);
        EXPECT_EQ(r.status, c.status) << testing::PrintToString(c.args) << r.err;
    }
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
        if (fields >> kind >> auxA >> auxB >> x && kind == 55 && x == 7) layer7 = true;
    }
    EXPECT_TRUE(layer7) << "no layer start for layer 7";
    const CliResult bad = test::Cli({"import", "-o", dir.Path("q.mvf"), dir.Path("missing.png")});
    EXPECT_EQ(bad.status, 1);
}

}  // namespace
}  // namespace zarn
#endif
