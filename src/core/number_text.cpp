#include "core/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace zarn {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The digits of a plain decimal from `p` on: all of them into one integer (it may wrap past 19
// digits, and is then not used) and the count of those after the point. `p` is left behind them.
struct PlainDigits {
    uint64_t mantissa = 0;
    std::size_t digits = 0, decimals = 0;
    const char* Read(const char* p, const char* end) {
        const char* const start = p;
        while (p < end && static_cast<unsigned char>(*p - '0') <= 9) mantissa = mantissa * 10 + unsigned(*p++ - '0');
        digits = static_cast<std::size_t>(p - start);
        if (p < end && *p == '.') {
            const char* const fraction = ++p;
            while (p < end && static_cast<unsigned char>(*p - '0') <= 9)
                mantissa = mantissa * 10 + unsigned(*p++ - '0');
            decimals = static_cast<std::size_t>(p - fraction);
            digits += decimals;
        }
        return p;
    }
    // A whole number below 2^53 divided by a power of ten up to 1e22 is two exact doubles and one
    // correctly rounded division: the value from_chars gives.
    bool Exact() const { return digits <= 19 && decimals <= 22 && mantissa <= (uint64_t{1} << 53); }
    double Value() const {
        static constexpr double PowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        return static_cast<double>(mantissa) / PowersOfTen[decimals];
    }
};

// The grammar is checked here; from_chars only converts, so the locale never matters.
std::optional<double> ParseCore(std::string_view text, bool allowTrailingBlanks) {
    std::size_t p = 0;
    const std::size_t n = text.size();
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (p < n && blank(text[p])) ++p;
    std::size_t end = n;
    if (allowTrailingBlanks)
        while (end > p && blank(text[end - 1])) --end;

    bool negative = false;
    if (p < end && (text[p] == '+' || text[p] == '-')) {
        negative = text[p] == '-';
        ++p;
    }
    const std::size_t numberStart = p;
    PlainDigits gathered;
    p = static_cast<std::size_t>(gathered.Read(text.data() + p, text.data() + end) - text.data());
    if (gathered.digits == 0)
        return std::nullopt;
    if (p == end && gathered.Exact()) {
        const double value = gathered.Value();
        return negative ? -value : value;
    }
    if (p < end && (text[p] == 'e' || text[p] == 'E')) {
        ++p;
        if (p < end && (text[p] == '+' || text[p] == '-'))
            ++p;
        std::size_t expDigits = 0;
        while (p < end && IsDigit(text[p])) ++p, ++expDigits;
        if (expDigits == 0)
            return std::nullopt;
    }
    if (p != end)
        return std::nullopt;

    double value = 0.0;
    const char* first = text.data() + numberStart;
    const char* last = text.data() + end;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

}  // namespace

std::optional<double> ParseNumber(std::string_view text) {
    return ParseCore(text, false);
}

std::optional<double> ParseNumberTrimmed(std::string_view text) {
    return ParseCore(text, true);
}

std::optional<int32_t> ParseInt32Trimmed(std::string_view text) {
    std::size_t p = 0, end = text.size();
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (p < end && blank(text[p])) ++p;
    while (end > p && blank(text[end - 1])) --end;
    bool negative = false;
    if (p < end && (text[p] == '+' || text[p] == '-')) {
        negative = text[p] == '-';
        ++p;
    }
    if (p == end)
        return std::nullopt;
    int64_t v = 0;
    for (; p < end; ++p) {
        if (!IsDigit(text[p]))
            return std::nullopt;
        v = v * 10 + (text[p] - '0');
        if (v > 2147483648LL)
            return std::nullopt;
    }
    if (negative)
        v = -v;
    if (v > INT32_MAX || v < INT32_MIN)
        return std::nullopt;
    return static_cast<int32_t>(v);
}

double RoundHalfEven(double value) {
    if (!std::isfinite(value))
        return value;
    const double below = std::floor(value);
    const double diff = value - below;
    if (diff > 0.5)
        return below + 1.0;
    if (diff < 0.5)
        return below;
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

std::optional<int32_t> RoundToInt32(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    const double r = RoundHalfEven(value);
    if (r < -2147483648.0 || r > 2147483647.0)
        return std::nullopt;
    return static_cast<int32_t>(r);
}

std::string FormatShortest(double value) {
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    if (result.ec != std::errc())
        return "0";
    return std::string(buf, result.ptr);
}

std::string FormatFixed(double value, int decimals) {
    if (!std::isfinite(value))
        return "error";
    if (decimals < 0)
        decimals = 0;
    if (decimals > 20)
        decimals = 20;
    char buf[400];
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    std::string text = result.ec == std::errc() ? std::string(buf, result.ptr) : std::string();
    if (text.empty() || text.size() > MaxNumberTextLength)
        return FormatShortest(value);
    // A tiny negative value rounds to zero: show it without the sign.
    if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return text;
}

RealEntry ReadRealEntry(std::string_view text, int decimals) {
    RealEntry entry;
    if (const auto v = ParseNumber(text)) {
        entry.value = *v;
        entry.text = FormatFixed(*v, decimals);
        entry.ok = true;
    }
    return entry;
}

IntEntry ReadIntEntry(std::string_view text) {
    IntEntry entry;
    if (const auto v = ParseNumber(text)) {
        if (const auto i = RoundToInt32(*v)) {
            entry.value = *i;
            entry.text = std::to_string(*i);
            entry.ok = true;
        }
    }
    return entry;
}

std::optional<double> ParseDecimal(std::string_view text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    const char* const start = p;
    PlainDigits gathered;
    p = gathered.Read(p, end);
    if (gathered.digits == 0 || p != end)
        return std::nullopt;
    if (gathered.Exact()) {
        const double value = gathered.Value();
        return negative ? -value : value;
    }
    double value = 0.0;
    const auto result = std::from_chars(start, end, value, std::chars_format::fixed);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

std::string_view ScanParameter(std::string_view text, std::size_t& pos) {
    std::size_t p = pos;
    const std::size_t n = text.size();
    while (p < n && IsParameterSeparator(text[p])) ++p;
    const std::size_t start = p;
    while (p < n && IsDecimalCharacter(text[p])) ++p;
    pos = p;
    return text.substr(start, p - start);
}

std::string_view ScanWordNumber(std::string_view line, std::size_t& pos, std::string& scratch) {
    const std::size_t start = pos;
    const std::size_t n = line.size();
    std::size_t p = pos;
    // Blanks before and after the number (the one before the next word, mostly) need no copy.
    while (p < n && line[p] == ' ') ++p;
    const std::size_t first = p;
    std::size_t last = p;  // behind the last character that is not a blank
    bool blanks = false;   // blanks inside the number
    for (; p < n && (IsDecimalCharacter(line[p]) || line[p] == ' '); ++p) {
        if (line[p] != ' ') {
            blanks |= last != p && last != first;
            last = p + 1;
        }
    }
    pos = p;
    if (!blanks)
        return line.substr(first, last - first);
    const std::string_view text = line.substr(start, p - start);
    scratch.clear();
    for (const char c : text)
        if (c != ' ')
            scratch.push_back(c);
    return scratch;
}

namespace {

// A plain decimal from `p` on (a sign, digits with an optional point) converted by its digits, `p`
// left behind it; false when it has no digit or needs the full conversion. Inlined: it is the inner
// step of two readers, and a call costs as much as the conversion.
[[gnu::always_inline]] inline bool PlainDecimal(const char*& p, const char* end, double& value) {
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '+' || *p == '-'))
        ++p;
    PlainDigits gathered;
    p = gathered.Read(p, end);
    if (gathered.digits == 0 || !gathered.Exact())
        return false;
    value = negative ? -gathered.Value() : gathered.Value();
    return true;
}

}  // namespace

bool QuickDecimal(std::string_view text, double& value, std::size_t& length) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin;
    double read = 0.0;
    if (!PlainDecimal(p, end, read) || (p < end && IsDecimalCharacter(*p)))
        return false;
    value = read;
    length = static_cast<std::size_t>(p - begin);
    return true;
}

std::optional<double> ReadWordNumber(std::string_view line, std::size_t& pos, std::string& scratch) {
    const char* const begin = line.data();
    const char* const end = begin + line.size();
    const char* p = begin + std::min(pos, line.size());
    while (p < end && *p == ' ') ++p;
    double value = 0.0;
    if (PlainDecimal(p, end, value)) {
        while (p < end && *p == ' ') ++p;
        // Anything else in the run (blanks inside it, a second point or sign) goes the long way.
        if (p == end || !IsDecimalCharacter(*p)) {
            pos = static_cast<std::size_t>(p - begin);
            return value;
        }
    }
    return ParseDecimal(ScanWordNumber(line, pos, scratch));
}

}  // namespace zarn
