#include "files/job_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <vector>

#include "store/layer_ops.h"
#include "support/records.h"
#include "support/test_support.h"

namespace zarn {
namespace {

std::vector<JobRecord> Records(const std::string& bytes) {
    std::vector<JobRecord> out;
    for (std::size_t i = 0; i + JobRecordSize <= bytes.size(); i += JobRecordSize)
        out.push_back(UnpackJobRecord(bytes.data() + i));
    return out;
}

std::string Bytes(const std::vector<JobRecord>& records) {
    std::string bytes(records.size() * JobRecordSize, '\0');
    for (std::size_t i = 0; i < records.size(); ++i) PackJobRecord(records[i], bytes.data() + i * JobRecordSize);
    return bytes;
}

// A record with the layer it lies on; written flat, as {layer, kind, x, y, z}.
struct Drawn {
    int layer;
    test::Rec rec;
    bool operator==(const Drawn&) const = default;
};

void PrintTo(const Drawn& d, std::ostream* os) { *os << "layer " << d.layer << " " << d.rec; }

std::vector<Drawn> Drawing(const Workspace& ws) {
    std::vector<Drawn> out;
    for (int layer = 1; layer <= 50; ++layer)
        for (const test::Rec& r : test::Chain(ws, layer)) out.push_back({layer, r});
    return out;
}

JobRecord Header(int32_t version, uint8_t auxA = 0, int32_t scale = 1000, uint8_t decimals = 3) {
    return JobRecord{99, auxA, decimals, version, 125, scale};
}

class JobFileTest : public ::testing::Test {
protected:
    void SetUp() override { ws.ProgramDir = dir.path().string(); }
    std::string Write(const std::vector<JobRecord>& records, const std::string& name = "in.mvf") {
        test::WriteFile(dir.Path(name), Bytes(records));
        return dir.Path(name);
    }
    void Append(int layer, uint8_t kind, int32_t x, int32_t y, int32_t z) {
        ws.store.insertPoint = ws.store.LastNode(layer);
        ws.store.AppendRecord(kind, x, y, z);
    }

    test::TempDir dir;
    test::RecordingReporter reporter;
    Workspace ws{reporter};
};

TEST_F(JobFileTest, EmptyJobIs206RecordsInWriterOrder) {
    ws.layers[50].toolNumber = 7;
    ASSERT_TRUE(SaveJob(ws, dir.Path("empty.mvf")));
    const std::vector<JobRecord> r = Records(test::ReadFile(dir.Path("empty.mvf")));
    ASSERT_EQ(r.size(), 206u);
    EXPECT_EQ(r[0].kind, 99);
    EXPECT_EQ(r[0].auxB, 3);
    EXPECT_EQ(r[0].x, 50);
    EXPECT_EQ(r[0].y, 125);
    EXPECT_EQ(r[0].z, 1000);
    EXPECT_EQ(r[1].kind, 201);
    EXPECT_EQ(r[1].auxB, 1);
    EXPECT_EQ(r[1].x, LayerStatus::Live);
    EXPECT_EQ(r[200].kind, 250);
    EXPECT_EQ(r[200].auxB, 4);
    EXPECT_EQ(r[200].z, 'Z');
    // Extents of nothing, and fields nobody sets keep what the record before held.
    EXPECT_EQ(r[201].kind, 90);
    EXPECT_EQ(r[201].x, -2000000);
    EXPECT_EQ(r[201].auxA, 7);
    EXPECT_EQ(r[201].auxB, 4);
    EXPECT_EQ(r[202].kind, 86);
    EXPECT_EQ(r[203].kind, 87);
    EXPECT_EQ(r[203].auxB, 4);
    EXPECT_EQ(r[203].y, 1);
    EXPECT_EQ(r[204].auxB, 5);
    EXPECT_EQ(r[205].kind, 110);
    EXPECT_EQ(reporter.prompts.front(), "SAVING " + dir.Path("empty.mvf") + " ...");
    EXPECT_EQ(reporter.LastPrompt(), " ");
}

TEST_F(JobFileTest, LayerNamesArePackedFirstCharacterHighest) {
    ws.layers[1].name = "ABCDEFGHIJKLMNOP";
    ws.layers[2].name = "ab";
    const std::string bytes = JobFileBytes(ws);
    // Layer 1's name record is the second record; x holds "ABCD" stored as D C B A.
    EXPECT_EQ(bytes.substr(JobRecordSize * 2 + 3, 4), "DCBA");
    ASSERT_TRUE(SaveJob(ws, dir.Path("names.mvf")));
    Workspace back(reporter);
    ASSERT_TRUE(OpenJob(back, dir.Path("names.mvf"), true));
    EXPECT_EQ(back.layers[1].name, "ABCDEFGHIJKL");
    EXPECT_EQ(back.layers[2].name, "ab          ");
}

TEST_F(JobFileTest, JobSurvivesSaveOpenSaveByteForByte) {
    ws.layers[2].name = "Pocket";
    ws.layers[2].depth = 250;
    ws.layers[2].toolNumber = 12;
    ws.layers[2].xyFeed = 120;
    ws.layers[2].zFeedOrPower = 30;
    ws.layers[2].rotaryAngle = 12.5;
    ws.layers[2].valueP = -3;
    ws.layers[2].valueQ1 = 17;
    ws.layers[9].status = LayerStatus::Off;
    ws.job = JobValues{};
    ws.job.v1 = 4;
    ws.job.w1 = 9;
    ws.job.endingMode = 6;
    ws.job.endingX = 1.5;
    ws.job.endingY = -2.25;
    Append(2, RecordKind::Rapid, 0, 0, 0);
    Append(2, RecordKind::ArcEndB, 1000, 0, ZByLayer);
    Append(2, RecordKind::ArcCenter, 0, 0, 1800000);
    Append(2, RecordKind::ArcEndA, -1000, 0, ZByLayer);
    Append(9, RecordKind::Drill, 300, -400, 125);
    Append(9, RecordKind::LayerMark, 3, 0, 0);  // never saved
    Append(9, RecordKind::VectorUser, 5, 6, 7);
    ASSERT_TRUE(SaveJob(ws, dir.Path("a.mvf")));
    Workspace back(reporter);
    back.ProgramDir = ws.ProgramDir;
    ASSERT_TRUE(OpenJob(back, dir.Path("a.mvf"), true));
    ASSERT_TRUE(SaveJob(back, dir.Path("b.mvf")));
    EXPECT_EQ(test::ReadFile(dir.Path("a.mvf")), test::ReadFile(dir.Path("b.mvf")));
    EXPECT_EQ(back.layers[2].rotaryAngle, 12.5);
    EXPECT_EQ(back.layers[9].status, LayerStatus::Off);
    EXPECT_EQ(back.job.endingX, 1.5);
    EXPECT_EQ(back.job.endingY, -2.25);
    EXPECT_EQ(back.store.ChainLength(9), 2u);
    EXPECT_EQ(back.LastJobFile, dir.Path("a.mvf"));
}

// A chain whose records lie anywhere in memory (after a sort or a paste) and that runs over several
// write buffers is saved in chain order, record for record, and the file is what JobFileBytes gives.
TEST_F(JobFileTest, ScatteredLongChainIsSavedInChainOrder) {
    constexpr int Count = 40000;
    for (int i = 0; i < Count; ++i)
        Append(3, i % 2 ? RecordKind::VectorUser : RecordKind::Rapid, i, -i, i % 7);
    Append(5, RecordKind::Drill, 9, 9, 9);
    // Relink layer 3 in a scrambled order: every 7th record first, and so on.
    std::vector<EntityRecord*> nodes;
    for (EntityRecord* r = ws.store.First(3); !ws.store.IsNil(r); r = r->next) nodes.push_back(r);
    std::vector<EntityRecord*> order;
    for (int start = 0; start < 7; ++start)
        for (std::size_t i = static_cast<std::size_t>(start); i < nodes.size(); i += 7)
            order.push_back(nodes[i]);
    EntityRecord* last = ws.store.Head(3);
    for (EntityRecord* r : order) {
        last->next = r;
        last = r;
    }
    last->next = ws.store.Nil();

    ASSERT_TRUE(SaveJob(ws, dir.Path("s.mvf")));
    const std::string saved = test::ReadFile(dir.Path("s.mvf"));
    EXPECT_EQ(saved, JobFileBytes(ws));
    const std::vector<JobRecord> records = Records(saved);
    ASSERT_EQ(records.size(), 206u + 1 + Count + 2);
    EXPECT_EQ(records[206].kind, 55);
    EXPECT_EQ(records[206].x, 3);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const JobRecord& r = records[207 + i];
        ASSERT_EQ(r.kind, order[i]->kind) << i;
        ASSERT_EQ(r.x, order[i]->x) << i;
        ASSERT_EQ(r.y, order[i]->y) << i;
        ASSERT_EQ(r.z, order[i]->z) << i;
    }
    EXPECT_EQ(records[207 + Count].kind, 55);
    EXPECT_EQ(records[207 + Count].x, 5);
    EXPECT_EQ(records.back().kind, RecordKind::Drill);
    // The extents record covers every record: x 0..39999, y -39999..9 (the drill).
    EXPECT_EQ(records[201].kind, 90);
    EXPECT_EQ(records[201].x, Count - 1);
    EXPECT_EQ(records[201].y, Count - 1 + 9);
}

// Layers filled together, their records mixed in memory, of different lengths (one ends long before
// the others, one stays empty, records of kind 20 and above are left out): each layer is written whole,
// in chain order, after its layer record, and the extents cover them all.
TEST_F(JobFileTest, LayersFilledTogetherAreSavedLayerByLayer) {
    const int layers[] = {2, 7, 50, 4};
    for (int i = 0; i < 3000; ++i) {
        const int layer = layers[i % 4];
        if (layer == 4 && i > 40)
            continue;
        const uint8_t kind = i % 5 == 0 ? RecordKind::Rapid : i % 11 == 0 ? 56 : RecordKind::VectorUser;
        Append(layer, kind, i, i % 97 - 50, layer);
    }
    // A layer mark far out: not geometry, so neither written nor counted in the extents.
    Append(7, 56, 100000, 100000, 0);
    const std::vector<JobRecord> records = Records(JobFileBytes(ws));
    const std::vector<JobRecord> geometry(records.begin() + 206, records.end());
    std::vector<JobRecord> expected;
    int layer = 0, minX = 1000000, maxX = -1000000, minY = 1000000, maxY = -1000000;
    for (const Drawn& d : Drawing(ws)) {
        if (d.rec.kind >= 20)
            continue;
        if (d.layer != layer) {
            layer = d.layer;
            expected.push_back(JobRecord{55, 0, 4, layer, 0, 0});
        }
        expected.push_back(JobRecord{static_cast<uint8_t>(d.rec.kind), 0, 4, d.rec.x, d.rec.y, d.rec.z});
        minX = std::min(minX, d.rec.x);
        maxX = std::max(maxX, d.rec.x);
        minY = std::min(minY, d.rec.y);
        maxY = std::max(maxY, d.rec.y);
    }
    ASSERT_EQ(geometry.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(geometry[i].kind, expected[i].kind) << i;
        ASSERT_EQ(geometry[i].x, expected[i].x) << i;
        if (expected[i].kind == 55)
            continue;  // a layer record's y and z are whatever the record before it held
        ASSERT_EQ(geometry[i].y, expected[i].y) << i;
        ASSERT_EQ(geometry[i].z, expected[i].z) << i;
    }
    EXPECT_EQ(records[201].kind, 90);
    EXPECT_EQ(records[201].x, maxX - minX);
    EXPECT_EQ(records[201].y, maxY - minY);
}

TEST_F(JobFileTest, OldVersionsAreConverted) {
    struct Case {
        int32_t version;
        uint8_t kind;
        int32_t z;
        uint8_t wantKind;
        int32_t wantZ;
    };
    const Case cases[] = {
        {10, 10, 0, 10, ZByLayer}, {10, 10, -1, 10, 0},  {10, 10, 7, 10, 7},
        {11, 10, 0, 10, 0},        {19, 5, 0, 7, 0},     {19, 6, 0, 8, 0},
        {20, 5, 0, 5, 0},          {20, 6, 3, 6, 3},
    };
    for (const Case& c : cases) {
        Workspace w(reporter);
        const std::string path = Write({Header(c.version), {55, 0, 0, 4, 0, 0}, {c.kind, 0, 0, 1, 2, c.z}});
        ASSERT_TRUE(OpenJob(w, path, true));
        ASSERT_EQ(Drawing(w).size(), 1u) << c.version;
        EXPECT_EQ(Drawing(w)[0], (Drawn{4, c.wantKind, 1, 2, c.wantZ})) << "version " << c.version;
    }
}

TEST_F(JobFileTest, SurfaceDataIsUnscrambledOnlyWhenMarked) {
    const JobRecord rec{10, 0, 0, 5 ^ 40, 6 ^ 40, 40};
    ASSERT_TRUE(OpenJob(ws, Write({Header(50, '!'), rec}), true));
    EXPECT_EQ(Drawing(ws)[0], (Drawn{1, 10, 5, 6, 40}));
    ASSERT_TRUE(OpenJob(ws, Write({Header(50, 0), rec}), true));
    EXPECT_EQ(Drawing(ws)[0], (Drawn{1, 10, 5 ^ 40, 6 ^ 40, 40}));
}

TEST_F(JobFileTest, UnitsComeFromTheHeader) {
    struct Case {
        int32_t scale;
        uint8_t decimals;
        double wantScale;
        int wantDecimals;
    };
    const Case cases[] = {{100, 2, 100.0, 2}, {10000, 3, 10000.0, 3}, {1000, 3, 1000.0, 3}, {0, 9, 1000.0, 3},
                          {12345, 2, 1000.0, 3}};
    for (const Case& c : cases) {
        Workspace w(reporter);
        w.UnitScale = 100.0;
        w.DecimalPlaces = 2;
        ASSERT_TRUE(OpenJob(w, Write({Header(50, 0, c.scale, c.decimals)}), true));
        EXPECT_EQ(w.UnitScale, c.wantScale) << c.scale;
        EXPECT_EQ(w.DecimalPlaces, c.wantDecimals) << c.scale;
    }
}

TEST_F(JobFileTest, EndingPositionBelowMode5IsZeroed) {
    ASSERT_TRUE(OpenJob(ws, Write({Header(50), {87, 0, 5, 1500, 2500, 4}}), true));
    EXPECT_EQ(ws.job.endingMode, 4);
    EXPECT_EQ(ws.job.endingX, 0.0);
    ASSERT_TRUE(OpenJob(ws, Write({Header(50), {87, 0, 5, 1500, 2500, 5}}), true));
    EXPECT_EQ(ws.job.endingX, 1.5);
    EXPECT_EQ(ws.job.endingY, 2.5);
}

TEST_F(JobFileTest, HostileRecordsAreSkipped) {
    std::string bytes = Bytes({
        Header(50),
        {55, 0, 0, 0, 0, 0},              // layer 0: ignored, records stay on layer 1
        {10, 0, 0, 1, 1, 0},
        {55, 0, 0, 51, 0, 0},             // layer 51: ignored
        {10, 0, 0, 2, 2, 0},
        {200, 0, 1, 3, 0, 0},             // layer 0 settings: ignored
        {251, 0, 1, 0, 0, 0},             // layer 51 settings: ignored
        {203, 99, 2, 0x41424344, 0, 0},   // tool 99 does not exist
        {203, 0, 1, 17, 5, 0},            // status out of range
        {90, 0, 0, 1, 1, 0},              // extents: ignored on reading
        {150, 0, 0, 1, 1, 0},             // unknown kind
    });
    bytes += "\x0a\x01";  // trailing partial record
    test::WriteFile(dir.Path("h.mvf"), bytes);
    ASSERT_TRUE(OpenJob(ws, dir.Path("h.mvf"), true));
    EXPECT_TRUE(reporter.Saw(dir.Path("h.mvf") + ": the last record is incomplete"));
    EXPECT_EQ(Drawing(ws), (std::vector<Drawn>{{1, 10, 1, 1, 0}, {1, 10, 2, 2, 0}}));
    EXPECT_EQ(ws.layers[3].toolNumber, 0);
    EXPECT_EQ(ws.layers[3].name, "ABCD");
    EXPECT_EQ(ws.layers[3].status, LayerStatus::Live);
    EXPECT_EQ(ws.layers[50].status, LayerStatus::Off);
}

TEST_F(JobFileTest, UnopenableFileLeavesTheJobAlone) {
    Append(1, RecordKind::Drill, 1, 2, 3);
    EXPECT_FALSE(OpenJob(ws, dir.Path("missing.mvf"), true));
    EXPECT_EQ(reporter.LastPrompt(),
              "ERROR OPENING " + dir.Path("missing.mvf") + " !!: No such file or directory");
    EXPECT_EQ(Drawing(ws).size(), 1u);
    EXPECT_FALSE(ImportJob(ws, dir.Path("missing.mvf")));
    EXPECT_EQ(Drawing(ws).size(), 1u);
}

TEST_F(JobFileTest, BytesThatAreNotAJobAreRefusedAndLeaveTheJobAlone) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"header cut short", Bytes({Header(50)}).substr(0, 9)},
        {"binary garbage", std::string("\x13\x00\xff\xfe garbage \x01\x02\x03\x04\x05\x06\x07\x08 1 2 3 4", 29)},
        {"text without a number group", "this is a letter\nnot a job\n"},
        {"text cut inside its first group", "99 19\n"},
        // Files that start with the header's kind byte 'c' but are no job.
        {"text starting with c", "c 1 2 3\n4 5 6 7\nthe rest of a letter\n"},
        {"c then binary bytes",
         std::string("c\x00\x03\xff\xff\xff\xff\x01\x02\x03\x04\x05\x06\x07\x08", 15) +
             Bytes({{10, 0, 0, 1, 2, 3}})},
        {"header of version 0", Bytes({Header(0), {10, 0, 0, 1, 2, 3}})},
        {"header with a stray auxA", Bytes({Header(50, 'x'), {10, 0, 0, 1, 2, 3}})},
        {"header with 200 decimals", Bytes({Header(50, 0, 1000, 200), {10, 0, 0, 1, 2, 3}})},
    };
    Append(1, RecordKind::Drill, 1, 2, 3);
    for (const Case& c : cases) {
        const std::string path = dir.Path("x.mvf");
        test::WriteFile(path, c.bytes);
        reporter.errors.clear();
        EXPECT_FALSE(OpenJob(ws, path, true)) << c.name;
        EXPECT_TRUE(reporter.Saw(path + ": not a job file")) << c.name;
        EXPECT_FALSE(ImportJob(ws, path)) << c.name;
        EXPECT_EQ(Drawing(ws), (std::vector<Drawn>{{1, 2, 1, 2, 3}})) << c.name;
    }
}

TEST_F(JobFileTest, CutLastRecordIsReported) {
    std::string bytes = Bytes({Header(50), {55, 0, 0, 2, 0, 0}, {19, 0, 0, 5, 6, 7}, {10, 0, 0, 8, 9, 10}});
    bytes.resize(bytes.size() - 4);
    test::WriteFile(dir.Path("cut.mvf"), bytes);
    ASSERT_TRUE(OpenJob(ws, dir.Path("cut.mvf"), true));
    EXPECT_TRUE(reporter.Saw(dir.Path("cut.mvf") + ": the last record is incomplete"));
    EXPECT_EQ(Drawing(ws), (std::vector<Drawn>{{2, 19, 5, 6, 7}}));
}

// A job larger than the store is read as far as it fits, and the read says it failed, so that
// nobody saves the cut job over the whole one.
TEST_F(JobFileTest, JobLargerThanTheStoreIsAFailedRead) {
    test::RecordingReporter small;
    const std::size_t limit = 6000;
    std::vector<JobRecord> records = {Header(50), {55, 0, 0, 1, 0, 0}};
    for (int i = 0; i < 7000; ++i) records.push_back({10, 0, 0, i, i, 0});
    const std::string path = Write(records, "big.mvf");
    {
        Workspace full(small, limit);
        full.JobName = "before.mvf";
        EXPECT_FALSE(OpenJob(full, path, true));
        EXPECT_EQ(full.JobName, "untitled");  // a plain Save cannot put the cut job anywhere
        EXPECT_TRUE(small.Saw(" MEMORY FULL !!! "));
        EXPECT_TRUE(small.Saw(path + ": the job does not fit the drawing store; only part of it was read"));
        EXPECT_GT(full.store.ChainLength(1), 0u);
    }
    {
        Workspace full(small, limit);
        EXPECT_FALSE(ImportJob(full, path));
    }
    {
        // The legacy text form as well.
        std::string text = "99 30 125 0\n55 1 0 0\n";
        for (int i = 0; i < 7000; ++i) text += "10 " + std::to_string(i) + " 0 0\n";
        test::WriteFile(dir.Path("big.txt"), text);
        Workspace full(small, limit);
        EXPECT_FALSE(OpenJob(full, dir.Path("big.txt"), true));
    }
    // The same job fits a store that is large enough.
    Workspace roomy(small);
    EXPECT_TRUE(OpenJob(roomy, path, true));
    EXPECT_EQ(roomy.store.ChainLength(1), 7000u);
}

TEST_F(JobFileTest, ImportShiftsLayersBy20AndKeepsEveryLandingOn50) {
    Append(1, RecordKind::Drill, 1, 1, 0);
    Append(50, RecordKind::Drill, 50, 50, 0);
    const std::string path = Write({
        Header(50),
        {10, 0, 0, 100, 0, 0},  // before any layer start: layer 1 (not shifted)
        {55, 0, 0, 3, 0, 0},
        {10, 0, 0, 3, 0, 0},
        {55, 0, 0, 31, 0, 0},
        {10, 0, 0, 31, 0, 0},
        {55, 0, 0, 35, 0, 0},
        {10, 0, 0, 35, 0, 0},
        {203, 4, 2, 0x54687265, 0x65000000, 0},
        {235, 6, 2, 0x46697665, 0, 0},
        {86, 0, 0, 7, 8, 9},
    });
    ASSERT_TRUE(ImportJob(ws, path));
    EXPECT_EQ(Drawing(ws), (std::vector<Drawn>{{1, 2, 1, 1, 0},
                                                {1, 10, 100, 0, 0},
                                                {23, 10, 3, 0, 0},
                                                {50, 2, 50, 50, 0},
                                                {50, 10, 31, 0, 0},
                                                {50, 10, 35, 0, 0}}));
    EXPECT_EQ(ws.layers[23].name, "Three");
    EXPECT_EQ(ws.layers[23].toolNumber, 4);
    EXPECT_EQ(ws.layers[50].name, "Five");
    EXPECT_EQ(ws.job.v3, 9);
}

TEST_F(JobFileTest, FailedSaveLeavesNoTemporaryFiles) {
    // A folder in the way of the target: the rename fails after the data was written.
    std::filesystem::create_directory(dir.Path("taken.mvf"));
    EXPECT_FALSE(SaveJob(ws, dir.Path("taken.mvf")));
    EXPECT_EQ(reporter.LastPrompt(), "  Error saving file !!: " + dir.Path("taken.mvf") + ": Is a directory");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(JobFileTest, SaveIntoAMissingFolderFails) {
    EXPECT_FALSE(SaveJob(ws, dir.Path("no/such/folder.mvf")));
    EXPECT_EQ(reporter.LastPrompt(),
              "  Error saving file !!: " + dir.Path("no/such/folder.mvf") + ": No such file or directory");
}

TEST_F(JobFileTest, NamesInMessagesCannotForgeALine) {
    const std::string name = dir.Path("a\nb.mvf");
    EXPECT_FALSE(OpenJob(ws, name, true));
    EXPECT_EQ(reporter.LastPrompt(),
              "ERROR OPENING " + dir.Path("a\\x0Ab.mvf") + " !!: No such file or directory");
}

TEST_F(JobFileTest, UndoSnapshotRoundTrip) {
    Append(4, RecordKind::Drill, 10, 20, 30);
    ASSERT_TRUE(SaveJob(ws, "undo.mvf", true));
    EXPECT_EQ(reporter.prompts.front(), "SAVING undo.mvf ...");
    EXPECT_TRUE(std::filesystem::exists(dir.Path("Undo1.MVF")));
    EXPECT_FALSE(std::filesystem::exists("undo.mvf"));
    ClearDrawing(ws);
    Append(1, RecordKind::Drill, 99, 99, 0);
    ASSERT_TRUE(RestoreUndoSnapshot(ws));
    EXPECT_EQ(Drawing(ws), (std::vector<Drawn>{{4, 2, 10, 20, 30}}));
}

TEST_F(JobFileTest, LegacyTextJob) {
    const std::string text =
        "99 19 125 0\r\n"
        "100 0 1 0 comment follows\n"
        "First comment\n"
        "Second comment\n"
        "62 2 250 0 85 10 0 7 rest of line\n"
        "Roughing pass\n"
        "55 2 0 0\n"
        "19 0 0 0\n"
        "5 100 0 0\n"
        "5 100 x 0\n"
        "6 100 100 -1\n"
        "86 1 2 3\n"
        "87 44 0 0\n";
    test::WriteFile(dir.Path("t.mvf"), text);
    ASSERT_TRUE(OpenJob(ws, dir.Path("t.mvf"), true));
    EXPECT_TRUE(reporter.Saw("Mirvex version 1 MVF file "));
    EXPECT_TRUE(reporter.Saw(" Errors encountered reading file !!"));
    EXPECT_EQ(ws.job.comments[0], "First comment");
    EXPECT_EQ(ws.job.comments[1], "Second comment");
    EXPECT_EQ(ws.layers[2].status, LayerStatus::Hot);
    EXPECT_EQ(ws.layers[2].depth, 250);
    EXPECT_EQ(ws.layers[2].toolNumber, 7);
    EXPECT_EQ(ws.layers[2].name, "Roughing pass");
    EXPECT_EQ(ws.job.v2, 2);
    EXPECT_EQ(ws.job.w1, 44);
    // Version 19: kinds 5 and 6 become 7 and 8; z = -1 stays (only versions below 11 convert it).
    EXPECT_EQ(Drawing(ws), (std::vector<Drawn>{{2, 19, 0, 0, 0}, {2, 7, 100, 0, 0}, {2, 8, 100, 100, -1}}));
}

TEST_F(JobFileTest, LegacyTextSurvivesSaveAndReopen) {
    test::WriteFile(dir.Path("t.mvf"), "99 30 125 0\n55 3 0 0\n19 5 5 0\n10 7 7 -10000\n");
    ASSERT_TRUE(OpenJob(ws, dir.Path("t.mvf"), true));
    ASSERT_TRUE(SaveJob(ws, dir.Path("t2.mvf")));
    Workspace back(reporter);
    ASSERT_TRUE(OpenJob(back, dir.Path("t2.mvf"), true));
    EXPECT_EQ(Drawing(back), Drawing(ws));
    EXPECT_EQ(Drawing(back).size(), 2u);
}

}  // namespace
}  // namespace zarn
