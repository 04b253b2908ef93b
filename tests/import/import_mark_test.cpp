/*
 * Tests that an ImportMark, taken before an import, gives back the whole job once that import has
 * been stopped or has run. StoppingReporter asks the reader to abort at its first poll of the
 * window, and counts the polls. The fixture first reads two lines on layers A and B with stopping
 * turned off, then clears Changed and turns stopping back on. This way each test starts from a
 * saved job with records in it. AllRecords flattens every layer in order, so comparing two
 * snapshots checks the records and their order at once.
 */
#include "import/import_mark.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/workspace.h"
#include "import/import_driver.h"
#include "support/test_support.h"

namespace zarn {
namespace {

// Stops a reader at its first look at the window.
class StoppingReporter : public test::RecordingReporter {
  public:
    // Readers call this while they work. Returning stop asks them to abort, and polls shows that
    // the reader really looked.
    bool ProcessEventsAndCheckAbort() override {
        ++polls;
        return stop;
    }
    bool stop = true;
    int polls = 0;
};

using Records = std::vector<std::array<int32_t, 5>>;

// Walks layers 1 to LayerCount and turns each record into {layer, kind, x, y, z}, so equal vectors
// mean the same records in the same order.
Records AllRecords(const Workspace& ws) {
    Records all;
    for (int layer = 1; layer <= LayerTable::LayerCount; ++layer)
        ws.store.ForEach(layer, [&](const EntityRecord& r) {
            all.push_back({layer, r.kind, r.x, r.y, r.z});
        });
    return all;
}

class ImportMarkTest : public ::testing::Test {
  protected:
    ImportMarkTest() : ws(reporter) {
        const std::string dxf = dir.Path("start.dxf");
        test::WriteFile(dxf,
                        "0\nSECTION\n2\nENTITIES\n"
                        "0\nLINE\n8\nA\n10\n0\n20\n0\n11\n1\n21\n1\n"
                        "0\nLINE\n8\nB\n10\n2\n20\n2\n11\n3\n21\n3\n0\nENDSEC\n0\nEOF\n");
        // Stopping is off so the setup import runs to the end. Clearing Changed afterwards gives
        // the restore check a saved baseline.
        reporter.stop = false;
        EXPECT_TRUE(ImportSession(ws, ImportOptions{}).Import(dxf, ImportFormat::Dxf));
        ws.Changed = false;
        reporter.stop = true;
    }
    // Writes head followed by count copies of line, so the file is long enough for a reader to
    // reach a poll before it ends.
    std::string LongFile(const std::string& name, const std::string& head, const std::string& line,
                         int count) {
        std::string text = head;
        for (int i = 0; i < count; ++i) text += line;
        const std::string path = dir.Path(name);
        test::WriteFile(path, text);
        return path;
    }
    StoppingReporter reporter;
    Workspace ws;
    test::TempDir dir;
};

// Each reader that can stop does so at its first look at the window, and the mark then gives back
// the job as it was: records, layer names and tools, the pen and the unsaved flag.
TEST_F(ImportMarkTest, StoppedImportsAreTakenBackWhole) {
    struct Case {
        const char* name;
        ImportFormat format;
        std::string head, line;
    };
    const std::vector<Case> cases = {
        {"g.nc", ImportFormat::Gcode, "T5 M6\n", "G1 X1 Y2 Z-0.5\nG1 X3 Y1 Z-0.5\n"},
        {"h.plt", ImportFormat::Hpgl, "IN;SP4;TL3;PU0,0;", "PD100,100;PD200,0;"},
        {"e.drl", ImportFormat::Excellon, "M48\nT7C0.04\n%\nT7\n", "X1000Y2000\n"},
        {"d.dxf", ImportFormat::Dxf, "0\nSECTION\n2\nENTITIES\n",
         "0\nLINE\n8\nNEW\n10\n0\n20\n0\n30\n0\n11\n5\n21\n5\n31\n0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Records before = AllRecords(ws);
        const std::string layer3 = ws.layers[3].name;
        const int tool4 = ws.layers[4].toolNumber;
        const double penX = ws.import.PenX;
        const std::string path = LongFile(c.name, c.head, c.line, 20000);
        const ImportMark mark(ws);
        ImportSession session(ws, ImportOptions{});
        session.Import(path, c.format);
        EXPECT_TRUE(session.Report().aborted);
        EXPECT_GT(reporter.polls, 0);
        // Some records were added before the stop, so Restore has real work to undo.
        EXPECT_NE(AllRecords(ws), before);
        mark.Restore(ws);
        EXPECT_EQ(AllRecords(ws), before);
        EXPECT_EQ(ws.layers[3].name, layer3);
        EXPECT_EQ(ws.layers[4].toolNumber, tool4);
        EXPECT_EQ(ws.import.PenX, penX);
        EXPECT_FALSE(ws.Changed);
        // The poll count is reset so the next case proves its own reader polled.
        reporter.polls = 0;
    }
}

// The records taken back are free again: importing the same file once more takes no new nodes, and
// the old records stay in front.
TEST_F(ImportMarkTest, RecordsTakenBackAreReused) {
    const std::string path = LongFile("g.nc", "", "G1 X1 Y2 Z-0.5\n", 10000);
    const Records before = AllRecords(ws);
    // With stopping off, the import runs to the end, and the mark then takes back a complete
    // import rather than a partial one.
    reporter.stop = false;
    {
        const ImportMark mark(ws);
        ImportSession(ws, ImportOptions{}).Import(path, ImportFormat::Gcode);
        mark.Restore(ws);
    }
    EXPECT_EQ(AllRecords(ws), before);
    const std::size_t nodes = ws.store.NodeCount();
    ImportSession(ws, ImportOptions{}).Import(path, ImportFormat::Gcode);
    const Records after = AllRecords(ws);
    // With 10000 G1 lines, a full import adds more than 10000 records on top of the two seeded
    // lines.
    EXPECT_GT(after.size(), before.size() + 10000);
    // The two seeded lines keep their place at the front, ahead of the new records.
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 2, after.begin()));
    // The freed nodes are used again, so the store grows by at most one refill batch plus one
    // node.
    EXPECT_LE(ws.store.NodeCount(), nodes + DrawingStore::RefillBatch + 1);
    EXPECT_TRUE(ws.store.CheckNilRecord());
}

}  // namespace
}  // namespace zarn
