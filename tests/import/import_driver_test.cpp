/*
 * Tests how an import format is picked from a name or a file extension, and how ImportSession
 * reads a file into a Workspace. Each session records what the options chose, marks the job
 * unsaved even when reading fails, and reports through Report() whether the file fell short. The
 * tests also cover the follow-up steps each format asks for, and the command line, where --file-z
 * has to give the same result as the option set in code. Most tests build a Workspace on a
 * RecordingReporter so that messages and prompts can be checked afterwards.
 */
#include "import/import_driver.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "core/workspace.h"
#include "files/job_file.h"
#include "support/test_support.h"

namespace zarn {
namespace {

// Name lookup is exact: the upper-case "DXF" gives Unknown. Extension lookup ignores case and
// reads only the last extension, so "x.dxf.bak" gives Unknown, and so does a bare "dxf" with no
// dot. "x.txt" goes to Topo, not Text.
TEST(ImportFormats, FromNameAndExtension) {
    struct Case {
        const char* name;
        ImportFormat format;
    };
    for (const Case& c : {Case{"dxf", ImportFormat::Dxf}, Case{"hpgl", ImportFormat::Hpgl},
                          Case{"gcode", ImportFormat::Gcode}, Case{"excellon", ImportFormat::Excellon},
                          Case{"eps", ImportFormat::Eps}, Case{"topo", ImportFormat::Topo},
                          Case{"mvf", ImportFormat::Mvf}, Case{"bitmap", ImportFormat::Bitmap},
                          Case{"text", ImportFormat::Text}, Case{"DXF", ImportFormat::Unknown}})
        EXPECT_EQ(ParseImportFormat(c.name), c.format) << c.name;
    for (const Case& c : {Case{"a/b.DXF", ImportFormat::Dxf}, Case{"x.plt", ImportFormat::Hpgl},
                          Case{"x.Hpg", ImportFormat::Hpgl}, Case{"x.TAP", ImportFormat::Gcode},
                          Case{"x.ngc", ImportFormat::Gcode}, Case{"x.drl", ImportFormat::Excellon},
                          Case{"x.ai", ImportFormat::Eps}, Case{"x.PS", ImportFormat::Eps}, Case{"x.txt", ImportFormat::Topo},
                          Case{"x.MVF", ImportFormat::Mvf}, Case{"x.jpeg", ImportFormat::Bitmap},
                          Case{"x.dxf.bak", ImportFormat::Unknown}, Case{"dxf", ImportFormat::Unknown}})
        EXPECT_EQ(FormatFromExtension(c.name), c.format) << c.name;
}

TEST(ImportFormat, EveryListedExtensionLeadsBackToItsOwnFormat) {
    // The file dialogs offer what this list holds: an extension listed under two formats, or one
    // the choice by extension did not take, would open the file with the wrong reader or none.
    std::set<std::string> seen;
    for (const ImportFormat format :
         {ImportFormat::Dxf, ImportFormat::Hpgl, ImportFormat::Gcode, ImportFormat::Excellon,
          ImportFormat::Eps, ImportFormat::Topo, ImportFormat::Mvf, ImportFormat::Bitmap}) {
        EXPECT_FALSE(FormatExtensions(format).empty());
        for (const std::string_view ext : FormatExtensions(format)) {
            // An upper-case copy checks that the case-insensitive match covers every listed
            // extension, not only the spellings used in the first test.
            std::string upper(ext);
            for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            // insert() returns false in .second when another format already listed this extension.
            EXPECT_TRUE(seen.insert(std::string(ext)).second) << ext;
            EXPECT_EQ(FormatFromExtension("dir/part." + std::string(ext)), format) << ext;
            EXPECT_EQ(FormatFromExtension("part." + upper), format) << upper;
        }
    }
    // Text and Unknown cannot be chosen by extension, so they list none, and an empty extension
    // after the dot matches nothing.
    EXPECT_TRUE(FormatExtensions(ImportFormat::Text).empty());
    EXPECT_TRUE(FormatExtensions(ImportFormat::Unknown).empty());
    EXPECT_EQ(FormatFromExtension("part."), ImportFormat::Unknown);
}

// reporter is declared before ws, so it is constructed first; ws is built with it in the
// initializer list and relies on that order.
class Import : public ::testing::Test {
protected:
    Import() : ws(reporter) {}
    test::RecordingReporter reporter;
    Workspace ws;
    test::TempDir dir;
};

// The point's Z of 0.5 lands as 500, a factor of 1000 between file units and stored units. Without
// the file-Z choice the same point gets ZByLayer instead. The session writes the choice back into
// ws.import.UseFileZ.
TEST_F(Import, DxfTakesTheZChoiceAndMarksTheJobUnsaved) {
    const std::string path = dir.Path("p.dxf");
    test::WriteFile(path, "0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\n1\n20\n2\n30\n0.5\n0\nEOF\n");
    ImportOptions fileZ;
    fileZ.useFileZ = true;
    EXPECT_TRUE(ImportSession(ws, fileZ).Import(path, ImportFormat::Dxf));
    EXPECT_TRUE(ws.import.UseFileZ);
    EXPECT_TRUE(ws.Changed);
    EXPECT_EQ(ws.ImportFileName, path);
    EXPECT_EQ(ws.store.First(1)->z, 500);

    // The second import appends, so LastNode(1) is the newly read point and First(1) is still the
    // one from the first import.
    EXPECT_TRUE(ImportSession(ws, ImportOptions{}).Import(path, ImportFormat::Dxf));
    EXPECT_FALSE(ws.import.UseFileZ);
    EXPECT_EQ(ws.store.LastNode(1)->z, ZByLayer);
}

// The reader fails on a missing file, yet the job is still marked changed, and the system error
// text reaches the reporter.
TEST_F(Import, FollowUpStepsRunWhenTheReaderFails) {
    EXPECT_FALSE(ImportSession(ws, ImportOptions{}).Import(dir.Path("gone.dxf"), ImportFormat::Dxf));
    EXPECT_TRUE(ws.Changed);
    EXPECT_TRUE(reporter.Saw("File error 2: " + dir.Path("gone.dxf") + ": No such file or directory"));
}

// An import that read nothing, or only part of its file, is no success: whoever saves the job
// afterwards has to know.
TEST_F(Import, ImportThatFallsShortFails) {
    // The length argument keeps the embedded zero bytes that a plain C string would cut off.
    const std::string noise("\x8f\x01\xfe\x00\x13\x7f\xc3\x28\x9a\x02\xee\x10\x00\x05\x99\x8f", 16);
    const std::string entities = "0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\n1\n20\n2\n";
    const std::string cutOff = "only part of the file was imported (the file is cut off)";
    struct Case {
        const char* name;
        std::string bytes;
        ImportFormat format;
        std::string shortfall;  // empty: the import went through
    };
    const std::vector<Case> cases = {
        {"whole dxf", entities + "0\nENDSEC\n0\nEOF\n", ImportFormat::Dxf, ""},
        {"binary dxf", std::string("AutoCAD Binary DXF\r\n\x1a\0\x00\x00SECTION", 30), ImportFormat::Dxf,
         "nothing was imported"},
        {"dxf without entities", "0\nSECTION\n2\nHEADER\n0\nENDSEC\n0\nEOF\n", ImportFormat::Dxf,
         "nothing was imported"},
        {"dxf of nothing but hatches", entities.substr(0, 21) + "0\nHATCH\n8\n0\n0\nENDSEC\n0\nEOF\n",
         ImportFormat::Dxf, "nothing was imported"},
        {"dxf cut between entities", entities + "0\n", ImportFormat::Dxf, cutOff},
        {"dxf cut inside an entity", entities + "0\nLINE\n10\n1\n20", ImportFormat::Dxf, cutOff},
        {"noise as hpgl", noise, ImportFormat::Hpgl, "nothing was imported"},
        {"noise as g-code", noise, ImportFormat::Gcode, "nothing was imported"},
        {"noise as excellon", noise, ImportFormat::Excellon, "nothing was imported"},
        {"noise as a job", noise, ImportFormat::Mvf, "the file could not be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Path("in");
        test::WriteFile(path, c.bytes);
        test::RecordingReporter r;
        Workspace w(r);
        ImportSession session(w, ImportOptions{});
        // Import() returns true exactly when Report() has no shortfall to give.
        EXPECT_EQ(session.Import(path, c.format), c.shortfall.empty());
        EXPECT_EQ(session.Report().Shortfall(), c.shortfall);
        // Every case marks its fresh workspace changed, even when nothing was read.
        EXPECT_TRUE(w.Changed);
    }
}

TEST_F(Import, ImportedJobCountsItsRecords) {
    Workspace other(reporter);
    // Setting insertPoint to the head of layer 2 makes the two appended records land there before
    // the job is saved.
    other.store.insertPoint = other.store.Head(2);
    other.store.AppendRecord(RecordKind::Rapid, 1, 2, 0);
    other.store.AppendRecord(RecordKind::Drill, 1, 2, 0);
    ASSERT_TRUE(SaveJob(other, dir.Path("j.mvf")));
    ImportSession session(ws, ImportOptions{});
    EXPECT_TRUE(session.Import(dir.Path("j.mvf"), ImportFormat::Mvf));
    // read counts the job's records, here the Rapid and the Drill.
    EXPECT_EQ(session.Report().read, 2);
    // A job without a drawing brings in nothing.
    Workspace empty(reporter);
    ASSERT_TRUE(SaveJob(empty, dir.Path("e.mvf")));
    // The same session is reused, and Report() now describes this latest import only.
    EXPECT_FALSE(session.Import(dir.Path("e.mvf"), ImportFormat::Mvf));
    EXPECT_EQ(session.Report().Shortfall(), "nothing was imported");
}

// Unlike a failed reader, an unknown format stops before anything is touched, so Changed stays
// false and only a prompt is shown.
TEST_F(Import, UnknownFormatChangesNothing) {
    EXPECT_FALSE(ImportSession(ws, ImportOptions{}).Import(dir.Path("x.zzz"), ImportFormat::Unknown));
    EXPECT_FALSE(ws.Changed);
    EXPECT_EQ(reporter.LastPrompt(), "Cannot import " + dir.Path("x.zzz") + ": this format is not supported");
}

// The line ends at (1.5, 2), which is stored as 1500 and 2000 with the pen left down, ready for
// the next import to continue from.
TEST_F(Import, PenStateCarriesFromOneImportToTheNext) {
    const std::string path = dir.Path("l.dxf");
    test::WriteFile(path, "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0\n20\n0\n11\n1.5\n21\n2\n0\nEOF\n");
    ImportSession(ws, ImportOptions{}).Import(path, ImportFormat::Dxf);
    EXPECT_EQ(ws.import.PenX, 1500.0);
    EXPECT_EQ(ws.import.PenY, 2000.0);
    EXPECT_FALSE(ws.import.PenUp);
}

// HPGL skips the zoom but still refreshes the layer grid, while Unknown asks for no refresh at
// all.
TEST(ImportFollowUp, ZoomAfterEveryImportButHpgl) {
    EXPECT_TRUE(FollowUpAfter(ImportFormat::Dxf).zoomToExtents);
    EXPECT_TRUE(FollowUpAfter(ImportFormat::Gcode).zoomToExtents);
    EXPECT_FALSE(FollowUpAfter(ImportFormat::Hpgl).zoomToExtents);
    EXPECT_TRUE(FollowUpAfter(ImportFormat::Hpgl).refreshLayerGrid);
    EXPECT_FALSE(FollowUpAfter(ImportFormat::Unknown).refreshLayerGrid);
}

// Two runs of the same file, one with --file-z and one without, are saved and reopened so that
// only that flag differs between them.
TEST_F(Import, CommandLineFileZStandsForTheDialogChoice) {
    const std::string path = dir.Path("p.dxf");
    test::WriteFile(path, "0\nSECTION\n2\nENTITIES\n0\nPOINT\n8\nHoles\n10\n1\n20\n2\n30\n0.5\n0\nEOF\n");
    std::ostringstream out, err;
    ASSERT_EQ(cli::RunCli({"import", "--file-z", "-o", dir.Path("a.mvf"), path}, out, err), cli::ExitOk);
    ASSERT_EQ(cli::RunCli({"import", "-o", dir.Path("b.mvf"), path}, out, err), cli::ExitOk);
    Workspace a(reporter), b(reporter);
    ASSERT_TRUE(OpenJob(a, dir.Path("a.mvf"), true));
    ASSERT_TRUE(OpenJob(b, dir.Path("b.mvf"), true));
    EXPECT_EQ(a.store.First(1)->z, 500);
    EXPECT_EQ(b.store.First(1)->z, ZByLayer);
    // The layer name from group 8, "Holes", comes back padded with spaces to 12 characters and
    // takes the first layer slot.
    EXPECT_EQ(a.layers[1].name, "Holes       ");
}

}  // namespace
}  // namespace zarn
