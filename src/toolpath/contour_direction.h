#pragma once
// Direction of one contour: reversing it in place and telling clockwise from counter-clockwise.
// A contour is a Rapid followed by its drawing records, up to the next Rapid or the chain's end.

#include <cstdint>

#include "store/drawing_store.h"

namespace zarn {

// Reverses the contour that begins at `start`, in place, and returns its new first record (its new
// Rapid). `before` is the record linked in front of `start`. When `start` is not drawing data (a chain
// head, say) the contour after it is reversed instead. The contour runs up to the first following
// record of kind above 16. Arc sweeps are negated, the old first record becomes a cutting move of the
// contour's own vector kind, and an arc that ends the old contour gets a copy of its end point so the
// reversed arc keeps its start record.
EntityRecord* ReverseContour(DrawingStore& store, EntityRecord* before, EntityRecord* start);
// The same, finding the record in front of `start` in chain `chain` (1..54). Returns nullptr when
// `start` is not in that chain.
EntityRecord* ReverseContour(DrawingStore& store, int chain, EntityRecord* start);
// The same, searching chains 1..54 for `start`.
EntityRecord* ReverseContour(DrawingStore& store, EntityRecord* start);

namespace Orientation {
constexpr int Clockwise = 1;
constexpr int CounterClockwise = -1;
constexpr int Undetermined = 0;
}  // namespace Orientation

struct OrientationResult {
    int value = Orientation::Undetermined;  // +1 clockwise, -1 counter-clockwise (Y up), 0 unknown
    bool closed = false;                    // the last point equals the start point
    int count = 0;                          // records, the Rapid included
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;  // box of all points, the Rapid included
};

// Orientation of the contour beginning at `start` (a Rapid; a chain head is skipped).
OrientationResult ContourOrientation(const DrawingStore& store, const EntityRecord* start);

// The one word for an orientation value wherever a direction is shown (the properties window,
// the legend of the direction marks): "CW", "CCW", or "" when undetermined.
constexpr const char* DirectionName(int value) {
    return value == Orientation::Clockwise ? "CW" : value == Orientation::CounterClockwise ? "CCW" : "";
}

}  // namespace zarn
