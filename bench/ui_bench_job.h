#pragma once
// The job the window benchmarks paint: a million records of plates with rounded corners, circular
// holes, drill points and pockets.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

#include "core/workspace.h"

namespace zarn::bench {

struct JobWriter {
    DrawingStore& store;
    int64_t records = 0;
    void Put(uint8_t kind, double x, double y, int32_t z = ZByLayer) {
        store.AppendRecord(kind, static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y)),
                           z);
        ++records;
    }
    void Arc(double sx, double sy, double cx, double cy, double ex, double ey, int32_t sweep) {
        Put(sweep < 0 ? RecordKind::ArcEndA : RecordKind::ArcEndB, sx, sy);
        Put(RecordKind::ArcCenter, cx, cy, sweep);
        Put(sweep < 0 ? RecordKind::ArcEndB : RecordKind::ArcEndA, ex, ey);
    }
    void Circle(double cx, double cy, double r) {
        Put(RecordKind::Rapid, cx + r, cy);
        Arc(cx + r, cy, cx, cy, cx - r, cy, 1800000);
        Arc(cx - r, cy, cx, cy, cx + r, cy, 1800000);
        Put(RecordKind::VectorUser, cx + r, cy);
    }
};

// One part, about 70 records, at (x, y): a 10 x 6 inch plate with 0.5 inch corner radii, four holes,
// a bore, a bolt circle of six drill points and a zig-zag pocket, spread over five layers.
inline void AddPart(Workspace& ws, JobWriter& w, double x, double y) {
    DrawingStore& store = ws.store;
    const double u = 1000.0, W = 10 * u, H = 6 * u, R = 0.5 * u;
    store.insertPoint = store.chainTail[1];
    w.Put(RecordKind::Rapid, x + R, y);
    w.Put(RecordKind::VectorUser, x + W - R, y);
    w.Arc(x + W - R, y, x + W - R, y + R, x + W, y + R, 900000);
    w.Put(RecordKind::VectorUser, x + W, y + H - R);
    w.Arc(x + W, y + H - R, x + W - R, y + H - R, x + W - R, y + H, 900000);
    w.Put(RecordKind::VectorUser, x + R, y + H);
    w.Arc(x + R, y + H, x + R, y + H - R, x, y + H - R, 900000);
    w.Put(RecordKind::VectorUser, x, y + R);
    w.Arc(x, y + R, x + R, y + R, x + R, y, 900000);
    store.chainTail[1] = store.insertPoint;

    store.insertPoint = store.chainTail[2];
    for (const auto& [hx, hy] : {std::pair{1.0, 1.0}, {9.0, 1.0}, {9.0, 5.0}, {1.0, 5.0}})
        w.Circle(x + hx * u, y + hy * u, 0.25 * u);
    w.Circle(x + 5 * u, y + 3 * u, 1.0 * u);
    store.chainTail[2] = store.insertPoint;

    store.insertPoint = store.chainTail[3];
    for (int i = 0; i < 6; ++i) {
        const double a = i * std::numbers::pi / 3;
        w.Put(RecordKind::Rapid, x + 5 * u + 1.8 * u * std::sin(a), y + 3 * u + 1.8 * u * std::cos(a));
        w.Put(RecordKind::Drill, x + 5 * u + 1.8 * u * std::sin(a), y + 3 * u + 1.8 * u * std::cos(a));
    }
    store.chainTail[3] = store.insertPoint;

    store.insertPoint = store.chainTail[4];
    w.Put(RecordKind::Rapid, x + 7.5 * u, y + 1.5 * u);
    for (int i = 0; i < 8; ++i)
        w.Put(RecordKind::VectorUser, x + (i % 2 ? 8.7 : 7.5) * u, y + (1.5 + i * 0.4) * u);
    store.chainTail[4] = store.insertPoint;
}

// Fills the (empty) workspace with parts until it holds a million records; returns how many it wrote.
inline int64_t FillMillionRecordJob(Workspace& ws) {
    ws.store.FindChainTails();
    JobWriter w{ws.store};
    for (int i = 0; w.records < 1'000'000; ++i) AddPart(ws, w, (i % 120) * 11000.0, (i / 120) * 7000.0);
    return w.records;
}

}  // namespace zarn::bench
