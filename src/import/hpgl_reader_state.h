#pragma once
// The HPGL reader's own state, shared by the files that read its parameters, pen moves and
// scaling, curves and labels. Private to the reader. The pen lists' hot path (WholePairs, PlainMove,
// MoveTo and what they call) is defined in the class, so that it stays inlined in the command loop.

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
#include "import/hpgl_reader.h"
#include "import/reader_file.h"
#include "import/record_room.h"

namespace zarn::hpgl_reading {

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
inline bool IsLetter(int c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
inline char Upper(int c) {
    return static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
}

// A stored coordinate, refused (false) when the value does not fit 32 bits or is not a number.
inline bool ToStoredUnits(double v, int32_t& out) {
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

inline double Degrees(double radians) {
    return radians * 180.0 / Pi;
}
inline double Radians(double degrees) {
    return degrees * Pi / 180.0;
}

// Pieces for a curve of `radius` (stored units) turning by `sweep` radians.
inline int ArcPieces(double radius, double sweep) {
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

    ImportReport Run();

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
    void ParameterProblem();

    bool ReadRequiredPair(double& x, double& y);

    // The rest of the current line, then whole lines; carriage returns are dropped.
    void SkipRestOfLine();
    bool ReadWholeLine(std::string& line);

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
    [[gnu::noinline]] void OtherMove(double x, double y, uint8_t vectorKind);

    // A move with the window in force: a lifted pen leaves a rapid only inside it, a drawing pen
    // draws the part of the line that lies inside.
    [[gnu::noinline]] void ClippedMove(double x, double y, uint8_t vectorKind);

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
    void ReturnTo(double x, double y);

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
    bool DrawArc(const UserArc& arc, bool draw, uint8_t vectorKind = RecordKind::VectorUser);

    PointD StoredAt(const UserArc& arc, double t) const;

    enum class ArcResult { Stored, Flatten, OutOfRange };

    // The arc as records: its start, its centre with the sweep, its end (a full circle as two such
    // halves). Flatten when part of it lies outside the window.
    ArcResult ArcRecords(const UserArc& arc);

    // The arc from the pen through (ix, iy) to (ex, ey), user units. Three points on one line give a
    // straight move; an end on the start gives the circle whose diameter runs to the middle point.
    void ThreePointArc(double ix, double iy, double ex, double ey);

    // A straight move to (x, y), user units, in the pen's state.
    void Line(double x, double y);

    // A cubic Bezier curve from the pen through the control points, stored units, flattened so
    // that it stays within the job's resolution.
    bool Bezier(PointD p1, PointD p2, PointD p3);

    // --- commands -----------------------------------------------------------------------------

    void Dispatch(char a, char b);

    // --- the plotter's graphics state -------------------------------------------------------------

    // Scaling off, the window at the paper's edges (none without PS), P1 and P2 where they start,
    // labels of the start size and direction.
    void ResetGraphics();

    // Up to `max` numbers; false (after the parameter error) when one does not read.
    bool ReadNumbers(double* values, int max, int& count);

    // The user-to-stored map from the scaling points, the SC values and the plotter scale.
    void UpdateMap();

    // A map that sends a point anywhere at all: finite and not flat.
    static bool Usable(const AxisMap& m);

    // SC: off; xmin,xmax,ymin,ymax[,0] anisotropic; ...,1[,left,bottom] isotropic; xmin,xfactor,
    // ymin,yfactor,2 by factors.
    void Scale();

    // IP: P1 and P2 in plotter units (only P1: P2 keeps its distance); IR: the same in percent of the
    // start box. Without values both go back to where they start.
    void InputPoints(bool percent);

    // IW x1,y1,x2,y2 (user units when scaling is on): what lies outside is cut away, and never more
    // than the plot size allows. IW alone goes back to the plot size's limits (none without PS).
    void InputWindow();

    // PS length[,width] (plotter units): the paper. Nothing is drawn beyond it, P1 and P2 go to its
    // corners (the origin at its lower left) and the window to its edges. Without a width only the
    // length limits. PS alone forgets the paper.
    void PlotSize();

    // The paper in stored units; an unstated width has no limit.
    ClipBox HardClip() const;
    // The window a reset leaves: the paper's edges, or none when no plot size was given.
    void DefaultWindow();

    // --- drawing commands beyond plain moves --------------------------------------------------------

    // CI r[,chord]: a circle about the pen, drawn whatever the pen's state; the pen stays at the centre.
    void Circle();

    // AT xi,yi,xe,ye[,chord] / RT (both points relative to the pen).
    void ThreePoint(bool relative);

    // BZ / BR: cubic curves, three points each (relative to the start of each curve for BR).
    void Beziers(bool relative);

    // EA x,y / ER dx,dy: the outline of the rectangle between the pen and the corner; the pen
    // comes back to where it was. The fill commands are counted apart.
    void EdgeRectangle(bool relative);

    // EW r,start,sweep[,chord]: the outline of a wedge (a circle's sector) about the pen.
    void EdgeWedge();

    // PM0 starts a polygon (moves are only remembered), PM1 closes a part of it, PM2 ends it.
    void PolygonMode();

    // Back to the first point of the part, drawing when the part drew.
    void ClosePart();

    // EP: the outline of the polygon; the pen ends where it was.
    void EdgePolygon();

    // A polygon that was neither outlined nor filled is counted as not read.
    void DropPolygon();

    // --- encoded polylines ----------------------------------------------------------------------

    // PE: flags and numbers in base 64 (base 32 after '7') up to ';'. Pairs are relative to the pen
    // unless '=' comes before them; '<' lifts the pen for one pair, ':' selects a pen, '>' gives
    // the number of fraction bits.
    void Encoded();

    // One number: digits of 6 (5) bits, lowest first, the last one marked; the lowest bit of the
    // whole is the sign.
    bool EncodedNumber(bool sevenBit, int64_t& out);

    // A bad encoding ends the polyline: the rest up to ';' is passed over.
    void EncodedProblem();

    // --- labels -----------------------------------------------------------------------------------

    // SI w,h (centimetres) / SR w,h (percent of P1..P2); without values the start size.
    void LabelSize(bool relative);

    // DI run,rise (absolute) / DR (percent of P1..P2); without values along +x.
    void LabelDirection(bool relative);

    // DT t: the character that ends labels (DT alone: the start one).
    void LabelTerminator();

    LabelStyle CurrentStyle() const;

    const Font* LabelFont();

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
    void SelectPen();

    void SelectPenNumber(int pen);

    // AA cx,cy,sweep[,chord]: the arc is stored as centre and end; the pen ends at the arc's end.
    void ArcAbsolute();

    // No user scaling, window or polygon: the arcs of the plain dialect are read as they always were.
    bool PlainScaling() const { return scaling_ == ScaleKind::Off && !windowOn_ && !polygonMode_; }

    // AR dx,dy,sweep: an arc about a centre relative to the pen, as short straight segments.
    void ArcRelative();

    // LB: the text up to the terminator, drawn with the single-stroke font at the pen; the pen ends
    // behind the last character, in the state it was in.
    void Label();

    // MV: files plotted at one stored unit per plotter unit.
    void AskScale();

    // TX n: the next n (at most 2) lines are the job's comments.
    void JobComments();

    // HO x,y: a drill hole; the pen goes there lifted.
    void Hole();

    // TL layer,tool. Layers outside 1..50 and tools outside the library's 0..30 change nothing.
    void LayerTool();

    // --- shift --------------------------------------------------------------------------------

    // Moves what this file added so that the lower-left corner of its pen-down moves is the origin.
    void Shift();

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
    bool hardClipOn_ = false;                      // a plot size (PS) is in force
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

}  // namespace zarn::hpgl_reading
