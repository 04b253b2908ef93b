/*
 * Estimates the running time of a router record stream. MachineMotionFrom turns the millimetre
 * settings into stored units once; JobClock then walks the records in order, tracking X, Y, Z and
 * the feeds as the translator does. Each record adds a rapid or fed length, and the seconds it
 * takes, to a JobTime. Rapid lengths after LayersEnd or ProgramEnd are also counted as parking.
 * JobTimeOfRecords runs one clock over a whole vector, while gcode_output.cpp feeds its own clock
 * record by record.
 */
#include "toolpath/job_time.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/units.h"

namespace zarn {

namespace {

// Bearing of (dx, dy): 0 along +Y, clockwise towards +X.
double Bearing(double dx, double dy) {
    // Arguments are swapped from the usual atan2 order, so (0, 1) gives 0 and (1, 0) gives π/2.
    return std::atan2(dx, dy);
}

}  // namespace

MachineMotion MachineMotionFrom(double unitScale, const ExtraSettings& settings) {
    MachineMotion m;
    m.unitScale = unitScale > 0 && std::isfinite(unitScale) ? unitScale : 1000.0;
    // Millimetre jobs store hundredths of a millimetre; the others fractions of an inch.
    const double perMm = m.unitScale == 100.0 ? m.unitScale : m.unitScale / MillimetresPerInch;
    const double rate = settings.rapidRateMmPerMin;
    // A rate of zero or less, or not finite, leaves rapids with a length but no time.
    m.rapidPerMinute = rate > 0 && std::isfinite(rate) ? rate * perMm : 0.0;
    // A raise always leaves the surface; the retract plane may lie on it.
    m.raiseHeight = std::max<int64_t>(1, std::llround(settings.safeZMm * perMm));
    m.drillRetract = std::max<int64_t>(0, std::llround(settings.drillRetractMm * perMm));
    return m;
}

// Seconds are the length over the rapid rate, times 60: 1000 units at 2000 units per minute take
// 30 s.
void JobClock::Rapid(double length, bool vertical) {
    t_.rapidLength += length;
    if (vertical)
        t_.rapidZLength += length;
    if (parking_)
        t_.parkLength += length;
    if (m_.rapidPerMinute > 0) {
        const double s = length / m_.rapidPerMinute * 60.0;
        t_.rapidSeconds += s;
        t_.seconds += s;
    }
}

// kind picks the JobTime field the seconds go to. Lengths are divided by the scale, so feeds are
// per inch or per millimetre minute: 2000 units at scale 1000 with feed 20 take 6 s. A move of
// zero length with no feed is not counted as missing one.
void JobClock::Fed(double length, int64_t feed, double JobTime::*kind) {
    t_.cutLength += length;
    if (feed > 0) {
        const double s = length / m_.unitScale / double(feed) * 60.0;
        t_.*kind += s;
        t_.seconds += s;
    } else if (length > 0) {
        ++t_.movesWithoutFeed;
    }
}

void JobClock::Write(const RouterRecord& r) {
    const auto planar = [this](int64_t x, int64_t y) {
        // The first move from an unknown position adds no length.
        return posKnown_ ? std::hypot(double(x - x_), double(y - y_)) : 0.0;
    };
    const auto moveTo = [this](int64_t x, int64_t y) {
        x_ = x;
        y_ = y;
        posKnown_ = true;
    };
    switch (r.code) {
        case RouterCode::LayerBegin:
            layerZFeed_ = 0;
            laserLayer_ = false;
            break;
        case RouterCode::SetFeed:
            if (r.b == 1)
                xyFeed_ = r.a;
            else if (r.b == 2)
                zFeed_ = layerZFeed_ = r.a;
            break;
        case RouterCode::LaserSetup:
            laserLayer_ = true;
            break;
        case RouterCode::CutterSection:
            laserLayer_ = false;
            break;
        case RouterCode::LayersEnd:
        case RouterCode::ProgramEnd:
            laserLayer_ = false;
            parking_ = true;
            break;
        case RouterCode::RapidMove:
            Rapid(planar(r.a, r.b), false);
            moveTo(r.a, r.b);
            break;
        case RouterCode::HeadUp:
            if (zKnown_)
                Rapid(std::abs(double(m_.raiseHeight - z_)), true);
            z_ = m_.raiseHeight;
            zKnown_ = true;
            break;
        case RouterCode::ZFeedMove: {
            // The same feed choice as the translator's plunge: the layer's Z feed, then the
            // record's own, then the tool's.
            const int64_t feed = layerZFeed_ > 0 ? layerZFeed_ : r.b > 0 ? r.b : zFeed_;
            Fed(zKnown_ ? std::abs(double(r.a - z_)) : 0.0, feed, &JobTime::plungeSeconds);
            z_ = r.a;
            zKnown_ = true;
            break;
        }
        case RouterCode::LinearMove: {
            const double d = planar(r.a, r.b), dz = zKnown_ ? double(r.c - z_) : 0.0;
            Fed(std::sqrt(d * d + dz * dz), xyFeed_, &JobTime::cutSeconds);
            moveTo(r.a, r.b);
            z_ = r.c;
            zKnown_ = true;
            break;
        }
        case RouterCode::LaserMove:
            // An all-zero LaserMove outside a laser layer is taken as the torch switching off and
            // costs no time.
            if (!laserLayer_ && r.a == 0 && r.b == 0 && r.c == 0 && r.d == 0)
                break;  // the plasma torch-off
            Fed(planar(r.a, r.b), xyFeed_, &JobTime::cutSeconds);
            moveTo(r.a, r.b);
            break;
        case RouterCode::ArcCW:
        case RouterCode::ArcCCW: {
            if (posKnown_ && (x_ != r.c || y_ != r.d)) {
                const double sx = double(x_ - r.a), sy = double(y_ - r.b);
                const double radius = std::hypot(sx, sy);
                double length = std::hypot(double(r.c - x_), double(r.d - y_));
                // A zero radius, or an end on the centre, keeps the chord length. Otherwise a
                // quarter circle of radius 1000 gives a span of π/2 and a length of about 1571.
                if (radius > 0 && (r.c != r.a || r.d != r.b)) {
                    const double from = Bearing(sx, sy), to = Bearing(double(r.c) - r.a, double(r.d) - r.b);
                    // Clockwise the bearing grows.
                    double span =
                        std::fmod(r.code == RouterCode::ArcCW ? to - from : from - to, 2 * std::numbers::pi);
                    if (span <= 0)
                        span += 2 * std::numbers::pi;
                    length = radius * span;
                }
                Fed(length, xyFeed_, &JobTime::cutSeconds);
            }
            moveTo(r.c, r.d);
            break;
        }
        case RouterCode::DrillCycle: {
            const int64_t bottom = r.c;
            // The retract plane never lies below the bottom of the hole.
            const int64_t plane = std::max(m_.drillRetract, bottom);
            const int64_t start = zKnown_ ? std::max(z_, plane) : plane;
            Rapid(planar(r.a, r.b), false);
            moveTo(r.a, r.b);
            // The cut runs from the plane to the bottom once, whatever the pecks.
            const double depth = double(plane - bottom);
            Rapid(double(start - plane), true);
            Fed(depth, zFeed_, &JobTime::drillSeconds);
            double pecks = 1;
            // Depth 350 with peck 100 gives 4 pecks and extra rapids of 100 × 4 × 3 = 1200, plus
            // the way from start to bottom.
            if (r.d > 0 && depth > r.d)
                pecks = std::ceil(depth / r.d);
            // Out to the plane after every peck but the last and back in to the depth reached: peck
            // i of n - 1 climbs i pecks and falls them again.
            Rapid(double(r.d > 0 ? r.d : 0) * pecks * (pecks - 1) + double(start - bottom), true);
            z_ = start;
            zKnown_ = true;
            break;
        }
        case RouterCode::Dwell:
            if (r.a > 0) {
                t_.dwellSeconds += r.a / 1000.0;
                t_.seconds += r.a / 1000.0;
            }
            break;
        case RouterCode::ToolChange:
            ++t_.toolChanges;
            break;
        case RouterCode::WaitKeypress:
            ++t_.keyPresses;
            break;
        default:
            break;
    }
}

JobTime JobTimeOfRecords(const std::vector<RouterRecord>& records, const MachineMotion& motion) {
    JobClock clock(motion);
    // Records are timed in order, since each one depends on the position and feeds left by the
    // ones before it.
    for (const RouterRecord& r : records) clock.Write(r);
    return clock.Time();
}

}  // namespace zarn
