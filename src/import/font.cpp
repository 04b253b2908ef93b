/*
 * Turns a single-stroke font file into per-character stroke lists and draws text with it. ReadFont
 * parses the file's two header lines, four header numbers and then groups of four integers into
 * the glyph lists of a Font, which LoadFont fills from the first readable candidate file. DrawText
 * appends one line of text as move and vector records to the workspace store, and ImportTextFile
 * uses it to place each line of a text file lower than the one before. LayoutText turns a line
 * into floating-point strokes that are aligned, slanted and rotated, and it never touches the
 * store.
 */
#include "import/font.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>

#include "core/number_text.h"
#include "core/printable_text.h"
#include "files/input_file.h"
#include "files/text_lines.h"
#include "geometry/rounding.h"
#include "import/reader_file.h"

namespace zarn {

namespace {

// A font file is a few hundred kilobytes; anything far larger is not one.
constexpr std::size_t MaxFontBytes = 64u << 20;

// The next word of the font text: words are separated by blanks and line ends (the ones the
// cursor skips). Empty at the end of the text.
std::string_view NextWord(TextCursor& cursor) {
    cursor.SkipSpace();
    const std::size_t start = cursor.Position();
    // Reads up to the next blank or line end; NextWord returns the bytes consumed since start,
    // which is empty only when SkipSpace reached the end.
    for (int c = cursor.Peek(); c != TextCursor::End; c = cursor.Peek()) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v')
            break;
        cursor.Get();
    }
    return cursor.Since(start);
}

// On failure `value` is left as it was, so the caller's field keeps its old value.
bool ParseInt(std::string_view token, int32_t& value) {
    const std::optional<int32_t> v = ParseInt32Trimmed(token);
    if (!v) return false;
    value = *v;
    return true;
}

bool ParseReal(std::string_view token, double& value) {
    const std::optional<double> v = ParseNumber(token);
    if (!v) return false;
    value = *v;
    return true;
}

std::string Quoted(std::string_view token) {
    // Keeps error messages short: a 25-character token shows as its first 20 characters followed
    // by `..."`.
    std::string shown(token.substr(0, 20));
    return "\"" + shown + (token.size() > 20 ? "...\"" : "\"");
}

// Every point was checked with FitsCoord before it is rounded.
int32_t RoundInt32(double v) { return CheckedCoord(v).value_or(0); }

}  // namespace

int64_t Font::CapHeight() const {
    // 'H' is inside FirstCode..LastCode, so Glyph never returns nullptr here. Only drawing kinds
    // 1..19 count, so a glyph head or an empty list gives 0.
    const std::vector<StrokeNode>* h = Glyph('H');
    int64_t low = 0, high = 0;
    bool any = false;
    for (const StrokeNode& n : *h) {
        if (n.kind < 1 || n.kind > 19) continue;
        low = any ? std::min<int64_t>(low, n.y) : n.y;
        high = any ? std::max<int64_t>(high, n.y) : n.y;
        any = true;
    }
    return high - low;
}

bool Font::Empty() const {
    // True for a fresh Font, and also when the file had no glyph heads with a code in range.
    return std::all_of(glyphs.begin(), glyphs.end(), [](const auto& g) { return g.empty(); });
}

bool ReadFont(Font& font, std::string_view text, std::string& problem) {
    TextCursor cursor(text);
    std::string line;
    // Two header lines; the second one is the name that is kept.
    for (int i = 0; i < 2; ++i) {
        if (!cursor.ReadLine(line)) {
            problem = "the header is incomplete";
            return false;
        }
        font.name = line;
    }
    // An empty token means the text ran out, so the message names what was expected rather than
    // quoting a token.
    const auto bad = [&](std::string_view token, const char* what) {
        problem = token.empty() ? std::string("the file ends in ") + what
                                : std::string("bad ") + what + " " + Quoted(token) + " in line " +
                                      std::to_string(cursor.LineNumber());
        return false;
    };
    std::string_view token = NextWord(cursor);
    if (!ParseInt(token, font.value1)) return bad(token, "header value");
    token = NextWord(cursor);
    if (!ParseInt(token, font.value2)) return bad(token, "header value");
    token = NextWord(cursor);
    if (!ParseReal(token, font.value3)) return bad(token, "header value");
    token = NextWord(cursor);
    if (!ParseInt(token, font.value4)) return bad(token, "header value");

    std::vector<StrokeNode>* glyph = nullptr;
    for (;;) {
        token = NextWord(cursor);
        // Running out of text between records is the normal end; running out partway through a
        // record is reported as damage.
        if (token.empty()) return true;
        int32_t v[4];
        for (int i = 0; i < 4; ++i) {
            if (i > 0)
                token = NextWord(cursor);
            if (!ParseInt(token, v[i])) return bad(token, "record value");
        }
        const int32_t kind = v[0];
        if (kind == 30) {
            // A glyph head names its character; a later head for the same character replaces it.
            glyph = nullptr;
            // Only the low byte of the head's value picks the character, so codes outside 32..128
            // after masking leave `glyph` null and their records are dropped. Records before the
            // first head are dropped the same way.
            const int code = v[1] & 0xFF;
            if (code >= Font::FirstCode && code <= Font::LastCode) {
                glyph = &font.glyphs[static_cast<std::size_t>(code - Font::FirstCode)];
                glyph->clear();
            }
        } else if (kind < 1 || kind > 39) {
            continue;
        }
        // The kind-30 head is stored in the glyph too; readers skip it because they keep only
        // kinds 1..19.
        if (glyph != nullptr) glyph->push_back(StrokeNode{static_cast<uint8_t>(kind), v[1], v[2], v[3]});
    }
}

std::string ExecutableDir() {
    std::error_code ec;
    // Uses the Linux /proc link to the running binary; on any error the folder is "" and LoadFont
    // tries only the current folder.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

FontSource LoadFont(Font& font, const std::string& executableDir, Reporter& reporter) {
    font = Font{};
    std::vector<std::filesystem::path> candidates{FontFileName};
    if (!executableDir.empty()) {
        candidates.push_back(std::filesystem::path(executableDir) / FontFileName);
        // An installed program keeps its data in <prefix>/share/zarncam.
        candidates.push_back(std::filesystem::path(executableDir) / ".." / "share" / "zarncam" / FontFileName);
    }
    // Candidates are tried in order, and the first regular file that opens is used even if it
    // turns out damaged; a file that cannot be opened falls through to the next.
    for (const std::filesystem::path& candidate : candidates) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(candidate, ec)) continue;
        InputFile file;
        if (!file.Open(candidate.string(), MaxFontBytes)) continue;
        FontSource source{candidate.string(), std::string()};
        if (!ReadFont(font, file.Data(), source.problem))
            reporter.ShowError("Error reading font file " + PrintableText(source.path) + ": " + source.problem);
        return source;
    }
    return FontSource{};
}

std::size_t DrawText(Workspace& ws, const Font& font, std::string_view text, const TextPlacement& placement) {
    double factor = 1.0;
    if (placement.height > 0.0 && std::isfinite(placement.height)) {
        const int64_t cap = font.CapHeight();
        // Worked example: cap 600 font units, scale 10 and UnitScale 1000 with height 0.5 give
        // factor 500/6000. Then unit is 0.833 stored units per font unit, so the H spans 500
        // stored units, which is 0.5 user units.
        if (cap > 0) factor = placement.height * ws.UnitScale / (static_cast<double>(cap) * font.scale);
    }
    const double unit = font.scale * factor;
    const double step = font.advance * factor;
    DrawingStore& store = ws.store;
    const int64_t before = store.recordCount;
    int outside = 0;
    double ox = placement.startX;
    const double oy = placement.startY;
    // Tracks whether the previous byte was ≥0x80, so that continuation bytes of a multi-byte
    // character are skipped and the whole character advances one cell only.
    bool afterHighByte = false;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 32) {
            afterHighByte = false;
            continue;
        }
        // A character written in several bytes (UTF-8) takes one cell; it has no glyph.
        if (c >= 0x80 && c < 0xC0 && afterHighByte) continue;
        afterHighByte = c >= 0x80;
        if (const std::vector<StrokeNode>* glyph = font.Glyph(c)) {
            // The whole glyph is tested before anything is appended, so a character is drawn whole
            // or not at all; a skipped character still advances the pen.
            const bool fits = std::all_of(glyph->begin(), glyph->end(), [&](const StrokeNode& n) {
                return n.kind < 1 || n.kind > 19 || (FitsCoord(n.x * unit + ox) && FitsCoord(n.y * unit + oy));
            });
            if (!fits) {
                ++outside;
            } else {
                for (const StrokeNode& n : *glyph) {
                    if (n.kind < 1 || n.kind > 19) continue;
                    // Every drawing kind other than Rapid becomes the same vector kind.
                    const uint8_t kind = n.kind == RecordKind::Rapid ? RecordKind::Rapid : RecordKind::VectorUser;
                    store.AppendRecord(kind, RoundInt32(n.x * unit + ox), RoundInt32(n.y * unit + oy), ZByLayer);
                    if (store.memoryFull) break;
                }
            }
        }
        // A full store stops the text; the records already appended stay.
        if (store.memoryFull) break;
        ox += step;
    }
    if (outside > 0)
        ws.ShowError(std::to_string(outside) + " characters lie outside the coordinate range and were left out");
    const auto added = static_cast<std::size_t>(store.recordCount - before);
    if (added > 0) ws.Changed = true;
    return added;
}

std::vector<std::vector<TextPoint>> LayoutText(const Font& font, std::string_view text, const TextLayout& layout) {
    std::vector<std::vector<TextPoint>> strokes;
    const int64_t cap = font.CapHeight();
    // Font units per cell; a font without an H is taken to have capitals 0.6 of a cell high.
    const double cell = font.scale > 0.0 ? font.advance / font.scale : 1000.0;
    const double unit = layout.height / (cap > 0 ? static_cast<double>(cap) : 0.6 * cell);
    // Catches a zero cap and zero cell, for example scale 0 with advance 0, where unit becomes
    // infinite or NaN and the result is no strokes.
    if (!std::isfinite(unit)) return strokes;
    double ox = 0.0;
    bool afterHighByte = false;
    double minX = 0.0, maxX = 0.0, minY = 0.0;
    bool ink = false;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 32) {
            afterHighByte = false;
            continue;
        }
        if (c >= 0x80 && c < 0xC0 && afterHighByte) continue;
        afterHighByte = c >= 0x80;
        if (const std::vector<StrokeNode>* glyph = font.Glyph(c)) {
            bool penDown = false;
            for (const StrokeNode& n : *glyph) {
                if (n.kind < 1 || n.kind > 19) continue;
                const TextPoint p{ox + n.x * unit * layout.widthFactor, n.y * unit};
                // A new stroke starts at each Rapid and at the first drawing node of a glyph, so
                // strokes never join across characters.
                if (n.kind == RecordKind::Rapid || !penDown) strokes.emplace_back();
                penDown = true;
                strokes.back().push_back(p);
                minX = ink ? std::min(minX, p.x) : p.x;
                maxX = ink ? std::max(maxX, p.x) : p.x;
                minY = ink ? std::min(minY, p.y) : p.y;
                ink = true;
            }
        }
        ox += cell * unit * layout.widthFactor;
    }
    double dx = 0.0, dy = 0.0;
    if (layout.horizontal == TextAlignH::Center) dx = -(minX + maxX) / 2.0;
    if (layout.horizontal == TextAlignH::Right) dx = -maxX;
    // Bottom uses the lowest ink only when it lies below the baseline; otherwise the baseline
    // stays at the alignment point.
    if (layout.vertical == TextAlignV::Bottom) dy = -std::min(minY, 0.0);
    if (layout.vertical == TextAlignV::Middle) dy = -layout.height / 2.0;
    if (layout.vertical == TextAlignV::Top) dy = -layout.height;
    const double slant = std::tan(layout.oblique);
    const double cs = std::cos(layout.rotation), sn = std::sin(layout.rotation);
    for (std::vector<TextPoint>& stroke : strokes) {
        for (TextPoint& p : stroke) {
            // Slant uses the unshifted y, so it leans about the baseline. Rotation is then applied
            // about the alignment point before moving to (layout.x, layout.y).
            const double x = p.x + dx + p.y * slant, y = p.y + dy;
            p = TextPoint{layout.x + x * cs - y * sn, layout.y + x * sn + y * cs};
        }
    }
    return strokes;
}

ImportReport ImportTextFile(Workspace& ws, const std::string& path) {
    InputFile file;
    ImportReport report;
    if (!OpenDrawingFile(ws, path, file, report)) {
        ws.ShowError(OpenFailureText(path, file));
        return report;
    }
    Font font;
    // The font is loaded for each import, so a font file placed later is picked up without
    // restarting.
    if (!LoadFont(font, ExecutableDir(), ws.reporter()).Found()) {
        const std::string text = std::string("Font file ") + FontFileName + " not found";
        ws.ShowError(text);
        report.opened = false;
        report.AddProblem(0, text);
        return report;
    }
    TextPlacement placement;
    placement.height = DefaultTextHeight;
    // With DefaultTextHeight 0.5 the pitch is 0.8 × UnitScale, so each line sits 1.6 capital
    // heights below the one before.
    const double pitch = 1.6 * DefaultTextHeight * ws.UnitScale;  // capitals, descenders and a gap
    double y = placement.startY;
    bool ok = true;
    ForEachLine(file.Data(), [&](const std::string& line) {
        // ForEachLine cannot be stopped, so once `ok` is cleared or the store is full, the
        // remaining lines are ignored here.
        if (!ok || ws.store.memoryFull) return;
        // Checked before rounding because RoundInt32 would turn an out-of-range y into 0 and draw
        // the line in the wrong place.
        if (!FitsCoord(y)) {
            const std::string text = "The text runs outside the coordinate range; the rest was left out";
            ws.ShowError(text);
            report.AddProblem(0, text);
            ok = false;
            return;
        }
        placement.startY = RoundInt32(y);
        DrawText(ws, font, line, placement);
        ++report.read;
        y -= pitch;
    });
    report.storeFull = ws.store.memoryFull;
    return report;
}

}  // namespace zarn
