#pragma once
// Drawing units of a DXF file ($INSUNITS, $MEASUREMENT) and the factor that brings them into the
// job's unit.

#include <optional>
#include <string>

namespace zarn {

// The unit a DXF drawing is read in: the file's own, or one the operator chose.
enum class DxfUnit { FromFile, None, Inch, Mm, Cm, M };

// "inch", "mm", "cm", "m", "none"; nothing for any other text.
std::optional<DxfUnit> ParseDxfUnit(const std::string& name);

namespace dxf {

// Millimetres per drawing unit of an $INSUNITS code; nothing for 0 (unitless) and unknown codes.
std::optional<double> MillimetresPerUnit(int insunits);
// Name of an $INSUNITS code ("mm", "inch", "feet" ...).
std::string UnitName(int insunits);

}  // namespace dxf
}  // namespace zarn
