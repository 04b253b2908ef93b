#pragma once
// The working state of one router or planer run and the operations both generators share: route
// flags, job extents, raising and plunging the head, tool changes, spindle, moves, progress.

#include <cstdint>
#include <functional>
#include <string>

#include "core/workspace.h"
#include "toolpath/ending_position.h"
#include "toolpath/router_record.h"

namespace zarn {

namespace MachineType {
constexpr uint8_t RouterMill = 1;  // "3 axis Router / Mill"
constexpr uint8_t Plasma = 2;      // "2 axis Plasma "
constexpr uint8_t Laser = 3;       // "Laser ( aux 1 )"
}  // namespace MachineType

// Everything a run consults besides the drawing, the layers and the tools: the machine settings,
// the route dialog's switches and the ending-position choice.
struct RouteOptions {
    uint8_t machineType = 0;
    bool autoZ = true;             // "Auto Drop and Raise Z axis"
    bool preheatOnDrop = false;    // "ON before tool drop"
    double dwellSeconds = 0.0;     // "Dwell"
    bool keypressOnDrop = false;   // "Require Keypress at contour start"
    bool tool3Aux1 = false;        // "Use Tool #3 as Auxillary 1 "
    bool tool4Aux2 = false;        // "Use Tool #4 as Auxillary 2 "
    EndingChoice ending;
    int64_t totalVectors = 0;      // "Total Vectors" of the dialog: the 100 % mark of the progress
    // Told the progress percentage and the records processed so far (the "Lines of Code =" figure).
    std::function<void(int percent, int64_t linesOfCode)> progress;
};

// Machine type, flags and dwell from the settings record; the ending position from its saved values.
RouteOptions RouteOptionsFromSettings(const SettingsRecord& settings);

// "Lines of Code =" and the count, as the dialog shows it.
std::string LinesOfCodeText(int64_t count);

// Where the head counts as being before a run has moved it: far outside any table.
constexpr int32_t UnsetPosition = 3332120;

struct RouteExtents {
    int64_t minX = 1000000, minY = 1000000, maxX = -1000000, maxY = -1000000;
    int64_t minZ = 1000000, maxZ = 0;  // stored convention, positive below the surface
};

// A layer is cut when it is not Off, has a tool and holds a selected drawing record.
void MarkRoutableLayers(Workspace& ws);
// The box of the selected geometry of the layers that are not Off and have a tool; arcs count by
// points sampled every 0.1 radian along them.
RouteExtents ComputeRouteExtents(const Workspace& ws);

struct RouteResult {
    bool created = false;    // the file was written
    bool aborted = false;    // stopped by "Close"
    bool failed = false;     // refused, stopped by an error, or the file could not be written
    bool nothingToRoute = false;  // no cut layer holds a selected record: nothing was written
    std::string error;       // why it failed, for the window's report and the command line
    bool arcError = false;   // an arc centre without its end point was met
    int64_t linesOfCode = 0; // records processed
    int64_t recordsWritten = 0;
};

class RouteSession {
public:
    RouteSession(Workspace& ws, const RouteOptions& options, RouterSink& out);

    void WriteRouterRecord(int32_t code, int32_t a = 0, int32_t b = 0, int32_t c = 0, int32_t d = 0);
    void Raise();
    void Plunge(int32_t z);
    void ToolChange(int tool);
    void SetSpindle(int32_t rpm);
    void Move(bool feed, int32_t x, int32_t y, int32_t z);
    void LaserMove(bool feed, int32_t x, int32_t y, int32_t power);
    // One more record processed: progress after the 12th and every 11th after it, and a chance
    // for "Close" to stop the run.
    void CountRecord();
    // An error ends the run: nothing more is cut and the file is not kept.
    void Fail(const std::string& why);

    bool Plasma() const { return options_.machineType == MachineType::Plasma; }
    bool RouterMill() const { return options_.machineType == MachineType::RouterMill; }
    const RouteOptions& options() const { return options_; }
    Workspace& workspace() const { return ws_; }
    int64_t written() const { return written_; }

    bool autoZ;
    bool plungeAlwaysAutoZ = false;  // the planer drops and raises the head whatever the switch says
    bool headUp = false;
    bool spindleSet = false;
    int lastTool = -1;
    int32_t currentZ = UnsetPosition;
    int32_t lastX = UnsetPosition, lastY = UnsetPosition;
    int32_t lastDrillFeed = 0;
    int currentTool = 0;
    int32_t maxCut = 0;
    bool laserLayer = false;
    int32_t laserPower = 0;
    bool stop = false;
    bool aborted = false;   // stopped by "Close"
    bool failed = false;    // stopped by an error
    std::string failure;    // the first error's text
    bool arcError = false;  // an arc centre without its end point was met
    int64_t count = 0;

private:
    Workspace& ws_;
    const RouteOptions& options_;
    RouterSink& out_;
    int64_t written_ = 0;
};

// The records every run begins with (extents, then a raise) and ends with (end codes, the park move).
void WriteRouteHeader(RouteSession& s, const RouteExtents& e);
void WriteRouteEnd(RouteSession& s, const RouteExtents& e, bool router);

// One generator: what it writes for the layers, and what it reports once the file is closed.
struct RouteGenerator {
    bool router = true;  // the router generator closes the layers with LayersEnd
    std::function<void(RouteSession&)> cutLayers;
    std::function<void(RouteSession&)> afterClose;
};

// A whole run: route flags, extents, the file, the header, the layers, the end records; then the
// selection is cleared whatever happened. A run with nothing to route, or with a park position out of
// range, writes nothing at all. A file is kept only when the run went to its end without an error;
// otherwise the old file stays as it was. Every failure is reported and its text is in the result.
RouteResult RunRouteGenerator(Workspace& ws, const RouteOptions& options, const RouteGenerator& generator,
                              const std::string& path);
// The same run into a sink instead of a file.
RouteResult RunRouteGenerator(Workspace& ws, const RouteOptions& options, const RouteGenerator& generator,
                              RouterSink& sink);

// "Nothing to route" with the reason: the text of a run that found no cut layer with a selected record.
extern const char* const NothingToRouteText;

// The warning for a job that leaves the machine table (origin 0, 0, size TableX by TableY in user
// units), or whose park point does; empty when it stays on it or the table size is not set. Computed
// over what a run would cut: the selected records of the layers that are not Off and have a tool.
std::string TableWarning(const Workspace& ws, const RouteOptions& options);

// Saturating conversion for values computed wider than the file's 32 bits (rounding: RoundCoord).
int32_t Clamp32(int64_t v);

}  // namespace zarn
