#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "core/workspace.h"
#include "export/dxf_writer.h"
#include "files/job_file.h"
#include "import/dxf_reader.h"
#include "store/layer_ops.h"
#include "support/test_support.h"

namespace zarn {
namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
        if (end == std::string::npos) break;
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

const std::vector<std::string> Head = {"0", "SECTION", "2",   "HEADER",
                                       "0", "ENDSEC",  "999", "Created by the Mirvex ZarnCam",
                                       "0", "SECTION", "2",   "ENTITIES"};
const std::vector<std::string> Tail = {"0", "ENDSEC", "0", "EOF"};

std::vector<std::string> Wrapped(std::vector<std::string> body) {
    std::vector<std::string> all = Head;
    all.insert(all.end(), body.begin(), body.end());
    all.insert(all.end(), Tail.begin(), Tail.end());
    return all;
}

class DxfExport : public ::testing::Test {
protected:
    DxfExport() : ws(reporter) {}
    void Add(int layer, uint8_t kind, int32_t x, int32_t y, int32_t z = ZByLayer) {
        ws.store.insertPoint = ws.store.LastNode(layer);
        ws.store.AppendRecord(kind, x, y, z);
    }
    // A full circle as the drawing commands make it: two counter-clockwise halves behind a rapid.
    void AddCircle(int layer, int32_t cx, int32_t cy, int32_t r) {
        Add(layer, RecordKind::Rapid, cx + r, cy);
        Add(layer, RecordKind::ArcEndB, cx + r, cy);
        Add(layer, RecordKind::ArcCenter, cx, cy, 1800000);
        Add(layer, RecordKind::ArcEndA, cx - r, cy);
        Add(layer, RecordKind::ArcEndB, cx - r, cy);
        Add(layer, RecordKind::ArcCenter, cx, cy, 1800000);
        Add(layer, RecordKind::ArcEndA, cx + r, cy);
    }

    test::RecordingReporter reporter;
    Workspace ws;
};

TEST_F(DxfExport, EmptyJobIsHeadAndTailOnly) {
    EXPECT_EQ(Lines(DxfExportText(ws)), Wrapped({}));
}

TEST_F(DxfExport, SquareIsOnePolylineAtTheLayerDepth) {
    ws.layers[2].name = "Top side";
    ws.layers[2].depth = 125;
    ws.layers[2].colour = 0x0000FF;  // red
    Add(2, RecordKind::Rapid, 0, 0);
    Add(2, RecordKind::VectorUser, 1000, 0, 300);
    Add(2, RecordKind::VectorUser, 1000, 12500);
    Add(2, RecordKind::VectorUser, -2000, 12500);
    Add(2, RecordKind::VectorUser, 0, 0);
    std::vector<std::string> body = {"0", "POLYLINE", "8",   "Topside", "66",  "1",  "62",
                                     "1", "10",       "0.0", "20",      "0.0", "30", "0.0"};
    for (const auto& [x, y] :
         std::vector<std::pair<std::string, std::string>>{{"    0.0000", "    0.0000"},
                                                          {"    1.0000", "    0.0000"},
                                                          {"    1.0000", "   12.5000"},
                                                          {"   -2.0000", "   12.5000"},
                                                          {"    0.0000", "    0.0000"}}) {
        for (const std::string& line :
             {std::string("0"), std::string("VERTEX"), std::string("8"), std::string("Topside"),
              std::string("10"), x, std::string("20"), y, std::string("30"), std::string("    0.1250")})
            body.push_back(line);
    }
    for (const char* line : {"0", "SEQEND", "8", "0"}) body.push_back(line);
    EXPECT_EQ(Lines(DxfExportText(ws)), Wrapped(body));
}

TEST_F(DxfExport, DrillsArePointsWhateverComesBefore) {
    ws.UnitScale = 100.0;
    Add(1, RecordKind::Rapid, 150, 250);
    Add(1, RecordKind::Drill, 150, 250);
    Add(1, RecordKind::Drill, -5, 7);  // no rapid before it, as HPGL holes come in
    const std::vector<std::string> lines = Lines(DxfExportText(ws));
    const std::vector<std::string> point = {"0",  "POINT",      "8",  "Layer1",     "62", "94",
                                            "10", "    1.5000", "20", "    2.5000", "30", "    0.0000"};
    std::vector<std::string> body = point;
    body.insert(body.end(), {"0", "POINT", "8", "Layer1", "62", "94", "10", "   -0.0500", "20", "    0.0700",
                             "30", "    0.0000"});
    EXPECT_EQ(lines, Wrapped(body));
}

TEST_F(DxfExport, LayersThatAreOffAreLeftOut) {
    ws.layers[3].status = LayerStatus::Off;
    Add(3, RecordKind::Rapid, 0, 0);
    Add(3, RecordKind::VectorUser, 1000, 0);
    EXPECT_EQ(Lines(DxfExportText(ws)), Wrapped({}));
}

TEST_F(DxfExport, ArcsBecomeBulgesSoContoursStayWhole) {
    // A slot: a line, a clockwise half circle, a line back, a counter-clockwise quarter.
    Add(1, RecordKind::Rapid, 0, 0);
    Add(1, RecordKind::VectorUser, 4000, 0);
    Add(1, RecordKind::ArcEndA, 4000, 0);
    Add(1, RecordKind::ArcCenter, 4000, 1000, -1);  // direction only, as G-code imports write it
    Add(1, RecordKind::ArcEndB, 4000, 2000);
    Add(1, RecordKind::VectorUser, 0, 2000);
    Add(1, RecordKind::ArcEndB, 0, 2000);
    Add(1, RecordKind::ArcCenter, 0, 1000, 900000);
    Add(1, RecordKind::ArcEndA, -1000, 1000);
    const std::string text = DxfExportText(ws);
    const std::vector<std::string> lines = Lines(text);
    std::vector<double> bulges;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i] == "42") bulges.push_back(std::atof(lines[i + 1].c_str()));
    ASSERT_EQ(bulges.size(), 2u);
    EXPECT_DOUBLE_EQ(bulges[0], -1.0);  // clockwise half: -tan(180 / 4)
    EXPECT_NEAR(bulges[1], std::tan(M_PI / 8), 1e-9);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "VERTEX"), 5);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "POLYLINE"), 1);
}

// The path a layer describes: moves, points reached, arc centres with their direction, drills.
struct Step {
    char op;
    int x, y;
};
std::vector<Step> Path(const Workspace& w, int layer) {
    std::vector<Step> path;
    int x = INT32_MIN, y = INT32_MIN;
    w.store.ForEach(layer, [&](const EntityRecord& r) {
        if (r.kind == RecordKind::ArcCenter) {
            path.push_back({r.z < 0 ? 'c' : 'C', r.x, r.y});
            return;
        }
        const char op = r.kind == RecordKind::Rapid ? 'M' : r.kind == RecordKind::Drill ? 'D' : 'L';
        if (op == 'L' && r.x == x && r.y == y) return;
        path.push_back({op, r.x, r.y});
        x = r.x;
        y = r.y;
    });
    return path;
}

TEST_F(DxfExport, ReadsBackAsTheSameGeometry) {
    ws.layers[4].name = "Cut out";
    Add(4, RecordKind::Rapid, 0, 0);
    Add(4, RecordKind::VectorUser, 4000, 0);
    Add(4, RecordKind::ArcEndA, 4000, 0);
    Add(4, RecordKind::ArcCenter, 4000, 1000, -1800000);
    Add(4, RecordKind::ArcEndB, 4000, 2000);
    Add(4, RecordKind::VectorUser, 0, 2000);
    Add(4, RecordKind::VectorUser, 0, 0);
    AddCircle(4, 10000, 10000, 2500);
    Add(4, RecordKind::Rapid, 7000, 8000);
    Add(4, RecordKind::Drill, 7000, 8000);

    Workspace back(reporter);
    back.import.UseFileZ = false;
    ReadDxfText(back, DxfExportText(ws));
    EXPECT_EQ(back.layers[1].name, "Cutout");
    const std::vector<Step> want = Path(ws, 4), got = Path(back, 1);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].op, want[i].op) << i;
        EXPECT_NEAR(got[i].x, want[i].x, 1) << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1) << i;
    }
}

TEST(DxfColour, NearestIndex) {
    struct Case {
        uint32_t bgr;
        int index;
    };
    for (const Case& c : {Case{0x0000FF, 1}, Case{0x00FFFF, 2}, Case{0x00FF00, 3}, Case{0xFFFF00, 4},
                          Case{0xFF0000, 5}, Case{0xFF00FF, 6}, Case{0xFFFFFF, 7}, Case{0x000000, 7},
                          Case{0x008000, 94}, Case{0x808080, 8}, Case{0x0080FF, 30}})
        EXPECT_EQ(NearestDxfColour(c.bgr), c.index) << std::hex << c.bgr;
}

TEST_F(DxfExport, UnwritableFileIsReportedAndNothingIsLeftBehind) {
    test::TempDir dir;
    const std::string path = dir.Path("no/such/folder/out.dxf");
    EXPECT_FALSE(ExportDxf(ws, path));
    EXPECT_EQ(reporter.prompts, (std::vector<std::string>{
                                    "EXPORTING DXF ...",
                                    "  Error saving file !!: " + path + ": No such file or directory"}));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(DxfExportCommand, WritesTheFileOfASavedJob) {
    test::TempDir dir;
    test::RecordingReporter reporter;
    Workspace ws(reporter);
    ws.store.insertPoint = ws.store.LastNode(1);
    ws.store.AppendRecord(RecordKind::Rapid, 0, 0, 0);
    ws.store.AppendRecord(RecordKind::VectorUser, 1000, 0, 0);
    ASSERT_TRUE(SaveJob(ws, dir.Path("job.mvf")));

    std::ostringstream out, err;
    EXPECT_EQ(cli::RunCli({"export-dxf", dir.Path("job.mvf"), "-o", dir.Path("job.dxf")}, out, err),
              cli::ExitOk);
    EXPECT_EQ(test::ReadFile(dir.Path("job.dxf")), DxfExportText(ws));
    EXPECT_EQ(cli::RunCli({"export-dxf", dir.Path("none.mvf"), "-o", dir.Path("x.dxf")}, out, err),
              cli::ExitError);
    EXPECT_EQ(cli::RunCli({"export-dxf", dir.Path("job.mvf")}, out, err), cli::ExitUsage);
}

}  // namespace
}  // namespace zarn
