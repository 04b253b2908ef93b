// Pocket passes for a 1000 x 1000 square with 500 small islands (circles and squares), a 3 radius tool
// stepping over 40% of its diameter.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "machining/pocket.h"

namespace {

using namespace zarn;
using namespace zarn::machining;

Contour Square(double x0, double y0, double side) {
    const PointD a{x0, y0}, b{x0 + side, y0}, c{x0 + side, y0 + side}, d{x0, y0 + side};
    // Corners are in counter-clockwise order, and the contour is marked closed.
    return {{Element::Line(a, b), Element::Line(b, c), Element::Line(c, d), Element::Line(d, a)}, true};
}

PocketRegion Plate() {
    std::mt19937 rng(30);
    std::uniform_real_distribution<double> jitter(-8, 8);
    std::uniform_real_distribution<double> size(4, 8);
    // The outer boundary is the 1000 square at the origin; the islands are added below.
    PocketRegion region{Square(0, 0, 1000), {}};
    // 25 columns by 20 rows, 40 and 50 apart, each island moved a little off its grid point.
    for (int i = 0; i < 500; ++i) {
        // Centres fall between 12 and 988 in x and between 17 and 983 in y, so every island of
        // radius 4 to 8 stays inside the plate.
        const double x = 20 + (i % 25) * 40 + jitter(rng);
        const double y = 25 + (i / 25) * 50 + jitter(rng);
        const double r = size(rng);
        // Even i are circles, each one arc from a start point back to itself about the centre; odd
        // i are squares of side 2r centred on the same point.
        if (i % 2 == 0) {
            const PointD start{x + r, y};
            region.islands.push_back({{Element::Arc(start, start, {x, y}, false)}, true});
        } else {
            region.islands.push_back(Square(x - r, y - r, 2 * r));
        }
    }
    return region;
}

void BM_PocketPlateWith500Islands(benchmark::State& state) {
    const PocketRegion region = Plate();
    // Tool radius 3 and a step of 2.4, which is 40% of the 6 diameter.
    const PocketSettings settings{3.0, 0.4 * 6.0, 0.0};
    std::size_t areas = 0, passes = 0, elements = 0;
    int problem = 0;
    for (auto _ : state) {
        const PocketResult result = PocketPasses(region, settings);
        problem = static_cast<int>(result.problem);
        areas = result.areas.size();
        // Reset each round, so the counters describe the last round's result.
        passes = elements = 0;
        for (const PocketArea& area : result.areas)
            for (const Contour& pass : area.passes) {
                ++passes;
                elements += pass.elements.size();
            }
        benchmark::DoNotOptimize(elements);
    }
    state.counters["areas"] = static_cast<double>(areas);
    state.counters["passes"] = static_cast<double>(passes);
    state.counters["elements_out"] = static_cast<double>(elements);
    state.counters["problem"] = problem;
}

BENCHMARK(BM_PocketPlateWith500Islands)->Unit(benchmark::kMillisecond);

}  // namespace
