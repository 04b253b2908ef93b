#pragma once
// Number handling shared by the plotter and G-code readers: the collected text of one number
// (digits, signs and a point, no exponent) and the range check of stored coordinates.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace zarn {

// Converts digits with an optional sign and point ("-.5", "+12", "3."); false for anything else,
// including an empty text and values too large for a double.
inline bool ConvertNumberText(std::string_view text, double& value) {
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text[0] == '+' || text[0] == '-'))
            return false;
    }
    if (text.empty())
        return false;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

// Rounds a value in stored units; false when it does not fit 32 bits (or is not a number).
inline bool ToStoredUnits(double v, int32_t& out) {
    if (!(v >= -2147483648.5 && v < 2147483647.5))
        return false;
    out = static_cast<int32_t>(std::llround(v));
    return true;
}

}  // namespace zarn
