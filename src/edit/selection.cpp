#include "edit/selection.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "store/layer_ops.h"

namespace zarn {

void SelectionBox::Add(int32_t x, int32_t y) {
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
}

SelectionScan ScanSelection(const DrawingStore& store) {
    SelectionScan scan;
    for (int layer = 1; layer <= DrawingStore::LayerCount; ++layer) {
        for (EntityRecord* r = store.First(layer); !store.IsNil(r); r = r->next) {
            if (r->kind == RecordKind::Rapid)
                ++scan.objects;
            if (r->selected != Selected || r->kind == RecordKind::ArcCenter)
                continue;
            ++scan.selectedRecords;
            if (r->kind == RecordKind::Rapid) {
                ++scan.selectedObjects;
                scan.currentObject = r;
            }
            scan.box.Add(r->x, r->y);
            if (r->kind < 19)
                scan.insertionRecord = r;
        }
    }
    return scan;
}

SelectionBox ComputeSelectionExtents(const DrawingStore& store) {
    SelectionBox box;
    for (int layer = 1; layer <= DrawingStore::LayerCount; ++layer) {
        for (EntityRecord* r = store.First(layer); !store.IsNil(r); r = r->next) {
            if (r->selected == Selected && r->kind < 20 && r->kind != RecordKind::ArcCenter)
                box.Add(r->x, r->y);
        }
    }
    return box;
}

double PickTolerance(double scaleY) {
    return 4.0 * 45.0 / scaleY;
}

namespace {

double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double length2 = dx * dx + dy * dy;
    if (length2 > 0.0) {
        const double t = ((px - ax) * dx + (py - ay) * dy) / length2;
        if (t >= 0.0 && t <= 1.0)
            return std::abs((px - ax) * dy - (py - ay) * dx) / std::sqrt(length2);
    }
    const double da = std::hypot(px - ax, py - ay);
    const double db = std::hypot(px - bx, py - by);
    return std::min(da, db);
}

}  // namespace

PickResult PickNearestSegment(Workspace& ws, double x, double y, double tolerance) {
    DrawingStore& store = ws.store;
    PickResult best;
    double bestDistance = 1000000.0;
    for (int layer = 1; layer <= DrawingStore::LayerCount; ++layer) {
        if (ws.layers[layer].status < LayerStatus::Hot)
            continue;
        EntityRecord* objectFirst = store.First(layer);
        for (EntityRecord* r = objectFirst; !store.IsNil(r); r = r->next) {
            if (r->kind == RecordKind::Rapid)
                objectFirst = r;
            const EntityRecord* n = r->next;
            if (r->kind >= 20 || n->kind >= 19)
                continue;
            const double ax = r->x, ay = r->y, bx = n->x, by = n->y;
            if (x < std::min(ax, bx) - tolerance || x > std::max(ax, bx) + tolerance)
                continue;
            if (y < std::min(ay, by) - tolerance || y > std::max(ay, by) + tolerance)
                continue;
            const double d = SegmentDistance(x, y, ax, ay, bx, by);
            if (d < bestDistance) {
                bestDistance = d;
                best.layer = layer;
                best.record = r;
                best.objectFirst = objectFirst;
            }
        }
    }
    if (best.record && bestDistance < tolerance) {
        best.found = true;
        best.distance = bestDistance;
        store.pickLayer = best.layer;
        return best;
    }
    return PickResult{};
}

EntityRecord* ObjectLast(const DrawingStore& store, EntityRecord* first) {
    EntityRecord* r = first;
    if (store.IsNil(r))
        return r;
    while (!store.IsNil(r->next) && r->next->kind != RecordKind::Rapid) r = r->next;
    return r;
}

EntityRecord* MarkObject(DrawingStore& store, EntityRecord* first, char code, uint8_t extraBits) {
    if (!first || store.IsNil(first))
        return first;
    const uint8_t value = code == 'N' ? 0 : static_cast<uint8_t>(Selected | extraBits);
    EntityRecord* r = first;
    for (;;) {
        r->selected = value;
        if (store.IsNil(r->next) || r->next->kind == RecordKind::Rapid)
            return r;
        r = r->next;
    }
}

int WindowSelect(Workspace& ws, double x1, double y1, double x2, double y2, bool select) {
    if (x1 == x2 || y1 == y2)
        return 0;
    const double xmin = std::min(x1, x2), xmax = std::max(x1, x2);
    const double ymin = std::min(y1, y2), ymax = std::max(y1, y2);
    DrawingStore& store = ws.store;
    const char code = select ? 'W' : 'N';

    // All layers are walked side by side, a few records at a time each: the walks are independent,
    // and when a job's layers are scattered through memory the processor can then wait for several
    // of them at once instead of for one record after another.
    struct Walk {
        EntityRecord* r;
        EntityRecord* objectFirst;
        bool inside;
    };
    std::array<Walk, DrawingStore::LayerCount> walks{};
    int active = 0;
    for (int layer = 1; layer <= DrawingStore::LayerCount; ++layer) {
        if (ws.layers[layer].status < LayerStatus::Cold || store.ChainEmpty(layer))
            continue;
        walks[active++] = Walk{store.First(layer), store.First(layer), true};
    }
    int marked = 0;
    const auto finish = [&](Walk& w) {
        if (w.inside) {
            MarkObject(store, w.objectFirst, code);
            ++marked;
        }
    };
    while (active > 0) {
        for (int i = 0; i < active;) {
            Walk& w = walks[i];
            for (int n = 0; n < 8 && !store.IsNil(w.r); ++n, w.r = w.r->next) {
                EntityRecord* r = w.r;
                if (r->kind == RecordKind::Rapid && r != w.objectFirst) {
                    finish(w);
                    w.objectFirst = r;
                    w.inside = true;
                }
                if (w.inside && r->kind < 20 && r->kind != RecordKind::ArcCenter) {
                    const double px = r->x, py = r->y;
                    w.inside = px >= xmin && px <= xmax && py >= ymin && py <= ymax;
                }
            }
            if (store.IsNil(w.r)) {
                finish(w);
                walks[i] = walks[--active];
            } else {
                ++i;
            }
        }
    }
    return marked;
}

int SectionSelect(Workspace& ws, double x1, double y1, double x2, double y2) {
    const double xmin = std::min(x1, x2), xmax = std::max(x1, x2);
    const double ymin = std::min(y1, y2), ymax = std::max(y1, y2);
    DrawingStore& store = ws.store;
    int count = 0;
    for (int layer = 1; layer <= DrawingStore::LayerCount; ++layer) {
        if (ws.layers[layer].status < LayerStatus::Hot)
            continue;
        EntityRecord* r = store.First(layer);
        while (!store.IsNil(r) && r->kind != RecordKind::Rapid) r = r->next;
        for (; !store.IsNil(r); r = r->next) {
            r->selected = 0;
            const double px = r->x, py = r->y;
            if (px > xmin && px < xmax && py > ymin && py < ymax) {
                r->selected = Selected;
                ++count;
            }
        }
    }
    return count;
}

std::optional<SnapResult> SnapToNearestPoint(Workspace& ws, double curX, double curY) {
    DrawingStore& store = ws.store;
    double best = 1000000.0;
    SnapResult found;
    for (int layer = 1; layer <= 21; ++layer) {
        if (ws.layers[layer].status == LayerStatus::Off)
            continue;
        EntityRecord* objectFirst = store.First(layer);
        for (EntityRecord* r = objectFirst; !store.IsNil(r); r = r->next) {
            if (r->kind == RecordKind::Rapid)
                objectFirst = r;
            if (r->kind >= 28)
                continue;
            const double d = std::abs(r->x - curX) + std::abs(r->y - curY);
            if (d < best) {
                best = d;
                found = SnapResult{r->x, r->y, layer, r, objectFirst};
            }
        }
    }
    if (!found.record || best >= 100000.0)
        return std::nullopt;
    store.pickLayer = found.layer;
    return found;
}

void SelectAllObjects(Workspace& ws) {
    SetSelectedAll(ws.store, ws.layers, Selected, LayerStatus::Cold);
}

void SelectLayer(Workspace& ws, int layer) {
    if (layer < 1 || layer > DrawingStore::LayerCount || ws.layers[layer].status < LayerStatus::Cold)
        return;
    for (EntityRecord* r = ws.store.First(layer); !ws.store.IsNil(r); r = r->next) r->selected = Selected;
}

void DeselectAll(DrawingStore& store) {
    for (int layer = 1; layer <= DrawingStore::LayerCount; ++layer)
        for (EntityRecord* r = store.First(layer); !store.IsNil(r); r = r->next) r->selected = 0;
}

}  // namespace zarn
