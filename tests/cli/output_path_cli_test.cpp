// Where the command-line tool may write: never over one of the files the run reads (the source
// drawing lost to a job written over it), never in place of a device or a pipe.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "edit/chains.h"
#include "files/job_file.h"
#include "support/test_support.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;
using test::Cli;
using test::CliResult;

class OutputPathCliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::RecordingReporter reporter;
        Workspace ws(reporter);
        test::Put(ws, 1, {{test::R, 0, 0, test::Z}, {test::V, 1000, 0, test::Z}});
        ASSERT_TRUE(SaveJob(ws, job));
        test::WriteFile(
            drawing,
            "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n1\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDSEC\n0\nEOF\n");
        jobBytes = test::ReadFile(job);
        drawingBytes = test::ReadFile(drawing);
    }

    test::TempDir dir;
    const std::string job = dir.Path("job.mvf");
    const std::string drawing = dir.Path("a.dxf");
    std::string jobBytes, drawingBytes;
};

TEST_F(OutputPathCliTest, AnOutputThatIsAnInputIsRefusedAndTheInputKept) {
    fs::create_symlink("job.mvf", dir.path() / "link.mvf");
    fs::create_hard_link(job, dir.path() / "hard.mvf");
    const std::string sameJob[] = {job, dir.Path("./job.mvf"), dir.Path("link.mvf"), dir.Path("hard.mvf")};
    for (const std::string& out : sameJob) {
        const std::vector<std::vector<std::string>> runs = {
            {"route", job, "-o", out},
            {"planer", job, "-o", out},
            {"gcode", job, "-o", out},
            {"export-dxf", job, "-o", out},
            {"export-dos", job, "-o", out},
            {"import", "-o", out, drawing, job},
        };
        for (const auto& args : runs) {
            SCOPED_TRACE(testing::PrintToString(args));
            const CliResult r = Cli(args);
            EXPECT_EQ(r.status, 1) << r.err;
            EXPECT_NE(r.err.find("Cannot write " + out + ": it is also the input "), std::string::npos)
                << r.err;
            EXPECT_EQ(test::ReadFile(job), jobBytes);
        }
    }
    // The drawing an import reads.
    const CliResult r = Cli({"import", "-o", drawing, drawing});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Cannot write " + drawing + ": it is also the input " + drawing + "\n");
    EXPECT_EQ(test::ReadFile(drawing), drawingBytes);
    // The settings and tool files the run reads; a tool library copied onto another file is fine.
    const std::string tools = dir.Path("tools.ls2");
    test::WriteFile(tools, "");
    EXPECT_EQ(Cli({"--tools", tools, "route", job, "-o", tools}).status, 1);
    EXPECT_EQ(Cli({"--settings", tools, "text", "A", "-o", tools}).status, 1);
    EXPECT_EQ(Cli({"tools", tools, "-o", tools}).status, 1);
    EXPECT_EQ(test::ReadFile(tools), "");
    EXPECT_EQ(Cli({"tools", tools, "-o", dir.Path("copy.ls2")}).err.find("it is also the input"),
              std::string::npos);
    // Another name is written as before.
    EXPECT_EQ(Cli({"resave", job, "-o", dir.Path("other.mvf")}).status, 0);
    EXPECT_EQ(test::ReadFile(dir.Path("other.mvf")), jobBytes);
    // A job that goes back over itself, whole, is no loss: resave, sort, edit and import into it.
    const std::vector<std::vector<std::string>> inPlace = {
        {"resave", job, "-o", job},
        {"sort", job, "-o", job},
        {"edit", job, "-o", job, "--select", "all"},
        {"import", "--into", job, "-o", job, drawing},
    };
    for (const auto& args : inPlace) {
        SCOPED_TRACE(testing::PrintToString(args));
        const CliResult r = Cli(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err.find("it is also the input"), std::string::npos) << r.err;
    }
}

// Writing in place of a device, a pipe or a loop of links would replace it with a plain file.
TEST_F(OutputPathCliTest, OutputsThatAreNotRegularFilesAreRefused) {
    ASSERT_EQ(::mkfifo(dir.Path("pipe").c_str(), 0600), 0);
    fs::create_symlink("loop", dir.path() / "loop");
    struct Case {
        std::string out, reason;
    };
    const Case cases[] = {{"/dev/null", "not a regular file"},
                          {dir.Path("pipe"), "not a regular file"},
                          {dir.Path("loop"), "Too many levels of symbolic links"}};
    for (const Case& c : cases) {
        for (const char* command : {"resave", "route", "export-dxf"}) {
            SCOPED_TRACE(c.out + " " + command);
            const CliResult r = Cli({"--start-values", command, job, "-o", c.out});
            EXPECT_EQ(r.status, 1) << r.err;
            if (std::string(command) != "export-dxf") {  // the export names no reason
                EXPECT_NE(r.err.find(c.out + ": " + c.reason + "\n"), std::string::npos) << r.err;
            }
        }
    }
    EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
    EXPECT_EQ(fs::status(dir.path() / "pipe").type(), fs::file_type::fifo);
    EXPECT_TRUE(fs::is_symlink(dir.path() / "loop"));
}

}  // namespace
}  // namespace zarn
