// Tool-centre paths for 2,000 contours of 100 elements each, half lines and half arcs, on both sides.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "machining/offset.h"

namespace {

using namespace zarn;
using namespace zarn::machining;

// A wavy ring of 100 elements about (x, y): lines between gently bowed arcs, counter-clockwise, the
// radius of each corner drawn at random between 20 and 25.
Contour Ring(std::mt19937& rng, double x, double y) {
    std::uniform_real_distribution<double> radius(20, 25);
    std::uniform_real_distribution<double> bow(0.1, 0.5);
    const int n = 100;
    std::vector<PointD> corners;
    for (int i = 0; i < n; ++i) {
        // Corners sit at 100 equal angle steps, walked counter-clockwise.
        const double a = i * 2 * Pi / n;
        const double r = radius(rng);
        corners.push_back({x + r * std::cos(a), y + r * std::sin(a)});
    }
    Contour c;
    c.closed = true;
    for (int i = 0; i < n; ++i) {
        const PointD a = corners[i];
        const PointD b = corners[(i + 1) % n];
        // Even elements are lines and odd ones are arcs, so the 100 elements split 50 and 50.
        if (i % 2 == 0) {
            c.elements.push_back(Element::Line(a, b));
            continue;
        }
        // The odd elements alternate their bow: i%4==1 sweeps positive and i%4==3 sweeps negative,
        // each by 0.1 to 0.5 radians.
        const double sweep = bow(rng) * (i % 4 == 1 ? 1 : -1);
        const double chord = std::hypot(b.x - a.x, b.y - a.y);
        // Radius of the arc through a and b with that sweep. For a chord of 1.4 and a sweep of
        // 0.2, r = 1.4 / (2 sin 0.1) ≈ 7.01.
        const double r = chord / (2 * std::sin(std::abs(sweep) / 2));
        // Distance from the chord's midpoint to the centre, signed so that a positive sweep puts
        // the centre on the left of a→b. For the example above, sqrt(7.01² − 0.7²) ≈ 6.98.
        const double fromMid = std::sqrt(r * r - chord * chord / 4) * (sweep > 0 ? 1 : -1);
        const PointD mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
        // Unit normal pointing to the left of the direction a→b.
        const PointD left{-(b.y - a.y) / chord, (b.x - a.x) / chord};
        c.elements.push_back(
            Element::Arc(a, b, {mid.x + left.x * fromMid, mid.y + left.y * fromMid}, sweep < 0));
    }
    return c;
}

std::vector<Contour> Rings() {
    std::mt19937 rng(30);
    std::vector<Contour> rings;
    // 50 rings per row with centres 60 apart; the fixed seed gives the same 2,000 rings on every
    // run.
    for (int i = 0; i < 2000; ++i) rings.push_back(Ring(rng, (i % 50) * 60.0, (i / 50) * 60.0));
    return rings;
}

void Offset(benchmark::State& state, Side side) {
    const std::vector<Contour> rings = Rings();
    // Arguments are in tenths: 5 gives a distance of 0.5, and 30 gives 3.0.
    const double distance = static_cast<double>(state.range(0)) / 10;
    std::size_t elements = 0;
    int refused = 0;
    for (auto _ : state) {
        // Reset each round, so the counters report one round rather than a sum over all rounds.
        elements = 0;
        refused = 0;
        for (const Contour& ring : rings) {
            const OffsetResult r = OffsetContour(ring, distance, side);
            // Counts the rings whose offset reports any problem.
            refused += r.problem != OffsetProblem::None;
            for (const Contour& c : r.contours) elements += c.elements.size();
        }
        benchmark::DoNotOptimize(elements);
    }
    state.counters["elements_out"] = static_cast<double>(elements);
    state.counters["refused"] = refused;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rings.size()));
}

void BM_OffsetOutside(benchmark::State& state) {
    // For these counter-clockwise rings, the right side is the outside.
    Offset(state, Side::Right);
}
void BM_OffsetInside(benchmark::State& state) {
    Offset(state, Side::Left);
}

// Distances in tenths: a small tool, and one large enough that many corners fold away.
BENCHMARK(BM_OffsetOutside)->Arg(5)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffsetInside)->Arg(5)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace
