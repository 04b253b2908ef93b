#pragma once
// The paths a PostScript program (an EPS or AI file) paints, found by running the program in a
// small interpreter.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zarn {

// A point in PostScript's default space: points of 1/72 inch, y upwards.
struct PsPoint {
    double x = 0, y = 0;
};

enum class PsElementKind : uint8_t { Move, Line, Curve, Close };

// Move, Line and Close use p[0] (Close: the start of its subpath); a Curve has its two control
// points and its end. Every subpath starts with a Move.
struct PsElement {
    PsElementKind kind;
    std::array<PsPoint, 3> p;
};

class PathSink {
public:
    virtual ~PathSink() = default;
    // A path the program stroked or filled (or left open at its end), already transformed.
    virtual void Paint(const std::vector<PsElement>& path) = 0;
    // True stops the program.
    virtual bool Full() const { return false; }
};

// Most path elements the interpreter holds at once (the current path and its gsave copies).
constexpr std::size_t PostScriptMaxPathElements = 1'000'000;

// How a run ended: the whole program ran; it needed more work than its size allows; or a path grew
// beyond PostScriptMaxPathElements without being painted (the path as far as it got is handed over
// then). The paths found until then have been handed over in every case.
enum class PsRunEnd { Whole, TooComplex, PathTooLong };
PsRunEnd RunPostScriptPaths(std::string_view program, PathSink& sink);

}  // namespace zarn
