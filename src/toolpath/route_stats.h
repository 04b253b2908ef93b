#pragma once
// What "Route All" and "Route Selected" hand to the route dialog: the selection and the job's
// statistics lines.

#include <cstdint>
#include <string>
#include <vector>

#include "core/workspace.h"

namespace zarn {

// Figures over every record of layers 1..50 that is selected (exactly 0x80) and not an arc centre,
// whatever the layer's status and tool.
struct RouteStatistics {
    int64_t totalVectors = 0;   // rapids included; the 100 % mark of the progress
    int64_t totalContours = 0;  // Rapids
    int64_t minX = 1000000, maxX = -1000000;
    int64_t minY = 1000000, maxY = -1000000;
    int64_t lowZ = 1000000, highZ = -1000000;  // of -z, the layer's depth standing in for ZByLayer

    // The figures the dialog shows: 0 when nothing was counted (the bounds above then still hold the
    // start values of the search).
    int64_t Width() const { return totalVectors > 0 ? maxX - minX : 0; }
    int64_t Length() const { return totalVectors > 0 ? maxY - minY : 0; }
    int64_t HighZ() const { return totalVectors > 0 ? highZ : 0; }
    int64_t LowZ() const { return totalVectors > 0 ? lowZ : 0; }
};

// Clears the sentinel's selection first, so that it never counts.
RouteStatistics ComputeRouteStatistics(DrawingStore& store, const LayerTable& layers);

// The dialog's six lines: "Total Vectors ", "Total Contours ", "Object Width  (X) ",
// "Object Length (Y) ", "Z high (Z) ", "Z low  (Y) " with their values (user units, width 6).
std::vector<std::string> RouteStatisticsLines(const RouteStatistics& stats, double unitScale, int decimalPlaces,
                                              const std::string& unitSign);

// "Route All": every record of every layer that is not Off gets selected.
void SelectForRouteAll(Workspace& ws);
// After the dialog (and at the end of every run): nothing stays selected.
void ClearRouteSelection(Workspace& ws);

}  // namespace zarn
