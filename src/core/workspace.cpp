#include "core/workspace.h"

namespace zarn {

Workspace::Workspace(Reporter& reporter, std::size_t recordLimit)
    : store(&reporter, recordLimit), reporter_(&reporter) {}

void Workspace::SetReporter(Reporter& reporter) {
    reporter_ = &reporter;
    store.SetReporter(&reporter);
}

void Workspace::ApplyUnitMode(int unitMode) {
    switch (unitMode) {
        case 1:
            UnitScale = 1000.0;
            DecimalPlaces = 3;
            UnitSign = "\"";
            break;
        case 2:
            UnitScale = 10000.0;
            DecimalPlaces = 3;
            UnitSign = "\"";
            break;
        case 3:
            UnitScale = 100.0;
            DecimalPlaces = 2;
            UnitSign = "mm";
            break;
        default: break;
    }
}

}  // namespace zarn
