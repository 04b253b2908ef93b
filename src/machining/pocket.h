#pragma once
// Contour-parallel passes that clear a pocket: the tool-centre loops at the tool radius (plus the stock left)
// inside the region, and each further loop a step-over deeper, until nothing is left.

#include <string>
#include <vector>

#include "machining/contour.h"

namespace zarn::machining {

// What is cleared: the inside of `outer` less the inside of every island. Either way round will do for
// each contour; islands lie inside the outer contour and neither touch it nor one another.
struct PocketRegion {
    Contour outer;
    std::vector<Contour> islands;
};

struct PocketSettings {
    double toolRadius = 0.0;
    double stepOver = 0.0;   // distance between neighbouring passes: above 0, at most the tool's diameter
    double allowance = 0.0;  // stock left on every wall and island, 0 or more
};

enum class PocketProblem : unsigned char {
    None,
    BadSettings,    // a radius, step-over or allowance out of range
    BadRegion,      // a contour that is not closed or not sound, or contours that meet
    TooSmall,       // no room for the tool anywhere: there are no passes
    PiecesLeftOut,  // part of some pass did not close up and is not in the result
};

// One connected area that is left at some depth, and the loops that run round it: `passes[0]` is its
// outside, running counter-clockwise; any others run clockwise round what it must keep clear of
// (islands and the stock left about them). Every point of the area is at least `depth` from the region's
// boundary, and every pass point is exactly that far.
struct PocketArea {
    std::vector<Contour> passes;
    double depth = 0.0;
    int level = 0;    // 0 for the first passes, at the tool radius plus the allowance
    int parent = -1;  // index of the area of the level before that this one lies in; -1 at level 0
};

struct PocketResult {
    // Innermost first, grouped by nesting: every area comes straight after the areas nested in it (with
    // everything nested in those), so each group of areas is one run of the list, and the run ends with the
    // area that holds all of it. A link from an area to its parent stays inside the parent's area, which
    // the area's own passes and those before it have cleared.
    std::vector<PocketArea> areas;
    PocketProblem problem = PocketProblem::None;
    std::string reason;  // empty when problem is None
};

PocketResult PocketPasses(const PocketRegion& region, const PocketSettings& settings);

}  // namespace zarn::machining
