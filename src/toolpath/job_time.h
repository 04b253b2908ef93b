#pragma once
// How long a job runs on the machine and how far the machine travels, read from its router records.
// The one model behind every time the program shows: the route dialog's estimate, `zarncam-cli stats`
// and the G-code header all feed the same records to a JobClock.
//
// Per record:
// - RapidMove: a straight line in X and Y at the rapid rate, from where the head stands; where it
//   stands before the first move is unknown, so that move counts nothing;
// - HeadUp: Z at the rapid rate to the raise height above the surface;
// - ZFeedMove (a plunge): Z from the head's height to its own, at the Z feed the layer set (SetFeed 2
//   since the layer began), else the record's own feed, else the last Z feed;
// - LinearMove: X, Y and Z at the XY feed of the last SetFeed; LaserMove: X and Y at that feed (the
//   same code without operands off a laser layer is the plasma torch-off, no motion);
// - ArcCW / ArcCCW: along the circle from the head's position, the radius taken at the start; a
//   start equal to the end holds no sweep and moves nothing; a start on the centre is a straight move;
// - DrillCycle: X and Y at the rapid rate, down to the drill retract plane at the rapid rate, the hole
//   at the Z feed, out to the retract plane and back in after every peck but the last, and back to
//   the starting height at the rapid rate;
// - Dwell: its milliseconds;
// - ToolChange, WaitKeypress: counted, not timed (the operator decides how long they take);
// - rapids after the end of the layers (LayersEnd, ProgramEnd) are the park move.

#include <cstdint>
#include <vector>

#include "files/extra_settings.h"
#include "toolpath/router_record.h"

namespace zarn {

// What the router records leave to the machine, in stored units.
struct MachineMotion {
    double unitScale = 1000.0;
    double rapidPerMinute = 0;  // stored units per minute; 0: rapids take no time
    int64_t raiseHeight = 0;    // every raise goes to this height above the surface
    int64_t drillRetract = 0;   // drill cycles start and end their feed at this height
};

// The motion of the machine described by "Zarncam.ext" for a job of `unitScale`.
MachineMotion MachineMotionFrom(double unitScale, const ExtraSettings& settings);

struct JobTime {
    double seconds = 0;        // the sum of the five below
    double rapidSeconds = 0;   // rapids, raises, a drill cycle's moves in the air, the park move
    double cutSeconds = 0;     // linear, laser and arc moves
    double plungeSeconds = 0;  // Z feed moves
    double drillSeconds = 0;   // the feed into the holes
    double dwellSeconds = 0;

    double cutLength = 0;     // every feed move: cutting, plunging, drilling
    double rapidLength = 0;   // every move at the rapid rate, the park move included
    double rapidZLength = 0;  // of rapidLength: up and down
    double parkLength = 0;    // of rapidLength: the park move

    int64_t toolChanges = 0;
    int64_t keyPresses = 0;
    int64_t movesWithoutFeed = 0;  // feed moves whose feed is 0: their time is missing
};

// Follows the records as they are written or read.
class JobClock final : public RouterSink {
  public:
    explicit JobClock(const MachineMotion& motion) : m_(motion) {}
    void Write(const RouterRecord& r) override;
    const JobTime& Time() const { return t_; }

  private:
    void Rapid(double length, bool vertical);
    void Fed(double length, int64_t feed, double JobTime::*kind);

    MachineMotion m_;
    JobTime t_;
    bool posKnown_ = false, zKnown_ = false;
    int64_t x_ = 0, y_ = 0, z_ = 0;
    int64_t xyFeed_ = 0, zFeed_ = 0, layerZFeed_ = 0;
    bool laserLayer_ = false;
    bool parking_ = false;
};

JobTime JobTimeOfRecords(const std::vector<RouterRecord>& records, const MachineMotion& motion);

}  // namespace zarn
