#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "files/job_file.h"
#include "import/font.h"
#include "store/layer_ops.h"
#include "support/records.h"
#include "support/test_support.h"

namespace zarn {
namespace {

using test::Rec;

std::vector<Rec> Records(const Workspace& ws, int layer) {
    const std::vector<Rec> out = test::Chain(ws, layer);
    for (const Rec& r : out) EXPECT_EQ(r.z, ZByLayer);
    return out;
}

constexpr int R = RecordKind::Rapid;
constexpr int V = RecordKind::VectorUser;

// 'A' is a rapid and one upward stroke; 'B' a single dot; the blank has a head and nothing else.
constexpr const char* SmallFont =
    "FIRST LINE\nSecond line\n10 60\n1000.0 0\n"
    "30 32 0 0\n"
    "30 65 0 0\n19 0 0 0\n10 0 100 0\n"
    "30 66 0 0\n19 5 5 0\n";

Font ParsedFont(const std::string& text) {
    Font font;
    std::string problem;
    EXPECT_TRUE(ReadFont(font, text, problem)) << problem;
    return font;
}

class FontTest : public ::testing::Test {
protected:
    test::RecordingReporter reporter;
    Workspace ws{reporter};
};

TEST_F(FontTest, ReadsHeaderAndGlyphs) {
    const Font font = ParsedFont(SmallFont);
    EXPECT_EQ(font.name, "Second line");
    EXPECT_EQ(font.value1, 10);
    EXPECT_EQ(font.value2, 60);
    EXPECT_EQ(font.value3, 1000.0);
    EXPECT_EQ(font.value4, 0);
    ASSERT_EQ(font.Glyph('A')->size(), 3u);
    EXPECT_EQ(font.Glyph('A')->front().kind, 30);
    EXPECT_EQ(font.Glyph(' ')->size(), 1u);
    EXPECT_TRUE(font.Glyph('C')->empty());
    EXPECT_EQ(font.Glyph(31), nullptr);
    EXPECT_EQ(font.Glyph(129), nullptr);
}

TEST_F(FontTest, RecordKinds) {
    // Kind 0 and kinds of 40 and above are ignored, 1..39 are kept, a head takes its code modulo 256.
    const Font font = ParsedFont(
        "n\nn\n1 2 3.5 4\n30 321 0 0\n0 1 1 0\n40 1 1 0\n39 2 2 0\n-5 0 0 0\n"
        "30 7 0 0\n10 9 9 0\n");
    const std::vector<StrokeNode>& a = *font.Glyph('A');
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[1].kind, 39);
    // Nodes after the head of a character without a glyph list go nowhere.
    for (int code = Font::FirstCode; code <= Font::LastCode; ++code) {
        if (code != 'A') {
            EXPECT_TRUE(font.Glyph(code)->empty()) << code;
        }
    }
}

TEST_F(FontTest, DamagedFilesKeepWhatWasRead) {
    struct Case {
        const char* text;
        const char* problem;
        std::size_t glyphA;
    };
    const Case cases[] = {
        {"", "the header is incomplete", 0},
        {"only one line\n", "the header is incomplete", 0},
        {"a\nb\n10 60 x 0\n", "bad header value \"x\" in line 3", 0},
        {"a\nb\n10 60 1.0\n", "the file ends in header value", 0},
        {"a\nb\n1 2 3 4\n30 65 0 0\n19 0 0 0\n10 0 99999999999 0\n", "bad record value \"99999999999\" in line 6", 2},
        {"a\nb\n1 2 3 4\n30 65 0 0\n19 0 0\n", "the file ends in record value", 1},
    };
    for (const Case& c : cases) {
        Font font;
        std::string problem;
        EXPECT_FALSE(ReadFont(font, c.text, problem)) << c.text;
        EXPECT_EQ(problem, c.problem) << c.text;
        EXPECT_EQ(font.Glyph('A')->size(), c.glyphA) << c.text;
    }
}

TEST_F(FontTest, DrawTextAtTheFontsOwnSize) {
    const Font font = ParsedFont(SmallFont);
    EXPECT_EQ(DrawText(ws, font, "A"), 2u);
    EXPECT_EQ(Records(ws, 1), (std::vector<Rec>{{R, 1000, 1000}, {V, 1000, 2000}}));
    EXPECT_TRUE(ws.Changed);

    // Every character takes 10000 stored units, with or without a glyph; control characters take
    // none and a character of several UTF-8 bytes takes one.
    Workspace w(reporter);
    DrawText(w, font,
             "A B\tC\xC3\xA9"
             "A");
    EXPECT_EQ(
        Records(w, 1),
        (std::vector<Rec>{{R, 1000, 1000}, {V, 1000, 2000}, {R, 21050, 1050}, {R, 51000, 1000}, {V, 51000, 2000}}));
}

TEST_F(FontTest, RecordsGoToTheInsertionPoint) {
    const Font font = ParsedFont(SmallFont);
    ws.store.insertPoint = ws.store.Head(7);
    TextPlacement at;
    at.startX = -5;
    at.startY = 20;
    DrawText(ws, font, "B", at);
    EXPECT_EQ(Records(ws, 7), (std::vector<Rec>{{R, 45, 70}}));
}

TEST_F(FontTest, TextBeyondTheCoordinateRangeIsLeftOut) {
    const Font font = ParsedFont(SmallFont);
    TextPlacement at;
    at.startX = 2147475000;
    DrawText(ws, font, "AAA", at);
    EXPECT_EQ(Records(ws, 1), (std::vector<Rec>{{R, 2147475000, 1000}, {V, 2147475000, 2000}}));
    EXPECT_TRUE(reporter.Saw("2 characters lie outside the coordinate range and were left out"));
}

#ifdef ZARN_BUILT_FONT
TEST_F(FontTest, BuiltFontFillsItsCells) {
    std::string text = test::ReadFile(ZARN_BUILT_FONT);
    const Font font = ParsedFont(text);
    for (int code = 33; code <= 126; ++code) {
        const std::vector<StrokeNode>& glyph = *font.Glyph(code);
        ASSERT_GT(glyph.size(), 1u) << char(code);
        EXPECT_EQ(glyph[1].kind, R) << char(code);
        for (const StrokeNode& n : glyph) {
            if (n.kind == 30) continue;
            EXPECT_TRUE(n.kind == R || n.kind == V) << char(code);
            EXPECT_GE(n.x, 0) << char(code);
            EXPECT_LE(n.x, 1000) << char(code);
        }
    }
    EXPECT_EQ(font.Glyph(' ')->size(), 1u);
    EXPECT_GT(font.CapHeight(), 600);
    EXPECT_LT(font.CapHeight(), 1000);
}

TEST_F(FontTest, HeightSetsTheCapitalsAndTheAdvance) {
    const Font font = ParsedFont(test::ReadFile(ZARN_BUILT_FONT));
    struct Case {
        double unitScale, height;
        int32_t capital;
    };
    for (const Case c : {Case{1000.0, 0.5, 500}, Case{100.0, 12.0, 1200}, Case{10000.0, 2.0, 20000}}) {
        Workspace w(reporter);
        w.UnitScale = c.unitScale;
        TextPlacement at;
        at.height = c.height;
        DrawText(w, font, "HH", at);
        const std::vector<Rec> records = Records(w, 1);
        ASSERT_FALSE(records.empty());
        const auto [low, high] =
            std::minmax_element(records.begin(), records.end(), [](const Rec& a, const Rec& b) { return a.y < b.y; });
        EXPECT_EQ(low->y, 1000) << c.unitScale;  // the baseline stays at the start point
        EXPECT_EQ(high->y - low->y, c.capital) << c.unitScale;
        // The second H is the first one moved by the advance, scaled like the capitals.
        const std::size_t half = records.size() / 2;
        const double advance = 10000.0 * c.capital / (font.CapHeight() * 10.0);
        for (std::size_t i = 0; i < half; ++i)
            EXPECT_NEAR(records[half + i].x - records[i].x, advance, 1.0) << c.unitScale;
    }
}
#endif

// Switches into a folder for the length of a test.
class InFolder {
public:
    explicit InFolder(const std::filesystem::path& dir) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~InFolder() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

TEST_F(FontTest, LoadFontLooksInTheCurrentFolderFirst) {
    test::TempDir here, program;
    test::WriteFile(program.Path(FontFileName), SmallFont);
    InFolder in(here.path());
    Font font;
    EXPECT_EQ(LoadFont(font, program.path().string(), reporter).path, program.Path(FontFileName));
    EXPECT_EQ(font.Glyph('A')->size(), 3u);

    test::WriteFile(here.Path(FontFileName), "x\ny\n1 2 3 4\n30 66 0 0\n");
    EXPECT_EQ(LoadFont(font, program.path().string(), reporter).path, FontFileName);
    EXPECT_TRUE(font.Glyph('A')->empty());  // loading starts afresh

    std::filesystem::remove(here.Path(FontFileName));
    std::filesystem::remove(program.Path(FontFileName));
    EXPECT_FALSE(LoadFont(font, program.path().string(), reporter).Found());
    EXPECT_TRUE(font.Empty());
    EXPECT_TRUE(reporter.errors.empty());  // a missing font is not an error

    test::WriteFile(here.Path(FontFileName), "x\ny\n1 2 3 4\n30 65 0 0\n19 0 0 0\nbad\n");
    EXPECT_EQ(LoadFont(font, "", reporter).problem, "bad record value \"bad\" in line 6");
    EXPECT_TRUE(reporter.Saw("Error reading font file SIMCURV.MEF: bad record value \"bad\" in line 6"));
    EXPECT_EQ(font.Glyph('A')->size(), 2u);
}

TEST_F(FontTest, TextCommand) {
    test::TempDir dir;
    InFolder in(dir.path());
    std::ostringstream out, err;
    // The test program has no font beside it.
    EXPECT_EQ(cli::RunCli({"text", "AB", "-o", "t.mvf"}, out, err), cli::ExitError);
    EXPECT_NE(err.str().find("Font file SIMCURV.MEF not found"), std::string::npos);

    test::WriteFile(dir.Path(FontFileName), "x\ny\n1 2 3 4\n30 72 0 0\n19 0 0 0\n10 0 800 0\n");
    EXPECT_EQ(cli::RunCli({"text", "HH", "-o", "t.mvf", "--height", "2"}, out, err), cli::ExitOk);
    test::RecordingReporter r;
    Workspace w(r);
    ASSERT_TRUE(OpenJob(w, dir.Path("t.mvf"), true));
    EXPECT_EQ(Records(w, 1), (std::vector<Rec>{{R, 1000, 1000}, {V, 1000, 3000}, {R, 3500, 1000}, {V, 3500, 3000}}));

    EXPECT_EQ(cli::RunCli({"text", "HH", "-o", "u.mvf"}, out, err), cli::ExitOk);  // 0.5 by default
    ASSERT_TRUE(OpenJob(w, dir.Path("u.mvf"), true));
    EXPECT_EQ(Records(w, 1)[1], (Rec{V, 1000, 1500}));

    for (const char* bad : {"0", "-1", "x", "1e999", "nan"})
        EXPECT_EQ(cli::RunCli({"text", "A", "-o", "v.mvf", "--height", bad}, out, err), cli::ExitUsage) << bad;
    EXPECT_EQ(cli::RunCli({"text", "-o", "v.mvf"}, out, err), cli::ExitUsage);
}

}  // namespace
}  // namespace zarn
