#pragma once
// Turning computed coordinates back into stored units.

#include <cmath>
#include <cstdint>
#include <optional>

namespace zarn {

// std::lround for a value inside the 32-bit range, without the library call: the whole part is
// truncated, and the fraction v - whole is exact.
inline int32_t RoundInRange(double v) {
    const auto whole = static_cast<int64_t>(v);
    const double fraction = v - static_cast<double>(whole);
    return static_cast<int32_t>(whole + (fraction >= 0.5 ? 1 : 0) - (fraction <= -0.5 ? 1 : 0));
}

// Nearest whole stored unit, halves away from zero. Values beyond the 32-bit range saturate
// instead of wrapping, so a transform taken too far flattens at the edge of the table space
// rather than throwing geometry to the other side. NaN becomes 0.
inline int32_t RoundCoord(double v) {
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return RoundInRange(v);
}

// True when a value rounds to a whole stored unit without leaving the 32-bit range.
inline bool FitsCoord(double v) {
    return v == v && v < 2147483647.5 && v > -2147483648.5;
}

// A value read from a file, in stored units, as a stored coordinate: nearest whole unit (halves away
// from zero), or nothing when it is not a number or does not fit 32 bits (-2147483648.5 included).
// Readers refuse such values instead of saturating or wrapping them.
inline std::optional<int32_t> CheckedCoord(double v) {
    if (!FitsCoord(v))
        return std::nullopt;
    return RoundInRange(v);
}

// A value in the user's unit (typed in a box or on the command line, a dialog or settings value) in
// stored units: value x unitScale to the nearest whole unit, halves away from zero, saturating as
// RoundCoord does. Every such conversion goes through here, so the window, the command engine and
// the CLI store the same coordinate for the same typed value.
inline int32_t UserToStored(double value, double unitScale) {
    return RoundCoord(value * unitScale);
}

// As UserToStored, but nothing when the value is not a number or does not fit 32 bits, for the
// places that refuse such input instead of saturating it.
inline std::optional<int32_t> UserToStoredChecked(double value, double unitScale) {
    return CheckedCoord(value * unitScale);
}

}  // namespace zarn
