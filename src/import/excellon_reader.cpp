#include "import/excellon_reader.h"

#include <array>
#include <cmath>
#include <limits>
#include <map>

#include "core/number_text.h"
#include "core/printable_text.h"
#include "files/text_lines.h"
#include "geometry/rounding.h"
#include "geometry/units.h"
#include "import/reader_file.h"
#include "import/record_room.h"

namespace zarn {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// The report names at most this many number formats (a file may switch units now and then).
constexpr int MaxRuleNotes = 4;
// A repeat (R) code makes at most this many holes.
constexpr double MaxRepeat = 100000.0;

enum class Unit { Unstated, Inch, Metric };
// LZ: leading zeros are written, trailing ones may be left out; TZ: the other way round.
enum class Zeros { Unstated, Leading, Trailing };

// How whole numbers (without a decimal point) are read: the unit, which zeros the writer kept,
// and the digits before and after the point.
struct NumberFormat {
    Unit unit = Unit::Unstated;
    Zeros zeros = Zeros::Unstated;
    int integerDigits = 0;  // 0: not stated, the unit's default applies
    int decimalDigits = 0;

    // A file that states none of this keeps the old rule: five digits, thousandths of an inch.
    bool Stated() const { return unit != Unit::Unstated || zeros != Zeros::Unstated || integerDigits > 0; }
    int Integers() const { return integerDigits > 0 ? integerDigits : (unit == Unit::Metric ? 3 : 2); }
    int Decimals() const { return integerDigits > 0 ? decimalDigits : (unit == Unit::Metric ? 3 : 4); }

    std::string Describe() const {
        if (!Stated())
            return "no unit or number format stated: whole numbers are thousandths of an inch, filled up to "
                   "5 "
                   "digits";
        std::string text =
            unit == Unit::Metric ? "millimetre" : (unit == Unit::Inch ? "inch" : "inch (assumed)");
        switch (zeros) {
            case Zeros::Leading:
                text += ", leading zeros written (LZ)";
                break;
            case Zeros::Trailing:
                text += ", trailing zeros written (TZ)";
                break;
            case Zeros::Unstated:
                text += ", trailing zeros written (assumed)";
                break;
        }
        text += ", format " + std::to_string(Integers()) + "." + std::to_string(Decimals());
        if (integerDigits == 0)
            text += " (default)";
        return text;
    }
};

// "2:4" or "2.4": digits before and after the point.
bool ReadDigitCounts(std::string_view text, int& integers, int& decimals) {
    const std::size_t sep = text.find_first_of(":.");
    if (sep == 0 || sep == std::string_view::npos || sep + 1 >= text.size())
        return false;
    if (!IsDigit(text[0]) || !IsDigit(text[sep + 1]))
        return false;
    const int i = text[0] - '0', d = text[sep + 1] - '0';
    if ((sep > 1 && IsDigit(text[1])) || (sep + 2 < text.size() && IsDigit(text[sep + 2])) || i + d == 0)
        return false;
    integers = i;
    decimals = d;
    return true;
}

class ExcellonReader {
  public:
    explicit ExcellonReader(Workspace& ws) : ws_(ws), store_(ws.store) {}

    ImportReport Run(std::string_view text) {
        store_.FindChainTails();
        // Holes before the first tool go behind whatever layer 31 already holds.
        SelectLayer(ExcellonDefaultLayer);
        const int64_t before = store_.recordCount;
        TextCursor cursor(text);
        std::string_view line;
        std::string scratch;
        while (!store_.memoryFull && cursor.NextLine(line, scratch)) {
            ++lineNumber_;
            Line(line);
            // A look at the window now and then (repaints, Cancel).
            if (lineNumber_ % 4096 == 0 && ws_.reporter().ProcessEventsAndCheckAbort()) {
                report_.aborted = true;
                break;
            }
        }
        if (skipped_ > 0)
            ws_.ShowError(std::to_string(skipped_) +
                          " holes with unreadable or out-of-range coordinates were skipped");
        if (store_.recordCount != before)
            ws_.Changed = true;
        NoteCounts("holes", holes_);
        NoteCounts("slots", slots_);
        NoteCounts("routed paths", paths_);
        report_.opened = true;
        report_.storeFull = store_.memoryFull;
        if (report_.read == 0 && report_.approximated == 0 && !report_.aborted && !report_.storeFull)
            report_.AddProblem(0, "no holes, slots or routed paths found");
        return std::move(report_);
    }

  private:
    // Where the tool is, in stored units, with each axis refused until a readable value comes.
    struct Position {
        int32_t x = 0, y = 0;
        bool xBad = false, yBad = false;
    };

    // Remembers where each layer ends, so that switching tools does not walk the chains again.
    void SelectLayer(int layer) {
        if (tails_[static_cast<std::size_t>(layer_)] != nullptr)
            tails_[static_cast<std::size_t>(layer_)] = store_.insertPoint;
        EntityRecord*& tail = tails_[static_cast<std::size_t>(layer)];
        if (tail == nullptr)
            tail = store_.LastNode(layer);
        layer_ = layer;
        store_.insertPoint = tail;
        pathOpen_ = false;
    }

    void NoteCounts(const char* what, const std::map<int, int64_t>& counts) {
        if (counts.empty())
            return;
        std::string text = what;
        text += ":";
        bool first = true;
        for (const auto& [tool, n] : counts) {
            text += first ? " " : ", ";
            text +=
                (tool < 0 ? std::string("no tool") : "T" + std::to_string(tool)) + " " + std::to_string(n);
            first = false;
        }
        report_.Note(std::move(text));
    }

    // --- header ---------------------------------------------------------------------------------

    // "INCH", "METRIC", optionally followed by ",LZ" / ",TZ" and a digit pattern such as "000.000".
    void UnitLine(std::string_view line, Unit unit) {
        format_.unit = unit;
        std::size_t pos = line.find(',');
        while (pos != std::string_view::npos) {
            const std::size_t next = line.find(',', pos + 1);
            std::string_view part =
                line.substr(pos + 1, next == std::string_view::npos ? next : next - pos - 1);
            while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
            while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
            if (part == "LZ") {
                format_.zeros = Zeros::Leading;
            } else if (part == "TZ") {
                format_.zeros = Zeros::Trailing;
            } else if (!part.empty() && part.find_first_not_of("0.") == std::string_view::npos) {
                const std::size_t point = part.find('.');
                if (point != std::string_view::npos && part.find('.', point + 1) == std::string_view::npos &&
                    point > 0 && point + 1 < part.size()) {
                    format_.integerDigits = static_cast<int>(point);
                    format_.decimalDigits = static_cast<int>(part.size() - point - 1);
                }
            }
            pos = next;
        }
    }

    // Comments some writers put the number format in: ";FILE_FORMAT=2:4", "; FORMAT={2:4/ absolute /
    // inch / suppress trailing zeros}".
    void Comment(std::string_view line) {
        int i = 0, d = 0;
        std::size_t at = line.find("FILE_FORMAT");
        if (at != std::string_view::npos) {
            std::string_view rest = line.substr(at + 11);
            const std::size_t start = rest.find_first_not_of(" =");
            if (start != std::string_view::npos && ReadDigitCounts(rest.substr(start), i, d)) {
                format_.integerDigits = i;
                format_.decimalDigits = d;
            }
            return;
        }
        at = line.find("FORMAT={");
        if (at == std::string_view::npos)
            return;
        const std::string_view rest = line.substr(at + 8);
        if (ReadDigitCounts(rest, i, d)) {
            format_.integerDigits = i;
            format_.decimalDigits = d;
        }
        if (rest.find("suppress trailing zeros") != std::string_view::npos)
            format_.zeros = Zeros::Leading;
        if (rest.find("suppress leading zeros") != std::string_view::npos)
            format_.zeros = Zeros::Trailing;
        if (rest.find("metric") != std::string_view::npos)
            format_.unit = Unit::Metric;
        if (rest.find("inch") != std::string_view::npos)
            format_.unit = Unit::Inch;
    }

    void Line(std::string_view line) {
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos)
            return;
        line.remove_prefix(first);
        if (line[0] == ';') {
            Comment(line);
            return;
        }
        if (StartsWith(line, "METRIC")) {
            UnitLine(line, Unit::Metric);
            return;
        }
        if (StartsWith(line, "INCH")) {
            UnitLine(line, Unit::Inch);
            return;
        }
        if (StartsWith(line, "ICI")) {
            incremental_ = line.find("ON") != std::string_view::npos;
            return;
        }
        const char lead = line[0];
        // Tool, coordinate, G and M codes, repeats, and blocks with a sequence number in front.
        if (line.size() < 2 || (lead != 'T' && lead != 'X' && lead != 'Y' && lead != 'G' && lead != 'M' &&
                                lead != 'R' && lead != 'N'))
            return;
        Words(line);
    }

    // --- body -----------------------------------------------------------------------------------

    // One line of words. Coordinates are modal: a word that is left out keeps its last value.
    void Words(std::string_view line) {
        Position target = pos_;
        Position slotStart;
        bool moved = false, slot = false, plunge = false, retract = false;
        bool gaveX = false, gaveY = false;
        bool bad = false;
        double repeat = 0.0;
        // The X and Y of a repeat code are the step from one hole to the next.
        const bool relative = incremental_ || line[0] == 'R';
        // G93 (zero set) names where the program's zero lies: its X and Y are no hole.
        const bool zeroSet = ZeroSetLine(line);
        std::size_t i = 0;
        while (i < line.size()) {
            const char letter = line[i++];
            if (letter != 'C' && letter != 'T' && letter != 'X' && letter != 'Y' && letter != 'G' &&
                letter != 'M' && letter != 'R')
                continue;
            const std::string_view number = ScanWordNumber(line, i, number_);
            switch (letter) {
                case 'X':
                case 'Y': {
                    moved = true;
                    (letter == 'X' ? gaveX : gaveY) = true;
                    int32_t value = 0;
                    const int32_t origin = zeroSet ? 0 : (letter == 'X' ? originX_ : originY_);
                    const bool ok = Coordinate(number, relative && !zeroSet,
                                               letter == 'X' ? pos_.x : pos_.y, origin, value);
                    bad |= !ok;
                    (letter == 'X' ? target.xBad : target.yBad) = !ok;
                    if (ok)
                        (letter == 'X' ? target.x : target.y) = value;
                    break;
                }
                case 'G': {
                    const int code = Code(number);
                    if (code == 85) {
                        // What came before is the slot's start, what follows its end.
                        slot = true;
                        slotStart = target;
                    } else if (code >= 0 && code <= 3) {
                        rout_ = true;
                        motion_ = code;
                    } else if (code == 5) {
                        rout_ = false;
                        plunged_ = false;
                    } else if (code == 90) {
                        incremental_ = false;
                    } else if (code == 91) {
                        incremental_ = true;
                    }
                    break;
                }
                case 'M': {
                    const int code = Code(number);
                    if (code == 15)
                        plunge = true;
                    if (code == 16 || code == 17)
                        retract = true;
                    if (code == 71)
                        format_.unit = Unit::Metric;
                    if (code == 72)
                        format_.unit = Unit::Inch;
                    break;
                }
                case 'R': {
                    const std::optional<double> n = ParseDecimal(number);
                    if (n && *n >= 1.0)
                        repeat = std::min(std::floor(*n), MaxRepeat);
                    break;
                }
                case 'T':
                    Tool(number);
                    break;
                case 'C':
                    if (!number.empty())
                        ws_.layers[layer_].name = std::string(number.substr(0, 30));
                    break;
                default:
                    break;
            }
            if (store_.memoryFull)
                return;
        }
        if (zeroSet) {
            if (moved)
                ZeroSet(!bad, gaveX, gaveY, target);
            return;
        }
        if (retract && !plunge)
            Retract();
        if (moved || slot) {
            if (bad || target.xBad || target.yBad || (slot && (slotStart.xBad || slotStart.yBad))) {
                Skip();
            } else if (slot) {
                Cut(slotStart, target);
                ++slots_[tool_];
                Retract();
            } else if (repeat > 0.0) {
                target = Repeat(static_cast<int>(repeat), target);
            } else if (rout_) {
                Route(target);
            } else {
                Hole(target);
            }
            // A refused axis stays refused until a readable value comes.
            pos_ = target;
        }
        if (plunge) {
            plunged_ = true;
            pathOpen_ = false;
        }
        if (retract && plunge)
            Retract();
    }

    static bool ZeroSetLine(std::string_view line) {
        for (std::size_t at = line.find("G93"); at != std::string_view::npos; at = line.find("G93", at + 1)) {
            if (at + 3 >= line.size() || !IsDigit(line[at + 3]))
                return true;
        }
        return false;
    }

    // The coordinates that follow are taken from the point named (each axis given moves its zero).
    void ZeroSet(bool readable, bool gaveX, bool gaveY, const Position& named) {
        if (!readable) {
            report_.Skip(lineNumber_, "zero set (G93) skipped, unreadable or out-of-range coordinate");
            return;
        }
        if (gaveX)
            originX_ = named.x;
        if (gaveY)
            originY_ = named.y;
        if (zeroNotes_ < MaxRuleNotes) {
            ++zeroNotes_;
            report_.Note("zero set (G93) at line " + std::to_string(lineNumber_) +
                         ": the coordinates after it are measured from there");
        }
    }

    int Code(std::string_view number) const {
        const std::optional<double> v = ParseDecimal(number);
        if (!v || *v < 0.0 || *v > 1000.0)
            return -1;
        return static_cast<int>(*v);
    }

    void Tool(std::string_view number) {
        const std::optional<double> tool = ParseDecimal(number);
        if (!tool)
            return;
        const double t = *tool;
        // T0 (unload) and negative numbers select no layer; tools above 50 share layer 50.
        if (t < 0.5)
            return;
        tool_ = t >= 1.0e6 ? 1000000 : static_cast<int>(std::lround(t));
        SelectLayer(t >= LayerTable::LayerCount ? LayerTable::LayerCount : static_cast<int>(std::lround(t)));
    }

    void Skip() {
        ++skipped_;
        report_.Skip(lineNumber_, "hole skipped, unreadable or out-of-range coordinate");
    }

    void Hole(const Position& p) {
        // The rapid and the drill of a hole go in together.
        if (!ReserveRecords(ws_, 2))
            return;
        store_.AppendRecord(RecordKind::Rapid, p.x, p.y, ZByLayer);
        store_.AppendRecord(RecordKind::Drill, p.x, p.y, ZByLayer);
        pathOpen_ = false;
        ++report_.read;
        ++holes_[tool_];
    }

    // R n with X/Y offsets: n more holes, each the offset away from the one before. Gives back where
    // the tool stops: at the last hole.
    Position Repeat(int count, const Position& offsetTarget) {
        const int64_t dx = int64_t{offsetTarget.x} - pos_.x, dy = int64_t{offsetTarget.y} - pos_.y;
        Position p = pos_;
        for (int k = 0; k < count && !store_.memoryFull; ++k) {
            const int64_t x = p.x + dx, y = p.y + dy;
            if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) {
                Skip();
                break;
            }
            p.x = static_cast<int32_t>(x);
            p.y = static_cast<int32_t>(y);
            Hole(p);
        }
        return p;
    }

    // A straight cut from `from` to `to`, starting a contour there unless one ends there already.
    void Cut(const Position& from, const Position& to) {
        const bool start = !pathOpen_ || from.x != pathX_ || from.y != pathY_;
        if (!ReserveRecords(ws_, start ? 2 : 1))
            return;
        if (start) {
            store_.AppendRecord(RecordKind::Rapid, from.x, from.y, ZByLayer);
            if (rout_ && plunged_)
                ++paths_[tool_];
        }
        store_.AppendRecord(RecordKind::VectorImport, to.x, to.y, ZByLayer);
        ++report_.read;
        pathOpen_ = true;
        pathX_ = to.x;
        pathY_ = to.y;
    }

    void Retract() {
        pathOpen_ = false;
        plunged_ = false;
    }

    // A move in rout mode: a cut while the tool is down and the move is not rapid.
    void Route(const Position& target) {
        if (!plunged_ || motion_ == 0) {
            pathOpen_ = false;
            return;
        }
        if (target.x == pos_.x && target.y == pos_.y)
            return;
        if (motion_ >= 2)
            report_.Approximate(lineNumber_, "routed arc (G02/G03) taken as a straight cut");
        Cut(pos_, target);
    }

    // A coordinate in stored units; `relative` adds it to `current`, the axis' value before, else
    // it is measured from `origin`.
    bool Coordinate(std::string_view text, bool relative, int32_t current, int32_t origin, int32_t& out) {
        if (text.empty())
            return false;
        std::optional<double> length;  // in the file's unit
        const bool whole = text.find('.') == std::string_view::npos;
        if (!whole) {
            length = ParseDecimal(text);
        } else if (!format_.Stated()) {
            // Trailing zeros suppressed: filled up to five characters, thousandths of an inch.
            std::string padded(text);
            while (padded.size() < 5) padded.push_back('0');
            const std::optional<int32_t> v = ParseInt32Trimmed(padded);
            if (v)
                length = *v / 1000.0;
        } else {
            length = WholeNumber(text);
        }
        if (!length)
            return false;
        NoteFormat(whole);
        const bool fileMetric = format_.unit == Unit::Metric;
        const bool jobMetric = ws_.UnitScale == 100.0;
        double perFileUnit = 1.0;
        if (fileMetric && !jobMetric)
            perFileUnit = 1.0 / MillimetresPerInch;
        if (!fileMetric && jobMetric)
            perFileUnit = MillimetresPerInch;
        double stored = *length * perFileUnit * ws_.UnitScale;
        stored += relative ? current : origin;
        const std::optional<int32_t> v = CheckedCoord(stored);
        if (!v)
            return false;
        out = *v;
        return true;
    }

    // A number without a point by the stated format: with leading zeros written the digits are
    // aligned from the left (the integer digits come first), else from the right.
    std::optional<double> WholeNumber(std::string_view text) const {
        bool negative = false;
        if (text[0] == '+' || text[0] == '-') {
            negative = text[0] == '-';
            text.remove_prefix(1);
        }
        if (text.empty() || text.size() > 18 ||
            text.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        const std::optional<double> digits = ParseDecimal(text);
        if (!digits)
            return std::nullopt;
        // Leading zeros written: the first digits are the integer ones, whatever is missing at the end
        // were zeros. Otherwise the last digits are the decimals.
        const int shift = format_.zeros == Zeros::Leading ? static_cast<int>(text.size()) - format_.Integers()
                                                          : format_.Decimals();
        const double value = *digits / std::pow(10.0, shift);
        return negative ? -value : value;
    }

    // The report names every rule coordinates were read by: the unit of decimal numbers, the whole
    // format of numbers without a point.
    void NoteFormat(bool whole) {
        std::string text;
        if (whole) {
            text = format_.Describe();
        } else {
            text = "decimal coordinates in ";
            text += format_.unit == Unit::Metric ? "millimetres" : "inches";
            if (format_.unit == Unit::Unstated)
                text += " (no unit stated)";
        }
        if (text == lastNote_ || formatNotes_ >= MaxRuleNotes)
            return;
        ++formatNotes_;
        lastNote_ = text;
        report_.Note(std::move(text));
    }

    Workspace& ws_;
    DrawingStore& store_;
    int layer_ = ExcellonDefaultLayer;
    int tool_ = -1;  // the T number in force, -1 before the first
    std::array<EntityRecord*, LayerTable::LayerCount + 1> tails_{};
    NumberFormat format_;
    std::string lastNote_;
    int formatNotes_ = 0;
    bool incremental_ = false;
    Position pos_;
    int32_t originX_ = 0, originY_ = 0;  // the program's zero (G93), stored units
    int zeroNotes_ = 0;
    // Rout mode: G00..G03 moves, the tool plunged by M15 and lifted by M16/M17; G05 drills again.
    bool rout_ = false;
    bool plunged_ = false;
    int motion_ = 0;
    bool pathOpen_ = false;
    int32_t pathX_ = 0, pathY_ = 0;
    std::map<int, int64_t> holes_, slots_, paths_;
    int skipped_ = 0;
    int lineNumber_ = 0;
    std::string number_;
    ImportReport report_;
};

}  // namespace

ImportReport ReadExcellon(Workspace& ws, std::string_view text) {
    return ExcellonReader(ws).Run(text);
}

ImportReport ImportExcellon(Workspace& ws, const std::string& path) {
    InputFile file;
    ImportReport report;
    if (!OpenDrawingFile(ws, path, file, report)) {
        ws.ShowError(OpenFailureText(path, file));
        return report;
    }
    ws.ShowPrompt("Loading " + PrintableText(path) + ", Please Wait...");
    report = ReadExcellon(ws, file.Data());
    report.file = path;
    ws.ShowPrompt(" ");
    return report;
}

}  // namespace zarn
