/*
 * Turns the unit names an operator may type into a DxfUnit, and turns DXF $INSUNITS codes into
 * millimetres per drawing unit and a readable name, both looked up by code as index into one
 * 25-row table.
 */
#include "import/dxf_units.h"

#include <array>

#include "geometry/units.h"

namespace zarn {

// Matches are exact and case-sensitive; DxfUnit::FromFile is never returned.
std::optional<DxfUnit> ParseDxfUnit(const std::string& name) {
    if (name == "inch")
        return DxfUnit::Inch;
    if (name == "mm")
        return DxfUnit::Mm;
    if (name == "cm")
        return DxfUnit::Cm;
    if (name == "m")
        return DxfUnit::M;
    if (name == "none")
        return DxfUnit::None;
    return std::nullopt;
}

namespace dxf {

namespace {

struct UnitRow {
    const char* name;
    double millimetres;
};

// The $INSUNITS codes 0..24, in their order.
constexpr std::array<UnitRow, 25> Units{{
    {"unitless", 0.0},
    {"inch", MillimetresPerInch},
    {"feet", 304.8},
    {"miles", 1609344.0},
    {"mm", 1.0},
    {"cm", 10.0},
    {"m", 1000.0},
    {"km", 1e6},
    {"microinches", 25.4e-6},
    {"mils", 0.0254},
    {"yards", 914.4},
    {"angstroms", 1e-7},
    {"nanometres", 1e-6},
    {"microns", 1e-3},
    {"decimetres", 100.0},
    {"decametres", 1e4},
    {"hectometres", 1e5},
    {"gigametres", 1e12},
    {"astronomical units", 1.495978707e14},
    {"light years", 9.4607304725808e18},
    {"parsecs", 3.0856775814913673e19},
    {"US survey feet", 1200.0 / 3937.0 * 1000.0},
    {"US survey inches", 100.0 / 3937.0 * 1000.0},
    {"US survey yards", 3600.0 / 3937.0 * 1000.0},
    {"US survey miles", 6336000.0 / 3937.0 * 1000.0},
}};

}  // namespace

// Code 0 is refused along with out-of-range codes, so the unitless row's factor of 0 never reaches
// a caller.
std::optional<double> MillimetresPerUnit(int insunits) {
    if (insunits <= 0 || insunits >= static_cast<int>(Units.size()))
        return std::nullopt;
    return Units[static_cast<std::size_t>(insunits)].millimetres;
}

// Unlike MillimetresPerUnit, code 0 gives its row's name; a code outside 0..24, such as 30, gives
// "unit 30".
std::string UnitName(int insunits) {
    if (insunits < 0 || insunits >= static_cast<int>(Units.size()))
        return "unit " + std::to_string(insunits);
    return Units[static_cast<std::size_t>(insunits)].name;
}

}  // namespace dxf
}  // namespace zarn
