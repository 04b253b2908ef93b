#pragma once
// The single-stroke engraving font and the text drawn with it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/import_report.h"
#include "core/workspace.h"

namespace zarn {

constexpr const char* FontFileName = "SIMCURV.MEF";
// Capital height, in user units, that the text dialog offers.
constexpr double DefaultTextHeight = 0.5;

// One point of a glyph, in font units. Kind 19 lifts the pen, kinds 1..18 draw, 30 heads a glyph.
struct StrokeNode {
    uint8_t kind = 0;
    int32_t x = 0, y = 0, z = 0;
};

struct Font {
    static constexpr int FirstCode = 32;
    static constexpr int LastCode = 128;

    // Header values; kept, but none of them changes the output.
    std::string name = "FONTNAME";
    int32_t value1 = 10;
    int32_t value2 = 60;
    double value3 = 1000.0;
    int32_t value4 = 0;
    std::array<std::vector<StrokeNode>, LastCode - FirstCode + 1> glyphs;

    // Text state: stored units per font unit, where a text starts, and the fixed advance.
    double scale = 10.0;
    int32_t startX = 1000;
    int32_t startY = 1000;
    int32_t advance = 10000;

    // The glyph of a character code, or nullptr for codes without a glyph list.
    const std::vector<StrokeNode>* Glyph(int code) const {
        return code >= FirstCode && code <= LastCode ? &glyphs[static_cast<std::size_t>(code - FirstCode)] : nullptr;
    }
    // Height of the capital H in font units; 0 when the font has none.
    int64_t CapHeight() const;
    bool Empty() const;
};

// Parses a font file's text into `font` (which should be fresh). False with a reason in `problem`
// when the text is damaged; what was read before the damage is kept.
bool ReadFont(Font& font, std::string_view text, std::string& problem);

struct FontSource {
    std::string path;     // the file read; empty when none was found
    std::string problem;  // why the file is damaged; empty when it was read whole
    bool Found() const { return !path.empty(); }
};

// Resets the font and reads SIMCURV.MEF from the current folder, else from `executableDir`.
// Without a file the font has no glyphs. A damaged file is reported on the error line; the glyphs
// read before the damage are kept.
FontSource LoadFont(Font& font, const std::string& executableDir, Reporter& reporter);

// Folder of the running program, or "" when it cannot be told.
std::string ExecutableDir();

struct TextPlacement {
    // Capital height in user units; 0 or less draws the font at its own size (10 stored units per
    // font unit, 10000 per character).
    double height = 0.0;
    int32_t startX = 1000;
    int32_t startY = 1000;
};

// Appends the strokes of one line of text at the store's insertion point: a Rapid where the pen
// goes down, Vector code 10 for each stroke, z ZByLayer. Every character takes the same advance.
// Returns the number of records appended.
std::size_t DrawText(Workspace& ws, const Font& font, std::string_view text, const TextPlacement& placement = {});

// A line of text laid out as strokes, for drawings that place text themselves (DXF texts, labels).
struct TextPoint {
    double x = 0.0, y = 0.0;
};
enum class TextAlignH { Left, Center, Right };
enum class TextAlignV { Baseline, Bottom, Middle, Top };
struct TextLayout {
    double height = 1.0;       // capital height, in the units of the result
    double widthFactor = 1.0;  // character widths relative to the font's own
    double oblique = 0.0;      // slant to the right, radians
    TextAlignH horizontal = TextAlignH::Left;
    TextAlignV vertical = TextAlignV::Baseline;
    double x = 0.0, y = 0.0;  // where the alignment point lands
    double rotation = 0.0;    // of the baseline, radians counter-clockwise from +x
};
// The strokes of one line of text, each a run of points drawn with the pen down. Left alignment puts
// the start of the first cell at the alignment point; centre and right alignment use the ink's extent;
// bottom is the lowest ink (or the baseline), middle half the capital height, top the capital height.
// Characters below 32 are left out; a character written in several bytes (UTF-8) takes one empty cell.
std::vector<std::vector<TextPoint>> LayoutText(const Font& font, std::string_view text, const TextLayout& layout);

// Places the lines of a text file, one under the other, at the default text height.
ImportReport ImportTextFile(Workspace& ws, const std::string& path);

}  // namespace zarn
