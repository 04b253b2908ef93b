// DXF import: the HEADER and BLOCKS sections read ahead of the entities (the drawing's unit, where
// each block starts).

#include "geometry/units.h"
#include "import/dxf_reader_state.h"

namespace zarn::dxf_reading {

void DxfReader::ReadHeaderAndBlocks() {
    bool inBlock = false;
    for (;;) {
        Next();
        if (aborted_)
            return;
        if (in_->code == 2 && in_->value == "ENTITIES" && !inBlock)
            return;
        if (in_->code == 9) {
            headerVar_ = in_->value == "$INSUNITS" ? 1 : in_->value == "$MEASUREMENT" ? 2 : 0;
        } else if (in_->code == 70 && headerVar_ != 0) {
            const std::optional<double> v = ParseNumberTrimmed(in_->value);
            if (v && *v >= 0 && *v < 1000)
                (headerVar_ == 1 ? insUnits_ : measurement_) = static_cast<int>(*v);
            headerVar_ = 0;
        } else if (in_->code == 0) {
            headerVar_ = 0;
            if (in_->value == "BLOCK") {
                IndexBlock();
                inBlock = !(in_->code == 0 && in_->value == "ENDBLK");
            } else if (in_->value == "ENDBLK") {
                inBlock = false;
            }
        }
        if (in_->AtEnd())
            return;
    }
}

void DxfReader::SetUnit() {
    const bool inchJob = ws_.UnitScale != 100.0;
    const double jobMillimetres = inchJob ? MillimetresPerInch : 1.0;
    const std::string jobUnit = inchJob ? "inch" : "mm";
    double millimetres = 0.0;  // 0: the numbers are taken as they stand
    std::string how;
    switch (options_.unit) {
        case DxfUnit::Inch:
            millimetres = MillimetresPerInch, how = "inch, as chosen";
            break;
        case DxfUnit::Mm:
            millimetres = 1.0, how = "mm, as chosen";
            break;
        case DxfUnit::Cm:
            millimetres = 10.0, how = "cm, as chosen";
            break;
        case DxfUnit::M:
            millimetres = 1000.0, how = "m, as chosen";
            break;
        case DxfUnit::None:
            how = "none chosen, the numbers are taken in the job's unit (" + jobUnit + ")";
            break;
        case DxfUnit::FromFile:
            if (const std::optional<double> mm = dxf::MillimetresPerUnit(insUnits_)) {
                millimetres = *mm;
                how = dxf::UnitName(insUnits_) + ", from $INSUNITS";
            } else if (measurement_ == 0 || measurement_ == 1) {
                millimetres = measurement_ == 0 ? MillimetresPerInch : 1.0;
                how = std::string(measurement_ == 0 ? "inch" : "mm") + ", from $MEASUREMENT";
            } else {
                how = "none given, the numbers are taken in the job's unit (" + jobUnit + ")";
                result_.unitAssumed = true;
            }
            break;
    }
    if (millimetres > 0.0) {
        const double factor = millimetres / jobMillimetres;
        scale_ = ws_.UnitScale * factor;
        if (factor != 1.0) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.10g", factor);
            how += ", scaled by " + std::string(buf) + " into the job's " + jobUnit;
        } else {
            how += ", the job's unit";
        }
    }
    result_.unit = how;
}

}  // namespace zarn::dxf_reading
