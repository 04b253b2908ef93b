/*
 * Turns the point-picking commands' picks into store records: each shape is appended as a Rapid to
 * its first point followed by drawing records, using the same Z value ZByLayer. World values pass
 * through ToStored first, so they are rounded and clamped before they reach a record. ArcPreview
 * builds the figure shown while the arc command waits for its end pick. ShiftOrigin rewrites the
 * records in place when an origin is picked.
 */
#include "view/draw_steps.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "view/arc_path.h"

namespace zarn::view {

int32_t ToStored(double value) {
    // NaN cannot be clamped or cast, so it is stored as 0.
    if (std::isnan(value))
        return 0;
    // nearbyint uses the current rounding mode; under the default mode 2.5 becomes 2 and 3.5
    // becomes 4. A value of 3e9 is then clamped to 2147483647 before the cast, so the cast never
    // overflows.
    const double r = std::nearbyint(value);
    return static_cast<int32_t>(std::clamp(r, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                           static_cast<double>(std::numeric_limits<int32_t>::max())));
}

void AppendDrillPoint(DrawingStore& store, int32_t x, int32_t y) {
    // The Drill record sits at the same point as the Rapid that moves there.
    store.AppendRecord(RecordKind::Rapid, x, y, ZByLayer);
    store.AppendRecord(RecordKind::Drill, x, y, ZByLayer);
}

void AppendLinePoint(DrawingStore& store, bool first, int32_t x, int32_t y) {
    store.AppendRecord(first ? RecordKind::Rapid : RecordKind::VectorUser, x, y, ZByLayer);
}

void AppendBox(DrawingStore& store, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    store.AppendRecord(RecordKind::Rapid, x1, y1, ZByLayer);
    // The Rapid already reaches (x1,y1), so the five Vector records trace the four sides and close
    // back on the first corner: six records in all.
    const int32_t corners[5][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
    for (const auto& c : corners) store.AppendRecord(RecordKind::VectorUser, c[0], c[1], ZByLayer);
}

void AppendCentreArc(DrawingStore& store, bool clockwise, WorldPoint centre, WorldPoint start,
                     WorldPoint endPick) {
    const CentreArc arc = MakeCentreArc(centre, start, endPick, clockwise);
    const int32_t sx = ToStored(start.x), sy = ToStored(start.y);
    const int32_t cx = ToStored(centre.x), cy = ToStored(centre.y);
    // The stored end comes from the arc MakeCentreArc builds, not from the raw end pick.
    const int32_t ex = ToStored(arc.end.x), ey = ToStored(arc.end.y);
    store.AppendRecord(RecordKind::Rapid, sx, sy, ZByLayer);
    // The direction is encoded in the record order and the centre's Z. Clockwise stores start as
    // ArcEndA, centre with -1, end as ArcEndB. Counter-clockwise stores start as ArcEndB, centre
    // with 1, end as ArcEndA.
    if (clockwise) {
        store.AppendRecord(RecordKind::ArcEndA, sx, sy, ZByLayer);
        store.AppendRecord(RecordKind::ArcCenter, cx, cy, -1);
        store.AppendRecord(RecordKind::ArcEndB, ex, ey, ZByLayer);
    } else {
        store.AppendRecord(RecordKind::ArcEndB, sx, sy, ZByLayer);
        store.AppendRecord(RecordKind::ArcCenter, cx, cy, 1);
        store.AppendRecord(RecordKind::ArcEndA, ex, ey, ZByLayer);
    }
}

std::vector<WorldPoint> ArcPreview(bool clockwise, WorldPoint centre, WorldPoint start, WorldPoint endPick) {
    const CentreArc arc = MakeCentreArc(centre, start, endPick, clockwise);
    std::vector<WorldPoint> points;
    const double direction = clockwise ? 1.0 : -1.0;
    // The bearing steps up for clockwise and down otherwise. A sweep of 1.2 gives points at 0, 0.5
    // and 1.0 plus the end: four points. A sweep of 0 gives only the end point.
    for (double swept = 0.0; swept < arc.sweep; swept += 0.5)
        points.push_back(PointAtBearing(centre, arc.radius, arc.startBearing + direction * swept));
    points.push_back(PointAtBearing(centre, arc.radius, arc.endBearing));
    return points;
}

void ShiftOrigin(DrawingStore& store, int32_t x, int32_t y) {
    for (int layer = 1; layer <= DrawingStore::LayerCount; ++layer) {
        for (EntityRecord* r = store.First(layer); !store.IsNil(r); r = r->next) {
            // Records of kind above 20 are left where they are.
            if (r->kind > 20)
                continue;
            // The subtraction is done in double so that a result beyond the 32-bit range is
            // clamped by ToStored instead of wrapping.
            r->x = ToStored(static_cast<double>(r->x) - x);
            r->y = ToStored(static_cast<double>(r->y) - y);
        }
    }
}

}  // namespace zarn::view
