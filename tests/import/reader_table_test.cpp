// What every reader must do alike, as one table over the readers: stop at a full store and keep
// what came in, never leave an arc centre without its end, report what it read, refuse what is not
// a file, and read numbers by the one rule.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "files/input_file.h"
#include "import/dxf_reader.h"
#include "import/eps_reader.h"
#include "import/excellon_reader.h"
#include "import/gcode_reader.h"
#include "import/hpgl_reader.h"
#include "import/import_driver.h"
#include "import/topo_reader.h"
#include "support/test_support.h"

namespace zarn {
namespace {

using test::RecordingReporter;

std::string Repeat(int n, const std::function<std::string(int)>& line) {
    std::string text;
    for (int i = 0; i < n; ++i) text += line(i);
    return text;
}

std::string DxfEntities(const std::string& body) {
    return "0\nSECTION\n2\nENTITIES\n" + body + "0\nENDSEC\n0\nEOF\n";
}

std::string DxfPoint(int i) {
    return "0\nPOINT\n10\n" + std::to_string(i) + "\n20\n0\n";
}
std::string DxfArc(int i) {
    return "0\nARC\n10\n" + std::to_string(i) + "\n20\n0\n40\n1\n50\n0\n51\n90\n";
}
std::string DxfChainedLine(int i) {
    return "0\nLINE\n10\n" + std::to_string(i) + "\n20\n5\n11\n" + std::to_string(i + 1) + "\n21\n5\n";
}
std::string DxfCircle(int i) {
    return "0\nCIRCLE\n10\n" + std::to_string(i) + "\n20\n0\n40\n1\n";
}

// Every record of the user layers.
std::vector<const EntityRecord*> AllRecords(const Workspace& ws) {
    std::vector<const EntityRecord*> all;
    for (int layer = 1; layer <= DrawingStore::LayerCount; ++layer)
        for (const EntityRecord* r = ws.store.First(layer); !ws.store.IsNil(r); r = r->next) all.push_back(r);
    return all;
}

// An arc centre is always followed by its end, in every layer.
bool ArcsWhole(const Workspace& ws) {
    for (const EntityRecord* r : AllRecords(ws))
        if (r->kind == RecordKind::ArcCenter && !IsArcEndKind(r->next->kind))
            return false;
    return true;
}

struct Reader {
    const char* name;
    ImportFormat format;
    const char* extension;
    std::function<ImportReport(Workspace&, std::string_view)> read;
    std::function<ImportReport(Workspace&, const std::string&)> import;
    std::string sample;                 // a small file of this format
    std::string (*overflow)();          // more than a small store holds, arcs among it
    std::string (*arcsFrom)(int lead);  // arcs behind `lead` single records, to fill the store mid-arc
    std::string twoSigns;               // a file whose only number has two signs
};

ImportReport ReadTopoText(Workspace& ws, std::string_view text) {
    TopoResult result;
    ReadTopo(ws, text, TopoOptions{}, result);
    return result.report;
}
ImportReport ImportTopoFile(Workspace& ws, const std::string& path) {
    TopoResult result;
    ImportTopo(ws, path, TopoOptions{}, result);
    return result.report;
}

const std::vector<Reader>& Readers() {
    static const std::vector<Reader> readers{
        {"dxf", ImportFormat::Dxf, ".dxf", [](Workspace& ws, std::string_view text) { return ReadDxfText(ws, text); },
         [](Workspace& ws, const std::string& path) { return ReadDxf(ws, path); }, DxfEntities(DxfPoint(1)),
         [] { return DxfEntities(Repeat(3000, DxfPoint) + Repeat(100, DxfArc)); },
         [](int lead) {
             // Points of two records, then a chain of lines of one record each, then arcs and circles.
             return DxfEntities(Repeat(2100, DxfPoint) + Repeat(lead, DxfChainedLine) + Repeat(200, DxfArc) +
                                Repeat(100, DxfCircle));
         },
         DxfEntities("0\nPOINT\n10\n+-5\n20\n0\n")},
        {"hpgl", ImportFormat::Hpgl, ".plt", ReadHpgl, ImportHpgl, "SP1;PD1016,0;",
         [] {
             return "PU100,100;PD" + Repeat(10000, [](int i) { return std::to_string(100 + i) + ",200,"; }) +
                    "0,0;";
         },
         [](int lead) {
             return "PU0,0;PD" + Repeat(4300 + lead, [](int i) { return std::to_string(i) + ",0,"; }) +
                    "0,0;" + Repeat(400, [](int) { return std::string("PU100,0;AA0,0,90;"); });
         },
         "PU+-5,0;"},
        {"gcode", ImportFormat::Gcode, ".nc", [](Workspace& ws, std::string_view text) { return ReadGcode(ws, text); },
         [](Workspace& ws, const std::string& path) { return ImportGcode(ws, path); }, "G1 X1\n",
         [] { return Repeat(10000, [](int i) { return "G1 X" + std::to_string(i) + "\n"; }); },
         [](int lead) {
             return Repeat(4400 + lead, [](int i) { return "G1 X" + std::to_string(i % 7) + "\n"; }) +
                    Repeat(300, [](int i) { return i % 2 ? "G2 X2 Y0 I1 J0\n" : "G3 X0 Y0 I1 J0\n"; }) +
                    Repeat(100, [](int) { return std::string("G2 X0 Y0 I1 J0\n"); });
         },
         "G1 X+-5\n"},
        {"excellon", ImportFormat::Excellon, ".drl", ReadExcellon, ImportExcellon, "T1\nX1Y2\n",
         [] { return Repeat(5000, [](int i) { return "X" + std::to_string(i) + "Y1\n"; }); }, nullptr,
         "X+-5Y1\n"},
        {"eps", ImportFormat::Eps, ".eps",
         [](Workspace& ws, std::string_view text) { return ReadEps(ws, text, "t.eps"); },
         [](Workspace& ws, const std::string& path) { return ImportEps(ws, path); },
         "0 0 m 72 0 l S\n",
         [] {
             return Repeat(
                 3000, [](int i) { return std::to_string(i) + " 0 m " + std::to_string(i) + " 9 l S\n"; });
         },
         nullptr, "0 0 m +-5 0 l S\n"},
        {"topo", ImportFormat::Topo, ".txt", ReadTopoText, ImportTopoFile, "key\tpiece\tx\ty\nL2\tA\t1\t2\n",
         [] { return "h\n" + Repeat(6000, [](int i) { return "L2\tA\t" + std::to_string(i) + "\t1\n"; }); },
         nullptr, "h\nL2\tA\t+-5\t1\n"},
    };
    return readers;
}

// A store this small fills after some four thousand records.
constexpr std::size_t SmallStore = 4600;

TEST(EveryReader, AFullStoreEndsTheImportAndKeepsWhatCameIn) {
    for (const Reader& reader : Readers()) {
        RecordingReporter r;
        Workspace w(r, SmallStore);
        const ImportReport report = reader.read(w, reader.overflow());
        EXPECT_TRUE(w.store.memoryFull) << reader.name;
        EXPECT_TRUE(report.storeFull) << reader.name;
        EXPECT_TRUE(report.Failed()) << reader.name;
        EXPECT_TRUE(r.Saw(" MEMORY FULL !!! ")) << reader.name;
        // The reader stops at once rather than knocking on the full store for every record left.
        EXPECT_LT(std::count(r.prompts.begin(), r.prompts.end(), " MEMORY FULL !!! "), 3) << reader.name;
        EXPECT_GT(AllRecords(w).size(), 1000u) << reader.name;
        EXPECT_TRUE(ArcsWhole(w)) << reader.name;
    }
}

TEST(EveryReader, WhatCameInBeforeAFullStoreIsRight) {
    // G-code: the moves are kept in order.
    {
        RecordingReporter r;
        Workspace w(r, SmallStore);
        ReadGcode(w, Readers()[2].overflow());
        ASSERT_GT(w.store.ChainLength(1), 100u);
        // After the rapid at the origin that every program starts with.
        const EntityRecord* sixth = w.store.First(1);
        for (int i = 0; i < 6; ++i) sixth = sixth->next;
        EXPECT_EQ(sixth->kind, RecordKind::VectorImport);
        EXPECT_EQ(sixth->x, 5000);
    }
    // HPGL: what was read is still shifted to the origin.
    {
        RecordingReporter r;
        Workspace w(r, SmallStore);
        w.settings.HpglScale = 1.0;
        ReadHpgl(w, Readers()[1].overflow());
        const EntityRecord* first = w.store.First(1);
        EXPECT_EQ(first->kind, RecordKind::Rapid);
        EXPECT_EQ(first->x, 0);
        EXPECT_EQ(first->next->kind, RecordKind::VectorUser);
        EXPECT_EQ(first->next->x, 0);
        EXPECT_EQ(first->next->y, 100);
    }
    // Excellon: the holes went to the default layer.
    {
        RecordingReporter r;
        Workspace w(r, SmallStore);
        ReadExcellon(w, Readers()[3].overflow());
        EXPECT_GT(w.store.ChainLength(ExcellonDefaultLayer), 1000u);
    }
}

TEST(EveryReader, AnArcGoesInWholeOrNotAtAll) {
    // Whatever record the store fills on, no arc centre is left without its end.
    for (const Reader& reader : Readers()) {
        if (reader.arcsFrom == nullptr)
            continue;
        for (int lead = 0; lead < 8; ++lead) {
            RecordingReporter r;
            Workspace w(r, SmallStore);
            reader.read(w, reader.arcsFrom(lead));
            ASSERT_TRUE(w.store.memoryFull) << reader.name << " " << lead;
            EXPECT_TRUE(ArcsWhole(w)) << reader.name << " " << lead;
        }
    }
}

TEST(EveryReader, ReportsWhatItReads) {
    test::TempDir dir;
    for (const Reader& reader : Readers()) {
        const std::string path = dir.Path(std::string("in") + reader.extension);
        test::WriteFile(path, reader.sample);
        RecordingReporter r;
        Workspace w(r);
        const ImportReport report = reader.import(w, path);
        EXPECT_TRUE(report.opened) << reader.name;
        EXPECT_FALSE(report.Failed()) << reader.name;
        EXPECT_EQ(report.file, path) << reader.name;
        EXPECT_EQ(report.read, 1) << reader.name;
        EXPECT_EQ(report.skipped, 0) << reader.name;
        EXPECT_TRUE(report.problems.empty()) << reader.name << ": " << report.problems[0].text;
        // Drill files also name the number format they were read by and the holes per tool.
        const std::string counts = std::string("in") + reader.extension + ": 1 read";
        if (reader.format == ImportFormat::Excellon)
            EXPECT_EQ(report.Summary().substr(0, counts.size() + 1), counts + ";") << reader.name;
        else
            EXPECT_EQ(report.Summary(), counts) << reader.name;
    }
}

TEST(EveryReader, AMissingFileChangesNothing) {
    test::TempDir dir;
    for (const Reader& reader : Readers()) {
        const std::string missing = dir.Path(std::string("none") + reader.extension);
        RecordingReporter r;
        Workspace w(r);
        const ImportReport report = reader.import(w, missing);
        EXPECT_FALSE(report.opened) << reader.name;
        EXPECT_TRUE(report.Failed()) << reader.name;
        ASSERT_EQ(report.problems.size(), 1u) << reader.name;
        EXPECT_EQ(report.problems[0].text, "No such file or directory") << reader.name;
        EXPECT_TRUE(AllRecords(w).empty()) << reader.name;
        EXPECT_FALSE(w.Changed) << reader.name;
    }
}

// The texts each reader shows, exactly as the operator sees them.
TEST(EveryReader, ShowsItsOwnMessages) {
    test::TempDir dir;
    const std::string plt = dir.Path("a.plt"), nc = dir.Path("a.nc"), drl = dir.Path("a.drl");
    test::WriteFile(plt, "SP1;PU0,0;PD1016,0;");
    test::WriteFile(nc, "G1 X1\n");
    test::WriteFile(drl, "T1\nX1Y2\n");
    const std::string gone = dir.Path("none");
    struct Case {
        std::function<ImportReport(Workspace&)> import;
        std::vector<std::string> prompts, errors;
    };
    const Case cases[] = {
        {[&](Workspace& w) { return ImportHpgl(w, plt); }, {"Importing " + plt + ", Please Wait", " "}, {}},
        {[&](Workspace& w) { return ImportHpgl(w, gone); },
         {"Importing " + gone + ", Please Wait", "Error opening " + gone},
         {}},
        {[&](Workspace& w) { return ImportGcode(w, nc); }, {"Loading " + nc + ", Please Wait..."}, {}},
        {[&](Workspace& w) { return ImportGcode(w, gone); }, {"Error opening " + gone}, {}},
        {[&](Workspace& w) { return ImportExcellon(w, drl); },
         {"Loading " + drl + ", Please Wait...", " "},
         {}},
        {[&](Workspace& w) { return ImportExcellon(w, gone); }, {}, {"Error opening " + gone}},
        {[&](Workspace& w) { return ImportEps(w, gone); }, {}, {"Error opening " + gone}},
    };
    for (const Case& c : cases) {
        RecordingReporter r;
        Workspace w(r);
        c.import(w);
        EXPECT_EQ(r.prompts, c.prompts);
        EXPECT_EQ(r.errors, c.errors);
    }
}

TEST(EveryReader, RefusesWhatIsNotARegularFile) {
    // /dev/zero never ends and a folder holds no drawing: each is refused at once, by every format.
    test::TempDir dir;
    const std::vector<std::string> notFiles{"/dev/zero", dir.path().string()};
    for (const ImportFormat format :
         {ImportFormat::Dxf, ImportFormat::Hpgl, ImportFormat::Gcode, ImportFormat::Excellon,
          ImportFormat::Eps, ImportFormat::Topo, ImportFormat::Mvf, ImportFormat::Text}) {
        for (const std::string& path : notFiles) {
            RecordingReporter r;
            Workspace w(r);
            ImportSession session(w, ImportOptions{});
            const auto start = std::chrono::steady_clock::now();
            EXPECT_FALSE(session.Import(path, format)) << path;
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << path;
            EXPECT_FALSE(session.Report().opened) << path;
            const std::string reason = path == "/dev/zero" ? "not a regular file" : "a folder, not a file";
            EXPECT_TRUE(r.Saw("Error opening " + path + ": " + reason))
                << path << " " << static_cast<int>(format);
            EXPECT_TRUE(AllRecords(w).empty()) << path;
        }
    }
}

TEST(EveryReader, RefusesAFileLargerThanTheStoreCouldHold) {
    test::TempDir dir;
    const std::string path = dir.Path("big.nc");
    test::WriteFile(path, std::string(MaxInputBytes(SmallStore) + 1, '\n'));
    RecordingReporter r;
    Workspace w(r, SmallStore);
    const ImportReport report = ImportGcode(w, path);
    EXPECT_FALSE(report.opened);
    ASSERT_FALSE(r.prompts.empty());
    EXPECT_EQ(r.prompts.back().rfind("Error opening " + path + ": too large to import", 0), 0u)
        << r.prompts.back();
}

TEST(EveryReader, ANumberWithTwoSignsIsNoNumber) {
    for (const Reader& reader : Readers()) {
        RecordingReporter r;
        Workspace w(r);
        w.settings.HpglScale = 1.0;
        reader.read(w, reader.twoSigns);
        // Read as -5 it would put a record left of the origin.
        for (const EntityRecord* rec : AllRecords(w))
            EXPECT_GE(rec->x, 0) << reader.name << ": " << reader.twoSigns;
    }
}

TEST(ImportDriver, ShowsTheReportOnThePromptLineAndItsProblemsInTheCodeList) {
    test::TempDir dir;
    const std::string path = dir.Path("bad.nc");
    test::WriteFile(path, "G1 X1\nG1 X+-2\nG1 Y2\n");
    RecordingReporter r;
    Workspace w(r);
    w.import.CodeListOn = true;
    ImportSession session(w, ImportOptions{});
    EXPECT_TRUE(session.Import(path, ImportFormat::Gcode));
    EXPECT_EQ(r.LastPrompt(), "bad.nc: 2 read, 1 skipped");
    ASSERT_FALSE(r.codeLines.empty());
    EXPECT_EQ(r.codeLines.back(), "bad.nc line 2: bad number or coordinate out of range: G1 X+-2");

    // With the code list hidden it stays untouched; the summary still shows.
    RecordingReporter hidden;
    Workspace w2(hidden);
    ImportSession(w2, ImportOptions{}).Import(path, ImportFormat::Gcode);
    EXPECT_EQ(hidden.LastPrompt(), "bad.nc: 2 read, 1 skipped");
    EXPECT_TRUE(hidden.codeLines.empty());

    // The command line prints the summary and every problem on standard error.
    std::ostringstream out, err;
    EXPECT_EQ(cli::RunCli({"import", "-o", dir.Path("out.mvf"), path}, out, err), cli::ExitOk);
    EXPECT_NE(
        err.str().find("bad.nc: 2 read, 1 skipped\nbad.nc line 2: bad number or coordinate out of range: "
                       "G1 X+-2\n"),
        std::string::npos)
        << err.str();
    EXPECT_EQ(session.Report().skipped, 1);
    ASSERT_EQ(session.Report().problems.size(), 1u);
    EXPECT_EQ(session.Report().problems[0].line, 2);
}

TEST(ImportReport, SummaryNamesWhatHappened) {
    ImportReport report;
    report.file = "/some/folder/part.dxf";
    report.opened = true;
    EXPECT_EQ(report.Summary(), "part.dxf: nothing read");
    report.read = 12;
    report.approximated = 1;
    report.storeFull = true;
    for (std::size_t i = 0; i < ImportReport::MaxProblems + 5; ++i) report.Skip(7, "bad");
    EXPECT_EQ(report.problems.size(), ImportReport::MaxProblems);
    EXPECT_EQ(report.Summary(),
              "part.dxf: 12 read, 1 approximated, 105 skipped, 105 problems (the first 100 listed); memory "
              "full, the "
              "rest was not read");
    EXPECT_EQ(report.ProblemText(report.problems[0]), "part.dxf line 7: bad");
    EXPECT_EQ(report.ProblemText(ImportProblem{0, "whole"}), "part.dxf: whole");
}

}  // namespace
}  // namespace zarn
