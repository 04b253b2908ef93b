#include "import/excellon_reader.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "files/safe_file.h"
#include "files/text_lines.h"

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

    void Run(std::string_view text) {
        store_.FindChainTails();
        // Holes before the first tool go behind whatever layer 31 already holds.
        SelectLayer(ExcellonDefaultLayer);
        const int64_t before = store_.recordCount;
        TextCursor cursor(text);
        std::string line;
        while (!store_.memoryFull && cursor.ReadLine(line)) Line(line);
        if (skipped_ > 0)
            ws_.ShowError(std::to_string(skipped_) + " holes with unreadable or out-of-range coordinates were skipped");
        if (store_.recordCount != before) ws_.Changed = true;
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
            std::string number;
            while (i < line.size() &&
                   (IsDigit(line[i]) || line[i] == '+' || line[i] == '-' || line[i] == '.' || line[i] == ' ')) {
                if (line[i] != ' ') number.push_back(line[i]);
                ++i;
            }
            Word(letter, number);
        }
    }

    void Word(char letter, const std::string& number) {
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
                    break;
                }
                store_.AppendRecord(RecordKind::Rapid, x_, y, ZByLayer);
                store_.AppendRecord(RecordKind::Drill, x_, y, ZByLayer);
                break;
            }
            case 'T': {
                double t;
                if (!ParseDecimal(number, t)) break;
                // T0 (unload) and negative numbers select no layer; tools above 50 share layer 50.
                if (t < 0.5) break;
                SelectLayer(t >= LayerTable::LayerCount ? LayerTable::LayerCount : static_cast<int>(std::lround(t)));
                break;
            }
            case 'C':
                if (!number.empty()) ws_.layers[layer_].name = number.substr(0, 30);
                break;
            default:
                break;
        }
    }

    static bool ParseDecimal(std::string_view text, double& value) {
        if (!text.empty() && text.front() == '+') text.remove_prefix(1);
        if (text.empty()) return false;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
    }

    // A coordinate in stored units. Without a decimal point the number has its trailing zeros
    // suppressed: it is filled up to five characters and taken as stored units. With one it is a
    // length in the file's unit.
    bool Coordinate(const std::string& text, int32_t& out) const {
        if (text.empty()) return false;
        if (text.find('.') != std::string::npos) {
            double v;
            if (!ParseDecimal(text, v)) return false;
            const bool jobMetric = ws_.UnitScale == 100.0;
            double perFileUnit = 1.0;
            if (metric_ && !jobMetric) perFileUnit = 1.0 / 25.4;
            if (!metric_ && jobMetric) perFileUnit = 25.4;
            const double stored = v * perFileUnit * ws_.UnitScale;
            if (!(stored > std::numeric_limits<int32_t>::min() - 0.5 &&
                  stored < std::numeric_limits<int32_t>::max() + 0.5))
                return false;
            out = static_cast<int32_t>(std::lround(stored));
            return true;
        }
        std::string padded = text;
        while (padded.size() < 5) padded.push_back('0');
        std::size_t p = 0;
        bool negative = false;
        if (padded[p] == '+' || padded[p] == '-') negative = padded[p++] == '-';
        if (p == padded.size()) return false;
        int64_t v = 0;
        for (; p < padded.size(); ++p) {
            if (!IsDigit(padded[p])) return false;
            v = v * 10 + (padded[p] - '0');
            if (v > int64_t{1} << 32) return false;
        }
        if (negative) v = -v;
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
        out = static_cast<int32_t>(v);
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
};

}  // namespace

void ReadExcellon(Workspace& ws, std::string_view text) { ExcellonReader(ws).Run(text); }

bool ImportExcellon(Workspace& ws, const std::string& path) {
    std::string text;
    if (!ReadWholeFile(path, text)) {
        ws.ShowError("Error opening " + path);
        return false;
    }
    ws.ShowPrompt("Loading " + path + ", Please Wait...");
    ReadExcellon(ws, text);
    ws.ShowPrompt(" ");
    return true;
}

}  // namespace zarn
