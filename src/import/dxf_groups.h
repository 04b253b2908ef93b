#pragma once
// The lowest layer of the DXF reader: group pairs (a code line, then a value line) and the numbers
// in them. Kept inline: the reader spends most of its time here.

#include <charconv>
#include <climits>
#include <cmath>
#include <string>
#include <string_view>

#include "core/workspace.h"

namespace zarn::dxf {

// Group code given to code lines that hold a number but not a usable integer: it matches nothing.
constexpr int NoCode = INT_MIN;

inline std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// A decimal number with blanks around it; false for anything else, infinities and NaN included.
inline bool ParseNumber(std::string_view text, double& value) {
    std::string_view s = TrimBlanks(text);
    if (s.size() > 1 && s[0] == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, value, std::chars_format::general);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

// A group code line. Small integers take the fast path; anything else that reads as a number
// still counts as a code line, so the pairs stay in step, but a non-integer code matches nothing.
inline bool ParseCode(std::string_view line, int& code) {
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n && line[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (line[i] == '-' || line[i] == '+')) negative = line[i++] == '-';
    const std::size_t digitsStart = i;
    int value = 0;
    while (i < n && i - digitsStart < 9 && line[i] >= '0' && line[i] <= '9')
        value = value * 10 + (line[i++] - '0');
    if (i > digitsStart) {
        std::size_t j = i;
        while (j < n && line[j] == ' ') ++j;
        if (j == n) {
            code = negative ? -value : value;
            return true;
        }
    }
    double d = 0.0;
    if (!ParseNumber(line, d)) return false;
    code = (d == std::floor(d) && std::fabs(d) < 1e9) ? static_cast<int>(d) : NoCode;
    return true;
}

// Reads group pairs: a code line and a value line. A line ends at any character below 13;
// carriage returns are dropped wherever they are.
class GroupReader {
public:
    GroupReader(std::string_view text, const Workspace& ws)
        : text_(text), ws_(ws), echo_(ws.import.CodeListOn) {}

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
        if (AtEnd()) {
            value = "SEQEND";
            cutValue = true;
        }
        ++pairs;
    }

    bool AtEnd() const { return pos_ >= text_.size(); }

    int code = 0;
    std::string_view value;
    bool endOfFile = false;  // no code line was left
    bool cutValue = false;   // the value was the file's last line and was replaced by "SEQEND"
    long pairs = 0;

private:
    bool ReadLine(std::string_view& line, std::string& scratch) {
        const std::size_t n = text_.size();
        if (pos_ >= n) return false;
        const unsigned char* p = reinterpret_cast<const unsigned char*>(text_.data());
        const std::size_t start = pos_;
        std::size_t i = pos_;
        while (i < n && p[i] > 13) ++i;
        if (i >= n) {
            line = text_.substr(start, i - start);
            pos_ = n;
        } else if (p[i] != 13) {
            line = text_.substr(start, i - start);
            pos_ = i + 1;
        } else if (i + 1 < n && p[i + 1] < 13) {
            line = text_.substr(start, i - start);
            pos_ = i + 2;
        } else {
            // A carriage return inside the line: build the line without it.
            scratch.assign(text_.data() + start, i - start);
            while (i < n) {
                const unsigned char c = p[i++];
                if (c < 13) break;
                if (c > 13) scratch.push_back(static_cast<char>(c));
            }
            pos_ = i;
            line = scratch;
        }
        if (echo_) ws_.AddCodeLine(std::string(line));
        return true;
    }

    std::string_view text_;
    const Workspace& ws_;
    const bool echo_;
    std::size_t pos_ = 0;
    std::string codeScratch_, valueScratch_;
};

}  // namespace zarn::dxf
