#pragma once
// How long a job takes and how far the machine travels, read from the router records a run writes:
// the same records the router file gets, depth passes and all.

#include <cstdint>
#include <string>
#include <vector>

#include "core/workspace.h"
#include "toolpath/router_record.h"
#include "toolpath/router_session.h"

namespace zarn {

// Lengths in stored units. The machine model:
// - rapids (code 10) travel in X and Y only, at the rapid rate; where the head stands before the
//   first move is unknown, so that move counts from its own end;
// - a raise (13) lifts the head from below the surface to the surface, at the rapid rate;
// - a plunge (17) feeds from the head's height to its Z at its own Z feed (the layer's when 0);
// - linear and laser moves feed in X, Y and Z at the XY feed of the last SetFeed;
// - arcs feed along the circle through the head's position, a start equal to the end is a full circle;
// - a drill cycle rapids to its point, feeds from the surface to its depth at the Z feed and leaves
//   the hole after every peck (rapids out and back in) and at the bottom;
// - dwells count their time; tool changes, key presses and the raise height above the surface are
//   the machine's and are not counted.
// Feeds are the integers of the layers and tools, in the job's unit per minute.
struct RouteEstimate {
    double cutLength = 0;    // every feed move: cutting, plunging, drilling
    double rapidLength = 0;  // rapids, raises, drill retracts
    double seconds = 0;
    int64_t movesWithoutFeed = 0;  // feed moves whose feed is 0: their time is missing
    bool complete = true;          // false when the run stopped early (the figures cover what it wrote)
};

// Follows records as they are written.
class RouteEstimator final : public RouterSink {
  public:
    // `rapidRateMmPerMin` in millimetres per minute whatever the job's unit.
    RouteEstimator(double unitScale, double rapidRateMmPerMin);
    void Write(const RouterRecord& r) override;
    const RouteEstimate& Result() const { return e_; }

  private:
    void Rapid(double length);
    void Fed(double length, int64_t feed);

    double scale_;
    double rapidPerMinute_;  // stored units per minute
    RouteEstimate e_;
    bool posKnown_ = false;
    int64_t x_ = 0, y_ = 0, z_ = 0;
    int64_t xyFeed_ = 0, zFeed_ = 0;
    bool laserLayer_ = false;
};

RouteEstimate EstimateRouterRecords(const std::vector<RouterRecord>& records, double unitScale,
                                    double rapidRateMmPerMin);

// Runs the router generator over the current selection into an estimator without a file, without
// messages and without progress; the selection and the job's ending mode are as they were afterwards.
RouteEstimate EstimateRoute(Workspace& ws, const RouteOptions& options, double rapidRateMmPerMin);

// "Cutting length ", "Rapid length " (user units with the unit sign, width 6) and "Estimated time "
// (h:mm:ss, with the number of moves that have no feed when there are any).
std::vector<std::string> RouteEstimateLines(const RouteEstimate& estimate, double unitScale,
                                            int decimalPlaces, const std::string& unitSign);

}  // namespace zarn
