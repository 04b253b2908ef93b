#pragma once
// The lowest layer of the DXF reader: group pairs (a code line, then a value line) and the numbers
// in them. Kept inline: the reader spends most of its time here.

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "core/number_text.h"
#include "core/workspace.h"
#include "files/text_lines.h"

namespace zarn::dxf {

// Group code given to code lines that hold a number but not a usable integer: it matches nothing.
constexpr int NoCode = INT_MIN;

// A group code line. Small integers take the fast path; anything else that reads as a number
// still counts as a code line, so the pairs stay in step, but a non-integer code matches nothing.
inline bool ParseCode(std::string_view line, int& code) {
    // The usual code line, blanks and one to four digits, is read here.
    const char* p = line.data();
    const char* const end = p + line.size();
    while (p < end && *p == ' ') ++p;
    if (p < end && end - p <= 4) {
        int whole = 0;
        const char* q = p;
        while (q < end && static_cast<unsigned char>(*q - '0') <= 9) whole = whole * 10 + (*q++ - '0');
        if (q == end) {
            code = whole;
            return true;
        }
    }
    if (const std::optional<int32_t> whole = ParseInt32Trimmed(line)) {
        code = *whole > -1000000000 && *whole < 1000000000 ? *whole : NoCode;
        return true;
    }
    const std::optional<double> d = ParseNumberTrimmed(line);
    if (!d) return false;
    code = (*d == std::floor(*d) && std::fabs(*d) < 1e9) ? static_cast<int>(*d) : NoCode;
    return true;
}

// Reads group pairs: a code line and a value line, through the line reader: a line ends at any
// character below 13; carriage returns are dropped wherever they are.
class GroupReader {
public:
    GroupReader(std::string_view text, const Workspace& ws) : in_(text), ws_(ws), echo_(ws.import.CodeListOn) {}
    // Reads `text` from byte `start` on (a block read again for each reference to it), without echo:
    // its lines went to the code list when the file was first read.
    GroupReader(std::string_view text, const Workspace& ws, std::size_t start, int startLine)
        : in_(text.substr(std::min(start, text.size()))),
          ws_(ws),
          echo_(false),
          base_(std::min(start, text.size())),
          baseLine_(startLine) {}

    // Reads the next pair. At the end of the file the pair is (0, "SEQEND"), so every loop ends.
    void Next() {
        cutValue = false;
        std::string_view line;
        for (;;) {
            if (!ReadLine(line, codeScratch_)) {
                code = 0;
                value = "SEQEND";
                endOfFile = true;
                return;
            }
            if (ParseCode(line, code)) break;
        }
        if (!ReadLine(line, valueScratch_)) line = {};
        value = line;
        if (code == 0 && line == "EOF") sawEof = true;
        if (AtEnd()) {
            if (code == 0) lastName = std::string(line);
            value = "SEQEND";
            cutValue = true;
        }
        ++pairs;
    }

    bool AtEnd() const { return in_.AtEnd(); }
    // Where the reading is, and the line of a position read before (for the import report).
    std::size_t Position() const { return base_ + in_.Position(); }
    int LineAt(std::size_t pos) const { return baseLine_ - 1 + in_.LineNumberAt(pos - base_); }

    int code = 0;
    std::string_view value;
    bool endOfFile = false;  // no code line was left
    bool cutValue = false;   // the value was the file's last line and was replaced by "SEQEND"
    bool sawEof = false;     // an EOF name was read (also as the last line, replaced by "SEQEND")
    std::string lastName;    // a name (group 0) on the file's last line, as written
    long pairs = 0;

private:
    bool ReadLine(std::string_view& line, std::string& scratch) {
        if (!in_.NextControlEndedLine(line, scratch)) return false;
        if (echo_) ws_.AddCodeLine(std::string(line));
        return true;
    }

    TextCursor in_;
    const Workspace& ws_;
    const bool echo_;
    const std::size_t base_ = 0;
    const int baseLine_ = 1;
    std::string codeScratch_, valueScratch_;
};

}  // namespace zarn::dxf
