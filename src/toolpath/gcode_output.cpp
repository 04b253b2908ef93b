/*
 * Translates a stream of router records into a LinuxCNC or GRBL G-code program.
 * TranslateRouterRecords runs one Translator over the records, writing the body into a separate
 * string while the translator tracks position, feeds, the spindle, the laser and the outputs as
 * modal state. The header comes afterwards, because it needs the extents, the laser use and the
 * job time that only the finished run knows. The header is then put in front of the body. The same
 * records also drive a JobClock, so the estimated time follows the same motion model as
 * job_time.cpp. WriteGcodeFile and GcodePathBeside wrap this for files.
 */
#include "toolpath/gcode_output.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <utility>

#include "core/number_text.h"
#include "core/printable_text.h"
#include "geometry/units.h"
#include "files/safe_file.h"
#include "toolpath/job_time.h"

namespace zarn {

namespace {

// Laser power runs 0..600 in the layer table; grey levels share the operand and the scale.
constexpr double LaserPowerFull = 600.0;
// Pecks of one expanded drill cycle; a finer peck is widened so that a program stays finite.
constexpr int64_t MaxPecks = 10000;

// Writes the plain integer with no scaling; 24 bytes hold any int64_t, sign included, so to_chars
// cannot run out of room.
void AppendInt(std::string& o, int64_t v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    o.append(buf, r.ptr);
}

// Comment text: printable ASCII, with the comment's own brackets swapped for square ones.
std::string CommentText(std::string_view s) {
    // Each input byte gives one output byte, so "(a)" becomes "[a]" and a tab becomes "?". A
    // comment therefore can never close early or hold control bytes.
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '(')
            out += '[';
        else if (c == ')')
            out += ']';
        else if (u >= 32 && u < 127)
            out += c;
        else
            out += '?';
    }
    return out;
}

// Holds the modal state of the program being written: position, Z, feeds, laser, outputs and a
// pending spindle start. Run must come before Header, lines() and seconds(), since those read what
// Run gathered.
class Translator {
  public:
    Translator(const GcodeJobInfo& job, const ExtraSettings& settings, std::string& out)
        : job_(job), set_(settings), grbl_(settings.gcodeDialect == GcodeDialect::Grbl), o_(out),
          clock_(MachineMotionFrom(job.unitScale, settings)) {
        // A scale that is zero, negative or not finite falls back to 1000, the same fallback
        // MachineMotionFrom uses, so output and clock agree on units.
        scale_ = job.unitScale > 0 && std::isfinite(job.unitScale) ? job.unitScale : 1000.0;
        metric_ = scale_ == 100.0;
        // Scales that are exact powers of ten, 1 to 1000000, are printed with integer arithmetic.
        // For example, scale 1000 gives frac_ 3 and pow_ 1000.
        for (int k = 0; k <= 6; ++k) {
            if (std::abs(scale_ - std::pow(10.0, k)) < 1e-9) {
                exact_ = true;
                frac_ = k;
                pow_ = static_cast<int64_t>(std::llround(std::pow(10.0, k)));
            }
        }
        // Exact scales never print fewer digits than the stored fraction has: scale 1000 with 2
        // decimals still prints 3. Other scales go through floating point with at least 4 digits.
        digits_ = exact_ ? std::max(frac_, std::clamp(job.decimals, 0, 6))
                         : std::max(std::clamp(job.decimals, 0, 6), 4);
        const double mmToStored = metric_ ? scale_ : scale_ / MillimetresPerInch;
        // The heights the time of the job is reckoned with.
        const MachineMotion motion = MachineMotionFrom(job.unitScale, settings);
        safeZ_ = motion.raiseHeight;
        retract_ = motion.drillRetract;
        // At least one stored unit. At scale 1000 the factor is 1000/25.4, so 0.254 mm rounds to
        // 10 units.
        peckClearance_ = std::max<int64_t>(1, std::llround(0.254 * mmToStored));
        // Only a plasma run without automatic Z reads an all-zero LaserMove record as the torch
        // switching off.
        torchPlasmaOff_ = job.machineType == MachineType::Plasma && !job.autoZ;
    }

    bool Run(const std::vector<RouterRecord>& records);
    std::string Header() const;
    const std::string& error() const { return error_; }
    int64_t lines() const { return lines_; }
    // The job's time, by the one model of it (job_time.h), from the records translated.
    double seconds() const { return clock_.Time().seconds; }

  private:
    // Output pieces.
    void Value(int64_t v) { AppendValue(o_, v); }
    // Formats a stored value in job units, with digits_ decimals.
    void AppendValue(std::string& o, int64_t v) const;
    void Word(char letter, int64_t v) {
        o_ += ' ';
        o_ += letter;
        Value(v);
    }
    // Arc centres and rounded end points are not whole stored units, so they are printed from a
    // double, with three more digits than the coordinates.
    void WordReal(char letter, double stored) {
        o_ += ' ';
        o_ += letter;
        o_ += FormatFixed(stored / scale_, digits_ + 3);
    }
    void IntWord(char letter, int64_t v) {
        o_ += ' ';
        o_ += letter;
        AppendInt(o_, v);
    }
    // F is modal. modalF_ starts at -1, so the first feed is always written and later equal feeds
    // are left out.
    void Feed(int64_t f) {
        if (f == modalF_)
            return;
        IntWord('F', f);
        modalF_ = f;
    }
    void End() {
        o_ += '\n';
        ++lines_;
    }
    void Line(std::string_view text) {
        o_ += text;
        End();
    }
    void Comment(std::string_view text) {
        o_ += '(';
        o_ += CommentText(text);
        o_ += ')';
        End();
    }
    // Record numbers in the message start at 1, and the layer is named only inside a layer.
    bool NeedFeed(int64_t f) {
        if (f > 0)
            return true;
        error_ = "No feed rate above 0 for the cutting move of router record " + std::to_string(index_ + 1) +
                 (layer_ > 0 ? " (layer " + std::to_string(layer_) + ")" : "") + ": no G-code written";
        return false;
    }

    // Records.
    void RapidMove(const RouterRecord& r);
    bool LinearMove(const RouterRecord& r);
    bool LaserMove(const RouterRecord& r);
    bool Plunge(const RouterRecord& r);
    bool Drill(const RouterRecord& r);
    bool Arc(const RouterRecord& r);
    void ToolChange(int32_t tool);
    void Aux(int which, int32_t state);
    void Preheat(int32_t state);
    void AllOutputsOff();
    void LaserOn(int64_t s);
    // Maps the layer power range onto the controller's S range: power 300 with laserSMax 1000
    // gives S500. Negative powers become 0.
    int64_t LaserS(int64_t power) const {
        return std::llround(double(std::max<int64_t>(0, power)) * set_.laserSMax / LaserPowerFull);
    }
    void HeadUp();

    const GcodeJobInfo& job_;
    const ExtraSettings& set_;
    const bool grbl_;
    std::string& o_;

    // Output format, fixed by the constructor.
    double scale_ = 1000.0;
    bool metric_ = false;
    bool exact_ = false;
    int frac_ = 0;
    int64_t pow_ = 1;
    int digits_ = 3;
    int64_t safeZ_ = 0, retract_ = 0, peckClearance_ = 1;
    bool torchPlasmaOff_ = false;

    // State of the record walk, changed by Run and the record handlers.
    std::size_t index_ = 0;
    int layer_ = 0;
    bool posKnown_ = false, zKnown_ = false;
    int64_t x_ = 0, y_ = 0, z_ = 0;
    // Z feed also survives a layer change, but layerZFeed_ is cleared at each LayerBegin so that
    // Plunge can tell whether the current layer set one.
    int64_t xyFeed_ = 0, zFeed_ = 0, modalF_ = -1;
    int64_t layerZFeed_ = 0;  // Z feed set since the layer began
    bool spindlePending_ = false;
    bool laserLayer_ = false, laserOn_ = false, sawLaser_ = false;
    int64_t laserPower_ = 0, lastS_ = -1;
    bool aux1_ = false, aux2_ = false, preheat_ = false;
    bool haveXY_ = false, haveZ_ = false;
    // Copies of the last extent records; Header prints them after Run.
    RouterRecord extXY_, extZ_;
    int64_t lines_ = 0;
    JobClock clock_;
    std::string error_;
};

// Exact path, scale 1000, 3 digits, v = -1234: u = 1234, then "-", then 1234/1000 = "1", then ".",
// then 234 as exactly frac_ digits, giving "-1.234". Fraction digits are filled from the right so
// leading zeros survive (v = 5 gives "0.005"). Extra digits_ beyond frac_ are padded with zeros.
void Translator::AppendValue(std::string& o, int64_t v) const {
    if (!exact_) {
        o += FormatFixed(double(v) / scale_, digits_);
        return;
    }
    // Negates in unsigned arithmetic, so the lowest int64_t value does not overflow.
    const uint64_t u = v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
    if (v < 0)
        o += '-';
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, u / uint64_t(pow_));
    o.append(buf, r.ptr);
    if (digits_ == 0)
        return;
    o += '.';
    uint64_t f = u % uint64_t(pow_);
    char frac[8];
    for (int i = frac_ - 1; i >= 0; --i) {
        frac[i] = char('0' + f % 10);
        f /= 10;
    }
    o.append(frac, std::size_t(frac_));
    o.append(std::size_t(digits_ - frac_), '0');
}

// Records the Z it commanded, so the next LinearMove can leave out an unchanged Z word.
void Translator::HeadUp() {
    o_ += "G0";
    Word('Z', safeZ_);
    End();
    z_ = safeZ_;
    zKnown_ = true;
}

// A rapid only moves X and Y; Z is left as the records had it.
void Translator::RapidMove(const RouterRecord& r) {
    // On a laser layer a rapid carries the power the next cut starts with.
    if (laserLayer_)
        laserPower_ = r.c;
    o_ += "G0";
    Word('X', r.a);
    Word('Y', r.b);
    End();
    x_ = r.a;
    y_ = r.b;
    posKnown_ = true;
}

bool Translator::LinearMove(const RouterRecord& r) {
    if (!NeedFeed(xyFeed_))
        return false;
    o_ += "G1";
    Word('X', r.a);
    Word('Y', r.b);
    // Z is written only when unknown or changed; a move at the same depth carries X, Y and F
    // alone.
    if (!zKnown_ || z_ != r.c)
        Word('Z', r.c);
    Feed(xyFeed_);
    End();
    x_ = r.a;
    y_ = r.b;
    z_ = r.c;
    posKnown_ = zKnown_ = true;
    return true;
}

// Switches the laser on only once until LaserOff or ProgramEnd clears laserOn_. On GRBL, M4 is the
// laser mode in which power follows speed; the other dialect uses M3.
void Translator::LaserOn(int64_t s) {
    if (laserOn_)
        return;
    o_ += grbl_ ? "M4" : "M3";
    IntWord('S', s);
    End();
    laserOn_ = true;
    lastS_ = s;
}

bool Translator::LaserMove(const RouterRecord& r) {
    if (!NeedFeed(xyFeed_))
        return false;
    laserPower_ = r.c;
    const int64_t s = LaserS(r.c);
    LaserOn(s);
    o_ += "G1";
    Word('X', r.a);
    Word('Y', r.b);
    // GRBL gets S on every laser move. Otherwise S is repeated only when it changed; LaserOn has
    // already set lastS_, so the first move after switching on does not repeat it.
    if (grbl_ || s != lastS_)
        IntWord('S', s);
    lastS_ = s;
    Feed(xyFeed_);
    End();
    x_ = r.a;
    y_ = r.b;
    posKnown_ = true;
    return true;
}

bool Translator::Plunge(const RouterRecord& r) {
    // The layer's Z feed (set at its start, and again before drills) rules the plunge; the record's own
    // operand, the tool's Z feed, stands in only where the layer set none (a laser layer).
    const int64_t f = layerZFeed_ > 0 ? layerZFeed_ : r.b > 0 ? r.b : zFeed_;
    if (!NeedFeed(f))
        return false;
    o_ += "G1";
    Word('Z', r.a);
    Feed(f);
    End();
    z_ = r.a;
    zKnown_ = true;
    return true;
}

// Moves to X and Y and drills from the R plane to r.c, pecking by r.d when it is above 0.
// Afterwards it goes back to the higher of the current Z and the R plane.
bool Translator::Drill(const RouterRecord& r) {
    if (!NeedFeed(zFeed_))
        return false;
    const int64_t bottom = r.c;
    // The R plane never lies below the hole's bottom (a controller refuses that).
    const int64_t rPlane = std::max(retract_, bottom);
    // With Z unknown, the cycle starts and ends at the R plane.
    const int64_t startZ = zKnown_ ? std::max(z_, rPlane) : rPlane;
    const int64_t peck = r.d;
    if (!grbl_) {
        // G98 returns the canned cycle to the starting Z; G80 cancels the cycle so that later
        // moves are not taken as further holes.
        o_ += peck > 0 ? "G98 G83" : "G98 G81";
        Word('X', r.a);
        Word('Y', r.b);
        Word('Z', bottom);
        Word('R', rPlane);
        if (peck > 0)
            Word('Q', peck);
        Feed(zFeed_);
        End();
        Line("G80");
    } else {
        // GRBL has no canned cycles: the same pecks as plain moves.
        o_ += "G0";
        Word('X', r.a);
        Word('Y', r.b);
        End();
        o_ += "G0";
        Word('Z', rPlane);
        End();
        // Without a peck the hole is one stroke. Example: R 100, bottom -250, peck 100 cuts to 0,
        // -100, -200, -250, rising to R after each cut and rapiding back to just above the last
        // depth before the next cut.
        int64_t step = peck > 0 ? peck : rPlane - bottom;
        // Caps the pecks at MaxPecks: a depth of 1000000000 with peck 1 is widened to a step of
        // 100000.
        if (step > 0 && (rPlane - bottom) / step > MaxPecks)
            step = (rPlane - bottom + MaxPecks - 1) / MaxPecks;
        for (int64_t at = rPlane; at > bottom;) {
            const int64_t next = std::max(bottom, at - step);
            if (at < rPlane) {
                o_ += "G0";
                // Re-enters the hole by rapid to peckClearance_ above the depth already cut, never
                // above the R plane.
                Word('Z', std::min(rPlane, at + peckClearance_));
                End();
            }
            o_ += "G1";
            Word('Z', next);
            Feed(zFeed_);
            End();
            o_ += "G0";
            Word('Z', rPlane);
            End();
            at = next;
        }
        // Matches the G98 return of the canned form.
        if (startZ > rPlane) {
            o_ += "G0";
            Word('Z', startZ);
            End();
        }
    }
    x_ = r.a;
    y_ = r.b;
    z_ = startZ;
    posKnown_ = zKnown_ = true;
    return true;
}

bool Translator::Arc(const RouterRecord& r) {
    const bool clockwise = r.code == RouterCode::ArcCW;
    // Without a known start, neither centre offsets nor a sweep exist, so the record is dropped
    // with a comment and translation goes on.
    if (!posKnown_) {
        Comment("arc without a start point passed over");
        return true;
    }
    if (!NeedFeed(xyFeed_))
        return false;
    if (laserLayer_)
        LaserOn(LaserS(laserPower_));
    const int64_t sx = x_, sy = y_, cx = r.a, cy = r.b, ex = r.c, ey = r.d;
    if (sx == ex && sy == ey) {
        // Start and end at one point: the router file holds no sweep, so there is nothing to cut.
        Comment("zero-length arc passed over");
        return true;
    }
    const double rs2 = double(sx - cx) * double(sx - cx) + double(sy - cy) * double(sy - cy);
    const double re2 = double(ex - cx) * double(ex - cx) + double(ey - cy) * double(ey - cy);
    const double rs = std::sqrt(rs2), re = std::sqrt(re2);
    const char* g = clockwise ? "G2" : "G3";
    // Puts the sweep into (0, 2π] in the arc's direction, so any two distinct angles give a
    // positive sweep.
    const auto sweepOf = [clockwise](double a0, double a1) {
        double sweep = clockwise ? a0 - a1 : a1 - a0;
        while (sweep <= 0) sweep += 2 * std::numbers::pi;
        while (sweep > 2 * std::numbers::pi) sweep -= 2 * std::numbers::pi;
        return sweep;
    };
    // An end that lies on the centre has no circle to follow, so the end is reached by a straight
    // line.
    if (rs == 0 || re == 0) {
        Comment("arc without a radius cut as a line");
        o_ += "G1";
        Word('X', ex);
        Word('Y', ey);
        Feed(xyFeed_);
        End();
    } else if (rs2 == re2) {
        // Both ends on the circle: the stored numbers as they are.
        o_ += g;
        Word('X', ex);
        Word('Y', ey);
        Word('I', cx - sx);
        Word('J', cy - sy);
        Feed(xyFeed_);
        End();
    } else {
        // The ends were rounded apart: a controller refuses an arc whose radius differs at its two
        // ends. Move the centre onto the bisector of the chord (equal radii) when the path stays
        // within one stored unit of the circle; otherwise run the arc to the point of the start
        // circle nearest the end and finish with the short straight step to the end.
        const double mx = (double(sx) + double(ex)) / 2, my = (double(sy) + double(ey)) / 2;
        const double chord = std::hypot(double(ex - sx), double(ey - sy));
        const double ux = double(ex - sx) / chord, uy = double(ey - sy) / chord;
        // The distance of the centre from the chord midpoint, measured along the chord. Taking it
        // away leaves the new centre at equal distance from both ends.
        const double along = (double(cx) - mx) * ux + (double(cy) - my) * uy;
        const double ncx = double(cx) - along * ux, ncy = double(cy) - along * uy;
        const double nr = std::hypot(double(sx) - ncx, double(sy) - ncy);
        const double a0 = std::atan2(double(sy) - ncy, double(sx) - ncx);
        const double sweep = sweepOf(a0, std::atan2(double(ey) - ncy, double(ex) - ncx));
        const double mean = (rs + re) / 2;
        double deviation = 0;
        // Samples 31 interior points of the corrected arc and measures how far each lies from the
        // original centre, against the mean of the two original radii.
        for (int i = 1; i < 32; ++i) {
            const double a = a0 + (clockwise ? -1 : 1) * sweep * i / 32;
            deviation = std::max(deviation, std::abs(std::hypot(ncx + nr * std::cos(a) - double(cx),
                                                                ncy + nr * std::sin(a) - double(cy)) -
                                                     mean));
        }
        if (deviation <= 1.0) {
            o_ += g;
            Word('X', ex);
            Word('Y', ey);
            WordReal('I', ncx - double(sx));
            WordReal('J', ncy - double(sy));
            Feed(xyFeed_);
            End();
        } else {
            const double px = double(cx) + double(ex - cx) * rs / re,
                         py = double(cy) + double(ey - cy) * rs / re;
            o_ += g;
            WordReal('X', px);
            WordReal('Y', py);
            Word('I', cx - sx);
            Word('J', cy - sy);
            Feed(xyFeed_);
            End();
            o_ += "G1";
            Word('X', ex);
            Word('Y', ey);
            End();
        }
    }
    // Z is unchanged by an arc, so only X and Y are updated.
    x_ = ex;
    y_ = ey;
    return true;
}

void Translator::ToolChange(int32_t tool) {
    const std::string name =
        tool >= 1 && tool <= ToolLibrary::SlotCount ? job_.toolNames[std::size_t(tool)] : std::string();
    // The spindle is stopped before any tool change.
    Line("M5");
    if (grbl_) {
        // GRBL has no tool change, so the program pauses with M0, and the comment on the same line
        // tells the operator which tool to fit.
        o_ += "M0 (";
        o_ += CommentText("Change to tool " + std::to_string(tool) + (name.empty() ? "" : " " + name));
        o_ += ')';
        End();
    } else {
        Comment("Tool " + std::to_string(tool) + (name.empty() ? "" : " " + name));
        o_ += "T";
        AppendInt(o_, tool);
        o_ += " M6";
        End();
    }
}

void Translator::Aux(int which, int32_t state) {
    const std::string label = which == 1 ? "Auxillary 1" : "Auxillary 2";
    // State 2 changes no output; it is only noted in the program.
    if (state == 2) {
        Comment(label + " at layer start");
        return;
    }
    const bool on = state == 1;
    // Refers to the member of the output being switched, so one path keeps either flag.
    bool& current = which == 1 ? aux1_ : aux2_;
    if (!grbl_) {
        o_ += on ? "M64" : "M65";
        // LinuxCNC digital outputs: M64 switches the numbered output on and M65 off. The numbers
        // come from the settings.
        IntWord('P', which == 1 ? set_.aux1Output : set_.aux2Output);
        End();
        current = on;
        return;
    }
    // GRBL: flood (M8) for the first, mist (M7) for the second where the controller has it.
    if (which == 2 && !set_.grblM7) {
        // The comment appears only when the state really changes, so repeated records add nothing.
        if (on != current)
            Comment(label + (on ? " on" : " off") + ": GRBL has no output for it");
        current = on;
        return;
    }
    if (on) {
        Line(which == 1 ? "M8" : "M7");
    } else if (current) {
        // M9 stops both: switch the other one on again.
        Line("M9");
        // The second output counts only where the controller has M7.
        const bool other = which == 1 ? (aux2_ && set_.grblM7) : aux1_;
        if (other)
            Line(which == 1 ? "M7" : "M8");
    }
    current = on;
}

// On LinuxCNC every record gives an output line, even a repeat; GRBL only gets a comment when the
// state changes.
void Translator::Preheat(int32_t state) {
    const bool on = state == 1;
    if (!grbl_) {
        o_ += on ? "M64" : "M65";
        IntWord('P', set_.preheatOutput);
        End();
    } else if (on != preheat_) {
        Comment(std::string("torch preheat ") + (on ? "on" : "off") + ": GRBL has no output for it");
    }
    preheat_ = on;
}

// Called at ProgramEnd. On GRBL one M9 clears both coolant outputs, and it is written only if one
// of them is on.
void Translator::AllOutputsOff() {
    if (grbl_) {
        if (aux1_ || (aux2_ && set_.grblM7))
            Line("M9");
    } else {
        if (aux1_) {
            o_ += "M65";
            IntWord('P', set_.aux1Output);
            End();
        }
        if (aux2_) {
            o_ += "M65";
            IntWord('P', set_.aux2Output);
            End();
        }
    }
    aux1_ = aux2_ = false;
}

bool Translator::Run(const std::vector<RouterRecord>& records) {
    // Reserves for the body ahead of the first append, leaving room on top of what out already
    // holds.
    o_.reserve(o_.size() + records.size() * 24 + 256);
    for (index_ = 0; index_ < records.size(); ++index_) {
        const RouterRecord& r = records[index_];
        // Every record goes to the clock, even those the translation skips, so the time counts the
        // whole stream up to the record where Run stops.
        clock_.Write(r);
        // A SpindleOn waits for the next record: a SpindleSpeed merges with it into "M3 S...", and
        // anything else first gets a bare M3.
        if (spindlePending_ && r.code != RouterCode::SpindleSpeed) {
            Line("M3");
            spindlePending_ = false;
        }
        switch (r.code) {
            case RouterCode::LayerBegin: {
                layer_ = r.a;
                laserLayer_ = false;
                layerZFeed_ = 0;
                std::string text = "Layer " + std::to_string(r.a);
                // Names and tools are looked up only for layers 1..LayerCount; any other number is
                // shown as a number alone.
                if (r.a >= 1 && r.a <= LayerTable::LayerCount) {
                    const GcodeJobInfo::Layer& l = job_.layers[std::size_t(r.a)];
                    if (!l.name.empty())
                        text += " " + l.name;
                    if (l.tool >= 1 && l.tool <= ToolLibrary::SlotCount) {
                        text += ", tool " + std::to_string(l.tool);
                        if (!job_.toolNames[std::size_t(l.tool)].empty())
                            text += " " + job_.toolNames[std::size_t(l.tool)];
                    }
                }
                Comment(text);
                break;
            }
            // Markers with no G-code of their own.
            case RouterCode::PassBegin:
            case RouterCode::HeadDown:
            case RouterCode::LaserSection:
                break;
            case RouterCode::JobExtentsXY:
                haveXY_ = true;
                extXY_ = r;
                break;
            case RouterCode::JobExtentsZ:
                haveZ_ = true;
                extZ_ = r;
                break;
            case RouterCode::RapidMove:
                RapidMove(r);
                break;
            case RouterCode::HeadUp:
                HeadUp();
                break;
            case RouterCode::LinearMove:
                if (!LinearMove(r))
                    return false;
                break;
            case RouterCode::ZFeedMove:
                if (!Plunge(r))
                    return false;
                break;
            case RouterCode::DrillCycle:
                if (!Drill(r))
                    return false;
                break;
            case RouterCode::TorchOn:
                o_ += "M3";
                // The torch switches on with the spindle command, at the S value from the
                // settings.
                IntWord('S', std::llround(set_.torchS));
                End();
                break;
            case RouterCode::LaserMove:  // also TorchOff
                // The all-zero LaserMove is a torch-off only when torchPlasmaOff_ is set;
                // otherwise it is a laser move like any other.
                if (torchPlasmaOff_ && r.a == 0 && r.b == 0 && r.c == 0 && r.d == 0)
                    Line("M5");
                else if (!LaserMove(r))
                    return false;
                break;
            case RouterCode::LaserPower:
                // Only remembered here; the next LaserMove or Arc on a laser layer turns it into
                // S.
                laserPower_ = r.a;
                break;
            case RouterCode::LaserOff:
                if (laserOn_)
                    Line("M5");
                laserOn_ = false;
                break;
            case RouterCode::ArcCW:
            case RouterCode::ArcCCW:
                if (!Arc(r))
                    return false;
                break;
            case RouterCode::ToolChange:
                ToolChange(r.a);
                break;
            case RouterCode::Aux1Output:
                Aux(1, r.a);
                break;
            case RouterCode::Aux2Output:
                Aux(2, r.a);
                break;
            case RouterCode::SpindleOn:
                spindlePending_ = true;
                break;
            case RouterCode::SpindleSpeed:
                if (r.a < 0) {
                    // A controller refuses it, and running the spindle at some other speed is no answer.
                    error_ = "Spindle speed " + std::to_string(r.a) + " below 0 in router record " +
                             std::to_string(index_ + 1) + ": no G-code written";
                    return false;
                }
                o_ += spindlePending_ ? "M3 S" : "S";
                // Speeds are scaled by the settings before being written as a whole number.
                AppendInt(o_, std::llround(double(r.a) * set_.spindleScale));
                End();
                spindlePending_ = false;
                break;
            case RouterCode::LaserSetup:
                laserLayer_ = sawLaser_ = true;
                break;
            case RouterCode::CutterSection:
                laserLayer_ = false;
                break;
            case RouterCode::Dwell:
                // r.a is milliseconds written as seconds with three decimals: 1500 gives "G4
                // P1.500" and 45 gives "G4 P0.045". A dwell of zero or less gives no line.
                if (r.a > 0) {
                    o_ += "G4 P";
                    AppendInt(o_, r.a / 1000);
                    o_ += '.';
                    const int32_t ms = r.a % 1000;
                    o_ += char('0' + ms / 100);
                    o_ += char('0' + ms / 10 % 10);
                    o_ += char('0' + ms % 10);
                    End();
                }
                break;
            case RouterCode::ProgramEnd:
                // Switches the spindle or laser off before the outputs.
                Line("M5");
                laserOn_ = false;
                AllOutputsOff();
                break;
            case RouterCode::PreheatOutput:
                Preheat(r.a);
                break;
            case RouterCode::WaitKeypress:
                Line("M0");
                break;
            case RouterCode::SetFeed:
                // Operand b says which feed to set: 1 the XY feed, 2 the Z feed (both the tool's
                // and the layer's). Any other value is ignored.
                if (r.b == 1)
                    xyFeed_ = r.a;
                else if (r.b == 2)
                    zFeed_ = layerZFeed_ = r.a;
                break;
            case RouterCode::LayersEnd:
                laserLayer_ = false;
                layer_ = 0;
                break;
            default:
                Comment("router code " + std::to_string(r.code) + " has no G-code");
                break;
        }
    }
    // A SpindleOn as the last record still gets its M3.
    if (spindlePending_)
        Line("M3");
    // The program always ends with a program-end word, whether or not a ProgramEnd record came.
    Line(grbl_ ? "M30" : "M2");
    return true;
}

std::string Translator::Header() const {
    std::string h;
    // Header values are formatted like the body's coordinates, but into a local string.
    const auto value = [this](int64_t v) {
        std::string out;
        AppendValue(out, v);
        return out;
    };
    const auto line = [&h](const std::string& s) {
        h += '(';
        h += CommentText(s);
        h += ")\n";
    };
    line("ZarnCam Layout job " + job_.jobName);
    line(std::string("G-code for ") + (grbl_ ? "GRBL 1.1" : "LinuxCNC") + ", " +
         (metric_ ? "millimetres" : "inches"));
    // Extents are printed only when the record's minima do not exceed its maxima.
    if (haveXY_ && extXY_.a <= extXY_.c && extXY_.b <= extXY_.d)
        line("Extents X " + value(extXY_.a) + " .. " + value(extXY_.c) + ", Y " + value(extXY_.b) + " .. " +
             value(extXY_.d));
    if (haveZ_ && extZ_.a <= extZ_.b)
        line("Depths Z " + value(-int64_t(extZ_.b)) + " .. " + value(-int64_t(extZ_.a)));
    line("Estimated time " + GcodeDuration(seconds()) + " with rapids at " +
         FormatShortest(set_.rapidRateMmPerMin) + " mm/min");
    if (grbl_ && sawLaser_)
        line("Laser layers run in laser mode: set $32=1");
    if (!job_.autoZ && job_.machineType != MachineType::Plasma)
        line("Automatic Z is off: rapids keep the Z of the last cut");
    h += "G17 ";
    h += metric_ ? "G21" : "G20";
    // Puts the modal state in a known form at the start. The LinuxCNC line also cancels cutter
    // compensation, tool length offset and any canned cycle.
    h += grbl_ ? " G90 G94\n" : " G40 G49 G80 G90 G94\n";
    return h;
}

}  // namespace

// Rounds to whole seconds, with negatives as 0: 3725.4 seconds gives "1:02:05". Hours are not
// wrapped, so 90000 seconds gives "25:00:00".
std::string GcodeDuration(double seconds) {
    const int64_t s = std::llround(std::max(0.0, seconds));
    std::string out = std::to_string(s / 3600) + ":";
    const int64_t m = s / 60 % 60, r = s % 60;
    out += (m < 10 ? "0" : "") + std::to_string(m) + ":" + (r < 10 ? "0" : "") + std::to_string(r);
    return out;
}

GcodeResult TranslateRouterRecords(const std::vector<RouterRecord>& records, const GcodeJobInfo& job,
                                   const ExtraSettings& settings, std::string& program) {
    GcodeResult result;
    std::string body;
    Translator t(job, settings, body);
    if (!t.Run(records)) {
        result.error = t.error();
        // On failure, program is left empty, never half written.
        program.clear();
        return result;
    }
    const std::string header = t.Header();
    program.clear();
    program.reserve(header.size() + body.size());
    program += header;
    program += body;
    result.ok = true;
    // Counts lines of the body and the header, since the header adds lines Run did not count.
    result.lines = t.lines() + std::count(header.begin(), header.end(), '\n');
    result.estimatedSeconds = t.seconds();
    return result;
}

GcodeResult WriteGcodeFile(const std::vector<RouterRecord>& records, const GcodeJobInfo& job,
                           const ExtraSettings& settings, const std::string& path) {
    std::string program;
    GcodeResult result = TranslateRouterRecords(records, job, settings, program);
    // The path is filled in on failure too, so callers can name the file that was not written.
    result.path = path;
    if (!result.ok)
        return result;
    std::string reason;
    // Runs only after a complete translation; a failed translation never touches the file.
    if (!ReplaceFileContents(path, program, &reason)) {
        result.ok = false;
        result.error = "Error writing " + PrintableText(path) + " !!: " + reason;
    }
    return result;
}

std::string GcodePathBeside(const std::string& routerPath, const ExtraSettings& settings) {
    std::filesystem::path p(routerPath);
    // replace_extension also adds the extension to a path that has none: "job" with extension
    // "ngc" gives "job.ngc".
    p.replace_extension("." + settings.gcodeExtension);
    return p.string();
}

}  // namespace zarn
