// Writes examples/example.mvf, the small job that scripts/run opens: a plate with rounded corners,
// mounting holes, a centre bore, a bolt circle of drill points, a slot and a pocket, on five layers.
//
//   g++ -std=c++20 -Isrc examples/make_example.cpp build/dev/libzarn_core.a -o /tmp/make_example
//   /tmp/make_example examples/example.mvf
#include <cmath>
#include <cstdio>
#include <numbers>

#include "core/workspace.h"
#include "files/job_file.h"
#include "store/layer_ops.h"

using namespace zarn;

namespace {

constexpr double Unit = 1000.0;  // inches at 0.001

int32_t U(double inches) {
    return static_cast<int32_t>(std::lround(inches * Unit));
}

struct Writer {
    DrawingStore& store;
    void Layer(int layer) { store.insertPoint = store.LastNode(layer); }
    void Rapid(double x, double y) { store.AppendRecord(RecordKind::Rapid, U(x), U(y), ZByLayer); }
    void Line(double x, double y) { store.AppendRecord(RecordKind::VectorUser, U(x), U(y), ZByLayer); }
    void Drill(double x, double y) {
        Rapid(x, y);
        store.AppendRecord(RecordKind::Drill, U(x), U(y), ZByLayer);
    }
    // An arc from the current point (sx, sy) round (cx, cy) to (ex, ey); sweep in degrees, negative
    // for clockwise.
    void Arc(double sx, double sy, double cx, double cy, double ex, double ey, double sweep) {
        const bool clockwise = sweep < 0;
        store.AppendRecord(clockwise ? RecordKind::ArcEndA : RecordKind::ArcEndB, U(sx), U(sy), ZByLayer);
        store.AppendRecord(RecordKind::ArcCenter, U(cx), U(cy),
                           static_cast<int32_t>(std::lround(sweep * 10000)));
        store.AppendRecord(clockwise ? RecordKind::ArcEndB : RecordKind::ArcEndA, U(ex), U(ey), ZByLayer);
    }
    void Circle(double cx, double cy, double r) {
        Rapid(cx + r, cy);
        Arc(cx + r, cy, cx, cy, cx - r, cy, 180);
        Arc(cx - r, cy, cx, cy, cx + r, cy, 180);
        Line(cx + r, cy);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_example OUT.mvf\n");
        return 2;
    }
    NullReporter reporter;
    Workspace ws(reporter);
    ClearDrawing(ws);
    const char* names[] = {"Outline", "Holes", "Bolt circle", "Slots", "Pocket"};
    for (int layer = 1; layer <= 5; ++layer) ws.layers[layer].name = names[layer - 1];
    Writer w{ws.store};

    // Layer 1: a 12 x 8 plate with 0.5 corner radii, cut counter-clockwise.
    w.Layer(1);
    const double W = 12, H = 8, R = 0.5;
    w.Rapid(R, 0);
    w.Line(W - R, 0);
    w.Arc(W - R, 0, W - R, R, W, R, 90);
    w.Line(W, H - R);
    w.Arc(W, H - R, W - R, H - R, W - R, H, 90);
    w.Line(R, H);
    w.Arc(R, H, R, H - R, 0, H - R, 90);
    w.Line(0, R);
    w.Arc(0, R, R, R, R, 0, 90);
    // A small bracket beside the plate: a triangle with a rounded tip.
    w.Rapid(13, 0);
    w.Line(17, 0);
    w.Line(15.5, 3.5);
    w.Arc(15.5, 3.5, 15, 3.3, 14.5, 3.5, 136.4);
    w.Line(13, 0);

    // Layer 2: four mounting holes and a centre bore, and a hole in the bracket.
    w.Layer(2);
    for (const auto& [x, y] : {std::pair{1.0, 1.0}, {W - 1, 1.0}, {W - 1, H - 1}, {1.0, H - 1}})
        w.Circle(x, y, 0.25);
    w.Circle(6, 4, 1.0);
    w.Circle(15, 1.5, 0.4);

    // Layer 3: a bolt circle of eight drill points round the bore.
    w.Layer(3);
    for (int i = 0; i < 8; ++i) {
        const double a = i * std::numbers::pi / 4;
        w.Drill(6 + 2 * std::sin(a), 4 + 2 * std::cos(a));
    }
    for (int i = 0; i < 5; ++i) w.Drill(2.5 + i * 0.5, 0.6);

    // Layer 4: two slots with round ends.
    w.Layer(4);
    for (double y : {1.8, 6.2}) {
        w.Rapid(8.5, y - 0.25);
        w.Line(10.5, y - 0.25);
        w.Arc(10.5, y - 0.25, 10.5, y, 10.5, y + 0.25, 180);
        w.Line(8.5, y + 0.25);
        w.Arc(8.5, y + 0.25, 8.5, y, 8.5, y - 0.25, 180);
    }

    // Layer 5: a pocket outline with a diagonal clearing pass.
    w.Layer(5);
    w.Rapid(1.8, 2.5);
    w.Line(4.2, 2.5);
    w.Line(4.2, 5.5);
    w.Line(1.8, 5.5);
    w.Line(1.8, 2.5);
    for (int i = 0; i < 5; ++i) {
        w.Rapid(2.0, 2.7 + i * 0.6);
        w.Line(4.0, 2.7 + i * 0.6);
    }

    if (!SaveJob(ws, argv[1])) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
