#include "toolpath/route_stats.h"

#include <algorithm>
#include <cstdio>

#include "store/layer_ops.h"

namespace zarn {

RouteStatistics ComputeRouteStatistics(DrawingStore& store, const LayerTable& layers) {
    store.Nil()->selected = 0;
    RouteStatistics s;
    for (int layer = 1; layer <= LayerTable::LayerCount; ++layer) {
        const int64_t depth = layers[layer].depth;
        for (const EntityRecord* r = store.First(layer); !store.IsNil(r); r = r->next) {
            if (r->selected != Selected || r->kind == RecordKind::ArcCenter) continue;
            ++s.totalVectors;
            if (r->kind == RecordKind::Rapid) ++s.totalContours;
            s.minX = std::min<int64_t>(s.minX, r->x);
            s.maxX = std::max<int64_t>(s.maxX, r->x);
            s.minY = std::min<int64_t>(s.minY, r->y);
            s.maxY = std::max<int64_t>(s.maxY, r->y);
            const int64_t z = -(r->z == ZByLayer ? depth : int64_t(r->z));
            s.lowZ = std::min(s.lowZ, z);
            s.highZ = std::max(s.highZ, z);
        }
    }
    return s;
}

std::vector<std::string> RouteStatisticsLines(const RouteStatistics& stats, double unitScale, int decimalPlaces,
                                              const std::string& unitSign) {
    const auto value = [&](int64_t stored) {
        char text[64];
        std::snprintf(text, sizeof text, "%6.*f", std::clamp(decimalPlaces, 0, 10), double(stored) / unitScale);
        return std::string(text) + unitSign;
    };
    return {
        "Total Vectors " + std::to_string(stats.totalVectors),
        "Total Contours " + std::to_string(stats.totalContours),
        "Object Width  (X) " + value(stats.Width()),
        "Object Length (Y) " + value(stats.Length()),
        "Z high (Z) " + value(stats.HighZ()),
        "Z low  (Y) " + value(stats.LowZ()),
    };
}

void SelectForRouteAll(Workspace& ws) { SetSelectedAll(ws.store, ws.layers, Selected, LayerStatus::Cold); }

void ClearRouteSelection(Workspace& ws) { SetSelectedAll(ws.store, ws.layers, 0, LayerStatus::Off); }

}  // namespace zarn
