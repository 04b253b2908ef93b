#include "import/excellon_reader.h"

#include <array>
#include <cmath>
#include <limits>

#include "core/number_text.h"
#include "files/text_lines.h"
#include "geometry/rounding.h"
#include "import/reader_file.h"
#include "import/record_room.h"

namespace zarn {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// "M71"/"M72" but not "M710".
bool IsCode(std::string_view line, std::string_view code) {
    return StartsWith(line, code) && (line.size() == code.size() || !IsDigit(line[code.size()]));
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
            ws_.ShowError(std::to_string(skipped_) + " holes with unreadable or out-of-range coordinates were skipped");
        if (store_.recordCount != before) ws_.Changed = true;
        report_.opened = true;
        report_.storeFull = store_.memoryFull;
        return std::move(report_);
    }

private:
    // Remembers where each layer ends, so that switching tools does not walk the chains again.
    void SelectLayer(int layer) {
        if (tails_[static_cast<std::size_t>(layer_)] != nullptr)
            tails_[static_cast<std::size_t>(layer_)] = store_.insertPoint;
        EntityRecord*& tail = tails_[static_cast<std::size_t>(layer)];
        if (tail == nullptr) tail = store_.LastNode(layer);
        layer_ = layer;
        store_.insertPoint = tail;
    }

    void Line(std::string_view line) {
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos) return;
        line.remove_prefix(first);
        // The unit of coordinates written with a decimal point.
        if (StartsWith(line, "METRIC") || IsCode(line, "M71")) {
            metric_ = true;
            return;
        }
        if (StartsWith(line, "INCH") || IsCode(line, "M72")) {
            metric_ = false;
            return;
        }
        if (line.size() < 2 || (line[0] != 'T' && line[0] != 'X' && line[0] != 'Y')) return;

        std::size_t i = 0;
        while (i < line.size() && !store_.memoryFull) {
            const char letter = line[i++];
            if (letter != 'C' && letter != 'T' && letter != 'X' && letter != 'Y') continue;
            Word(letter, ScanWordNumber(line, i, number_));
        }
    }

    void Word(char letter, std::string_view number) {
        switch (letter) {
            case 'X': {
                int32_t value;
                xRefused_ = !Coordinate(number, value);
                if (!xRefused_) x_ = value;
                break;
            }
            case 'Y': {
                int32_t y;
                if (!Coordinate(number, y) || xRefused_) {
                    ++skipped_;
                    report_.Skip(lineNumber_, "hole skipped, unreadable or out-of-range coordinate");
                    break;
                }
                // The rapid and the drill of a hole go in together.
                if (!ReserveRecords(ws_, 2)) break;
                store_.AppendRecord(RecordKind::Rapid, x_, y, ZByLayer);
                store_.AppendRecord(RecordKind::Drill, x_, y, ZByLayer);
                ++report_.read;
                break;
            }
            case 'T': {
                const std::optional<double> tool = ParseDecimal(number);
                if (!tool) break;
                const double t = *tool;
                // T0 (unload) and negative numbers select no layer; tools above 50 share layer 50.
                if (t < 0.5) break;
                SelectLayer(t >= LayerTable::LayerCount ? LayerTable::LayerCount : static_cast<int>(std::lround(t)));
                break;
            }
            case 'C':
                if (!number.empty()) ws_.layers[layer_].name = std::string(number.substr(0, 30));
                break;
            default:
                break;
        }
    }

    // A coordinate in stored units. Without a decimal point the number has its trailing zeros
    // suppressed: it is filled up to five characters and taken as stored units. With one it is a
    // length in the file's unit.
    bool Coordinate(std::string_view text, int32_t& out) const {
        if (text.empty()) return false;
        if (text.find('.') != std::string_view::npos) {
            const std::optional<double> v = ParseDecimal(text);
            if (!v) return false;
            const bool jobMetric = ws_.UnitScale == 100.0;
            double perFileUnit = 1.0;
            if (metric_ && !jobMetric) perFileUnit = 1.0 / 25.4;
            if (!metric_ && jobMetric) perFileUnit = 25.4;
            const std::optional<int32_t> stored = CheckedCoord(*v * perFileUnit * ws_.UnitScale);
            if (!stored) return false;
            out = *stored;
            return true;
        }
        std::string padded(text);
        while (padded.size() < 5) padded.push_back('0');
        const std::optional<int32_t> v = ParseInt32Trimmed(padded);
        if (!v) return false;
        out = *v;
        return true;
    }

    Workspace& ws_;
    DrawingStore& store_;
    int layer_ = ExcellonDefaultLayer;
    std::array<EntityRecord*, LayerTable::LayerCount + 1> tails_{};
    bool metric_ = false;
    int32_t x_ = 0;
    bool xRefused_ = false;
    int skipped_ = 0;
    int lineNumber_ = 0;
    std::string number_;
    ImportReport report_;
};

}  // namespace

ImportReport ReadExcellon(Workspace& ws, std::string_view text) { return ExcellonReader(ws).Run(text); }

ImportReport ImportExcellon(Workspace& ws, const std::string& path) {
    InputFile file;
    ImportReport report;
    if (!OpenDrawingFile(ws, path, file, report)) {
        ws.ShowError(OpenFailureText(path, file));
        return report;
    }
    ws.ShowPrompt("Loading " + path + ", Please Wait...");
    report = ReadExcellon(ws, file.Data());
    report.file = path;
    ws.ShowPrompt(" ");
    return report;
}

}  // namespace zarn
