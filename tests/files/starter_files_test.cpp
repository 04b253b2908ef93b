// The settings and tool library a new user starts with.
#include <gtest/gtest.h>

#include <filesystem>

#include "files/startup_files.h"
#include "files/tool_library_file.h"
#include "support/test_support.h"

namespace zarn {
namespace {

using test::RecordingReporter;

// The starter files shipped beside the sources.
const std::filesystem::path StarterDir = std::filesystem::path(ZARN_SOURCE_DIR) / "data" / "starter";

TEST(StarterFiles, ReadWithoutAnyMessageAndShowATableWithItsGrid) {
    RecordingReporter reporter;
    Workspace ws(reporter);
    SetStartValues(ws, StarterDir.string());
    ReadStartupFiles(ws, StartupFiles{});
    EXPECT_TRUE(reporter.errors.empty()) << reporter.errors.front();
    EXPECT_TRUE(reporter.prompts.empty()) << reporter.prompts.front();

    const SettingsRecord& s = ws.settings;
    EXPECT_EQ(s.TableX, 24.0);
    EXPECT_EQ(s.TableY, 12.0);
    EXPECT_EQ(s.TableZTravel, 3.0);
    EXPECT_EQ(s.UnitMode, 1);
    EXPECT_EQ(ws.UnitScale, 1000.0);
    EXPECT_EQ(s.MachineType, 1);
    EXPECT_EQ(s.CursorStep, 250.0);
    EXPECT_EQ(s.GridStep, 1000);
    EXPECT_TRUE(s.ShowGrid);
    // Tools 2..4 are cutters of the library, not extra heads or outputs.
    EXPECT_FALSE(s.Tool2Head2 || s.Tool3Aux1 || s.Tool4Aux2);
    EXPECT_EQ(s.CheckFlags.size(), 20u);
}

TEST(StarterFiles, ToolLibraryHoldsTheCommonCutters) {
    RecordingReporter reporter;
    Workspace ws(reporter);
    ASSERT_TRUE(LoadToolLibrary(ws, (StarterDir / ToolLibraryFileName).string()));
    std::string types;
    for (int slot = 1; slot <= ToolLibrary::SlotCount; ++slot) {
        const ToolRecord& t = ws.tools[slot];
        if (!t.InUse())
            break;
        types += t.CutterType;
        EXPECT_GT(t.diameter, 0) << t.name;
        EXPECT_GT(t.xyFeed, 0) << t.name;
        EXPECT_GT(t.rpm, 0) << t.name;
        if (t.CutterType != 'L') {
            EXPECT_GT(t.maxCut, 0) << t.name;
        }
    }
    EXPECT_EQ(types, "FFFBVDL");
    // Layers start with tool 1: an end mill.
    EXPECT_EQ(ws.tools[1].CutterType, 'F');
    EXPECT_TRUE(reporter.prompts.empty());
}

}  // namespace
}  // namespace zarn
