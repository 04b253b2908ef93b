#pragma once
// The rules for numbers typed into entry boxes and read from settings and tool files:
// the whole text must be a number, a failed read yields the error value, integers round
// half to even, and real numbers are shown in fixed point with a set number of decimals.

#include <cstdint>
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

}  // namespace zarn
