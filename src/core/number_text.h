#pragma once
// The rules for numbers typed into entry boxes and read from settings and tool files:
// the whole text must be a number, a failed read yields the error value, integers round
// half to even, and real numbers are shown in fixed point with a set number of decimals.

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace zarn {

// What a box or reader yields for a text that is not a number.
constexpr double EntryErrorValue = -1111111.0;
constexpr int32_t IntEntryErrorValue = -1111111;

// Longest text an entry box shows for a number.
constexpr std::size_t MaxNumberTextLength = 30;

// Leading blanks, an optional sign, digits with an optional decimal point, an optional exponent,
// and nothing after it (trailing blanks included). No hex, no "inf", no "nan"; a value too large
// for a double is not a number either.
std::optional<double> ParseNumber(std::string_view text);

// As ParseNumber, but blanks, tabs and carriage returns around the number are allowed
// (values read from files).
std::optional<double> ParseNumberTrimmed(std::string_view text);

// A whole number of 32 bits, optional sign, blanks around it allowed (values read from files).
std::optional<int32_t> ParseInt32Trimmed(std::string_view text);

// Nearest integer, halves to the even neighbour; nothing when the result does not fit 32 bits.
std::optional<int32_t> RoundToInt32(double value);
// Nearest integer of a double, halves to even, without a range check.
double RoundHalfEven(double value);

// Fixed point with exactly `decimals` digits after the point (none for 0), no padding.
// A value whose fixed form would not fit MaxNumberTextLength characters is written in
// exponent form so that the text still reads back as the same number.
std::string FormatFixed(double value, int decimals);

// Shortest text that reads back as the same double ("0.98425", "250", "-1.5e+20").
std::string FormatShortest(double value);

// What a real-number box does when its value is read: the value (or the error value) and the
// text the box shows afterwards (the number with `decimals` decimals, or "error").
struct RealEntry {
    double value = EntryErrorValue;
    std::string text = "error";
    bool ok = false;
};
RealEntry ReadRealEntry(std::string_view text, int decimals);

// The same for a whole-number box: the text is read as a number and rounded half to even.
struct IntEntry {
    int32_t value = IntEntryErrorValue;
    std::string text = "error";
    bool ok = false;
};
IntEntry ReadIntEntry(std::string_view text);

// ---- Numbers inside drawing files -----------------------------------------------------------
// Every reader takes its numbers from here. The whole-text rules above serve files whose values
// stand alone on a line or between blanks (DXF values, PostScript tokens, font files); the rules
// below serve formats whose numbers are runs of characters inside a line.

// A plain decimal: an optional sign, then digits with an optional point ("-.5", "+12", "3.").
// No exponent, no blanks, one sign only ("+-5" and "--5" are not numbers), no hex, inf or nan.
std::optional<double> ParseDecimal(std::string_view text);

// The characters such a number is collected from.
constexpr bool IsDecimalCharacter(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// Parameters of plotter (HPGL) commands, and the line-level numbers of profile data: blanks,
// commas, semicolons and control characters separate numbers; the number itself is the run of
// decimal characters that follows, read by ParseDecimal.
constexpr bool IsParameterSeparator(char c) {
    return static_cast<unsigned char>(c) <= ' ' || c == ',' || c == ';';
}
// Skips separators from `pos`, then returns the run of decimal characters (empty when something
// else, or the end, comes first) and leaves `pos` behind it.
std::string_view ScanParameter(std::string_view text, std::size_t& pos);

// The number of a word in G-code and Excellon lines: the run of digits, signs, points and blanks
// after the word's letter, with the blanks dropped ("X 1 2.5" is 12.5). `pos` starts after the
// letter and is left behind the run; `scratch` holds the text when blanks had to be removed.
// The text is returned as written (Excellon pads it); ParseDecimal gives its value.
std::string_view ScanWordNumber(std::string_view line, std::size_t& pos, std::string& scratch);
// A run of decimal characters at the start of `text` that is a plain decimal of at most 19 digits,
// converted by its digits (as ParseDecimal converts it) in the same pass; `length` is the run's.
// False when the run is anything else or needs the full conversion: then the caller scans the run
// and converts it the usual way.
bool QuickDecimal(std::string_view text, double& value, std::size_t& length);
// The digits at the start of eight characters (all eight must be readable), read at once without a
// branch per digit, whose end the processor cannot foresee: how many there are (0..8) and, in
// `value`, the whole number they make.
inline int EightDigits(const char* p, uint32_t& value) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);  // the first character is the low byte
    const uint64_t digits = word ^ 0x3030303030303030u;  // a digit is now a byte of 0..9
    const uint64_t other =
        (digits & 0xF0F0F0F0F0F0F0F0u) | ((digits + 0x0606060606060606u) & 0x1010101010101010u);
    const int count = other == 0 ? 8 : std::countr_zero(other) / 8;
    if (count == 0)
        return 0;
    uint64_t n = digits << (8 * (8 - count));  // the digits, led by zeros, first digit first
    n = ((n * 10) + (n >> 8)) & 0x00FF00FF00FF00FFu;
    n = ((n * 100) + (n >> 16)) & 0x0000FFFF0000FFFFu;
    n = ((n * 10000) + (n >> 32)) & 0xFFFFFFFFu;
    value = static_cast<uint32_t>(n);
    return count;
}
// QuickDecimal for the commonest run of all, a whole number of up to seven digits with an optional
// sign. The same value and length as QuickDecimal; false for anything else (a point, a longer
// number), which QuickDecimal or the scanner then reads.
inline bool QuickWhole(std::string_view text, double& value, std::size_t& length) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin;
    uint32_t magnitude = 0;
    bool negative = false;
    if (end - p >= 10) {
        // Away from the end a sign, eight characters of digits and the one behind them are all
        // there to read, and nothing needs checking against the end.
        negative = *p == '-';
        p += *p == '-' || *p == '+' ? 1 : 0;
        const int count = EightDigits(p, magnitude);
        if (count == 0 || count == 8)
            return false;
        p += count;
        if (IsDecimalCharacter(*p))
            return false;
    } else {
        negative = p < end && *p == '-';
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        const char* const digits = p;
        while (p < end && static_cast<unsigned char>(*p - '0') <= 9)
            magnitude = magnitude * 10 + static_cast<uint32_t>(*p++ - '0');
        if (p == digits || p - digits >= 8 || (p < end && IsDecimalCharacter(*p)))
            return false;
    }
    value = negative ? -static_cast<double>(magnitude) : static_cast<double>(magnitude);
    length = static_cast<std::size_t>(p - begin);
    return true;
}
// ParseDecimal(ScanWordNumber(line, pos, scratch)) in one pass where the number is written plainly.
std::optional<double> ReadWordNumber(std::string_view line, std::size_t& pos, std::string& scratch);

// G-code word letters are read in either case (RS274/NGC words are case-insensitive).
constexpr char UpperWordLetter(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace zarn
