// zarncam-cli edit: each operation on a small job, the operations that must give the job back
// unchanged, and what is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <utility>

#include "cli/cli.h"
#include "edit/chains.h"
#include "files/job_file.h"
#include "support/test_support.h"
#include "view/command_engine.h"

namespace zarn {
namespace {

using test::Cli;
using test::CliResult;
using test::Put;
using test::R;
using test::Rec;
using test::V;
using test::Z;

constexpr int A1 = RecordKind::ArcEndA;
constexpr int A4 = RecordKind::ArcEndB;
constexpr int C = RecordKind::ArcCenter;
constexpr int D = RecordKind::Drill;

// The job every case starts from (inch job, 1000 stored units to the inch):
//   layer 1: an L, open: (0,0) -> (1,0) -> (1,0.5), depth of the layer;
//   layer 2: a clockwise half circle from (2,0) over (2.5,0.5) to (3,0), starting on its Rapid;
//   layer 3: a drill hole at (0,2), 0.25 deep.
class EditCliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::RecordingReporter reporter;
        Workspace ws(reporter);
        Put(ws, 1, {{R, 0, 0, Z}, {V, 1000, 0, Z}, {V, 1000, 500, Z}});
        Put(ws, 2, {{R, 2000, 0, 0}, {A4, 2000, 0, 0}, {C, 2500, 0, -1800000}, {A1, 3000, 0, 0}});
        Put(ws, 3, {{R, 0, 2000, 0}, {D, 0, 2000, 250}});
        ASSERT_TRUE(SaveJob(ws, in));
        original = test::ReadFile(in);
    }

    CliResult Edit(std::vector<std::string> operations) {
        std::vector<std::string> args = {"edit", in, "-o", out};
        args.insert(args.end(), operations.begin(), operations.end());
        return Cli(args);
    }

    // The records of one layer of the saved result.
    std::vector<Rec> Layer(int layer) {
        test::RecordingReporter reporter;
        Workspace ws(reporter);
        EXPECT_TRUE(OpenJob(ws, out, true));
        return test::Chain(ws, layer);
    }

    test::TempDir dir;
    const std::string in = dir.Path("in.mvf");
    const std::string out = dir.Path("out.mvf");
    std::string original;
};

TEST_F(EditCliTest, EachOperationGivesTheRecordsWorkedOutByHand) {
    struct Case {
        std::vector<std::string> operations;
        int layer;
        std::vector<Rec> records;
    };
    const std::vector<Rec> drill = {{R, 0, 2000, 0}, {D, 0, 2000, 250}};
    const Case cases[] = {
        {{"--select-layer", "1", "--move", "1,2"},
         1,
         {{R, 1000, 2000, Z}, {V, 2000, 2000, Z}, {V, 2000, 2500, Z}}},
        {{"--select-layer", "1", "--move-to", "5,5"},
         1,
         {{R, 5000, 5000, Z}, {V, 6000, 5000, Z}, {V, 6000, 5500, Z}}},
        // Clockwise about the centre (0.5, 0.25): (x, y) -> (y - 0.25 + 0.5, 0.25 - (x - 0.5)).
        {{"--select-layer", "1", "--rotate", "90"},
         1,
         {{R, 250, 750, Z}, {V, 250, -250, Z}, {V, 750, -250, Z}}},
        {{"--select-layer", "1", "--rotate", "90,0,0"},
         1,
         {{R, 0, 0, Z}, {V, 0, -1000, Z}, {V, 500, -1000, Z}}},
        {{"--select-layer", "1", "--mirror", "x"}, 1, {{R, 1000, 0, Z}, {V, 0, 0, Z}, {V, 0, 500, Z}}},
        {{"--select-layer", "1", "--mirror", "y"}, 1, {{R, 0, 500, Z}, {V, 1000, 500, Z}, {V, 1000, 0, Z}}},
        // The arc turns the other way: its centre's sweep changes sign.
        {{"--select-layer", "2", "--mirror", "x"},
         2,
         {{R, 3000, 0, 0}, {A4, 3000, 0, 0}, {C, 2500, 0, 1800000}, {A1, 2000, 0, 0}}},
        {{"--select-layer", "1", "--scale", "2"}, 1, {{R, 0, 0, Z}, {V, 2000, 0, Z}, {V, 2000, 1000, Z}}},
        {{"--select-layer", "1", "--scale", "2,1,centre"},
         1,
         {{R, -500, 0, Z}, {V, 1500, 0, Z}, {V, 1500, 500, Z}}},
        {{"--select-layer", "1", "--scale", "3,lowerleft"},
         1,
         {{R, 0, 0, Z}, {V, 3000, 0, Z}, {V, 3000, 1500, Z}}},
        {{"--select-layer", "3", "--shift-z", "-0.1"}, 3, {{R, 0, 2000, -100}, {D, 0, 2000, 150}}},
        {{"--select-layer", "3", "--scale-z", "2"}, 3, {{R, 0, 2000, 0}, {D, 0, 2000, 500}}},
        // Depth of the layer: left alone, with a warning.
        {{"--select-layer", "1", "--shift-z", "1"}, 1, {{R, 0, 0, Z}, {V, 1000, 0, Z}, {V, 1000, 500, Z}}},
        {{"--select-layer", "3", "--set-z", "-0.5"}, 3, {{R, 0, 2000, 500}, {D, 0, 2000, 500}}},
        {{"--select-layer", "3", "--set-z", "layer"}, 3, {{R, 0, 2000, Z}, {D, 0, 2000, Z}}},
        {{"--select-layer", "3", "--to-layer", "5"}, 5, drill},
        {{"--select-layer", "3", "--to-layer", "5"}, 3, {}},
        {{"--select-layer", "1", "--erase"}, 1, {}},
        {{"--select-layer", "1", "--cut", "--paste", "3,4"},
         1,
         {{R, 3000, 4000, Z}, {V, 4000, 4000, Z}, {V, 4000, 4500, Z}}},
        // The clipboard's lower-left corner (arc centres left out) goes to the paste point.
        {{"--select-layer", "2", "--copy", "--paste-origin"},
         2,
         {{R, 2000, 0, 0},
          {A4, 2000, 0, 0},
          {C, 2500, 0, -1800000},
          {A1, 3000, 0, 0},
          {R, 0, 0, 0},
          {A4, 0, 0, 0},
          {C, 500, 0, -1800000},
          {A1, 1000, 0, 0}}},
        // Two columns half an inch apart: the second copy starts at 1 + 0.5.
        {{"--select-layer", "1", "--cut", "--array", "1,2,0.5,0"},
         1,
         {{R, 0, 0, Z},
          {V, 1000, 0, Z},
          {V, 1000, 500, Z},
          {R, 1500, 0, Z},
          {V, 2500, 0, Z},
          {V, 2500, 500, Z}}},
        {{"--select-layer", "1", "--cut", "--array", "2,1,0,3,pitch"},
         1,
         {{R, 0, 0, Z},
          {V, 1000, 0, Z},
          {V, 1000, 500, Z},
          {R, 0, 3000, Z},
          {V, 1000, 3000, Z},
          {V, 1000, 3500, Z}}},
        // Lines: the last point becomes the Rapid and the Rapid the last cut.
        {{"--select-layer", "1", "--reverse"}, 1, {{R, 1000, 500, Z}, {V, 1000, 0, Z}, {V, 0, 0, Z}}},
        // An arc that starts on its Rapid: the Rapid moves to the other end.
        {{"--select-layer", "2", "--reverse"},
         2,
         {{R, 3000, 0, 0}, {A1, 3000, 0, 0}, {C, 2500, 0, 1800000}, {A4, 2000, 0, 0}}},
        // The whole drawing, selected or not: extents (0,0)..(3,2).
        {{"--auto-position", "negative"},
         1,
         {{R, -3000, -2000, Z}, {V, -2000, -2000, Z}, {V, -2000, -1500, Z}}},
        {{"--auto-position", "centre"}, 3, {{R, -1500, 1000, 0}, {D, -1500, 1000, 250}}},
        {{"--auto-position", "positive"}, 3, drill},
        // (x, y) -> (y, 3 - x).
        {{"--rotate-job-90"}, 1, {{R, 0, 3000, Z}, {V, 0, 2000, Z}, {V, 500, 2000, Z}}},
        // A window around the L takes it and nothing else.
        {{"--select-window", "-0.1,-0.1,1.1,0.6", "--move", "1,0"},
         1,
         {{R, 1000, 0, Z}, {V, 2000, 0, Z}, {V, 2000, 500, Z}}},
        {{"--select-window", "-0.1,-0.1,1.1,0.6", "--move", "1,0"},
         2,
         {{R, 2000, 0, 0}, {A4, 2000, 0, 0}, {C, 2500, 0, -1800000}, {A1, 3000, 0, 0}}},
        // 0.01 from the L's first side: within four pixels of the whole-job view.
        {{"--select-pick", "0.5,0.01", "--move", "0,1"},
         1,
         {{R, 0, 1000, Z}, {V, 1000, 1000, Z}, {V, 1000, 1500, Z}}},
        {{"--select", "all", "--select", "none", "--select-layer", "3", "--move", "1,0"},
         1,
         {{R, 0, 0, Z}, {V, 1000, 0, Z}, {V, 1000, 500, Z}}},
        // Undo Modify: back to where the selection began.
        {{"--select-layer", "1", "--move", "1,0", "--move", "1,0", "--undo"},
         1,
         {{R, 1000, 0, Z}, {V, 2000, 0, Z}, {V, 2000, 500, Z}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.operations));
        const CliResult r = Edit(c.operations);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Layer(c.layer), c.records);
    }
}

TEST_F(EditCliTest, BreakingArcsLeavesMovesOnTheCircle) {
    const CliResult r = Edit({"--select-layer", "2", "--break-arcs"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Rec> records = Layer(2);
    ASSERT_GT(records.size(), 10u);
    EXPECT_EQ(records.front(), (Rec{R, 2000, 0, 0}));
    EXPECT_EQ(records[1].kind, RecordKind::VectorBoxClose);
    EXPECT_EQ(records.back(), (Rec{RecordKind::Vector, 3000, 0, 0}));
    for (const Rec& rec : records) {
        EXPECT_NE(rec.kind, C);
        EXPECT_NEAR(std::hypot(rec.x - 2500.0, static_cast<double>(rec.y)), 500.0, 1.0);
        EXPECT_GE(rec.y, 0);  // clockwise from the left over the top
    }
}

TEST_F(EditCliTest, OperationsThatUndoEachOtherGiveBackTheSameBytes) {
    const std::vector<std::vector<std::string>> cases = {
        {"--select", "all", "--mirror", "x", "--mirror", "x"},
        {"--select", "all", "--mirror", "y", "--mirror", "y"},
        {"--select", "all", "--rotate", "90", "--rotate", "90", "--rotate", "90", "--rotate", "90"},
        {"--select-layer", "1", "--rotate", "-90", "--rotate", "-90", "--rotate", "-90", "--rotate", "-90"},
        {"--select-layer", "1", "--rotate", "90", "--rotate", "-90"},
        {"--select", "all", "--reverse", "--reverse"},
        {"--select-layer", "2", "--copy", "--paste", "2,0", "--undo"},
        {"--select", "all", "--copy", "--array", "3,4,1,1", "--undo"},
        {"--select", "all", "--erase", "--undo"},
        {"--select-layer", "1", "--move", "3,4", "--undo"},
        {"--select", "all", "--scale", "2,3", "--undo"},
        {"--select", "all", "--set-z", "0.5", "--undo"},
        {"--select", "all", "--shift-z", "1", "--undo"},
    };
    for (const auto& operations : cases) {
        SCOPED_TRACE(testing::PrintToString(operations));
        const CliResult r = Edit(operations);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(test::ReadFile(out), original);
    }
}

TEST_F(EditCliTest, TurningByAnAngleAndBackStaysWithinOneUnit) {
    const std::pair<const char*, const char*> turns[] = {
        {"33", "-33"}, {"-71.5", "71.5"}, {"0.001", "-0.001"}};
    test::RecordingReporter reporter;
    Workspace start(reporter);
    ASSERT_TRUE(OpenJob(start, in, true));
    for (const auto& [there, back] : turns) {
        SCOPED_TRACE(there);
        const CliResult r = Edit({"--select", "all", "--rotate", std::string(there) + ",1.5,1", "--rotate",
                                  std::string(back) + ",1.5,1"});
        ASSERT_EQ(r.status, 0) << r.err;
        for (int layer : {1, 2, 3}) {
            const std::vector<Rec> now = Layer(layer), before = test::Chain(start, layer);
            ASSERT_EQ(now.size(), before.size());
            for (std::size_t i = 0; i < now.size(); ++i) {
                EXPECT_LE(std::abs(now[i].x - before[i].x), 1);
                EXPECT_LE(std::abs(now[i].y - before[i].y), 1);
                EXPECT_EQ(now[i].z, before[i].z);
            }
        }
    }
}

TEST_F(EditCliTest, RefusedOperationsSayWhyAndSaveNothing) {
    struct Case {
        std::vector<std::string> operations;
        std::string message;
    };
    const Case cases[] = {
        {{"--move", "1,0"}, "--move: No Objects Selected "},
        {{"--select", "all", "--select", "none", "--erase"}, "--erase: No Objects Selected "},
        {{"--select-pick", "0.5,0.1", "--copy"}, "--copy: No Objects Selected "},
        {{"--break-arcs"}, "--break-arcs: No Objects Selected "},
        {{"--reverse"}, "--reverse: No Objects Selected "},
        {{"--undo"}, "--undo: Nothing to undo"},
        {{"--select", "all", "--move", "1,0", "--undo", "--undo"}, "--undo: Nothing to undo"},
        // A selection alone changed nothing; a reversal after a move is beyond restoring coordinates
        // (the arcs would get their old sweeps back).
        {{"--select", "all", "--undo"}, "--undo: Nothing to undo"},
        {{"--select", "all", "--move", "1,0", "--reverse", "--undo"}, "--undo: Nothing to undo"},
        {{"--select", "all", "--copy", "--paste", "5,5", "--rotate-job-90", "--undo"},
         "--undo: Nothing to undo"},
        {{"--paste", "0,0"}, "--paste: Clipboard is empty"},
        {{"--array", "2,2,0,0"}, "--array: Clipboard is empty"},
        {{"--select", "all", "--copy", "--array", "0,2,0,0"}, "--array: Rows and columns must be at least 1"},
        {{"--select", "all", "--copy", "--array", "2,-3,0,0"},
         "--array: Rows and columns must be at least 1"},
        {{"--select", "all", "--copy", "--array", "1,100000,100000,0"},
         "--array: Array does not fit the coordinate range"},
        {{"--select", "all", "--to-layer", "51"}, "--to-layer: Layer 51 does not exist (layers 1..50)"},
        {{"--select-layer", "0"}, "--select-layer: Layer 0 does not exist (layers 1..50)"},
        // Ten inches up would read as "depth of the layer".
        {{"--select", "all", "--set-z", "10"}, "--set-z: Z depth \"10\" cannot be stored: nothing changed"},
        // Steps that would take the drawing beyond the 32-bit coordinates (they used to flatten it there).
        {{"--select", "all", "--scale", "100000", "--scale", "100000"},
         "--scale: Scale does not fit the coordinate range: nothing changed (operation 3, --scale 100000)"},
        {{"--select", "all", "--scale", "100000", "--scale", "7", "--move", "100000,0"},
         "--move: Move does not fit the coordinate range: nothing changed (operation 4, --move 100000,0)"},
        {{"--select", "all", "--scale", "100000", "--scale", "7", "--rotate", "-45"},
         "--rotate: Rotate does not fit the coordinate range: nothing changed (operation 4, --rotate -45)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.operations));
        const CliResult r = Edit(c.operations);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(c.message + "\n"), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_EQ(test::ReadFile(in), original);
    }
}

TEST_F(EditCliTest, BadUsageNamesTheOperationAndRunsNothing) {
    struct Case {
        std::vector<std::string> operations;
        std::string named;  // what the message must contain
    };
    const Case cases[] = {
        {{}, "operations:"},
        {{"--move", "1"}, "--move takes DX,DY, not \"1\""},
        {{"--move", "1,2,3"}, "--move takes DX,DY"},
        {{"--move", "1,abc"}, "--move takes a number -100000..100000, not \"abc\""},
        {{"--move-to", "0x10,0"}, "--move-to takes a number"},
        {{"--rotate", "1,2"}, "--rotate takes DEG[,CX,CY]"},
        {{"--rotate", "nan"}, "--rotate takes a number"},
        {{"--mirror", "z"}, "--mirror takes x or y"},
        {{"--scale", "0"}, "--scale takes a number above 0"},
        {{"--scale", "centre"}, "--scale takes SX[,SY][,centre|lowerleft]"},
        {{"--select", "some"}, "--select takes all or none"},
        {{"--select-layer", "1.5"}, "--select-layer takes a whole number"},
        {{"--select-window", "0,0,1"}, "--select-window takes X0,Y0,X1,Y1"},
        {{"--array", "2,2,1"}, "--array takes ROWS,COLS,DX,DY[,gap|pitch]"},
        {{"--array", "2,2,1,1,diagonal"}, "--array takes ROWS,COLS,DX,DY[,gap|pitch]"},
        {{"--array", "100001,1,0,0"}, "--array takes a whole number"},
        {{"--auto-position", "up"}, "--auto-position takes centre, positive or negative"},
        {{"--shift-z", "1e9"}, "--shift-z takes a number"},
        {{"--frobnicate"}, "unknown option --frobnicate"},
        // A mistake late in the list stops the operations before it too.
        {{"--select", "all", "--erase", "--move", "x"}, "--move takes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.operations));
        const CliResult r = Edit(c.operations);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    EXPECT_EQ(Cli({"edit", in, "--select", "all"}).status, 2);         // no -o
    EXPECT_EQ(Cli({"edit", "-o", out, "--select", "all"}).status, 2);  // no input
    const CliResult missing = Cli({"edit", dir.Path("none.mvf"), "-o", out, "--select", "all"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(test::ReadFile(in), original);
}

// Erase's undo snapshot lives in a folder of the run's own in TMPDIR only while it is written or read
// back; a run killed at any other time (the final save, say) leaves nothing there.
TEST_F(EditCliTest, TheSnapshotFolderExistsOnlyWhileItIsUsed) {
    // Sees each line of standard error as it is written, with what TMPDIR holds at that moment.
    class Watch : public std::streambuf {
      public:
        explicit Watch(std::filesystem::path folder) : folder_(std::move(folder)) {}
        std::vector<std::pair<std::string, int>> lines;

      protected:
        int overflow(int ch) override {
            if (ch == '\n') {
                int entries = 0;
                for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder_)) ++entries;
                lines.emplace_back(line_, entries);
                line_.clear();
            } else if (ch != traits_type::eof()) {
                line_ += static_cast<char>(ch);
            }
            return ch;
        }

      private:
        std::filesystem::path folder_;
        std::string line_;
    };
    test::TempDir temp;
    const char* old = std::getenv("TMPDIR");
    const std::string saved = old ? old : "";
    ::setenv("TMPDIR", temp.path().c_str(), 1);
    for (const bool erase : {false, true}) {
        Watch watch(temp.path());
        std::ostream err(&watch);
        std::ostringstream outText;
        std::vector<std::string> args = {"edit", in, "-o", out, "--select", "all"};
        if (erase)
            args.insert(args.end(), {"--erase", "--undo", "--select", "all", "--erase"});
        EXPECT_EQ(cli::RunCli(args, outText, err), 0);
        int snapshots = 0;
        for (const auto& [line, entries] : watch.lines) {
            SCOPED_TRACE(line);
            if (line == "SAVING undo.mvf ...") {
                ++snapshots;
                EXPECT_EQ(entries, 1);
            } else if (line.rfind("SAVING ", 0) == 0) {
                EXPECT_EQ(entries, 0);
            }
        }
        EXPECT_EQ(snapshots, erase ? 2 : 0);
        EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
    }
    if (old)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

TEST_F(EditCliTest, EraseKeepsItsSnapshotToItself) {
    // The undo snapshot goes to a folder of the run's own, not beside the job or into the current folder.
    const bool here = std::filesystem::exists(UndoSnapshotName);
    const CliResult r = Edit({"--select", "all", "--erase"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.Path(UndoSnapshotName)));
    EXPECT_EQ(std::filesystem::exists(UndoSnapshotName), here);
    for (int layer : {1, 2, 3}) EXPECT_TRUE(Layer(layer).empty());
}

// The window's command engine with its dialogs answered: the cursor entry dialog gives `entry`.
class CursorEntryView : public view::CommandView {
  public:
    void ShowPrompt(const std::string&) override {}
    void ShowStatus(const std::string&) override {}
    void ShowCursorPosition(const std::string&, const std::string&) override {}
    void ShowStep(const std::string&) override {}
    void ShowMeasure(const view::MeasureTexts&) override {}
    void ShowMouseState(const std::string&) override {}
    void ShowCounts(const std::string&, const std::string&) override {}
    void Beep() override {}
    void Repaint(bool, const view::WorldBox*) override {}
    void ToggleFigure(const view::Figure&) override {}
    void WarpPointer(view::ScreenPoint) override {}
    void ShowPopupMenu(std::optional<view::ScreenPoint>) override {}
    void ShowHandles(const std::optional<view::WorldBox>&) override {}
    void SelectionCounted(int) override {}
    void DrawBigCross(view::WorldPoint) override {}
    void SelectionBegan() override {}
    void MarkChanged(bool) override {}
    void SetCrossCursor(bool) override {}
    std::optional<view::WorldPoint> AskCursorEntry(view::CursorEntryKind) override { return entry; }
    std::optional<double> AskCursorStep(double) override { return std::nullopt; }
    void OpenParameterDialog(char) override {}
    void OpenTextDialog() override {}
    void OpenLayerDialog() override {}
    void OpenProperties() override {}

    std::optional<view::WorldPoint> entry;
};

// A point typed exactly on a half unit: the window's cursor entry used to round it to the even
// neighbour (62 for 62.5) while the CLI's paste point went away from zero (63), so the same typed
// point put the same drawing in two places.
TEST_F(EditCliTest, TypedHalvesStoreTheSameCoordinateInTheWindowAndTheCli) {
    const struct {
        const char* text;
        double x, y;
        int32_t storedX, storedY;
    } cases[] = {
        {"0.0625,-0.0625", 0.0625, -0.0625, 63, -63},
        {"-1.5625,2.5625", -1.5625, 2.5625, -1563, 2563},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const CliResult cli = Edit({"--select-layer", "1", "--cut", "--paste", c.text});
        ASSERT_EQ(cli.status, 0) << cli.err;
        const std::vector<Rec> pasted = Layer(1);
        ASSERT_FALSE(pasted.empty());
        EXPECT_EQ(pasted[0], (Rec{R, c.storedX, c.storedY, Z}));

        test::RecordingReporter reporter;
        Workspace ws(reporter);
        ASSERT_TRUE(OpenJob(ws, in, true));
        CursorEntryView window;
        view::CommandEngine engine(ws, window);
        engine.SetViewSize(1000, 1000);
        engine.Reset();
        window.entry = view::WorldPoint{c.x, c.y};
        engine.KeyPress(';');
        EXPECT_EQ(engine.state().CurX, pasted[0].x);
        EXPECT_EQ(engine.state().CurY, pasted[0].y);
        // A relative entry of the same point from the origin lands there too.
        engine.state().CurX = engine.state().CurY = 0.0;
        engine.KeyPress('\'');
        EXPECT_EQ(engine.state().CurX, pasted[0].x);
        EXPECT_EQ(engine.state().CurY, pasted[0].y);
    }
}

}  // namespace
}  // namespace zarn
