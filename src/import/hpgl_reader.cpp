#include "import/hpgl_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "core/number_text.h"
#include "files/text_lines.h"
#include "geometry/bearing.h"
#include "geometry/rounding.h"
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

class HpglReader {
  public:
    HpglReader(Workspace& ws, std::string_view data) : ws_(ws), store_(ws.store), in_(data) {}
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

        Next();
        char a = 0, b = 0;
        for (unsigned long n = 1; !store_.memoryFull && ReadMnemonic(a, b); ++n) {
            Dispatch(a, b);
            if (n % PollMnemonics == 0 && ws_.reporter().ProcessEventsAndCheckAbort()) {
                report_.aborted = true;
                break;
            }
            if (file_ && n % ReleaseMnemonics == 0)
                file_->ReleaseBefore(in_.Position());
        }

        tail_[ws_.hpglPen] = store_.insertPoint;
        Shift();
        report_.storeFull = store_.memoryFull;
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
        while (hand_ != EndOfFile && IsDecimalCharacter(static_cast<char>(hand_))) Next();
        std::string_view text = in_.Since(start);
        if (hand_ != EndOfFile)
            text.remove_suffix(1);  // the character in hand is not part of the number
        const std::optional<double> v = ParseDecimal(text);
        // A letter ends the parameters, but "1e5" is an exponent, which plotter numbers do not have.
        const bool exponent = (hand_ == 'e' || hand_ == 'E') && IsDecimalCharacter(static_cast<char>(in_.Peek()));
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
    void AppendAtPen(uint8_t kind) {
        int32_t x, y;
        if (ToStoredUnits(ws_.import.PenX, x) && ToStoredUnits(ws_.import.PenY, y))
            Append(kind, x, y, ZByLayer);
    }

    void Widen(int32_t x, int32_t y) {
        drawn_ = true;
        minX_ = std::min(minX_, x);
        minY_ = std::min(minY_, y);
    }

    void CountMove() {
        if (ws_.hpglDotCount < DotCountCeiling)
            ++ws_.hpglDotCount;
    }

    // A pen move to (x, y) in stored units; false when the point does not fit 32 bits.
    bool MoveTo(double x, double y) {
        int32_t ix, iy;
        if (!ToStoredUnits(x, ix) || !ToStoredUnits(y, iy))
            return false;
        ImportState& pen = ws_.import;
        if (!pen.PenUp) {
            int32_t sx, sy;
            if (ToStoredUnits(pen.PenX, sx) && ToStoredUnits(pen.PenY, sy))
                Widen(sx, sy);
            Widen(ix, iy);
        }
        Append(pen.PenUp ? RecordKind::Rapid : RecordKind::VectorUser, ix, iy, ZByLayer);
        pen.PenX = x;
        pen.PenY = y;
        return true;
    }

    // The pairs after PU, PD, PA and PR. A missing x ends the list quietly.
    void Pairs() {
        const double scale = ws_.settings.HpglScale;
        for (;;) {
            double x, y;
            const Number nx = ReadNumber(x);
            if (nx == Number::Missing)
                return;
            if (nx == Number::Bad || ReadNumber(y) != Number::Ok) {
                ParameterProblem();
                return;
            }
            double px = x * scale, py = y * scale;
            if (ws_.hpglPlotMode == 'R') {
                px += ws_.import.PenX;
                py += ws_.import.PenY;
            }
            if (!MoveTo(px, py)) {
                ParameterProblem();
                return;
            }
            ++report_.read;
            CountMove();
            if (store_.memoryFull)
                return;
        }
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
            default:
                break;  // its parameters are passed over on the way to the next mnemonic
        }
    }

    // A pen lifted right after it went down leaves a dot.
    void KeepDot() {
        if (ws_.hpglDotCount == 1) {
            AppendAtPen(RecordKind::VectorUser);
            ws_.hpglDotCount = 2;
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
        tail_[ws_.hpglPen] = store_.insertPoint;
        store_.insertPoint = tail_[pen];
        ws_.hpglPen = pen;
        ws_.import.PenUp = true;
        AppendAtPen(RecordKind::Rapid);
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
        Append(RecordKind::ArcCenter, icx, icy, iz);
        Append(iz > 0 ? RecordKind::ArcEndA : RecordKind::ArcEndB, iex, iey, ZByLayer);
        ws_.import.PenX = endX;
        ws_.import.PenY = endY;
    }

    // AR dx,dy,sweep: an arc about a centre relative to the pen, as short straight segments.
    void ArcRelative() {
        double dx, dy, sweep;
        if (!ReadRequiredPair(dx, dy))
            return;
        if (ReadNumber(sweep) != Number::Ok) {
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
            if (store_.memoryFull)
                return;
        }
    }

    // LB: label text up to and including the terminator (code 3), not drawn.
    void Label() {
        while (hand_ != EndOfFile && hand_ != 3) Next();
        if (hand_ == 3)
            Next();
    }

    // MV: files plotted at one stored unit per plotter unit.
    void AskScale() {
        if (std::fabs(ws_.settings.HpglScale - PlotterScale) > 1e-12)
            return;
        if (ws_.reporter().AskYesNo("Import this HPGL file at scale 1.0 instead of 0.98425 ?"))
            ws_.settings.HpglScale = 1.0;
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
        const double scale = ws_.settings.HpglScale;
        int32_t ix, iy;
        if (!ToStoredUnits(x * scale, ix) || !ToStoredUnits(y * scale, iy)) {
            ParameterProblem();
            return;
        }
        ws_.import.PenX = x * scale;
        ws_.import.PenY = y * scale;
        ws_.import.PenUp = true;
        Append(RecordKind::Drill, ix, iy, ZByLayer);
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

    // Lower-left corner of the pen-down moves, and the box of every record added.
    bool drawn_ = false;
    int32_t minX_ = INT32_MAX, minY_ = INT32_MAX;
    int64_t addedMinX_ = INT64_MAX, addedMaxX_ = INT64_MIN, addedMinY_ = INT64_MAX, addedMaxY_ = INT64_MIN;
};

}  // namespace

ImportReport ReadHpgl(Workspace& ws, std::string_view data) {
    return HpglReader(ws, data).Run();
}

ImportReport ImportHpgl(Workspace& ws, const std::string& path) {
    ws.ShowPrompt("Importing " + path + ", Please Wait");
    InputFile file;
    ImportReport report;
    if (!OpenDrawingFile(ws, path, file, report)) {
        ws.ShowPrompt(OpenFailureText(path, file));
        return report;
    }
    HpglReader reader(ws, file.Data());
    reader.SetFile(&file);
    report = reader.Run();
    report.file = path;
    report.opened = true;
    ws.ShowPrompt(" ");
    return report;
}

}  // namespace zarn
