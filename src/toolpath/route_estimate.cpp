#include "toolpath/route_estimate.h"

#include <algorithm>
#include <cstdio>

#include "core/number_text.h"
#include "store/selection_memory.h"
#include "toolpath/gcode_output.h"
#include "toolpath/rapid_distance.h"
#include "toolpath/router_file.h"

namespace zarn {

RouteEstimate EstimateRoute(Workspace& ws, const RouteOptions& options, const ExtraSettings& settings) {
    // The dry run clears the selection; the operator's selection comes back afterwards.
    const SelectionMemory selection(ws.store);
    RapidTally between(ws.layers, RapidTally::SelectedOnly);
    for (int l = 1; l <= LayerTable::LayerCount; ++l)
        for (const EntityRecord* r = ws.store.First(l); !ws.store.IsNil(r); r = r->next) between.Add(l, *r);

    const int16_t endingMode = ws.job.endingMode;
    Reporter& reporter = ws.reporter();
    NullReporter quiet;
    ws.SetReporter(quiet);
    RouteOptions o = options;
    o.progress = nullptr;
    JobClock clock(MachineMotionFrom(ws.UnitScale, settings));
    const RouteResult result = GenerateRouterRecords(ws, o, clock);
    ws.SetReporter(reporter);
    ws.job.endingMode = endingMode;
    selection.Restore(ws.store);

    RouteEstimate e;
    static_cast<JobTime&>(e) = clock.Time();
    e.betweenContours = between.Total();
    // With nothing to route there is nothing to stop early.
    e.complete = result.nothingToRoute || (!result.failed && !result.aborted);
    return e;
}

std::vector<std::string> RouteEstimateLines(const RouteEstimate& estimate, double unitScale,
                                            int decimalPlaces, const std::string& unitSign) {
    const int places = std::clamp(decimalPlaces, 0, 10);
    const auto length = [&](double stored) {
        char text[64];
        std::snprintf(text, sizeof text, "%6.*f", places, stored / unitScale);
        return std::string(text) + unitSign;
    };
    std::string time = "Estimated time " + GcodeDuration(estimate.seconds);
    if (estimate.movesWithoutFeed > 0)
        time += " (" + std::to_string(estimate.movesWithoutFeed) + " moves without a feed not counted)";
    if (!estimate.complete)
        time += " (the run stops early)";
    std::string rapid = "Rapid length " + length(estimate.rapidLength);
    if (estimate.rapidLength > 0)
        rapid += " (" + FormatFixed(estimate.betweenContours / unitScale, places) + unitSign +
                 " between contours)";
    return {"Cutting length " + length(estimate.cutLength), rapid, time};
}

}  // namespace zarn
