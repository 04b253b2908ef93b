#include "files/text_lines.h"

#include <algorithm>

namespace zarn {

bool TextCursor::ReadLine(std::string& line) {
    if (pos_ >= text_.size()) return false;
    const std::size_t end = text_.find('\n', pos_);
    const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
    line.clear();
    line.reserve(stop - pos_);
    for (std::size_t i = pos_; i < stop; ++i)
        if (text_[i] != '\r') line.push_back(text_[i]);
    pos_ = end == std::string_view::npos ? text_.size() : end + 1;
    return true;
}

void TextCursor::SkipLine() {
    const std::size_t end = text_.find('\n', pos_);
    pos_ = end == std::string_view::npos ? text_.size() : end + 1;
}

void TextCursor::SkipSpace() {
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != '\v') break;
        ++pos_;
    }
}

bool TextCursor::ReadInt(int32_t& value) {
    const std::size_t start = pos_;
    SkipSpace();
    std::size_t p = pos_;
    bool negative = false;
    if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) {
        negative = text_[p] == '-';
        ++p;
    }
    int64_t v = 0;
    std::size_t digits = 0;
    while (p < text_.size() && text_[p] >= '0' && text_[p] <= '9') {
        v = v * 10 + (text_[p] - '0');
        if (v > 2147483648LL) v = 2147483649LL;  // saturate: refused below
        ++p;
        ++digits;
    }
    const bool delimited = p >= text_.size() || text_[p] == ' ' || text_[p] == '\t' || text_[p] == '\r' ||
                           text_[p] == '\n' || text_[p] == '\f' || text_[p] == '\v';
    if (negative) v = -v;
    if (digits == 0 || !delimited || v > INT32_MAX || v < INT32_MIN) {
        pos_ = start;
        return false;
    }
    value = static_cast<int32_t>(v);
    pos_ = p;
    return true;
}

int TextCursor::LineNumber() const {
    return 1 + static_cast<int>(std::count(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(pos_), '\n'));
}

}  // namespace zarn
