#include "import/gcode_reader.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/number_text.h"
#include "core/printable_text.h"
#include "files/text_lines.h"
#include "geometry/arcs.h"
#include "geometry/bearing.h"
#include "geometry/rounding.h"
#include "geometry/units.h"
#include "import/gcode_staging.h"
#include "import/reader_file.h"
#include "import/record_room.h"

namespace zarn {

namespace {

constexpr std::string_view SkippedFirstCharacters = "!%(*/:;[\\{";

// Lines beginning with one of those are passed over; asked once a line, so a table, not a search.
constexpr std::array<bool, 256> SkippedFirst = [] {
    std::array<bool, 256> table{};
    for (const char c : SkippedFirstCharacters) table[static_cast<unsigned char>(c)] = true;
    return table;
}();

constexpr char OptionalStop[] = "Optional Stop Detected";
constexpr char G28Ignored[] = "G28 Ignored ";
constexpr char G18Error[] = "Error G18 YZ plane not supported";
constexpr char G19Error[] = "Error G19 YZ plane not supported";
constexpr char ToolOutOfRange[] = "Tool number out of range";
constexpr char ArcWithoutCentre[] = "Arc without centre, cut as a line";
constexpr char RadiusTooSmall[] = "Arc radius too small, cut as a half circle";
constexpr char SkipReason[] = "bad number or coordinate out of range";
constexpr char ParameterReason[] = "parameters and expressions are not supported";
constexpr char TurnsReason[] = "P must be a whole number of turns, 1 or more";
constexpr char TooManyTurnsReason[] = "too many turns";
constexpr char RadiusMismatch[] = "Radius to end of arc differs from radius to start";
constexpr char HelixApproximated[] = "Helix cut as straight moves";
constexpr char TurnsAtOneDepth[] = "Arc of several turns at one depth, cut once round";
constexpr char NothingFound[] = "no moves, arcs or drill points found";

// How far a helix's straight pieces may stray from it, in stored units.
constexpr double HelixTolerance = 0.5;
// Most straight pieces one helix may take (a P word of a million turns is a typing error).
constexpr int64_t MaxHelixPieces = 1'000'000;

constexpr int NoMotion = -1;  // after an ignored G28 or a G80

bool IsDrillMode(int mode) {
    return mode == 73 || (mode >= 81 && mode <= 89);
}
bool AxesMove(int mode) {
    return mode == 0 || mode == 1 || IsDrillMode(mode);
}
bool IsArcMode(int mode) {
    return mode == 2 || mode == 3;
}

bool IsWordLetter(char c) {
    switch (c) {
        case 'F':
        case 'G':
        case 'H':
        case 'I':
        case 'J':
        case 'M':
        case 'N':
        case 'P':
        case 'Q':
        case 'R':
        case 'S':
        case 'T':
        case 'X':
        case 'Y':
        case 'Z':
            return true;
        default:
            return false;
    }
}

// A word's value given as a parameter (#1, #<name>) or an expression ([1+2]).
bool ParameterAt(std::string_view line, std::size_t p) {
    while (p < line.size() && line[p] == ' ') ++p;
    return p < line.size() && (line[p] == '#' || line[p] == '[');
}

// A stored coordinate, refused (false) when the value does not fit 32 bits or is not a number.
bool ToStoredUnits(double v, int32_t& out) {
    const std::optional<int32_t> stored = CheckedCoord(v);
    if (!stored)
        return false;
    out = *stored;
    return true;
}

// Everything a line may change, so that a line with a bad value can be taken back whole.
struct ModalState {
    double x = 0.0, y = 0.0, z = 0.0;  // tool position in stored units; z as the program states it
    int mode = 0;
    bool incremental = false;
    bool absoluteCentres = false;  // G90.1: I and J name the centre itself
    double scale = 1000.0;         // stored units per program unit
    bool inch = true;              // program units are inches (G20), else millimetres (G21)
    int tool = 1;
    bool stop = false;
};

struct Point {
    double x, y;
};

// How many lines pass between two notes to the file that what lies behind has been read.
constexpr unsigned long ReleaseLines = 65536;
// How many lines pass between two looks at the window (repaints, Cancel).
constexpr unsigned long PollLines = 4096;

class GcodeReader {
  public:
    GcodeReader(Workspace& ws, StagedRecords staged) : ws_(ws), store_(ws.store), staged_(staged) {
        s_.scale = ws.UnitScale;
        // Job units are millimetres only at 100 stored units per unit.
        jobMetric_ = ws.UnitScale < 500.0;
        s_.inch = !jobMetric_;
    }

    ImportReport Run(std::string_view program, InputFile* file = nullptr) {
        BeginStaging(store_);
        Append(RecordKind::LayerMark, 1, 1, 1);
        Append(RecordKind::Rapid, 0, 0, 0);
        TextCursor in(program);
        std::string_view raw;
        for (unsigned long lines = 1; !s_.stop && !store_.memoryFull && in.NextLine(raw, rawScratch_);
             ++lines) {
            ProcessLine(Clean(raw));
            if (lines % PollLines == 0 && ws_.reporter().ProcessEventsAndCheckAbort()) {
                report_.aborted = true;
                break;
            }
            if (file && lines % ReleaseLines == 0)
                file->ReleaseBefore(in.Position());
        }
        CopyStagingToLayers(ws_, staged_);
        if (skipped_ > 0)
            ws_.ShowError(std::to_string(skipped_) + " lines skipped (" + firstSkipReason_ +
                          "), the first is line " + std::to_string(firstSkipped_));
        report_.storeFull = store_.memoryFull;
        if (report_.read == 0 && report_.approximated == 0 && !report_.aborted && !report_.storeFull)
            report_.AddProblem(0, NothingFound);
        return std::move(report_);
    }

  private:
    // What the words of one line leave behind besides the modal state.
    struct LineWords {
        bool counted = false;  // an X, Y, Z, I, J or T word
        bool haveI = false, haveJ = false, haveR = false;
        bool dwell = false;  // after G4 an X word is a dwell time
        bool bad = false;
        const char* reason = SkipReason;  // why a bad line is skipped
        bool haveP = false;
        double p = 0.0;
        int mCode = 255;
        Point end{};  // arc end
        double i = 0.0, j = 0.0, r = 0.0;
    };

    void Append(uint8_t kind, int32_t x, int32_t y, int32_t z) { store_.AppendRecord(kind, x, y, z); }

    void CodeList(const char* text) {
        if (ws_.import.CodeListOn)
            ws_.AddCodeLine(text);
    }

    // The line without control characters (tabs and the like); copied only when it has some.
    std::string_view Clean(std::string_view raw) {
        const std::size_t n = raw.size();
        std::size_t i = 0;
        // Eight characters at a time while none of them is below 32 (a byte below 32 sets its top
        // bit in word - 0x20...20 where it was clear in word itself).
        for (uint64_t word; i + 8 <= n; i += 8) {
            std::memcpy(&word, raw.data() + i, 8);
            if (((word - 0x2020202020202020u) & ~word & 0x8080808080808080u) != 0)
                break;
        }
        while (i < n && static_cast<unsigned char>(raw[i]) >= 32) ++i;
        if (i == n)
            return raw.substr(0, n);
        line_.assign(raw.data(), i);
        for (; i < raw.size(); ++i)
            if (static_cast<unsigned char>(raw[i]) >= 32)
                line_.push_back(raw[i]);
        return line_;
    }

    void ProcessLine(std::string_view line) {
        ++lineNumber_;
        if (ws_.import.CodeListOn)
            ws_.AddCodeLine(std::string(line));
        if (line.size() < 2 || SkippedFirst[static_cast<unsigned char>(line[0])])
            return;

        const ModalState saved = s_;
        messages_.clear();
        radiusTooSmall_ = false;
        severalTurns_ = false;
        helixPieces_ = 0;
        LineWords w;
        w.end = {s_.x, s_.y};
        ParseWords(line, w);

        Point centre{}, half{};
        bool ok = !w.bad;
        int32_t check, storedX = 0, storedY = 0, z = 0;  // the position as stored, once checked
        ok = ok && ToStoredUnits(s_.x, storedX) && ToStoredUnits(s_.y, storedY) && ToStoredUnits(-s_.z, z) &&
             ToStoredUnits(w.end.x, check) && ToStoredUnits(w.end.y, check);
        const bool arc = IsArcMode(s_.mode) && w.counted;
        if (ok && arc) {
            centre = ArcCentre(w);
            half = {2.0 * centre.x - s_.x, 2.0 * centre.y - s_.y};
            ok = ToStoredUnits(centre.x, check) && ToStoredUnits(centre.y, check) &&
                 ToStoredUnits(half.x, check) && ToStoredUnits(half.y, check);
        }
        const char* reason = w.reason;
        std::string why;  // the reason with the figures behind it
        bool stopHere = false;
        if (ok && arc)
            ok = ArcFits(w, saved, centre, reason, why, stopHere);
        if (!ok) {
            s_ = saved;
            s_.stop = s_.stop || stopHere;
            if (why.empty())
                why = reason;
            if (stopHere)
                why += "; the rest of the program was not read";
            report_.Skip(lineNumber_, why + ": " + std::string(line.substr(0, 60)));
            if (skipped_++ == 0) {
                firstSkipped_ = lineNumber_;
                firstSkipReason_ = reason;
            }
            if (ws_.import.CodeListOn)
                ws_.AddCodeLine("Line " + std::to_string(lineNumber_) + " skipped: " + why);
            if (stopHere)
                ws_.ShowError("Line " + std::to_string(lineNumber_) + ": " + why);
            return;
        }
        for (const char* m : messages_) {
            CodeList(m);
            if (m == G18Error || m == G19Error) {
                ws_.ShowError(m);
                report_.AddProblem(lineNumber_, std::string(m) + ": the rest of the program was not read");
            }
        }

        if (arc && helixPieces_ > 0) {
            Helix(w, saved, centre, z);
        } else if (arc) {
            Arc(w, centre, half, z);
        } else if ((s_.mode == 0 || s_.mode == 1) && w.counted) {
            Append(s_.mode == 0 ? RecordKind::Rapid : RecordKind::VectorImport, storedX, storedY, z);
            ++report_.read;
        }
        if (s_.mode == 28 && s_.incremental) {
            CodeList(G28Ignored);
            s_.mode = NoMotion;
        }
        if (IsDrillMode(s_.mode) && w.counted) {
            ++report_.read;
            Append(RecordKind::Rapid, Stored(s_.x), Stored(s_.y), z);
            Append(RecordKind::Drill, Stored(s_.x), Stored(s_.y), z);
        }
        if (ws_.import.Tools2Layers && w.mCode == 6) {
            const int layer = s_.tool;
            Append(RecordKind::LayerMark, layer, layer, layer);
            Append(RecordKind::Rapid, Stored(s_.x), Stored(s_.y), z);
            // Only library slots become layer tools; tools 31..50 still get their own layer.
            if (layer <= 30)
                ws_.layers[layer].toolNumber = static_cast<uint8_t>(layer);
        }
    }

    // Words act in the order they stand on the line; their letters count in either case.
    void ParseWords(std::string_view line, LineWords& w) {
        std::size_t p = 0;
        const std::size_t size = line.size();
        while (p < size) {
            const char letter = UpperWordLetter(line[p]);
            if (letter == '(') {  // a comment up to the closing parenthesis
                p = line.find(')', p + 1);
                if (p == std::string_view::npos)
                    break;
                ++p;
                continue;
            }
            if (letter == ';')
                break;  // a comment up to the end of the line
            if (letter == '#' || letter == '[') {
                w.bad = true;
                w.reason = ParameterReason;
                break;
            }
            ++p;
            if (!IsWordLetter(letter))
                continue;
            const std::size_t at = p;
            const std::optional<double> number = ReadWordNumber(line, p, number_);
            const bool valid = number.has_value();
            if (!valid && ParameterAt(line, at)) {
                w.bad = true;
                w.reason = ParameterReason;
                break;
            }
            const double v = valid ? *number : 0.0;
            switch (letter) {
                case 'X':
                case 'Y': {
                    if (!valid)
                        w.bad = true;
                    if (w.dwell && letter == 'X')
                        break;
                    w.counted = true;
                    double& axis = letter == 'X' ? s_.x : s_.y;
                    double& arcEnd = letter == 'X' ? w.end.x : w.end.y;
                    if (IsArcMode(s_.mode))
                        arcEnd = s_.incremental ? axis + v * s_.scale : v * s_.scale;
                    else if (AxesMove(s_.mode))
                        axis = s_.incremental ? axis + v * s_.scale : v * s_.scale;
                    break;
                }
                case 'Z':
                    if (!valid)
                        w.bad = true;
                    w.counted = true;
                    if (AxesMove(s_.mode) || IsArcMode(s_.mode))
                        s_.z = s_.incremental ? s_.z + v * s_.scale : v * s_.scale;
                    break;
                case 'I':
                case 'J':
                    if (!valid)
                        w.bad = true;
                    w.counted = true;
                    (letter == 'I' ? w.i : w.j) = v * s_.scale;
                    (letter == 'I' ? w.haveI : w.haveJ) = true;
                    break;
                case 'R':
                    if (!valid)
                        w.bad = true;
                    w.r = v * s_.scale;
                    w.haveR = true;
                    break;
                case 'M':
                    if (!valid)
                        w.bad = true;
                    w.mCode = std::fabs(v) < 1e6 ? static_cast<int>(std::lround(v)) : -1;
                    if (w.mCode == 2) {
                        s_.stop = true;
                        messages_.push_back(OptionalStop);
                    }
                    break;
                case 'T':
                    ToolWord(valid, v, w);
                    break;
                case 'P':
                    if (!valid)
                        w.bad = true;
                    w.haveP = true;
                    w.p = v;
                    break;
                case 'G':
                    GWord(valid, v, w);
                    break;
                default:
                    break;  // F, H, N, Q, S: no record depends on them
            }
        }
    }

    void ToolWord(bool valid, double v, LineWords& w) {
        if (!valid) {
            w.bad = true;
            return;
        }
        if (v < 0.0) {  // would name no layer
            messages_.push_back(ToolOutOfRange);
            return;
        }
        w.counted = true;
        int tool = v >= 49.5 ? 50 : static_cast<int>(std::lround(v));
        if (tool == 0)
            tool = 30;
        s_.tool = tool;
        w.mCode = 6;
    }

    void GWord(bool valid, double v, LineWords& w) {
        if (!valid) {
            w.bad = true;
            return;
        }
        const double whole = std::nearbyint(v);
        if (std::fabs(v - whole) > 1e-6) {
            // Decimal codes are codes of their own: G91.1 is not G91.
            const double tenths = std::nearbyint(v * 10.0);
            if (tenths == 901.0)
                s_.absoluteCentres = true;
            if (tenths == 911.0)
                s_.absoluteCentres = false;
            return;
        }
        if (std::fabs(whole) > 1000.0)
            return;
        const int g = static_cast<int>(whole);
        switch (g) {
            case 0:
            case 1:
            case 2:
            case 3:
            case 28:
            case 73:
            case 81:
            case 82:
            case 83:
            case 84:
            case 85:
            case 86:
            case 87:
            case 88:
            case 89:
                s_.mode = g;
                break;
            case 80:
                s_.mode = NoMotion;
                break;
            case 4:
                w.dwell = true;
                break;
            case 90:
                s_.incremental = false;
                break;
            case 91:
                s_.incremental = true;
                break;
            case 18:
            case 19:
                messages_.push_back(g == 18 ? G18Error : G19Error);
                s_.stop = true;
                break;
            case 20:
                s_.scale = jobMetric_ ? ws_.UnitScale * MillimetresPerInch : ws_.UnitScale;
                s_.inch = true;
                break;
            case 21:
                s_.scale = jobMetric_ ? ws_.UnitScale : ws_.UnitScale / MillimetresPerInch;
                s_.inch = false;
                break;
            default:
                break;
        }
    }

    // The centre of the arc of this line, from I and J or from R. An R arc keeps to the short way
    // (a negative R to the long way); a centre that cannot be found is the start point.
    Point ArcCentre(const LineWords& w) {
        const Point start{s_.x, s_.y};
        if (w.haveR && !w.haveI && !w.haveJ) {
            const double dx = w.end.x - start.x, dy = w.end.y - start.y;
            const double chord = std::hypot(dx, dy);
            if (chord == 0.0 || !std::isfinite(chord))
                return start;
            const double halfChord = chord / 2.0, radius = std::fabs(w.r);
            double h = 0.0;
            if (radius > halfChord) {
                h = std::sqrt(radius * radius - halfChord * halfChord);
            } else if (radius < halfChord * 0.999) {
                radiusTooSmall_ = true;
            }
            // Clockwise with a positive R: the centre lies right of the chord.
            const double side = (s_.mode == 2 ? 1.0 : -1.0) * (w.r < 0.0 ? -1.0 : 1.0);
            return {start.x + dx / 2.0 + side * h * dy / chord, start.y + dy / 2.0 - side * h * dx / chord};
        }
        const double cx = w.haveI ? (s_.absoluteCentres ? w.i : start.x + w.i) : start.x;
        const double cy = w.haveJ ? (s_.absoluteCentres ? w.j : start.y + w.j) : start.y;
        return {cx, cy};
    }

    // Checks an arc line as the controller would before it cuts it. False (with the reason, and
    // the figures behind it in `why`) for a line to skip; `stop` where the controller would refuse
    // the program.
    bool ArcFits(const LineWords& w, const ModalState& before, Point centre, const char*& reason,
                 std::string& why, bool& stop) {
        int turns = 1;
        if (w.haveP) {
            const double whole = std::nearbyint(w.p);
            if (!(std::fabs(w.p - whole) < 1e-6 && whole >= 1.0)) {
                reason = TurnsReason;
                stop = true;
                return false;
            }
            if (whole > static_cast<double>(MaxHelixPieces)) {
                reason = TooManyTurnsReason;
                return false;
            }
            turns = static_cast<int>(whole);
        }
        const Point start{s_.x, s_.y};
        if (Stored(centre.x) == Stored(start.x) && Stored(centre.y) == Stored(start.y))
            return true;  // no centre: cut as a line
        const double r1 = std::hypot(start.x - centre.x, start.y - centre.y);
        const double r2 = std::hypot(w.end.x - centre.x, w.end.y - centre.y);
        if (!w.haveR || w.haveI || w.haveJ) {
            // The controller's own limits (LinuxCNC's interpreter): 2 x 0.001 x sqrt(2) inch
            // (ten times that in mm) off is wrong when it is also more than 0.1 % of the radius, a
            // hundred times that always. Within them it cuts a spiral, which the arc records keep.
            const double near = (s_.inch ? 1.0 : 10.0) * 2.0 * 0.001 * std::sqrt(2.0) * s_.scale;
            const double off = std::fabs(r1 - r2);
            if (off > 100.0 * near || (off > near && off / std::max(r1, r2) > 0.001)) {
                char radii[96];
                std::snprintf(radii, sizeof radii, " (start radius %.4f, end radius %.4f)", r1 / s_.scale,
                              r2 / s_.scale);
                reason = RadiusMismatch;
                why = std::string(RadiusMismatch) + radii;
                stop = true;
                return false;
            }
        }
        const double r = std::max(r1, r2);
        int32_t check;
        if (!ToStoredUnits(centre.x - r, check) || !ToStoredUnits(centre.x + r, check) ||
            !ToStoredUnits(centre.y - r, check) || !ToStoredUnits(centre.y + r, check))
            return false;
        int32_t zBefore = 0, zAfter = 0;
        ToStoredUnits(-before.z, zBefore);
        ToStoredUnits(-s_.z, zAfter);
        if (zBefore == zAfter) {
            severalTurns_ = turns > 1;
            return true;
        }
        // A helix: pieces short enough to stay within HelixTolerance of it, at least 8 a turn.
        const double sweep = std::fabs(Sweep(start, w.end, centre, turns));
        double step = Pi / 4.0;
        if (r > HelixTolerance)
            step = std::min(step, 2.0 * std::acos(1.0 - HelixTolerance / r));
        const double pieces = std::max(1.0, std::ceil(sweep / step));
        if (pieces > static_cast<double>(MaxHelixPieces)) {
            reason = TooManyTurnsReason;
            return false;
        }
        helixPieces_ = static_cast<int>(pieces);
        return true;
    }

    // The signed sweep in radians (counter-clockwise positive) of an arc of this line's motion mode
    // from `start` to `end` round `centre`, going round `turns` times when it ends where it began.
    double Sweep(Point start, Point end, Point centre, int turns) const {
        const double a0 = std::atan2(start.y - centre.y, start.x - centre.x);
        const double a1 = std::atan2(end.y - centre.y, end.x - centre.x);
        const bool closed = end.x == start.x && end.y == start.y;
        // The way round of the motion mode, 0 to a full turn.
        double sweep = s_.mode == 3 ? a1 - a0 : a0 - a1;
        if (closed)
            sweep = 2.0 * Pi;
        else if (sweep <= 0.0)
            sweep += 2.0 * Pi;
        sweep += 2.0 * Pi * (turns - 1);
        return s_.mode == 3 ? sweep : -sweep;
    }

    // A helix goes in as it is cut: straight pieces round the centre, the depth (and a radius
    // that changes within the controller's tolerance) moving evenly from start to end.
    void Helix(const LineWords& w, const ModalState& before, Point centre, int32_t zEnd) {
        const int pieces = helixPieces_;
        if (!ReserveRecords(ws_, pieces))
            return;
        const Point start{s_.x, s_.y};
        const int turns = w.haveP ? static_cast<int>(std::nearbyint(w.p)) : 1;
        const double sweep = Sweep(start, w.end, centre, turns);
        const double a0 = std::atan2(start.y - centre.y, start.x - centre.x);
        const double r1 = std::hypot(start.x - centre.x, start.y - centre.y);
        const double r2 = std::hypot(w.end.x - centre.x, w.end.y - centre.y);
        const double z0 = -before.z, z1 = -s_.z;
        for (int k = 1; k < pieces; ++k) {
            const double t = static_cast<double>(k) / pieces;
            const double angle = a0 + sweep * t, radius = r1 + (r2 - r1) * t;
            Append(RecordKind::VectorImport, Stored(centre.x + radius * std::cos(angle)),
                   Stored(centre.y + radius * std::sin(angle)), Stored(z0 + (z1 - z0) * t));
        }
        Append(RecordKind::VectorImport, Stored(w.end.x), Stored(w.end.y), zEnd);
        ++report_.approximated;
        CodeList(HelixApproximated);
        if (!helixNoted_) {
            report_.Note("helices cut as straight moves");
            helixNoted_ = true;
        }
        s_.x = w.end.x;
        s_.y = w.end.y;
    }

    // G2 runs ArcEndA, centre (z -1), ArcEndB; G3 runs ArcEndB, centre (z +1), ArcEndA.
    void Arc(const LineWords& w, Point centre, Point half, int32_t z) {
        const bool clockwise = s_.mode == 2;
        const uint8_t first = clockwise ? RecordKind::ArcEndA : RecordKind::ArcEndB;
        const uint8_t last = clockwise ? RecordKind::ArcEndB : RecordKind::ArcEndA;
        const int32_t turn = clockwise ? -1 : 1;
        const int32_t sx = Stored(s_.x), sy = Stored(s_.y), ex = Stored(w.end.x), ey = Stored(w.end.y);
        const int32_t cx = Stored(centre.x), cy = Stored(centre.y);
        const bool straight = cx == sx && cy == sy;
        const bool fullCircle = !straight && w.end.x == s_.x && w.end.y == s_.y;
        // An arc goes into the store whole or not at all.
        if (!straight && !ReserveRecords(ws_, fullCircle ? 6 : 3))
            return;
        if (radiusTooSmall_) {
            CodeList(RadiusTooSmall);
            report_.Approximate(lineNumber_, RadiusTooSmall);
            radiusTooSmall_ = false;
        } else if (severalTurns_ && !straight) {
            CodeList(TurnsAtOneDepth);
            report_.Approximate(lineNumber_, TurnsAtOneDepth);
        } else if (!(straight && (ex != sx || ey != sy))) {
            ++report_.read;
        }
        if (straight) {
            // No radius: the move is kept as a straight cut.
            if (ex != sx || ey != sy) {
                CodeList(ArcWithoutCentre);
                report_.Approximate(lineNumber_, ArcWithoutCentre);
            }
            Append(RecordKind::VectorImport, ex, ey, z);
        } else if (fullCircle) {
            // A full circle is stored as two half circles.
            const FullCircle circle{.fromKind = first,
                                    .centreKind = RecordKind::ArcCenter,
                                    .toKind = last,
                                    .cx = cx,
                                    .cy = cy,
                                    .centreZ = turn,
                                    .startX = sx,
                                    .startY = sy,
                                    .oppositeX = Stored(half.x),
                                    .oppositeY = Stored(half.y),
                                    .z = z};
            for (const ArcRecord& a : FullCircleRecords(circle)) Append(a.kind, a.x, a.y, a.z);
        } else {
            Append(first, sx, sy, z);
            Append(RecordKind::ArcCenter, cx, cy, turn);
            Append(last, ex, ey, z);
        }
        s_.x = w.end.x;
        s_.y = w.end.y;
    }

    // Values checked to fit when the line was accepted.
    static int32_t Stored(double v) {
        int32_t out = 0;
        ToStoredUnits(v, out);
        return out;
    }

    Workspace& ws_;
    DrawingStore& store_;
    ModalState s_;
    bool jobMetric_ = false;
    bool radiusTooSmall_ = false;
    bool severalTurns_ = false;  // an arc of P turns at one depth
    bool helixNoted_ = false;
    int helixPieces_ = 0;  // straight pieces of this line's helix, 0 when it is no helix
    int lineNumber_ = 0;
    int skipped_ = 0;
    int firstSkipped_ = 0;
    std::string firstSkipReason_;
    std::vector<const char*> messages_;
    std::string line_;
    std::string number_;
    std::string rawScratch_;
    StagedRecords staged_;
    ImportReport report_;
};

}  // namespace

ImportReport ReadGcode(Workspace& ws, std::string_view program, StagedRecords staged) {
    return GcodeReader(ws, staged).Run(program);
}

ImportReport ImportGcode(Workspace& ws, const std::string& path, StagedRecords staged) {
    InputFile file;
    ImportReport report;
    if (!OpenDrawingFile(ws, path, file, report)) {
        ws.ShowPrompt(OpenFailureText(path, file));
        return report;
    }
    ws.ShowPrompt("Loading " + PrintableText(path) + ", Please Wait...");
    report = GcodeReader(ws, staged).Run(file.Data(), &file);
    report.file = path;
    report.opened = true;
    return report;
}

}  // namespace zarn
