#include "import/hpgl_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "files/text_lines.h"
#include "geometry/bearing.h"
#include "geometry/clip.h"
#include "geometry/rounding.h"
#include "import/font.h"
#include "import/hpgl_labels.h"
#include "import/reader_file.h"
#include "import/record_room.h"

namespace zarn {

namespace {

constexpr int EndOfFile = TextCursor::End;
constexpr char ParameterError[] = "Parameter error in file ! ";
constexpr double PlotterScale = 0.98425;  // 1000 stored units per inch / 1016 plotter units per inch
// An AR of any sweep and radius stays within this many segments, so that no file can stall the import.
constexpr double MaxArcSegments = 100000.0;
// The dot counter is only ever compared with 1; it stops here instead of wrapping back to it.
constexpr int DotCountCeiling = 30000;
// Curves are flattened so that no point of a piece lies further than this from the true curve
// (stored units); with the rounding to whole units that keeps every curve within one unit.
constexpr double FlatTolerance = 0.25;
// Plotter units per centimetre (label sizes are given in centimetres).
constexpr double PlotterUnitsPerCm = 400.0;
// The scaling points P1 and P2 when the file sets none, and what IR percentages refer to.
constexpr double DefaultP1X = 0.0, DefaultP1Y = 0.0, DefaultP2X = 10000.0, DefaultP2Y = 7200.0;
// Label size relative to P1..P2 (percent) when the file sets none.
constexpr double DefaultRelativeWidth = 0.75, DefaultRelativeHeight = 1.5;
// The character that ends a label unless DT sets another.
constexpr int DefaultLabelTerminator = 3;

// Mnemonics are two letters in either case; a letter also ends the parameters of a command.
bool IsLetter(int c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
char Upper(int c) {
    return static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
}

// A stored coordinate, refused (false) when the value does not fit 32 bits or is not a number.
bool ToStoredUnits(double v, int32_t& out) {
    const std::optional<int32_t> stored = CheckedCoord(v);
    if (!stored)
        return false;
    out = *stored;
    return true;
}

// How many commands pass between two notes to the file that what lies behind has been read.
constexpr unsigned long ReleaseMnemonics = 65536;
// How many instructions pass between two looks at the window (repaints, Cancel).
constexpr unsigned long PollMnemonics = 4096;

// User units to stored units: stored = k u + o on each axis.
struct AxisMap {
    double kx = 1.0, ox = 0.0, ky = 1.0, oy = 0.0;
    PointD Point(double ux, double uy) const { return {kx * ux + ox, ky * uy + oy}; }
    PointD Delta(double dx, double dy) const { return {kx * dx, ky * dy}; }
    PointD Inverse(double sx, double sy) const { return {(sx - ox) / kx, (sy - oy) / ky}; }
    // Circles stay circles (possibly mirrored).
    bool Isotropic() const { return std::fabs(std::fabs(kx) - std::fabs(ky)) <= 1e-9 * std::fabs(kx); }
    bool Mirrored() const { return (kx < 0.0) != (ky < 0.0); }
};

// An arc in user units: centre, radius, start angle and sweep (radians, counter-clockwise from +x).
struct UserArc {
    double cx = 0.0, cy = 0.0, r = 0.0, start = 0.0, sweep = 0.0;
    PointD At(double t) const {
        const double a = start + t * sweep;
        return {cx + r * std::cos(a), cy + r * std::sin(a)};
    }
};

// A point of a polygon being built (PM): where the pen goes and whether it draws on the way.
struct PolygonPoint {
    double x, y;
    bool draw;
};

double Degrees(double radians) {
    return radians * 180.0 / Pi;
}
double Radians(double degrees) {
    return degrees * Pi / 180.0;
}

// Pieces for a curve of `radius` (stored units) turning by `sweep` radians.
int ArcPieces(double radius, double sweep) {
    if (!(radius > FlatTolerance))
        return 1;
    const double step = 2.0 * std::acos(1.0 - FlatTolerance / radius);
    const double n = std::ceil(std::fabs(sweep) / step);
    if (!(n >= 1.0))
        return 1;  // no turn, or a sweep that is not a number (refused when its points are stored)
    return static_cast<int>(std::min(n, MaxArcSegments));
}

class HpglReader {
  public:
    HpglReader(Workspace& ws, std::string_view data, const Font* font)
        : ws_(ws), store_(ws.store), in_(data), font_(font) {}
    // The text is that file's: what has been read is given back to it as reading goes.
    void SetFile(InputFile* file) { file_ = file; }

    ImportReport Run() {
        store_.FindChainTails();
        for (int layer = 1; layer <= DrawingStore::LayerCount; ++layer) {
            startTail_[layer] = store_.chainTail[layer];
            tail_[layer] = startTail_[layer];
        }
        ws_.hpglPen = 1;
        store_.insertPoint = tail_[1];
        ResetGraphics();

        Next();
        char a = 0, b = 0;
        workLeft_ = static_cast<int64_t>(std::min<std::size_t>(in_.Remaining(), INT32_MAX)) * 16 + 4000000;
        for (unsigned long n = 1; !store_.memoryFull && workLeft_ >= 0 && ReadMnemonic(a, b); ++n) {
            Dispatch(a, b);
            if (n % PollMnemonics == 0 && ws_.reporter().ProcessEventsAndCheckAbort()) {
                report_.aborted = true;
                break;
            }
            if (file_ && n % ReleaseMnemonics == 0)
                file_->ReleaseBefore(in_.Position());
        }

        DropPolygon();
        tail_[ws_.hpglPen] = store_.insertPoint;
        Shift();
        report_.storeFull = store_.memoryFull;
        if (report_.read == 0 && report_.approximated == 0 && !report_.aborted && !report_.storeFull &&
            !report_.truncated)
            report_.AddProblem(0, "no moves, arcs, labels or holes found");
        return std::move(report_);
    }

  private:
    enum class Number { Ok, Missing, Bad };

    // --- characters ---------------------------------------------------------------------------

    void Next() { hand_ = in_.Get(); }

    // Two letters in a row, read as upper case; everything before them is passed over. False at
    // the end.
    bool ReadMnemonic(char& a, char& b) {
        for (;;) {
            if (hand_ == EndOfFile)
                return false;
            if (!IsLetter(hand_)) {
                Next();
                continue;
            }
            const int first = hand_;
            Next();
            if (IsLetter(hand_)) {
                a = Upper(first);
                b = Upper(hand_);
                Next();
                return true;
            }
        }
    }

    // One parameter. A letter (the next mnemonic) or the end of the file means the parameters
    // have run out; the letter stays in hand.
    Number ReadNumber(double& value) {
        while (hand_ != EndOfFile && IsParameterSeparator(static_cast<char>(hand_))) Next();
        if (hand_ == EndOfFile || IsLetter(hand_))
            return Number::Missing;
        const std::size_t start = in_.Position() - 1;
        // A plainly written number is converted as it is passed over.
        std::size_t length = 0;
        if (double quick = 0.0; QuickDecimal(in_.From(start), quick, length)) {
            in_.Skip(length - 1);
            Next();
            if ((hand_ == 'e' || hand_ == 'E') && IsDecimalCharacter(static_cast<char>(in_.Peek())))
                return Number::Bad;
            value = quick;
            return Number::Ok;
        }
        while (hand_ != EndOfFile && IsDecimalCharacter(static_cast<char>(hand_))) Next();
        std::string_view text = in_.Since(start);
        if (hand_ != EndOfFile)
            text.remove_suffix(1);  // the character in hand is not part of the number
        const std::optional<double> v = ParseDecimal(text);
        // A letter ends the parameters, but "1e5" is an exponent, which plotter numbers do not have.
        const bool exponent =
            (hand_ == 'e' || hand_ == 'E') && IsDecimalCharacter(static_cast<char>(in_.Peek()));
        if (!v || exponent)
            return Number::Bad;
        value = *v;
        return Number::Ok;
    }

    // "Parameter error in file ! " on the prompt line, and the command in the report.
    void ParameterProblem() {
        ws_.ShowPrompt(ParameterError);
        report_.Skip(in_.LineNumber(), std::string("parameter error in ") + command_[0] + command_[1]);
    }

    bool ReadRequiredPair(double& x, double& y) {
        if (ReadNumber(x) == Number::Ok && ReadNumber(y) == Number::Ok)
            return true;
        ParameterProblem();
        return false;
    }

    // The rest of the current line, then whole lines; carriage returns are dropped.
    void SkipRestOfLine() {
        while (hand_ != EndOfFile && hand_ != '\n') Next();
    }
    bool ReadWholeLine(std::string& line) {
        if (hand_ != '\n')
            return false;  // the file ended
        Next();
        if (hand_ == EndOfFile)
            return false;
        line.clear();
        while (hand_ != EndOfFile && hand_ != '\n') {
            if (hand_ != '\r')
                line.push_back(static_cast<char>(hand_));
            Next();
        }
        return true;
    }

    // --- records ------------------------------------------------------------------------------

    void Append(uint8_t kind, int32_t x, int32_t y, int32_t z) {
        if (store_.memoryFull)
            return;
        store_.AppendRecord(kind, x, y, z);
        addedMinX_ = std::min<int64_t>(addedMinX_, x);
        addedMaxX_ = std::max<int64_t>(addedMaxX_, x);
        addedMinY_ = std::min<int64_t>(addedMinY_, y);
        addedMaxY_ = std::max<int64_t>(addedMaxY_, y);
    }

    // A record at the pen position; the position may come from an earlier import of any kind.
    // A drawing record after the pen was carried off the last record begins a contour of its own.
    void AppendAtPen(uint8_t kind) {
        int32_t x, y;
        if (!ToStoredUnits(ws_.import.PenX, x) || !ToStoredUnits(ws_.import.PenY, y))
            return;
        if (penAway_ && kind != RecordKind::Rapid)
            Append(RecordKind::Rapid, x, y, ZByLayer);
        Append(kind, x, y, ZByLayer);
        penAway_ = false;
    }

    // Pieces of a flattened curve are paid for from a budget that grows with the file, so that no
    // file of curves drawn outside the window (or inside a polygon) can keep the import busy.
    bool Spend(int pieces) {
        if (pieces <= workLeft_) {
            workLeft_ -= pieces;
            return true;
        }
        workLeft_ = -1;
        report_.AddProblem(in_.LineNumber(), "too many curve pieces; the rest of the file was not read");
        report_.stoppedShort = true;
        return false;
    }

    void Widen(int32_t x, int32_t y) {
        drawn_ = true;
        minX_ = std::min(minX_, x);
        minY_ = std::min(minY_, y);
    }

    // Counts only after a PD: moves made before any pen went down must not bring the counter to 1,
    // or the next PU would leave a dot where nothing was drawn.
    void CountMove() {
        if (ws_.hpglDotCount > 0 && ws_.hpglDotCount < DotCountCeiling)
            ++ws_.hpglDotCount;
    }

    // A pen move to (x, y) in stored units; false when the point does not fit 32 bits. Inside a
    // polygon (PM) the move is only remembered; with a window (IW) only its inside part is drawn.
    bool MoveTo(double x, double y, uint8_t vectorKind = RecordKind::VectorUser) {
        int32_t ix, iy;
        if (!ToStoredUnits(x, ix) || !ToStoredUnits(y, iy))
            return false;
        ImportState& pen = ws_.import;
        if (polygonMode_ || windowOn_ || penAway_) [[unlikely]] {
            OtherMove(x, y, vectorKind);
        } else {
            if (!pen.PenUp) {
                int32_t sx, sy;
                if (ToStoredUnits(pen.PenX, sx) && ToStoredUnits(pen.PenY, sy))
                    Widen(sx, sy);
                Widen(ix, iy);
            }
            Append(pen.PenUp ? RecordKind::Rapid : vectorKind, ix, iy, ZByLayer);
        }
        pen.PenX = x;
        pen.PenY = y;
        return true;
    }

    // The moves off the common path: inside a polygon, with a window, or with the pen carried off
    // the last record without a record of its own (a circle returns to its centre ...), when a
    // line starts with a rapid to where the pen is.
    [[gnu::noinline]] void OtherMove(double x, double y, uint8_t vectorKind) {
        ImportState& pen = ws_.import;
        if (polygonMode_) {
            if (Spend(1))
                polygon_.push_back({x, y, !pen.PenUp});
            return;
        }
        if (windowOn_) {
            ClippedMove(x, y, vectorKind);
            return;
        }
        if (!pen.PenUp)
            AppendAtPen(RecordKind::Rapid);
        penAway_ = false;
        int32_t ix = RoundCoord(x), iy = RoundCoord(y);
        if (!pen.PenUp) {
            int32_t sx, sy;
            if (ToStoredUnits(pen.PenX, sx) && ToStoredUnits(pen.PenY, sy))
                Widen(sx, sy);
            Widen(ix, iy);
        }
        Append(pen.PenUp ? RecordKind::Rapid : vectorKind, ix, iy, ZByLayer);
    }

    // A move with the window in force: a lifted pen leaves a rapid only inside it, a drawing pen
    // draws the part of the line that lies inside.
    [[gnu::noinline]] void ClippedMove(double x, double y, uint8_t vectorKind) {
        ImportState& pen = ws_.import;
        if (pen.PenUp) {
            if (x >= window_.minX && x <= window_.maxX && y >= window_.minY && y <= window_.maxY) {
                Append(RecordKind::Rapid, RoundCoord(x), RoundCoord(y), ZByLayer);
                penAway_ = false;
            } else {
                penAway_ = true;
            }
            return;
        }
        double t0, t1;
        const double dx = x - pen.PenX, dy = y - pen.PenY;
        // A line that only touches the window (at a corner, or a window of no size) draws nothing.
        if (!ClipSegment(pen.PenX, pen.PenY, x, y, window_, t0, t1) ||
            (t1 <= t0 && (dx != 0.0 || dy != 0.0))) {
            penAway_ = true;
            return;
        }
        const int32_t ax = RoundCoord(pen.PenX + t0 * dx), ay = RoundCoord(pen.PenY + t0 * dy);
        const int32_t bx = t1 >= 1.0 ? RoundCoord(x) : RoundCoord(pen.PenX + t1 * dx);
        const int32_t by = t1 >= 1.0 ? RoundCoord(y) : RoundCoord(pen.PenY + t1 * dy);
        if (penAway_ || t0 > 0.0)
            Append(RecordKind::Rapid, ax, ay, ZByLayer);
        Widen(ax, ay);
        Widen(bx, by);
        Append(vectorKind, bx, by, ZByLayer);
        penAway_ = t1 < 1.0;
    }

    // The pen goes to (x, y) and draws on the way, whatever its state; the state stays as it was.
    bool DrawTo(double x, double y, uint8_t vectorKind = RecordKind::VectorUser) {
        ImportState& pen = ws_.import;
        const bool up = pen.PenUp;
        pen.PenUp = false;
        const bool ok = MoveTo(x, y, vectorKind);
        pen.PenUp = up;
        return ok;
    }
    bool LiftTo(double x, double y) {
        ImportState& pen = ws_.import;
        const bool up = pen.PenUp;
        pen.PenUp = true;
        const bool ok = MoveTo(x, y);
        pen.PenUp = up;
        return ok;
    }
    // The pen is put back at (x, y) without a record, as a plotter does after a circle or a label.
    void ReturnTo(double x, double y) {
        ImportState& pen = ws_.import;
        if (pen.PenX != x || pen.PenY != y)
            penAway_ = true;
        pen.PenX = x;
        pen.PenY = y;
    }

    // A point of the file (user units when scaling is on) in stored units; relative points are
    // taken from the pen.
    PointD Stored(double ux, double uy, bool relative) const {
        if (relative) {
            const PointD d = map_.Delta(ux, uy);
            return {ws_.import.PenX + d.x, ws_.import.PenY + d.y};
        }
        return map_.Point(ux, uy);
    }
    PointD UserPen() const { return map_.Inverse(ws_.import.PenX, ws_.import.PenY); }

    // The pairs after PU, PD, PA and PR. A missing x ends the list quietly.
    void Pairs() {
        while (!WholePairs()) {
            // A pair the whole-number run could not take: read it the general way.
            double x, y;
            const Number nx = ReadNumber(x);
            if (nx == Number::Missing)
                return;
            if (nx == Number::Bad || ReadNumber(y) != Number::Ok) {
                ParameterProblem();
                return;
            }
            if (!PairRead(x, y))
                return;
        }
    }

    // Stores the move to the pair just read; false when the list stops here.
    bool PairRead(double x, double y) {
        const PointD p = Stored(x, y, ws_.hpglPlotMode == 'R');
        if (!MoveTo(p.x, p.y)) {
            ParameterProblem();
            return false;
        }
        ++report_.read;
        CountMove();
        return !store_.memoryFull;
    }

    enum class Whole { Ok, Missing, Other };

    // A parameter written as a plain whole number (QuickWhole) read straight from the text at `p`
    // (separators before it skipped), `p` left behind it. Missing at a letter or the end; Other for
    // anything the general reader has to look at.
    static Whole ReadWhole(const char*& p, const char* end, double& value) {
        while (p < end && IsParameterSeparator(*p)) ++p;
        // A letter or the end is no number: QuickWhole refuses it, and it is told apart only then.
        std::size_t length = 0;
        if (!QuickWhole(std::string_view(p, static_cast<std::size_t>(end - p)), value, length))
            return p == end || IsLetter(static_cast<unsigned char>(*p)) ? Whole::Missing : Whole::Other;
        const char* const q = p + length;
        // An exponent ("1e5") is the general reader's to refuse.
        if (q + 1 < end && (*q == 'e' || *q == 'E') && IsDecimalCharacter(q[1]))
            return Whole::Other;
        p = q;
        return Whole::Ok;
    }

    // Most lists are pairs of whole numbers: they are read here without going through the
    // character in hand, as the general reader would read them. True when the list is done (it
    // ended, or a problem stopped it); false with the cursor at a pair the general reader must read.
    bool WholePairs() {
        if (hand_ == EndOfFile)
            return false;
        const std::string_view rest = in_.From(in_.Position() - 1);
        const char* const begin = rest.data();
        const char* const end = begin + rest.size();
        const char* p = begin;
        const char* synced = begin;  // where the cursor stands (what it has passed, in hand)
        PlainMoves plain = PlainMovesFromPen();
        bool done = false;
        for (;;) {
            const char* q = p;
            double x, y;
            const Whole wx = ReadWhole(q, end, x);
            if (wx == Whole::Missing) {
                p = q;
                done = true;
                break;
            }
            if (wx == Whole::Other || ReadWhole(q, end, y) != Whole::Ok)
                break;
            p = q;
            if (plain.on && PlainMove(plain, x, y)) {
                if (store_.memoryFull) {
                    done = true;
                    break;
                }
                continue;
            }
            // Problems are reported at the cursor's line.
            in_.Skip(static_cast<std::size_t>(p - synced));
            synced = p;
            if (!PairRead(x, y)) {
                done = true;
                break;
            }
            plain = PlainMovesFromPen();
        }
        // The character at `p` goes into hand, as the general reader leaves it.
        in_.Skip(static_cast<std::size_t>(p - synced));
        hand_ = p < end ? static_cast<unsigned char>(*p) : EndOfFile;
        return done;
    }

    // The moves of a list when nothing but the pen's own state is in the way (no polygon, no
    // window, the pen on the last record): what PairRead does for them, with the pen's place in
    // stored units carried from one move to the next instead of rounded again.
    struct PlainMoves {
        bool on = false;
        bool relative = false;
        bool drawing = false;
        int32_t penX = 0, penY = 0;  // the pen in stored units, when drawing
    };
    PlainMoves PlainMovesFromPen() const {
        PlainMoves plain;
        const ImportState& pen = ws_.import;
        if (polygonMode_ || windowOn_ || penAway_ || store_.memoryFull)
            return plain;
        plain.relative = ws_.hpglPlotMode == 'R';
        plain.drawing = !pen.PenUp;
        // A drawing pen whose place does not fit a stored coordinate is left to MoveTo.
        plain.on = pen.PenUp || (ToStoredUnits(pen.PenX, plain.penX) && ToStoredUnits(pen.PenY, plain.penY));
        return plain;
    }
    // False, with nothing done, when the move needs PairRead (its point does not fit).
    bool PlainMove(PlainMoves& plain, double x, double y) {
        const PointD p = Stored(x, y, plain.relative);
        if (!FitsCoord(p.x) || !FitsCoord(p.y))
            return false;
        const int32_t ix = RoundInRange(p.x), iy = RoundInRange(p.y);
        if (plain.drawing) {
            Widen(plain.penX, plain.penY);
            Widen(ix, iy);
            Append(RecordKind::VectorUser, ix, iy, ZByLayer);
        } else {
            Append(RecordKind::Rapid, ix, iy, ZByLayer);
        }
        plain.penX = ix;
        plain.penY = iy;
        ImportState& pen = ws_.import;
        pen.PenX = p.x;
        pen.PenY = p.y;
        ++report_.read;
        CountMove();
        return true;
    }

    // --- curves -------------------------------------------------------------------------------

    // Draws `arc` (user units) from the pen, which is at its start. Where the scaling keeps circles
    // round and nothing of the arc is cut away it is stored as an arc (two half circles for a full
    // one); otherwise as short straight moves. A lifted pen (`draw` false) only moves to the end.
    bool DrawArc(const UserArc& arc, bool draw, uint8_t vectorKind = RecordKind::VectorUser) {
        const PointD end = StoredAt(arc, 1.0);
        if (!draw)
            return LiftTo(end.x, end.y);
        if (map_.Isotropic() && !polygonMode_ && arc.r > 0.0 && arc.sweep != 0.0) {
            switch (ArcRecords(arc)) {
                case ArcResult::Stored:
                    ++report_.read;
                    return true;
                case ArcResult::OutOfRange:
                    return false;
                case ArcResult::Flatten:
                    break;
            }
        }
        const double radius = arc.r * std::max(std::fabs(map_.kx), std::fabs(map_.ky));
        const int pieces = ArcPieces(radius, arc.sweep);
        if (!Spend(pieces))
            return true;
        for (int i = 1; i <= pieces; ++i) {
            const PointD p = i == pieces ? end : StoredAt(arc, static_cast<double>(i) / pieces);
            if (!DrawTo(p.x, p.y, vectorKind))
                return false;
            if (store_.memoryFull)
                break;
        }
        ++report_.approximated;
        return true;
    }

    PointD StoredAt(const UserArc& arc, double t) const {
        const PointD u = arc.At(t);
        return map_.Point(u.x, u.y);
    }

    enum class ArcResult { Stored, Flatten, OutOfRange };

    // The arc as records: its start, its centre with the sweep, its end (a full circle as two such
    // halves). Flatten when part of it lies outside the window.
    ArcResult ArcRecords(const UserArc& arc) {
        const double radius = arc.r * std::fabs(map_.kx);
        const PointD centre = map_.Point(arc.cx, arc.cy);
        const bool full = std::fabs(arc.sweep) >= TwoPi - 1e-12;
        // Sweep and start angle as they lie in the store (a mirrored scaling turns them round).
        const double sweep = map_.Mirrored() ? -arc.sweep : arc.sweep;
        const PointD start = StoredAt(arc, 0.0);
        const double startAngle = std::atan2(start.y - centre.y, start.x - centre.x);
        // Box of the arc: its ends and the quadrant points it passes.
        double minX = start.x, maxX = start.x, minY = start.y, maxY = start.y;
        const PointD end = StoredAt(arc, 1.0);
        const auto take = [&](double x, double y) {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        };
        take(end.x, end.y);
        for (int q = 0; q < 4; ++q) {
            const double a = q * Pi / 2.0;
            double d = sweep >= 0.0 ? a - startAngle : startAngle - a;
            d = std::fmod(d, TwoPi);
            if (d < 0.0)
                d += TwoPi;
            if (full || d <= std::fabs(sweep))
                take(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a));
        }
        if (windowOn_ &&
            (minX < window_.minX || maxX > window_.maxX || minY < window_.minY || maxY > window_.maxY))
            return ArcResult::Flatten;
        int32_t icx, icy, isx, isy, iex, iey, hx = 0, hy = 0;
        const PointD half = StoredAt(arc, 0.5);
        if (!ToStoredUnits(centre.x, icx) || !ToStoredUnits(centre.y, icy) || !ToStoredUnits(start.x, isx) ||
            !ToStoredUnits(start.y, isy) || !ToStoredUnits(end.x, iex) || !ToStoredUnits(end.y, iey) ||
            !ToStoredUnits(half.x, hx) || !ToStoredUnits(half.y, hy) || !FitsCoord(minX) ||
            !FitsCoord(maxX) || !FitsCoord(minY) || !FitsCoord(maxY))
            return ArcResult::OutOfRange;
        // A tiny arc whose ends fall on one stored point: a straight move keeps it.
        if (!full && isx == iex && isy == iey)
            return ArcResult::Flatten;
        if (!ReserveRecords(ws_, 7))
            return ArcResult::Stored;
        if (penAway_)
            Append(RecordKind::Rapid, isx, isy, ZByLayer);
        const bool ccw = sweep > 0.0;
        const uint8_t first = ccw ? RecordKind::ArcEndB : RecordKind::ArcEndA;
        const uint8_t last = ccw ? RecordKind::ArcEndA : RecordKind::ArcEndB;
        if (full) {
            const int32_t turn = ccw ? 1800000 : -1800000;
            Append(first, isx, isy, ZByLayer);
            Append(RecordKind::ArcCenter, icx, icy, turn);
            Append(last, hx, hy, ZByLayer);
            Append(first, hx, hy, ZByLayer);
            Append(RecordKind::ArcCenter, icx, icy, turn);
            Append(last, isx, isy, ZByLayer);
        } else {
            Append(first, isx, isy, ZByLayer);
            Append(RecordKind::ArcCenter, icx, icy,
                   static_cast<int32_t>(std::lround(Degrees(sweep) * 10000.0)));
            Append(last, iex, iey, ZByLayer);
        }
        Widen(RoundCoord(minX), RoundCoord(minY));
        Widen(RoundCoord(maxX), RoundCoord(maxY));
        ws_.import.PenX = end.x;
        ws_.import.PenY = end.y;
        penAway_ = false;
        return ArcResult::Stored;
    }

    // The arc from the pen through (ix, iy) to (ex, ey), user units. Three points on one line give a
    // straight move; an end on the start gives the circle whose diameter runs to the middle point.
    void ThreePointArc(double ix, double iy, double ex, double ey) {
        const PointD s = UserPen();
        const double ax = ix - s.x, ay = iy - s.y, bx = ex - s.x, by = ey - s.y;
        const bool draw = !ws_.import.PenUp;
        UserArc arc;
        if (bx == 0.0 && by == 0.0) {
            if (ax == 0.0 && ay == 0.0) {
                Line(ex, ey);
                return;
            }
            arc = {s.x + ax / 2.0, s.y + ay / 2.0, std::hypot(ax, ay) / 2.0, std::atan2(-ay, -ax), TwoPi};
        } else {
            const double d = 2.0 * (ax * by - ay * bx);
            const double scale = std::hypot(ax, ay) * std::hypot(bx, by);
            if (!(std::fabs(d) > 1e-12 * scale)) {
                Line(ex, ey);
                return;
            }
            const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by;
            const double ux = (by * a2 - ay * b2) / d, uy = (ax * b2 - bx * a2) / d;
            const double start = std::atan2(-uy, -ux);
            double toEnd = std::fmod(std::atan2(by - uy, bx - ux) - start, TwoPi);
            if (toEnd < 0.0)
                toEnd += TwoPi;
            double toMiddle = std::fmod(std::atan2(ay - uy, ax - ux) - start, TwoPi);
            if (toMiddle < 0.0)
                toMiddle += TwoPi;
            // Counter-clockwise when the middle point comes before the end on the way round.
            const double sweep = toMiddle < toEnd ? toEnd : toEnd - TwoPi;
            arc = {s.x + ux, s.y + uy, std::hypot(ux, uy), start, sweep};
        }
        if (!(std::isfinite(arc.cx) && std::isfinite(arc.cy) && std::isfinite(arc.r)) ||
            !DrawArc(arc, draw)) {
            ParameterProblem();
            return;
        }
        CountMove();
    }

    // A straight move to (x, y), user units, in the pen's state.
    void Line(double x, double y) {
        const PointD p = map_.Point(x, y);
        if (!MoveTo(p.x, p.y)) {
            ParameterProblem();
            return;
        }
        ++report_.read;
        CountMove();
    }

    // A cubic Bezier curve from the pen through the control points, stored units, flattened so
    // that it stays within the job's resolution.
    bool Bezier(PointD p1, PointD p2, PointD p3) {
        const PointD p0{ws_.import.PenX, ws_.import.PenY};
        if (ws_.import.PenUp)
            return MoveTo(p3.x, p3.y);
        const double m = std::max(std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y),
                                  std::hypot(p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y));
        if (!std::isfinite(m))
            return false;
        const int pieces =
            static_cast<int>(std::clamp(std::ceil(std::sqrt(0.75 * m / FlatTolerance)), 1.0, MaxArcSegments));
        if (!Spend(pieces))
            return true;
        for (int i = 1; i <= pieces; ++i) {
            const double t = static_cast<double>(i) / pieces, u = 1.0 - t;
            const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
            const double x = i == pieces ? p3.x : b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x;
            const double y = i == pieces ? p3.y : b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y;
            if (!MoveTo(x, y))
                return false;
            if (store_.memoryFull)
                break;
        }
        return true;
    }

    // --- commands -----------------------------------------------------------------------------

    void Dispatch(char a, char b) {
        command_[0] = a;
        command_[1] = b;
        switch ((a << 8) | b) {
            case ('P' << 8) | 'U':
                PenUp();
                break;
            case ('P' << 8) | 'D':
                PenDown();
                break;
            case ('P' << 8) | 'A':
                ws_.hpglPlotMode = 'A';
                Pairs();
                break;
            case ('P' << 8) | 'R':
                ws_.hpglPlotMode = 'R';
                Pairs();
                break;
            case ('S' << 8) | 'P':
                SelectPen();
                break;
            case ('A' << 8) | 'A':
                ArcAbsolute();
                break;
            case ('A' << 8) | 'R':
                ArcRelative();
                break;
            case ('L' << 8) | 'B':
                Label();
                break;
            case ('M' << 8) | 'V':
                AskScale();
                break;
            case ('T' << 8) | 'X':
                JobComments();
                break;
            case ('H' << 8) | 'O':
                Hole();
                break;
            case ('T' << 8) | 'L':
                LayerTool();
                break;
            case ('C' << 8) | 'I':
                Circle();
                break;
            case ('A' << 8) | 'T':
            case ('R' << 8) | 'T':
                ThreePoint(a == 'R');
                break;
            case ('B' << 8) | 'Z':
            case ('B' << 8) | 'R':
                Beziers(b == 'R');
                break;
            case ('E' << 8) | 'A':
            case ('E' << 8) | 'R':
                EdgeRectangle(b == 'R');
                break;
            case ('E' << 8) | 'W':
                EdgeWedge();
                break;
            case ('P' << 8) | 'M':
                PolygonMode();
                break;
            case ('E' << 8) | 'P':
                EdgePolygon();
                break;
            case ('F' << 8) | 'P':
                polygonUsed_ = true;
                report_.NotRead("FP");
                break;
            case ('P' << 8) | 'E':
                Encoded();
                break;
            case ('S' << 8) | 'C':
                Scale();
                break;
            case ('I' << 8) | 'P':
                InputPoints(false);
                break;
            case ('I' << 8) | 'R':
                InputPoints(true);
                break;
            case ('I' << 8) | 'W':
                InputWindow();
                break;
            case ('P' << 8) | 'S':
                PlotSize();
                break;
            case ('S' << 8) | 'I':
                LabelSize(false);
                break;
            case ('S' << 8) | 'R':
                LabelSize(true);
                break;
            case ('D' << 8) | 'I':
                LabelDirection(false);
                break;
            case ('D' << 8) | 'R':
                LabelDirection(true);
                break;
            case ('D' << 8) | 'T':
                LabelTerminator();
                break;
            case ('I' << 8) | 'N':
            case ('D' << 8) | 'F':
                DropPolygon();
                ResetGraphics();
                break;
            default:
                // Fills (FT, RA, RR, WG) and everything else without a drawing of ours; its parameters
                // are passed over on the way to the next mnemonic.
                report_.NotRead(std::string_view(command_, 2));
                break;
        }
    }

    // --- the plotter's graphics state -------------------------------------------------------------

    // Scaling off, the window at the paper's edges (none without PS), P1 and P2 where they start,
    // labels of the start size and direction.
    void ResetGraphics() {
        scaling_ = ScaleKind::Off;
        DefaultWindow();
        p1x_ = startP1x_, p1y_ = startP1y_, p2x_ = startP2x_, p2y_ = startP2y_;
        relativeSize_ = true;
        sizeW_ = DefaultRelativeWidth, sizeH_ = DefaultRelativeHeight;
        relativeDirection_ = false;
        runRise_[0] = 1.0, runRise_[1] = 0.0;
        terminator_ = DefaultLabelTerminator;
        polygonMode_ = false;
        UpdateMap();
    }

    // Up to `max` numbers; false (after the parameter error) when one does not read.
    bool ReadNumbers(double* values, int max, int& count) {
        count = 0;
        while (count < max) {
            const Number n = ReadNumber(values[count]);
            if (n == Number::Missing)
                return true;
            if (n == Number::Bad) {
                ParameterProblem();
                return false;
            }
            ++count;
        }
        return true;
    }

    // The user-to-stored map from the scaling points, the SC values and the plotter scale.
    void UpdateMap() {
        const double s = ws_.settings.HpglScale;
        AxisMap m{s, 0.0, s, 0.0};
        if (scaling_ != ScaleKind::Off) {
            const double* v = scale_;
            double fx, fy, ox = p1x_, oy = p1y_;
            if (scaling_ == ScaleKind::Factor) {
                fx = v[1];
                fy = v[3];
            } else {
                fx = (p2x_ - p1x_) / (v[1] - v[0]);
                fy = (p2y_ - p1y_) / (v[3] - v[2]);
                if (scaling_ == ScaleKind::Isotropic) {
                    // One unit size for both axes; the drawing sits in the spare room as the
                    // left and bottom percentages say.
                    const double f = std::min(std::fabs(fx), std::fabs(fy));
                    fx = std::copysign(f, fx);
                    fy = std::copysign(f, fy);
                    ox += ((p2x_ - p1x_) - (v[1] - v[0]) * fx) * v[4] / 100.0;
                    oy += ((p2y_ - p1y_) - (v[3] - v[2]) * fy) * v[5] / 100.0;
                }
            }
            // The first user value lies on the origin of the box.
            m = AxisMap{fx * s, (ox - v[0] * fx) * s, fy * s, (oy - v[2] * fy) * s};
        }
        map_ = m;
    }

    // A map that sends a point anywhere at all: finite and not flat.
    static bool Usable(const AxisMap& m) {
        return std::isfinite(m.kx) && std::isfinite(m.ky) && std::isfinite(m.ox) && std::isfinite(m.oy) &&
               std::fabs(m.kx) > 1e-200 && std::fabs(m.ky) > 1e-200 && std::isfinite(1.0 / m.kx) &&
               std::isfinite(1.0 / m.ky);
    }

    // SC: off; xmin,xmax,ymin,ymax[,0] anisotropic; ...,1[,left,bottom] isotropic; xmin,xfactor,
    // ymin,yfactor,2 by factors.
    void Scale() {
        double v[7];
        int n;
        if (!ReadNumbers(v, 7, n))
            return;
        if (n == 0) {
            scaling_ = ScaleKind::Off;
            UpdateMap();
            return;
        }
        // A type far beyond any int is no type (and must not be converted to one).
        const int type = n < 5 ? 0 : std::fabs(v[4]) < 1e6 ? static_cast<int>(v[4]) : -1;
        if (n < 4 || n == 6 || (n >= 5 && v[4] != type) || type < 0 || type > 2 || (type != 1 && n > 5)) {
            ParameterProblem();
            return;
        }
        const ScaleKind before = scaling_;
        double saved[6];
        std::copy(scale_, scale_ + 6, saved);
        scaling_ =
            type == 0 ? ScaleKind::Anisotropic : (type == 1 ? ScaleKind::Isotropic : ScaleKind::Factor);
        std::copy(v, v + 4, scale_);
        scale_[4] = type == 1 && n == 7 ? v[5] : 50.0;
        scale_[5] = type == 1 && n == 7 ? v[6] : 50.0;
        UpdateMap();
        if (!Usable(map_)) {
            scaling_ = before;
            std::copy(saved, saved + 6, scale_);
            UpdateMap();
            ParameterProblem();
        }
    }

    // IP: P1 and P2 in plotter units (only P1: P2 keeps its distance); IR: the same in percent of the
    // start box. Without values both go back to where they start.
    void InputPoints(bool percent) {
        double v[4];
        int n;
        if (!ReadNumbers(v, 4, n))
            return;
        if (n == 1 || n == 3) {
            ParameterProblem();
            return;
        }
        const double w = startP2x_ - startP1x_, h = startP2y_ - startP1y_;
        const auto x = [&](double value) { return percent ? startP1x_ + value * w / 100.0 : value; };
        const auto y = [&](double value) { return percent ? startP1y_ + value * h / 100.0 : value; };
        double p1x = startP1x_, p1y = startP1y_, p2x = startP2x_, p2y = startP2y_;
        if (n >= 2) {
            p1x = x(v[0]);
            p1y = y(v[1]);
            p2x = n == 4 ? x(v[2]) : p1x + (p2x_ - p1x_);
            p2y = n == 4 ? y(v[3]) : p1y + (p2y_ - p1y_);
        }
        if (!std::isfinite(p1x) || !std::isfinite(p1y) || !std::isfinite(p2x) || !std::isfinite(p2y)) {
            ParameterProblem();
            return;
        }
        const double saved[4] = {p1x_, p1y_, p2x_, p2y_};
        p1x_ = p1x, p1y_ = p1y, p2x_ = p2x, p2y_ = p2y;
        UpdateMap();
        if (!Usable(map_)) {
            p1x_ = saved[0], p1y_ = saved[1], p2x_ = saved[2], p2y_ = saved[3];
            UpdateMap();
            ParameterProblem();
        }
    }

    // IW x1,y1,x2,y2 (user units when scaling is on): what lies outside is cut away, and never more
    // than the plot size allows. IW alone goes back to the plot size's limits (none without PS).
    void InputWindow() {
        double v[4];
        int n;
        if (!ReadNumbers(v, 4, n))
            return;
        if (n == 0) {
            DefaultWindow();
            return;
        }
        if (n != 4) {
            ParameterProblem();
            return;
        }
        const PointD a = map_.Point(v[0], v[1]), b = map_.Point(v[2], v[3]);
        if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) {
            ParameterProblem();
            return;
        }
        window_ = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        if (hardClipOn_) {
            const ClipBox paper = HardClip();
            window_.minX = std::max(window_.minX, paper.minX);
            window_.minY = std::max(window_.minY, paper.minY);
            window_.maxX = std::min(window_.maxX, paper.maxX);
            window_.maxY = std::min(window_.maxY, paper.maxY);
            // A window wholly off the paper draws nothing.
            window_.maxX = std::max(window_.maxX, window_.minX);
            window_.maxY = std::max(window_.maxY, window_.minY);
        }
        windowOn_ = true;
    }

    // PS length[,width] (plotter units): the paper. Nothing is drawn beyond it, P1 and P2 go to its
    // corners (the origin at its lower left) and the window to its edges. Without a width only the
    // length limits. PS alone forgets the paper.
    void PlotSize() {
        double v[2];
        int n;
        if (!ReadNumbers(v, 2, n))
            return;
        if (n == 0) {
            hardClipOn_ = false;
            startP1x_ = DefaultP1X, startP1y_ = DefaultP1Y, startP2x_ = DefaultP2X, startP2y_ = DefaultP2Y;
        } else {
            const double s = ws_.settings.HpglScale;
            const bool widthGiven = n == 2;
            const auto usable = [s](double v) { return v > 0.0 && std::isfinite(v * s); };
            if (!usable(v[0]) || (widthGiven && !usable(v[1]))) {
                ParameterProblem();
                return;
            }
            hardClipOn_ = true;
            paperLength_ = v[0];
            paperWidth_ = widthGiven ? v[1] : 0.0;
            startP1x_ = 0.0, startP1y_ = 0.0;
            startP2x_ = v[0], startP2y_ = widthGiven ? v[1] : DefaultP2Y;
            if (!paperNoted_) {
                paperNoted_ = true;
                const auto whole = [](double v) { return std::to_string(std::llround(std::min(v, 1e15))); };
                report_.Note("plot size (PS) " + whole(v[0]) + " x " + (widthGiven ? whole(v[1]) : "any") +
                             " plotter units: what lies beyond it is cut away");
            }
        }
        p1x_ = startP1x_, p1y_ = startP1y_, p2x_ = startP2x_, p2y_ = startP2y_;
        UpdateMap();
        DefaultWindow();
    }

    // The paper in stored units; an unstated width has no limit.
    ClipBox HardClip() const {
        const double s = ws_.settings.HpglScale;
        constexpr double Unlimited = 1e15;
        const double w = paperWidth_ > 0.0 ? paperWidth_ * s : Unlimited;
        return {std::min(0.0, paperLength_ * s), paperWidth_ > 0.0 ? std::min(0.0, w) : -Unlimited,
                std::max(0.0, paperLength_ * s), paperWidth_ > 0.0 ? std::max(0.0, w) : Unlimited};
    }
    // The window a reset leaves: the paper's edges, or none when no plot size was given.
    void DefaultWindow() {
        windowOn_ = hardClipOn_;
        if (hardClipOn_)
            window_ = HardClip();
    }

    // --- drawing commands beyond plain moves --------------------------------------------------------

    // CI r[,chord]: a circle about the pen, drawn whatever the pen's state; the pen stays at the centre.
    void Circle() {
        double v[2];
        int n;
        if (!ReadNumbers(v, 2, n))
            return;
        if (n < 1) {
            ParameterProblem();
            return;
        }
        const PointD centre{ws_.import.PenX, ws_.import.PenY};
        const PointD c = UserPen();
        const UserArc circle{c.x, c.y, std::fabs(v[0]), v[0] < 0.0 ? Pi : 0.0, TwoPi};
        const PointD start = StoredAt(circle, 0.0);
        if (!LiftTo(start.x, start.y) || !DrawArc(circle, true)) {
            ReturnTo(centre.x, centre.y);
            ParameterProblem();
            return;
        }
        ReturnTo(centre.x, centre.y);
    }

    // AT xi,yi,xe,ye[,chord] / RT (both points relative to the pen).
    void ThreePoint(bool relative) {
        double v[5];
        int n;
        if (!ReadNumbers(v, 5, n))
            return;
        if (n < 4) {
            ParameterProblem();
            return;
        }
        if (relative) {
            const PointD s = UserPen();
            v[0] += s.x, v[1] += s.y, v[2] += s.x, v[3] += s.y;
        }
        ThreePointArc(v[0], v[1], v[2], v[3]);
    }

    // BZ / BR: cubic curves, three points each (relative to the start of each curve for BR).
    void Beziers(bool relative) {
        for (;;) {
            double v[6];
            int n = 0;
            for (; n < 6; ++n) {
                const Number got = ReadNumber(v[n]);
                if (got == Number::Missing)
                    break;
                if (got == Number::Bad) {
                    ParameterProblem();
                    return;
                }
            }
            if (n == 0)
                return;
            if (n < 6) {
                ParameterProblem();
                return;
            }
            const PointD p1 = Stored(v[0], v[1], relative), p2 = Stored(v[2], v[3], relative),
                         p3 = Stored(v[4], v[5], relative);
            if (!Bezier(p1, p2, p3)) {
                ParameterProblem();
                return;
            }
            ++report_.approximated;
            CountMove();
            if (store_.memoryFull)
                return;
        }
    }

    // EA x,y / ER dx,dy: the outline of the rectangle between the pen and the corner; the pen
    // comes back to where it was. The fill commands are counted apart.
    void EdgeRectangle(bool relative) {
        double x, y;
        if (!ReadRequiredPair(x, y))
            return;
        const PointD p{ws_.import.PenX, ws_.import.PenY};
        const PointD q = Stored(x, y, relative);
        const bool ok =
            LiftTo(p.x, p.y) && DrawTo(q.x, p.y) && DrawTo(q.x, q.y) && DrawTo(p.x, q.y) && DrawTo(p.x, p.y);
        ReturnTo(p.x, p.y);
        if (!ok) {
            ParameterProblem();
            return;
        }
        ++report_.read;
        CountMove();
    }

    // EW r,start,sweep[,chord]: the outline of a wedge (a circle's sector) about the pen.
    void EdgeWedge() {
        double v[4];
        int n;
        if (!ReadNumbers(v, 4, n))
            return;
        if (n < 3) {
            ParameterProblem();
            return;
        }
        const PointD centre{ws_.import.PenX, ws_.import.PenY};
        const PointD c = UserPen();
        const double sweep = std::clamp(v[2], -360.0, 360.0);
        const UserArc arc{c.x, c.y, std::fabs(v[0]), Radians(v[1] + (v[0] < 0.0 ? 180.0 : 0.0)),
                          Radians(sweep)};
        const PointD start = StoredAt(arc, 0.0);
        bool ok;
        if (std::fabs(sweep) >= 360.0) {
            ok = LiftTo(start.x, start.y) && DrawArc(arc, true);
        } else {
            ok = LiftTo(centre.x, centre.y) && DrawTo(start.x, start.y) && DrawArc(arc, true) &&
                 DrawTo(centre.x, centre.y);
        }
        ReturnTo(centre.x, centre.y);
        if (!ok)
            ParameterProblem();
        CountMove();
    }

    // PM0 starts a polygon (moves are only remembered), PM1 closes a part of it, PM2 ends it.
    void PolygonMode() {
        double v = 0.0;
        const Number n = ReadNumber(v);
        if (n == Number::Bad || !(v == 0.0 || v == 1.0 || v == 2.0)) {
            ParameterProblem();
            return;
        }
        if (v == 0.0) {
            DropPolygon();
            polygon_.push_back({ws_.import.PenX, ws_.import.PenY, false});
            partStart_ = 0;
            polygonMode_ = true;
            polygonUsed_ = false;
            return;
        }
        if (!polygonMode_)
            return;
        ClosePart();
        if (v == 2.0)
            polygonMode_ = false;
    }

    // Back to the first point of the part, drawing when the part drew.
    void ClosePart() {
        if (partStart_ >= polygon_.size())
            return;
        const PolygonPoint first = polygon_[partStart_];
        bool drew = false;
        for (std::size_t i = partStart_; i < polygon_.size(); ++i) drew |= polygon_[i].draw;
        const PolygonPoint& last = polygon_.back();
        if (drew && (last.x != first.x || last.y != first.y))
            polygon_.push_back({first.x, first.y, true});
        partStart_ = polygon_.size();
    }

    // EP: the outline of the polygon; the pen ends where it was.
    void EdgePolygon() {
        if (polygon_.empty())
            return;
        if (polygonMode_)
            ClosePart();
        ImportState& pen = ws_.import;
        const PointD was{pen.PenX, pen.PenY};
        const bool up = pen.PenUp;
        const bool mode = polygonMode_;
        polygonMode_ = false;
        std::vector<PolygonPoint> points;
        points.swap(polygon_);
        for (const PolygonPoint& p : points) {
            pen.PenUp = !p.draw;
            MoveTo(p.x, p.y);
            if (store_.memoryFull)
                break;
        }
        points.swap(polygon_);
        polygonMode_ = mode;
        pen.PenUp = up;
        ReturnTo(was.x, was.y);
        polygonUsed_ = true;
        ++report_.read;
    }

    // A polygon that was neither outlined nor filled is counted as not read.
    void DropPolygon() {
        if (!polygon_.empty() && !polygonUsed_)
            report_.NotRead("PM");
        polygon_.clear();
        partStart_ = 0;
        polygonMode_ = false;
    }

    // --- encoded polylines ----------------------------------------------------------------------

    // PE: flags and numbers in base 64 (base 32 after '7') up to ';'. Pairs are relative to the pen
    // unless '=' comes before them; '<' lifts the pen for one pair, ':' selects a pen, '>' gives
    // the number of fraction bits.
    void Encoded() {
        bool sevenBit = false, lift = false, absolute = false;
        int fraction = 0;
        enum class Expect { Pair, Pen, Fraction } expect = Expect::Pair;
        double x = 0.0;
        bool haveX = false;
        for (;;) {
            while (hand_ != EndOfFile && hand_ != ';' && hand_ <= ' ') Next();
            if (hand_ == EndOfFile || hand_ == ';')
                break;
            const int c = hand_;
            if (c == ':' || c == '<' || c == '>' || c == '=' || c == '7') {
                Next();
                if (haveX || expect != Expect::Pair)
                    return EncodedProblem();
                if (c == ':')
                    expect = Expect::Pen;
                else if (c == '>')
                    expect = Expect::Fraction;
                else if (c == '<')
                    lift = true;
                else if (c == '=')
                    absolute = true;
                else
                    sevenBit = true;
                continue;
            }
            int64_t value;
            if (!EncodedNumber(sevenBit, value))
                return EncodedProblem();
            if (expect == Expect::Pen) {
                expect = Expect::Pair;
                SelectPenNumber(value >= 1 && value <= 9 ? static_cast<int>(value) : 1);
                continue;
            }
            if (expect == Expect::Fraction) {
                expect = Expect::Pair;
                if (value < 0 || value > 52)
                    return EncodedProblem();
                fraction = static_cast<int>(value);
                continue;
            }
            const double v = std::ldexp(static_cast<double>(value), -fraction);
            if (!haveX) {
                x = v;
                haveX = true;
                continue;
            }
            haveX = false;
            const PointD p = Stored(x, v, !absolute);
            ws_.import.PenUp = lift;
            if (!MoveTo(p.x, p.y))
                return EncodedProblem();
            lift = absolute = false;
            ++report_.read;
            CountMove();
            if (store_.memoryFull)
                return;
        }
        if (haveX || expect != Expect::Pair)
            return EncodedProblem();
        if (hand_ == ';')
            Next();
    }

    // One number: digits of 6 (5) bits, lowest first, the last one marked; the lowest bit of the
    // whole is the sign.
    bool EncodedNumber(bool sevenBit, int64_t& out) {
        uint64_t value = 0;
        for (int shift = 0;; shift += sevenBit ? 5 : 6) {
            if (hand_ == EndOfFile || shift > 60)
                return false;
            const int c = hand_;
            int digit;
            bool last;
            if (sevenBit) {
                if (c < 63 || c > 126)
                    return false;
                last = c >= 95;
                digit = last ? c - 95 : c - 63;
            } else {
                if (c >= 63 && c <= 126) {
                    last = false;
                    digit = c - 63;
                } else if (c >= 191 && c <= 254) {
                    last = true;
                    digit = c - 191;
                } else {
                    return false;
                }
            }
            value |= static_cast<uint64_t>(digit) << shift;
            Next();
            if (last)
                break;
        }
        const auto magnitude = static_cast<int64_t>(value >> 1);
        out = (value & 1) != 0 ? -magnitude : magnitude;
        return true;
    }

    // A bad encoding ends the polyline: the rest up to ';' is passed over.
    void EncodedProblem() {
        ParameterProblem();
        while (hand_ != EndOfFile && hand_ != ';') Next();
        if (hand_ == ';')
            Next();
    }

    // --- labels -----------------------------------------------------------------------------------

    // SI w,h (centimetres) / SR w,h (percent of P1..P2); without values the start size.
    void LabelSize(bool relative) {
        double v[2];
        int n;
        if (!ReadNumbers(v, 2, n))
            return;
        if (n == 1 || (n == 2 && !(std::fabs(v[0]) < 1e6 && std::fabs(v[1]) < 1e6))) {
            ParameterProblem();
            return;
        }
        relativeSize_ = relative || n == 0;
        sizeW_ = n == 2 ? v[0] : DefaultRelativeWidth;
        sizeH_ = n == 2 ? v[1] : DefaultRelativeHeight;
    }

    // DI run,rise (absolute) / DR (percent of P1..P2); without values along +x.
    void LabelDirection(bool relative) {
        double v[2];
        int n;
        if (!ReadNumbers(v, 2, n))
            return;
        if (n == 1 || (n == 2 && v[0] == 0.0 && v[1] == 0.0)) {
            ParameterProblem();
            return;
        }
        relativeDirection_ = relative && n == 2;
        runRise_[0] = n == 2 ? v[0] : 1.0;
        runRise_[1] = n == 2 ? v[1] : 0.0;
    }

    // DT t: the character that ends labels (DT alone: the start one).
    void LabelTerminator() {
        if (hand_ == EndOfFile || hand_ == ';') {
            terminator_ = DefaultLabelTerminator;
            return;
        }
        terminator_ = hand_;
        Next();
    }

    LabelStyle CurrentStyle() const {
        LabelStyle style;
        const double w = p2x_ - p1x_, h = p2y_ - p1y_;
        style.width = relativeSize_ ? sizeW_ / 100.0 * w : sizeW_ * PlotterUnitsPerCm;
        style.height = relativeSize_ ? sizeH_ / 100.0 * h : sizeH_ * PlotterUnitsPerCm;
        style.run = relativeDirection_ ? runRise_[0] / 100.0 * w : runRise_[0];
        style.rise = relativeDirection_ ? runRise_[1] / 100.0 * h : runRise_[1];
        return style;
    }

    const Font* LabelFont() {
        if (font_ == nullptr && !fontLoaded_) {
            fontLoaded_ = true;
            ownFont_ = std::make_unique<Font>();
            if (!LoadFont(*ownFont_, ExecutableDir(), ws_.reporter()).Found())
                report_.Note(std::string("labels not drawn: font ") + FontFileName + " not found");
            font_ = ownFont_.get();
        }
        return font_;
    }

    // A pen lifted right after it went down leaves a dot.
    void KeepDot() {
        const ImportState& pen = ws_.import;
        const bool outside = windowOn_ && !(pen.PenX >= window_.minX && pen.PenX <= window_.maxX &&
                                            pen.PenY >= window_.minY && pen.PenY <= window_.maxY);
        if (ws_.hpglDotCount == 1 && !polygonMode_ && !outside) {
            AppendAtPen(RecordKind::VectorUser);
            ws_.hpglDotCount = 2;
            ++report_.read;  // a dot is cut like any other move
        }
    }

    void PenUp() {
        KeepDot();
        ws_.import.PenUp = true;
        Pairs();
    }

    void PenDown() {
        ws_.hpglDotCount = 1;
        ws_.import.PenUp = false;
        Pairs();
    }

    // One character: pens 1..9 are layers 1..9, anything else is pen 1.
    void SelectPen() {
        int pen = 1;
        if (hand_ >= '1' && hand_ <= '9')
            pen = hand_ - '0';
        if (hand_ != EndOfFile && !IsLetter(hand_))
            Next();
        SelectPenNumber(pen);
    }

    void SelectPenNumber(int pen) {
        tail_[ws_.hpglPen] = store_.insertPoint;
        store_.insertPoint = tail_[pen];
        ws_.hpglPen = pen;
        ws_.import.PenUp = true;
        AppendAtPen(RecordKind::Rapid);
        penAway_ = false;
    }

    // AA cx,cy,sweep[,chord]: the arc is stored as centre and end; the pen ends at the arc's end.
    void ArcAbsolute() {
        double cx, cy, sweep, chord;
        if (!ReadRequiredPair(cx, cy))
            return;
        if (ReadNumber(sweep) != Number::Ok || ReadNumber(chord) == Number::Bad) {
            ParameterProblem();
            return;
        }
        if (!PlainScaling()) {
            // Scaled, clipped or inside a polygon: drawn as any other arc.
            const PointD s = UserPen();
            const UserArc arc{cx, cy, std::hypot(s.x - cx, s.y - cy), std::atan2(s.y - cy, s.x - cx),
                              Radians(sweep)};
            KeepDot();
            if (sweep != 0.0 && !DrawArc(arc, true))
                ParameterProblem();
            return;
        }
        const double scale = ws_.settings.HpglScale;
        const double centreX = cx * scale, centreY = cy * scale;
        // A counter-clockwise (positive) sweep turns the bearing back.
        const double dx = ws_.import.PenX - centreX, dy = ws_.import.PenY - centreY;
        const PointD end =
            PointAtBearing(centreX, centreY, std::hypot(dx, dy), Bearing(dx, dy) - sweep * Pi / 180.0);
        const double endX = end.x, endY = end.y;
        int32_t icx, icy, iz, iex, iey;
        if (!ToStoredUnits(centreX, icx) || !ToStoredUnits(centreY, icy) ||
            !ToStoredUnits(sweep * 10000.0, iz) || !ToStoredUnits(endX, iex) || !ToStoredUnits(endY, iey)) {
            ParameterProblem();
            return;
        }
        // The dot, the centre and the end go in together or not at all.
        if (!ReserveRecords(ws_, 3))
            return;
        KeepDot();
        if (iz == 0)
            return;  // no sweep, no arc
        ++report_.read;
        if (penAway_)
            AppendAtPen(RecordKind::Rapid);
        Append(RecordKind::ArcCenter, icx, icy, iz);
        Append(iz > 0 ? RecordKind::ArcEndA : RecordKind::ArcEndB, iex, iey, ZByLayer);
        ws_.import.PenX = endX;
        ws_.import.PenY = endY;
        penAway_ = false;
    }

    // No user scaling, window or polygon: the arcs of the plain dialect are read as they always were.
    bool PlainScaling() const { return scaling_ == ScaleKind::Off && !windowOn_ && !polygonMode_; }

    // AR dx,dy,sweep: an arc about a centre relative to the pen, as short straight segments.
    void ArcRelative() {
        double dx, dy, sweep;
        if (!ReadRequiredPair(dx, dy))
            return;
        if (ReadNumber(sweep) != Number::Ok) {
            ParameterProblem();
            return;
        }
        if (!PlainScaling()) {
            const PointD s = UserPen();
            const double cx = s.x + dx, cy = s.y + dy;
            const UserArc arc{cx, cy, std::hypot(s.x - cx, s.y - cy), std::atan2(s.y - cy, s.x - cx),
                              Radians(sweep)};
            if (sweep != 0.0 && !DrawArc(arc, true, RecordKind::VectorHpglArc))
                ParameterProblem();
            return;
        }
        const double scale = ws_.settings.HpglScale;
        ImportState& pen = ws_.import;
        const double centreX = pen.PenX + dx * scale, centreY = pen.PenY + dy * scale;
        int32_t check;
        if (!ToStoredUnits(centreX, check) || !ToStoredUnits(centreY, check)) {
            ParameterProblem();
            return;
        }
        if (sweep == 0.0)
            return;
        ++report_.approximated;  // the arc comes in as short straight moves

        // Angles are bearings: from +Y towards +X, a point is centre + r (sin, cos).
        const double ox = pen.PenX - centreX;
        double oy = pen.PenY - centreY;
        if (oy == 0.0)
            oy = 1.0e-5;
        const double radius = std::sqrt(ox * ox + oy * oy);
        const double start = Bearing(ox, oy);

        const double size = std::fabs(sweep);
        const double step = std::min(std::fabs(ws_.UnitScale / radius), size);  // degrees
        double segments = step > 0.0 ? std::floor(size / step) : 1.0;
        segments = std::clamp(segments, 1.0, MaxArcSegments);
        const int count = static_cast<int>(segments);
        const double total = size * Pi / 180.0;
        const double delta = total / count;
        // Counter-clockwise (positive) sweeps turn the bearing back.
        const double direction = sweep > 0.0 ? -1.0 : 1.0;
        if (penAway_)
            AppendAtPen(RecordKind::Rapid);
        for (int i = 0; i <= count + 1; ++i) {
            const double angle = start + direction * (i <= count ? i * delta : total);
            const auto [px, py] = PointAtBearing(centreX, centreY, radius, angle);
            int32_t ix, iy;
            if (!ToStoredUnits(px, ix) || !ToStoredUnits(py, iy)) {
                ParameterProblem();
                return;
            }
            pen.PenX = px;
            pen.PenY = py;
            Append(RecordKind::VectorHpglArc, ix, iy, ZByLayer);
            penAway_ = false;
            if (store_.memoryFull)
                return;
        }
    }

    // LB: the text up to the terminator, drawn with the single-stroke font at the pen; the pen ends
    // behind the last character, in the state it was in.
    void Label() {
        std::string text;
        while (hand_ != EndOfFile && hand_ != terminator_) {
            text.push_back(static_cast<char>(hand_));
            Next();
        }
        if (hand_ == terminator_)
            Next();
        const Font* font = LabelFont();
        if (font == nullptr || font->Empty()) {
            report_.NotRead("LB");
            return;
        }
        ImportState& pen = ws_.import;
        const PointD start{pen.PenX, pen.PenY};
        const bool up = pen.PenUp;
        const double scale = ws_.settings.HpglScale;
        bool ok = true;
        const PointD end = LayOutLabel(*font, text, CurrentStyle(), [&](double x, double y, bool draw) {
            if (!ok || store_.memoryFull)
                return;
            pen.PenUp = !draw;
            ok = MoveTo(start.x + x * scale, start.y + y * scale);
        });
        pen.PenUp = up;
        const PointD after{start.x + end.x * scale, start.y + end.y * scale};
        ReturnTo(FitsCoord(after.x) ? after.x : start.x, FitsCoord(after.y) ? after.y : start.y);
        if (!ok) {
            ParameterProblem();
            return;
        }
        ++report_.read;
        CountMove();
    }

    // MV: files plotted at one stored unit per plotter unit.
    void AskScale() {
        if (std::fabs(ws_.settings.HpglScale - PlotterScale) > 1e-12)
            return;
        if (ws_.reporter().AskYesNo("Import this HPGL file at scale 1.0 instead of 0.98425 ?")) {
            ws_.settings.HpglScale = 1.0;
            UpdateMap();
        }
    }

    // TX n: the next n (at most 2) lines are the job's comments.
    void JobComments() {
        double n;
        if (ReadNumber(n) != Number::Ok) {
            ParameterProblem();
            return;
        }
        SkipRestOfLine();
        std::string line;
        if (n >= 1.0 && ReadWholeLine(line)) {
            ws_.job.comments[0] = line;
            if (n >= 2.0 && ReadWholeLine(line))
                ws_.job.comments[1] = line;
        }
        if (hand_ == '\n')
            Next();
    }

    // HO x,y: a drill hole; the pen goes there lifted.
    void Hole() {
        double x, y;
        if (!ReadRequiredPair(x, y))
            return;
        const PointD p = map_.Point(x, y);
        int32_t ix, iy;
        if (!ToStoredUnits(p.x, ix) || !ToStoredUnits(p.y, iy)) {
            ParameterProblem();
            return;
        }
        ws_.import.PenX = p.x;
        ws_.import.PenY = p.y;
        ws_.import.PenUp = true;
        // A hole outside the window is cut away with everything else there.
        if (windowOn_ &&
            !(p.x >= window_.minX && p.x <= window_.maxX && p.y >= window_.minY && p.y <= window_.maxY)) {
            penAway_ = true;
            return;
        }
        Append(RecordKind::Drill, ix, iy, ZByLayer);
        penAway_ = false;
        ++report_.read;
    }

    // TL layer,tool. Layers outside 1..50 and tools outside the library's 0..30 change nothing.
    void LayerTool() {
        double layer, tool;
        if (!ReadRequiredPair(layer, tool))
            return;
        if (!(layer >= 0.5 && layer < LayerTable::LayerCount + 0.5))
            return;
        if (!(tool >= -0.5 && tool < 30.5))
            return;
        ws_.layers[static_cast<int>(std::llround(layer))].toolNumber =
            static_cast<uint8_t>(std::llround(tool));
    }

    // --- shift --------------------------------------------------------------------------------

    // Moves what this file added so that the lower-left corner of its pen-down moves is the origin.
    void Shift() {
        if (!drawn_ || (minX_ == 0 && minY_ == 0))
            return;
        if (addedMinX_ - minX_ < INT32_MIN || addedMaxX_ - minX_ > INT32_MAX ||
            addedMinY_ - minY_ < INT32_MIN || addedMaxY_ - minY_ > INT32_MAX) {
            ws_.ShowError("HPGL drawing too large to move to the origin; left where the file puts it");
            return;
        }
        for (int layer = 1; layer <= DrawingStore::LayerCount; ++layer) {
            for (EntityRecord* r = startTail_[layer]->next; !store_.IsNil(r); r = r->next) {
                if (r->kind < 21) {
                    r->x -= minX_;
                    r->y -= minY_;
                }
            }
        }
    }

    Workspace& ws_;
    DrawingStore& store_;
    TextCursor in_;
    InputFile* file_ = nullptr;  // the file the text is mapped from, when it is one
    int hand_ = EndOfFile;
    char command_[2] = {' ', ' '};  // the mnemonic being carried out
    ImportReport report_;

    std::array<EntityRecord*, DrawingStore::LayerCount + 1> startTail_{};
    std::array<EntityRecord*, DrawingStore::LayerCount + 1> tail_{};

    // The plotter's graphics state: user scaling (SC, IP, IR), the window (IW), labels (SI, SR, DI,
    // DR, DT) and the polygon being built (PM).
    enum class ScaleKind { Off, Anisotropic, Isotropic, Factor };
    ScaleKind scaling_ = ScaleKind::Off;
    double scale_[6] = {0.0, 1.0, 0.0, 1.0, 50.0, 50.0};  // the SC values, left and bottom percentages
    double p1x_ = DefaultP1X, p1y_ = DefaultP1Y, p2x_ = DefaultP2X, p2y_ = DefaultP2Y;
    // Where P1 and P2 start (IP alone, IN, DF) and what IR percentages refer to: the paper's corners
    // after a PS.
    double startP1x_ = DefaultP1X, startP1y_ = DefaultP1Y, startP2x_ = DefaultP2X, startP2y_ = DefaultP2Y;
    bool hardClipOn_ = false;  // a plot size (PS) is in force
    double paperLength_ = 0.0, paperWidth_ = 0.0;  // plotter units; width 0: not stated
    bool paperNoted_ = false;
    AxisMap map_;
    bool windowOn_ = false;
    ClipBox window_{0.0, 0.0, 0.0, 0.0};  // stored units
    bool relativeSize_ = true;
    double sizeW_ = DefaultRelativeWidth, sizeH_ = DefaultRelativeHeight;
    bool relativeDirection_ = false;
    double runRise_[2] = {1.0, 0.0};
    int terminator_ = DefaultLabelTerminator;
    bool polygonMode_ = false;
    bool polygonUsed_ = false;
    std::vector<PolygonPoint> polygon_;
    std::size_t partStart_ = 0;
    // The pen was carried off the last record without a move of its own (after a circle, a label,
    // a move cut away by the window): the next line starts with a rapid to the pen.
    bool penAway_ = false;
    int64_t workLeft_ = 0;  // curve pieces still to be made; below 0 the reading stops
    const Font* font_;
    std::unique_ptr<Font> ownFont_;
    bool fontLoaded_ = false;

    // Lower-left corner of the pen-down moves, and the box of every record added.
    bool drawn_ = false;
    int32_t minX_ = INT32_MAX, minY_ = INT32_MAX;
    int64_t addedMinX_ = INT64_MAX, addedMaxX_ = INT64_MIN, addedMinY_ = INT64_MAX, addedMaxY_ = INT64_MIN;
};

}  // namespace

ImportReport ReadHpgl(Workspace& ws, std::string_view data) {
    return HpglReader(ws, data, nullptr).Run();
}

ImportReport ReadHpglWithFont(Workspace& ws, std::string_view data, const Font& font) {
    return HpglReader(ws, data, &font).Run();
}

ImportReport ImportHpgl(Workspace& ws, const std::string& path) {
    ws.ShowPrompt("Importing " + path + ", Please Wait");
    InputFile file;
    ImportReport report;
    if (!OpenDrawingFile(ws, path, file, report)) {
        ws.ShowPrompt(OpenFailureText(path, file));
        return report;
    }
    HpglReader reader(ws, file.Data(), nullptr);
    reader.SetFile(&file);
    report = reader.Run();
    report.file = path;
    report.opened = true;
    ws.ShowPrompt(" ");
    return report;
}

}  // namespace zarn
