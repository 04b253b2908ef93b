#pragma once
// Constants shared by every folder: pi and the inch.

namespace zarn {

constexpr double Pi = 3.14159265358979323846;
constexpr double TwoPi = 2.0 * Pi;

// Millimetres in one inch, exactly.
constexpr double MillimetresPerInch = 25.4;

}  // namespace zarn
