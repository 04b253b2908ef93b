#pragma once
// How long a job takes and how far the machine travels: the time model of job_time.h over the
// router records a run of the current selection writes, depth passes and all.

#include <string>
#include <vector>

#include "core/workspace.h"
#include "files/extra_settings.h"
#include "toolpath/job_time.h"
#include "toolpath/router_session.h"

namespace zarn {

struct RouteEstimate : JobTime {
    // Of the rapids in X and Y, those from the end of one contour to the start of the next in cutting
    // order: what a sort can shorten, measured as the sort measures it (RapidTally). The rest of the
    // rapid length goes back to the start of an open contour for its next pass, from hole to hole,
    // up and down, and to the park point.
    double betweenContours = 0;
    bool complete = true;  // false when the run stopped early (the figures cover what it wrote)
};

// Runs the router generator over the current selection into a JobClock without a file, without
// messages and without progress; the selection and the job's ending mode are as they were afterwards.
RouteEstimate EstimateRoute(Workspace& ws, const RouteOptions& options, const ExtraSettings& settings);

// "Cutting length ", "Rapid length " (user units with the unit sign, width 6; the rapid length with
// its share between contours) and "Estimated time " (h:mm:ss, with the number of moves that have no
// feed when there are any).
std::vector<std::string> RouteEstimateLines(const RouteEstimate& estimate, double unitScale,
                                            int decimalPlaces, const std::string& unitSign);

}  // namespace zarn
