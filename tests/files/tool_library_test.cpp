#include <gtest/gtest.h>

#include "files/startup_files.h"
#include "files/tool_library_file.h"
#include "support/test_support.h"

namespace zarn {
namespace {

using test::ReadFile;
using test::RecordingReporter;
using test::TempDir;
using test::WriteFile;

// One block of the file, CR LF line ends.
std::string Block(int slot, const std::string& name, char type, int diameter = 2500, int maxCut = 1250) {
    std::string b = "[tool# " + std::to_string(slot) + "]\r\n" + name + "\r\n" + std::to_string(diameter) +
                    "\r\n0\r\n" + std::to_string(maxCut) + "\r\n" + type +
                    "\r\n30\r\n15\r\n18000\r\n100\r\n" + "500\r\n20\r\n0\r\n0\r\n";
    return b;
}

class ToolLibraryTest : public ::testing::Test {
  protected:
    void SetUp() override { ws.ProgramDir = dir.path().string(); }
    bool Load(const std::string& text) {
        WriteFile(ToolLibraryPath(ws), text);
        return LoadToolLibrary(ws);
    }
    TempDir dir;
    RecordingReporter reporter;
    Workspace ws{reporter};
};

TEST_F(ToolLibraryTest, SavesTheDocumentedLayout) {
    ToolRecord& t = ws.tools[1];
    t.name = "1/4 End Mill";
    t.diameter = 2500;
    t.spare = 7;
    t.maxCut = -1250;
    t.CutterType = 'V';
    t.xyFeed = 30;
    t.zFeed = 15;
    t.rpm = 18000;
    t.lengthComp = -100;
    t.coneLength = 500;
    t.coneFlat = 20;
    ASSERT_TRUE(SaveToolLibrary(ws));
    EXPECT_EQ(
        ReadFile(ToolLibraryPath(ws)),
        "V3\r\n[tool# 1]\r\n1/4 End Mill\r\n2500\r\n7\r\n-1250\r\nV\r\n30\r\n15\r\n18000\r\n-100\r\n500\r\n"
        "20\r\n0\r\n0\r\n");
}

TEST_F(ToolLibraryTest, RoundTripsEveryField) {
    const std::string text = "V3\r\n" + Block(1, "Quarter inch", 'F') + Block(2, "V bit 60", 'V', 5000, -300);
    ASSERT_TRUE(Load(text));
    EXPECT_EQ(ws.tools[2].name, "V bit 60");
    EXPECT_EQ(ws.tools[2].maxCut, -300);
    EXPECT_EQ(ws.tools[2].CutterType, 'V');
    EXPECT_EQ(ws.tools[2].rpm, 18000);
    EXPECT_EQ(ws.tools[2].coneLength, 500);
    EXPECT_FALSE(ws.tools[3].InUse());
    ASSERT_TRUE(SaveToolLibrary(ws));
    EXPECT_EQ(ReadFile(ToolLibraryPath(ws)), text);
    EXPECT_TRUE(reporter.prompts.empty());
}

TEST_F(ToolLibraryTest, GapsCloseUpOnReading) {
    ASSERT_TRUE(Load("V3\r\n" + Block(1, "one", 'F') + Block(2, "two", 'B') + Block(5, "five", 'D')));
    EXPECT_EQ(ws.tools[3].name, "five");
    EXPECT_EQ(ws.tools[3].CutterType, 'D');
    EXPECT_FALSE(ws.tools[5].InUse());
}

TEST_F(ToolLibraryTest, SavingKeepsRealSlotNumbersAndSkipsUnusedSlots) {
    ws.tools[1].name = "first";
    ws.tools[2].name = "x";  // one character: not in use
    ws.tools[3].name = "third";
    ASSERT_TRUE(SaveToolLibrary(ws));
    const std::string text = ReadFile(ToolLibraryPath(ws));
    EXPECT_NE(text.find("[tool# 3]\r\nthird\r\n"), std::string::npos);
    EXPECT_EQ(text.find("\r\nx\r\n"), std::string::npos);
    ASSERT_TRUE(LoadToolLibrary(ws));
    EXPECT_EQ(ws.tools[2].name, "third");
}

TEST_F(ToolLibraryTest, AtMostThirtyBlocks) {
    std::string text = "V3\r\n";
    for (int n = 1; n <= 32; ++n) text += Block(n, "tool " + std::to_string(n), 'F');
    ASSERT_TRUE(Load(text));
    EXPECT_EQ(ws.tools[30].name, "tool 30");
    EXPECT_EQ(ws.tools[31].name, "");  // out of range: an unused default
}

TEST_F(ToolLibraryTest, EmptyLibrarySavesTheVersionLineOnly) {
    ASSERT_TRUE(SaveToolLibrary(ws));
    EXPECT_EQ(ReadFile(ToolLibraryPath(ws)), "V3\r\n");
    ASSERT_TRUE(Load("V3\r\n\r\n"));
    for (int n = 1; n <= 30; ++n) EXPECT_FALSE(ws.tools[n].InUse());
}

TEST_F(ToolLibraryTest, DefaultsBeforeLoadAndMessagesWhenMissing) {
    ws.tools[4].name = "stale";
    EXPECT_FALSE(LoadToolLibrary(ws));
    EXPECT_EQ(reporter.prompts,
              (std::vector<std::string>{"Tool load Error ", "Error finding Toollist.LS2 !"}));
    const ToolRecord& t = ws.tools[4];
    EXPECT_EQ(t.name, "");
    EXPECT_EQ(t.xyFeed, 25);
    EXPECT_EQ(t.zFeed, 20);
    EXPECT_EQ(t.rpm, 10000);
    EXPECT_EQ(t.CutterType, '\0');
}

TEST_F(ToolLibraryTest, LongNamesAreCut) {
    ASSERT_TRUE(Load("V3\n" + Block(1, std::string(40, 'n'), 'F')));
    EXPECT_EQ(ws.tools[1].name, std::string(30, 'n'));
    // A UTF-8 name is not cut inside a character.
    EXPECT_EQ(TruncateToolName(std::string(29, 'a') + "\xC3\xA9"), std::string(29, 'a'));
    EXPECT_EQ(TruncateToolName(std::string(29, 'a') + "\xE9\xE9"), std::string(29, 'a') + "\xE9");
}

TEST_F(ToolLibraryTest, BadValuesStopAtTheBlockAndKeepTheOnesBefore) {
    const struct {
        std::string second;
        int line;
    } cases[] = {
        {"[tool# 2]\r\nbad\r\n25x\r\n", 18},                    // not a number
        {"[tool# 2]\r\nbad\r\n99999999999\r\n", 18},            // does not fit 32 bits
        {"[tool# 2]\r\nbad\r\n1\r\n2\r\n3\r\nF\r\n4\r\n", 23},  // cut short
    };
    for (const auto& c : cases) {
        reporter.prompts.clear();
        EXPECT_FALSE(Load("V3\r\n" + Block(1, "good", 'F') + c.second));
        EXPECT_EQ(ws.tools[1].name, "good");
        EXPECT_FALSE(ws.tools[2].InUse());
        EXPECT_EQ(reporter.prompts,
                  std::vector<std::string>{"Error reading Toollist.LS2 at line " + std::to_string(c.line)});
    }
}

TEST_F(ToolLibraryTest, FailedSaveKeepsTheOldFile) {
    ws.tools[1].name = "mill";
    EXPECT_FALSE(SaveToolLibrary(ws, dir.Path("missing/TOOLLIST.LS2")));
    EXPECT_EQ(reporter.prompts,
              (std::vector<std::string>{"Tool save Error # ", "Error saving Toollist.TOL !"}));
}

// A new tool goes into the lowest unused slot; gaps left by deleted tools are filled first.
TEST(ToolLibrarySlots, FirstFreeSlotFillsGapsAndIsZeroWhenFull) {
    ToolLibrary tools;
    EXPECT_EQ(tools.FirstFreeSlot(), 1);
    for (int slot = 1; slot <= ToolLibrary::SlotCount; ++slot) tools[slot].name = "T" + std::to_string(slot);
    EXPECT_EQ(tools.FirstFreeSlot(), 0);
    tools[17].name = "x";  // one character: not in use
    tools[4].name.clear();
    EXPECT_EQ(tools.FirstFreeSlot(), 4);
    tools[4].name = "back";
    EXPECT_EQ(tools.FirstFreeSlot(), 17);
}

// Both front ends start the same way: start values, then colours, settings and tools from the folder.
TEST_F(ToolLibraryTest, StartupReadsTheThreeFilesOverTheStartValues) {
    WriteFile(ToolLibraryPath(ws), "V3\r\n" + Block(1, "Quarter end mill", 'F'));
    WriteFile(dir.Path("Zarncam.col"), std::string("255\n"));
    ws.UnitScale = 100.0;
    ws.layers[1].status = LayerStatus::Off;
    ws.import.PenUp = false;
    SetStartValues(ws, dir.path().string());
    EXPECT_EQ(ws.UnitScale, 1000.0);
    EXPECT_EQ(ws.layers[1].status, LayerStatus::Live);
    EXPECT_TRUE(ws.import.PenUp);
    EXPECT_EQ(ws.JobName, "untitled");
    ReadStartupFiles(ws, StartupFiles{});
    EXPECT_EQ(ws.tools[1].name, "Quarter end mill");
    EXPECT_EQ(ws.layers[1].colour, 255u);
}

}  // namespace
}  // namespace zarn
