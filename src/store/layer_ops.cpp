#include "store/layer_ops.h"

#include <algorithm>
#include <utility>

namespace zarn {

int LiveLayer(const LayerTable& layers) {
    const int live = layers.LiveLayerOrNone();
    return live == 0 ? LayerTable::LayerCount : live;
}

void UpdateLayerDataFlags(const DrawingStore& store, LayerTable& layers) {
    for (int layer = 1; layer <= LayerTable::LayerCount; ++layer) {
        char flag = 'E';
        for (EntityRecord* r = store.First(layer); !store.IsNil(r); r = r->next) {
            if (r->kind >= 1 && r->kind <= 18) {
                flag = 'D';
                break;
            }
        }
        layers[layer].dataFlag = flag;
    }
}

void SetSelectedAll(DrawingStore& store, const LayerTable& layers, uint8_t value, int minStatus) {
    for (int layer = 1; layer <= LayerTable::LayerCount; ++layer) {
        if (layers[layer].status < minStatus) continue;
        for (EntityRecord* r = store.First(layer); !store.IsNil(r); r = r->next) r->selected = value;
    }
}

Extents ComputeExtents(const DrawingStore& store, const LayerTable& layers, int minStatus) {
    Extents e;
    for (int layer = 1; layer <= LayerTable::LayerCount; ++layer) {
        if (layers[layer].status < minStatus) continue;
        for (EntityRecord* r = store.First(layer); !store.IsNil(r); r = r->next) {
            if (r->kind >= 20 || r->kind == RecordKind::ArcCenter) continue;
            e.minX = std::min(e.minX, r->x);
            e.maxX = std::max(e.maxX, r->x);
            e.minY = std::min(e.minY, r->y);
            e.maxY = std::max(e.maxY, r->y);
        }
    }
    e.width = static_cast<double>(e.maxX) - e.minX;
    e.height = static_cast<double>(e.maxY) - e.minY;
    if (e.width == 0.0) e.width = 1.0;
    if (e.height == 0.0) e.height = 1.0;
    return e;
}

void SwapLayers(DrawingStore& store, LayerTable& layers, int a, int b) {
    if (a < 1 || b < 1 || a > LayerTable::LayerCount || b > LayerTable::LayerCount || a == b) return;
    std::swap(store.chainHead[a], store.chainHead[b]);
    std::swap(store.chainTail[a], store.chainTail[b]);
    LayerRecord& la = layers[a];
    LayerRecord& lb = layers[b];
    std::swap(la.name, lb.name);
    std::swap(la.status, lb.status);
    std::swap(la.depth, lb.depth);
    std::swap(la.dataFlag, lb.dataFlag);
}

}  // namespace zarn
