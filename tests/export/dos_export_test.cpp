#include "export/dos_export.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cli/cli.h"
#include "core/workspace.h"
#include "files/job_file.h"
#include "support/test_support.h"

namespace zarn {
namespace {

class DosExport : public ::testing::Test {
protected:
    DosExport() : ws(reporter) {
        for (int layer = 1; layer <= 50; ++layer) {
            ws.layers[layer].name = "Part " + std::to_string(layer);
            ws.layers[layer].depth = 100 * layer;
            ws.layers[layer].toolNumber = static_cast<uint8_t>(layer % 30 + 1);
        }
        Add(2, RecordKind::Rapid, 10, 20);
        Add(2, RecordKind::VectorUser, 30, 40);
        Add(35, RecordKind::Rapid, -5, -6);
        Add(35, RecordKind::Drill, -5, -6);
    }
    void Add(int layer, uint8_t kind, int32_t x, int32_t y) {
        ws.store.insertPoint = ws.store.LastNode(layer);
        ws.store.AppendRecord(kind, x, y, ZByLayer);
    }
    static JobRecord At(const std::string& bytes, std::size_t index) {
        return UnpackJobRecord(bytes.data() + index * JobRecordSize);
    }

    test::RecordingReporter reporter;
    Workspace ws;
};

TEST_F(DosExport, KeepsTheSettingsOfTwentyLayersAndTheWholeDrawing) {
    const std::string full = JobFileBytes(ws);
    const std::string dos = DosJobFileBytes(ws);
    ASSERT_EQ(dos.size() % JobRecordSize, 0u);
    ASSERT_EQ(dos.size(), full.size() - 120 * JobRecordSize);
    // Header and layers 1..20 as the ordinary file has them.
    EXPECT_EQ(dos.substr(0, 81 * JobRecordSize), full.substr(0, 81 * JobRecordSize));
    EXPECT_EQ(At(dos, 80).kind, 220);
    // Then extents, job values and the drawing of every layer, layer 35 included.
    const std::size_t count = dos.size() / JobRecordSize;
    for (std::size_t i = 81; i < count; ++i) {
        const JobRecord want = At(full, i + 120), got = At(dos, i);
        EXPECT_EQ(got.kind, want.kind) << i;
        EXPECT_EQ(got.auxB, want.auxB) << i;
        EXPECT_EQ(got.x, want.x) << i;
        EXPECT_EQ(got.y, want.y) << i;
        EXPECT_EQ(got.z, want.z) << i;
        EXPECT_EQ(got.auxA, ws.layers[20].toolNumber) << i;  // as a writer of 20 layers leaves it
    }
    EXPECT_EQ(At(dos, 81).kind, 90);
    EXPECT_EQ(At(dos, count - 3).kind, 55);
    EXPECT_EQ(At(dos, count - 3).x, 35);
}

TEST_F(DosExport, ReadBackLayers21To50HaveTheirStartValues) {
    test::TempDir dir;
    const std::string path = dir.Path("MCAM.MVF");
    ws.JobName = ws.ImportFileName = "job.mvf";
    ASSERT_TRUE(SaveJobForDos(ws, path));
    EXPECT_EQ(reporter.prompts, (std::vector<std::string>{"SAVING " + path + " ...", " "}));
    // The export does not become the job's file: a later Save must not overwrite it.
    EXPECT_EQ(ws.JobName, "job.mvf");
    EXPECT_EQ(ws.ImportFileName, "job.mvf");

    test::RecordingReporter quiet;
    Workspace back(quiet);
    ASSERT_TRUE(OpenJob(back, path, true));
    EXPECT_EQ(back.layers[20].name, "Part 20     ");
    EXPECT_EQ(back.layers[20].depth, 2000);
    EXPECT_EQ(back.layers[21].name, "LAYER 21");
    EXPECT_EQ(back.layers[21].depth, 0);
    EXPECT_EQ(back.layers[35].toolNumber, 1);
    EXPECT_EQ(back.store.ChainLength(35), 2u);
    EXPECT_EQ(back.store.First(35)->x, -5);
}

TEST_F(DosExport, FailedWriteKeepsTheJobNameAndTheOldFile) {
    test::TempDir dir;
    ws.JobName = "job.mvf";
    EXPECT_FALSE(SaveJobForDos(ws, dir.Path("missing/MCAM.MVF")));
    EXPECT_EQ(reporter.LastPrompt(),
              "  Error saving file !!: " + dir.Path("missing/MCAM.MVF") + ": No such file or directory");
    EXPECT_EQ(ws.JobName, "job.mvf");
}

TEST_F(DosExport, Command) {
    test::TempDir dir;
    ASSERT_TRUE(SaveJob(ws, dir.Path("job.mvf")));
    std::ostringstream out, err;
    EXPECT_EQ(cli::RunCli({"export-dos", dir.Path("job.mvf"), "-o", dir.Path("dos.mvf")}, out, err),
              cli::ExitOk);
    EXPECT_EQ(test::ReadFile(dir.Path("dos.mvf")).size(), JobFileBytes(ws).size() - 120 * JobRecordSize);
    EXPECT_EQ(cli::RunCli({"export-dos", "-o", dir.Path("dos.mvf")}, out, err), cli::ExitUsage);
}

}  // namespace
}  // namespace zarn
