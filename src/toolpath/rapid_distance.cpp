/*
 * Measures the rapid travel of a drawing and words the result for the user. RapidDistance feeds
 * each record of every counted layer, in order, to a RapidTally. The two formatters turn a
 * before-and-after pair into a line of text.
 */
#include "toolpath/rapid_distance.h"

#include <cmath>
#include <cstdio>

#include "core/number_text.h"

namespace zarn {

double RapidDistance(const DrawingStore& store, const LayerTable& layers) {
    RapidTally tally(layers);
    for (int layer = 1; layer <= LayerTable::LayerCount; ++layer) {
        if (!RapidTally::Counts(layers[layer]))
            continue;
        for (const EntityRecord* r = store.First(layer); !store.IsNil(r); r = r->next) tally.Add(layer, *r);
    }
    return tally.Total();
}

RapidFigures FormatRapidFigures(double before, double after, double unitScale, int decimals) {
    RapidFigures figures;
    figures.before = FormatFixed(before / unitScale, decimals);
    figures.after = FormatFixed(after / unitScale, decimals);
    char share[32];
    // The saved share of the before distance: 2000 before and 1500 after give 25.0%; with nothing
    // before it shows 0.0%.
    std::snprintf(share, sizeof share, "%.1f%%", before > 0.0 ? (before - after) / before * 100.0 : 0.0);
    figures.saved = share;
    return figures;
}

std::string RapidDistanceLine(const RapidFigures& figures, const std::string& unitSign) {
    // The unit sign gets its leading space only when there is one.
    const std::string unit = unitSign.empty() ? std::string() : " " + unitSign;
    return "Rapid distance between contours " + figures.before + unit + " before sorting, " + figures.after + unit +
           " after: " + figures.saved + " saved";
}

}  // namespace zarn
