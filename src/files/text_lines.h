#pragma once
// Reading text files the same way everywhere: a line ends at a line feed, carriage returns are
// dropped, lines may be of any length and hold any bytes.

#include <cstdint>
#include <string>
#include <string_view>

namespace zarn {

// Walks a text line by line, or number by number across lines.
class TextCursor {
public:
    explicit TextCursor(std::string_view text) : text_(text) {}

    bool AtEnd() const { return pos_ >= text_.size(); }
    // The rest of the current line (without its line end); false at the end of the text.
    bool ReadLine(std::string& line);
    // Moves past the end of the current line.
    void SkipLine();
    // Skips blanks, tabs and line ends.
    void SkipSpace();
    // Reads one whitespace-delimited integer that fits 32 bits. On failure nothing is consumed.
    bool ReadInt(int32_t& value);
    // 1-based number of the line the cursor is on.
    int LineNumber() const;
    std::size_t Position() const { return pos_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Splits text into lines (line feed ends a line, carriage returns dropped).
template <class F>
void ForEachLine(std::string_view text, F&& f) {
    TextCursor cursor(text);
    std::string line;
    while (cursor.ReadLine(line)) f(line);
}

}  // namespace zarn
