#pragma once
// How far the machine travels in the air: the straight-line length of every rapid move of the job,
// to compare the cutting order before and after a sort.

#include <string>

#include "store/drawing_store.h"
#include "store/layer_table.h"

namespace zarn {

// The sum, in stored units, of the straight-line distances from the point where the machine stands
// to the point of each Rapid record, walking the layers that are cut (status not Off, tool not 0)
// in layer order and their records in chain order. The machine stands at the last point it
// reached (an arc centre is not a point it reaches); the first Rapid of the job adds nothing.
double RapidDistance(const DrawingStore& store, const LayerTable& layers);

// The figures as the operator reads them: distances in user units with `decimals` places (unitScale
// stored units per unit) and the share saved ("20.0%", "0.0%" when there was nothing to save).
struct RapidFigures {
    std::string before, after, saved;
};
RapidFigures FormatRapidFigures(double before, double after, double unitScale, int decimals);
// "Rapid distance 123.456 mm before sorting, 98.765 mm after: 20.0% saved"
std::string RapidDistanceLine(const RapidFigures& figures, const std::string& unitSign);

}  // namespace zarn
