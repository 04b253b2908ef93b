#include "files/text_lines.h"

#include <algorithm>
#include <utility>

namespace zarn {

bool TextCursor::ReadLine(std::string& line) {
    if (AtEnd())
        return false;
    const std::size_t end = text_.find('\n', pos_);
    const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
    line.clear();
    line.reserve(stop - pos_);
    for (std::size_t i = pos_; i < stop; ++i)
        if (text_[i] != '\r')
            line.push_back(text_[i]);
    pos_ = end == std::string_view::npos ? text_.size() : end + 1;
    return true;
}

void TextCursor::SkipLine() {
    if (failed_)
        return;
    const std::size_t end = text_.find('\n', pos_);
    pos_ = end == std::string_view::npos ? text_.size() : end + 1;
}

void TextCursor::SkipSpace() {
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != '\v')
            break;
        ++pos_;
    }
}

bool TextCursor::ReadInt(int32_t& value) {
    if (failed_)
        return false;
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
        if (v > 2147483648LL)
            v = 2147483649LL;  // saturate: refused below
        ++p;
        ++digits;
    }
    const bool delimited = p >= text_.size() || text_[p] == ' ' || text_[p] == '\t' || text_[p] == '\r' ||
                           text_[p] == '\n' || text_[p] == '\f' || text_[p] == '\v';
    if (negative)
        v = -v;
    if (digits == 0 || !delimited || v > INT32_MAX || v < INT32_MIN) {
        pos_ = start;
        return false;
    }
    value = static_cast<int32_t>(v);
    pos_ = p;
    return true;
}

void TextCursor::Fail(std::string message) {
    if (failed_)
        return;
    errorLine_ = LineNumber();
    error_ = std::move(message);
    failed_ = true;
}

int TextCursor::LineNumberAt(std::size_t pos) const {
    pos = std::min(pos, text_.size());
    if (pos < countedPos_) {  // earlier than asked before: count from the start
        countedPos_ = 0;
        countedLines_ = 1;
    }
    const auto first = text_.begin() + static_cast<std::ptrdiff_t>(countedPos_);
    const auto last = text_.begin() + static_cast<std::ptrdiff_t>(pos);
    countedLines_ += static_cast<int>(std::count(first, last, '\n'));
    countedPos_ = pos;
    return countedLines_;
}

}  // namespace zarn
