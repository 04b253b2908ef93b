#pragma once
// What the drawing commands append to the store. The command engine collects the points (rounded
// to whole stored units) and calls these; the parameter dialogs hand over their values. Records
// carry ZByLayer unless a depth is given.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/workspace.h"
#include "geometry/arcs.h"
#include "geometry/bearing.h"

namespace zarn {

// Shown (as a warning) when a generator's parameters are unusable.
constexpr const char* ParameterErrorMessage = "Parameter Error or Parameter=0.0";

// Start of every drawing command: fresh layer tails, and new records go to the end of the live layer.
// The point commands below expect it when their command starts; the dialog OKs (RunBoreDialog,
// AddDrillPattern, AddFrets) call it themselves.
void BeginDrawing(Workspace& ws);

// Drill hole: a Rapid and a Drill at the point.
void AddDrillHole(Workspace& ws, int32_t x, int32_t y);
// One point of a line or poly line: the first starts the contour with a Rapid, the others are
// drawn lines (Vector 10).
void AddLinePoint(Workspace& ws, int32_t x, int32_t y, bool first);
// Box over two corners: a Rapid and five lines, the first of zero length.
void AddBox(Workspace& ws, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Arc from a centre, a start and an end (the end is moved onto the circle through the start).
void AddCentreArc(Workspace& ws, bool clockwise, int32_t cx, int32_t cy, int32_t sx, int32_t sy, int32_t ex,
                  int32_t ey);
// Points of the arc preview: chords every 0.5 radian from the start through the sweep, then the end.
std::vector<PointD> ArcPreviewPoints(bool clockwise, double cx, double cy, double sx, double sy, double ex,
                                     double ey);

// Circle of radius r around (cx, cy) as two half arcs behind a Rapid, closed by a line. Nothing
// is appended unless r > 0 (returns false).
bool AddCircle(Workspace& ws, bool clockwise, int32_t z, int32_t r, int32_t cx, int32_t cy);
// The circle's two half arcs, entered from and left to the centre.
bool AddFlatBore(Workspace& ws, bool clockwise, int32_t z, int32_t r, int32_t cx, int32_t cy);
// A helix down to `depth` (positive, stored units) by `cutPerTurn` per turn, then one flat turn.
// Refuses r = 0 or cutPerTurn = 0 with ParameterErrorMessage.
bool AddSpiralBore(Workspace& ws, bool clockwise, int32_t cutPerTurn, int32_t depth, int32_t r, int32_t cx,
                   int32_t cy, double arcQuality = DefaultArcQuality);

// The circle and bore dialog's OK. Values are as typed (user units); nullopt = not a number.
struct BoreParameters {
    std::optional<double> diameter;
    std::optional<double> cutPerTurn;
    std::optional<double> depth;
    bool depthByLayer = false;
    bool clockwise = false;  // the CW button
};
// kind 'C' circle, 'F' flat bore, 'S' spiral bore (which turns by `arcClockwise`, the Space
// toggle, not by the dialog's buttons). False when nothing was appended.
bool RunBoreDialog(Workspace& ws, char kind, const BoreParameters& p, int32_t cx, int32_t cy,
                   bool arcClockwise, double arcQuality = DefaultArcQuality);

// Bolt circle: a drill at the centre and `holes` drills on a circle of the given diameter (user
// units), the first at `startAngle` degrees (bearing). Fewer than 1 hole is refused.
bool AddDrillPattern(Workspace& ws, int holes, double startAngleDegrees, double diameterUser, int32_t cx,
                     int32_t cy);

// Guitar fret layout, lengths in inches times 1000 whatever the unit. Fewer than 1 fret is refused.
struct FretParameters {
    double scaleLength = 25.0;
    int frets = 22;
    double nutWidth = 2.1;
    double lastWidth = 2.2;
};
bool AddFrets(Workspace& ws, const FretParameters& p);

// Entry and exit paths added to a selected object, one pick at a time.
struct PathInsertion {
    bool entry = true;
    EntityRecord* record = nullptr;  // entry: the object's Rapid; exit: the record to insert after
    int32_t startX = 0, startY = 0;  // where the rubber band starts
    int picks = 0;
};
constexpr int MaxPathPicks = 100;

// First step of both commands: deselect everything and ask for an object.
void BeginPathSelection(Workspace& ws);
// Once a selection exists: the object to extend (the last one selected) and the drawing prompt.
// Nothing while no object is selected; abandoning before the first pick changes nothing.
std::optional<PathInsertion> StartEntryPath(Workspace& ws);
std::optional<PathInsertion> StartExitPath(Workspace& ws);
// One pick. The entry path grows backwards from the object's start, the exit path forwards from
// its end. False once the command has taken its last pick (or the store is full).
bool AddPathPoint(Workspace& ws, PathInsertion& path, int32_t x, int32_t y);

}  // namespace zarn
