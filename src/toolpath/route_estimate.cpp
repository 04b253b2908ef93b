#include "toolpath/route_estimate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "toolpath/gcode_output.h"
#include "toolpath/route_stats.h"
#include "toolpath/router_file.h"

namespace zarn {

namespace {

constexpr double MillimetresPerInch = 25.4;

// Bearing of (dx, dy): 0 along +Y, clockwise towards +X.
double Bearing(double dx, double dy) {
    return std::atan2(dx, dy);
}

}  // namespace

RouteEstimator::RouteEstimator(double unitScale, double rapidRateMmPerMin)
    : scale_(unitScale > 0 && std::isfinite(unitScale) ? unitScale : 1000.0) {
    // Millimetre jobs store hundredths of a millimetre; the others fractions of an inch.
    const double perMm = scale_ == 100.0 ? scale_ : scale_ / MillimetresPerInch;
    rapidPerMinute_ = std::max(0.0, rapidRateMmPerMin) * perMm;
}

void RouteEstimator::Rapid(double length) {
    e_.rapidLength += length;
    if (rapidPerMinute_ > 0)
        e_.seconds += length / rapidPerMinute_ * 60.0;
}

void RouteEstimator::Fed(double length, int64_t feed) {
    e_.cutLength += length;
    if (feed > 0)
        e_.seconds += length / scale_ / double(feed) * 60.0;
    else if (length > 0)
        ++e_.movesWithoutFeed;
}

void RouteEstimator::Write(const RouterRecord& r) {
    const auto planar = [this](int64_t x, int64_t y) {
        return posKnown_ ? std::hypot(double(x - x_), double(y - y_)) : 0.0;
    };
    switch (r.code) {
        case RouterCode::SetFeed:
            if (r.b == 1)
                xyFeed_ = r.a;
            else if (r.b == 2)
                zFeed_ = r.a;
            break;
        case RouterCode::LaserSetup:
            laserLayer_ = true;
            break;
        case RouterCode::CutterSection:
            laserLayer_ = false;
            break;
        case RouterCode::RapidMove:
            Rapid(planar(r.a, r.b));
            x_ = r.a;
            y_ = r.b;
            posKnown_ = true;
            break;
        case RouterCode::HeadUp:
            if (z_ < 0)
                Rapid(double(-z_));
            z_ = std::max<int64_t>(z_, 0);
            break;
        case RouterCode::ZFeedMove:
            Fed(std::abs(double(r.a - z_)), r.b > 0 ? r.b : zFeed_);
            z_ = r.a;
            break;
        case RouterCode::LinearMove: {
            const double d = planar(r.a, r.b), dz = double(r.c - z_);
            Fed(std::sqrt(d * d + dz * dz), xyFeed_);
            x_ = r.a;
            y_ = r.b;
            z_ = r.c;
            posKnown_ = true;
            break;
        }
        case RouterCode::LaserMove:  // also the plasma torch-off, which has no operands and no laser layer
            if (!laserLayer_)
                break;
            Fed(planar(r.a, r.b), xyFeed_);
            x_ = r.a;
            y_ = r.b;
            posKnown_ = true;
            break;
        case RouterCode::ArcCW:
        case RouterCode::ArcCCW: {
            if (posKnown_) {
                const double sx = double(x_ - r.a), sy = double(y_ - r.b);
                const double radius = std::hypot(sx, sy);
                double span = 2 * std::numbers::pi;
                if (x_ != r.c || y_ != r.d) {
                    const double from = Bearing(sx, sy), to = Bearing(double(r.c - r.a), double(r.d - r.b));
                    // Clockwise the bearing grows.
                    span = r.code == RouterCode::ArcCW ? to - from : from - to;
                    span = std::fmod(span, 2 * std::numbers::pi);
                    if (span <= 0)
                        span += 2 * std::numbers::pi;
                }
                Fed(radius * span, xyFeed_);
            }
            x_ = r.c;
            y_ = r.d;
            posKnown_ = true;
            break;
        }
        case RouterCode::DrillCycle: {
            Rapid(planar(r.a, r.b));
            x_ = r.a;
            y_ = r.b;
            posKnown_ = true;
            const double depth = std::max(0.0, -double(r.c));
            Fed(depth, zFeed_);
            double out = depth;
            if (r.d > 0 && depth > r.d) {
                // Out of the hole after every peck but the last, and back in to the depth reached.
                const double pecks = std::ceil(depth / r.d);
                out += double(r.d) * pecks * (pecks - 1);
            }
            Rapid(out);
            z_ = 0;
            break;
        }
        case RouterCode::Dwell:
            e_.seconds += std::max(0, r.a) / 1000.0;
            break;
        default:
            break;
    }
}

RouteEstimate EstimateRouterRecords(const std::vector<RouterRecord>& records, double unitScale,
                                    double rapidRateMmPerMin) {
    RouteEstimator estimator(unitScale, rapidRateMmPerMin);
    for (const RouterRecord& r : records) estimator.Write(r);
    return estimator.Result();
}

RouteEstimate EstimateRoute(Workspace& ws, const RouteOptions& options, double rapidRateMmPerMin) {
    std::vector<uint8_t> selection;
    const auto walk = [&ws](auto&& f) {
        for (int l = 1; l <= LayerTable::LayerCount; ++l)
            for (EntityRecord* r = ws.store.First(l); !ws.store.IsNil(r); r = r->next) f(*r);
    };
    walk([&](EntityRecord& r) { selection.push_back(r.selected); });
    const int16_t endingMode = ws.job.endingMode;
    Reporter& reporter = ws.reporter();
    NullReporter quiet;
    ws.SetReporter(quiet);

    RouteOptions o = options;
    o.progress = nullptr;
    RouteEstimator estimator(ws.UnitScale, rapidRateMmPerMin);
    const RouteResult result = GenerateRouterRecords(ws, o, estimator);

    ws.SetReporter(reporter);
    ws.job.endingMode = endingMode;
    std::size_t i = 0;
    walk([&](EntityRecord& r) { r.selected = i < selection.size() ? selection[i++] : 0; });
    RouteEstimate e = estimator.Result();
    // With nothing to route there is nothing to stop early.
    e.complete = result.nothingToRoute || (!result.failed && !result.aborted);
    return e;
}

std::vector<std::string> RouteEstimateLines(const RouteEstimate& estimate, double unitScale,
                                            int decimalPlaces, const std::string& unitSign) {
    const auto length = [&](double stored) {
        char text[64];
        std::snprintf(text, sizeof text, "%6.*f", std::clamp(decimalPlaces, 0, 10), stored / unitScale);
        return std::string(text) + unitSign;
    };
    std::string time = "Estimated time " + GcodeDuration(estimate.seconds);
    if (estimate.movesWithoutFeed > 0)
        time += " (" + std::to_string(estimate.movesWithoutFeed) + " moves without a feed not counted)";
    if (!estimate.complete)
        time += " (the run stops early)";
    return {"Cutting length " + length(estimate.cutLength), "Rapid length " + length(estimate.rapidLength),
            time};
}

}  // namespace zarn
