#pragma once
// The tool-centre path at a distance beside a contour: lines stay lines, arcs stay arcs.

#include <string>
#include <vector>

#include "machining/contour.h"

namespace zarn::machining {

// Side of the drawn direction the tool centre runs on.
enum class Side : unsigned char { Left, Right };

enum class OffsetProblem : unsigned char {
    None,
    BadDistance,    // not a number above 0
    BadContour,     // a coordinate that is not a number, elements that do not join, an arc off its circle
    NoLength,       // nothing but points
    TooSmall,       // no room for the tool: the path is empty
    PiecesLeftOut,  // part of the path did not close up and is not in the result
};

struct OffsetResult {
    // Closed contours for a closed contour (a narrow neck can part one into several; on the outside, a
    // pocket of the shape that the tool cannot enter but which is larger than it gives a loop of its own,
    // running the other way round). Open ones, and any loops, for an open contour. Each runs the same way
    // as the drawn contour beside it.
    std::vector<Contour> contours;
    OffsetProblem problem = OffsetProblem::None;
    std::string reason;  // empty when problem is None
};

// The path of a tool centre kept `distance` away from the contour on `side`. Straight elements move along
// their normal; arcs keep their centre with the radius grown or shrunk by the distance, and vanish when it
// would reach 0. Outer corners get an arc of radius `distance` about the corner, inner corners are cut
// where the neighbouring moved elements cross. Wherever the moved elements cross one another, the parts
// that come nearer the contour than the distance are dropped and the rest joined up.
OffsetResult OffsetContour(const Contour& contour, double distance, Side side);

}  // namespace zarn::machining
