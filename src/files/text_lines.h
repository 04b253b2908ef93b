#pragma once
// Reading text files the same way everywhere: a line ends at a line feed, carriage returns are
// dropped, lines may be of any length and hold any bytes.

#include <cstdint>
#include <string>
#include <string_view>

namespace zarn {

// The one line reader: walks a text line by line, character by character or number by number.
// It checks what is left before every read and keeps a sticky error: once a reader calls Fail,
// every later read comes back empty, and the error and its line stay for the report.
class TextCursor {
  public:
    static constexpr int End = -1;

    explicit TextCursor(std::string_view text) : text_(text) {}

    // True at the end of the text, and after an error.
    bool AtEnd() const { return pos_ >= text_.size() || failed_; }
    // Bytes not read yet (0 after an error).
    std::size_t Remaining() const { return failed_ ? 0 : text_.size() - pos_; }

    // The rest of the current line (without its line end); false at the end of the text.
    bool ReadLine(std::string& line);
    // The same as a view into the text; a carriage return inside the line makes a copy in `scratch`.
    bool NextLine(std::string_view& line, std::string& scratch) {
        if (AtEnd())
            return false;
        const std::size_t start = pos_;
        const std::size_t end = text_.find('\n', start);
        std::size_t stop = end == std::string_view::npos ? text_.size() : end;
        pos_ = end == std::string_view::npos ? text_.size() : end + 1;
        if (stop > start && text_[stop - 1] == '\r')
            --stop;  // the usual CR LF
        line = text_.substr(start, stop - start);
        if (line.find('\r') != std::string_view::npos) {
            scratch.clear();
            for (const char c : line)
                if (c != '\r')
                    scratch.push_back(c);
            line = scratch;
        }
        return true;
    }
    // Lines of drawing-exchange files: any character below 13 (line feed, tab ...) ends the line,
    // carriage returns are dropped wherever they are.
    bool NextControlEndedLine(std::string_view& line, std::string& scratch) {
        const std::size_t n = text_.size();
        if (AtEnd())
            return false;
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
                if (c < 13)
                    break;
                if (c > 13)
                    scratch.push_back(static_cast<char>(c));
            }
            pos_ = i;
            line = scratch;
        }
        return true;
    }
    // Moves past the end of the current line.
    void SkipLine();
    // Skips blanks, tabs and line ends.
    void SkipSpace();
    // Reads one whitespace-delimited integer that fits 32 bits. On failure nothing is consumed.
    bool ReadInt(int32_t& value);

    // The next byte (0..255), or End at the end of the text and after an error.
    int Get() { return AtEnd() ? End : static_cast<unsigned char>(text_[pos_++]); }
    // The byte Get would return next, without moving.
    int Peek() const { return AtEnd() ? End : static_cast<unsigned char>(text_[pos_]); }
    // The bytes from `from` (a position the cursor has been at) to the end of the text; empty after
    // an error.
    std::string_view From(std::size_t from) const { return failed_ ? std::string_view() : text_.substr(from); }
    // Moves on by `count` bytes (no more than are left).
    void Skip(std::size_t count) { pos_ += count < Remaining() ? count : Remaining(); }
    // The bytes from `from` up to the cursor.
    std::string_view Since(std::size_t from) const { return text_.substr(from, pos_ - from); }

    // Stops the reading: every later read fails. The first error is kept.
    void Fail(std::string message);
    bool Failed() const { return failed_; }
    const std::string& Error() const { return error_; }
    int ErrorLine() const { return errorLine_; }

    // 1-based number of the line the cursor is on (counted on demand, so reading stays fast).
    int LineNumber() const { return LineNumberAt(pos_); }
    // 1-based number of the line that holds byte `pos` (a position the cursor has been at).
    int LineNumberAt(std::size_t pos) const;
    std::size_t Position() const { return pos_; }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
    bool failed_ = false;
    std::string error_;
    int errorLine_ = 0;
    // Lines counted up to countedPos_, so that asking again only counts what was read since.
    mutable std::size_t countedPos_ = 0;
    mutable int countedLines_ = 1;
};

// Splits text into lines (line feed ends a line, carriage returns dropped).
template <class F>
void ForEachLine(std::string_view text, F&& f) {
    TextCursor cursor(text);
    std::string line;
    while (cursor.ReadLine(line)) f(line);
}

}  // namespace zarn
