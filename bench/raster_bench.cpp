// The bitmap window on a 2000 x 2000 picture: each filter, and the laser raster (4 million records).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "bitmap/bitmap_filters.h"
#include "bitmap/laser_raster.h"
#include "core/workspace.h"

namespace {

using namespace zarn;

GreyImage TestPicture() {
    GreyImage image(2000, 2000);
    std::mt19937 random(7);
    for (auto& p : image.pixels) p = static_cast<uint8_t>(random());
    return image;
}

void BM_CreateLaserVectors(benchmark::State& state) {
    const GreyImage image = TestPicture();
    NullReporter reporter;
    for (auto _ : state) {
        state.PauseTiming();
        auto ws = std::make_unique<Workspace>(reporter);
        state.ResumeTiming();
        benchmark::DoNotOptimize(CreateLaserVectors(*ws, image, 5, 0.2));
        state.PauseTiming();
        ws.reset();
        state.ResumeTiming();
    }
    state.counters["records"] = 2.0 + 2000.0 * 2004.0;
}
BENCHMARK(BM_CreateLaserVectors)->Unit(benchmark::kMillisecond)->Iterations(5);

template <class F>
void RunFilter(benchmark::State& state, F filter) {
    GreyImage image = TestPicture();
    for (auto _ : state) {
        filter(image);
        benchmark::DoNotOptimize(image.pixels.data());
    }
}

void BM_Invert(benchmark::State& s) {
    RunFilter(s, [](GreyImage& i) { InvertImage(i); });
}
void BM_Compress(benchmark::State& s) {
    RunFilter(s, [](GreyImage& i) { CompressImage(i); });
}
void BM_Solarize(benchmark::State& s) {
    RunFilter(s, [](GreyImage& i) {
        int step = 8;
        SolarizeImage(i, step);
    });
}
void BM_ShiftFloor(benchmark::State& s) {
    RunFilter(s, [](GreyImage& i) { ShiftFloor(i, 30); });
}
void BM_ShiftCeiling(benchmark::State& s) {
    RunFilter(s, [](GreyImage& i) { ShiftCeiling(i, 200); });
}
void BM_ConvertToGray(benchmark::State& s) {
    RunFilter(s, [](GreyImage& i) { ConvertToGray(i); });
}
void BM_Smooth(benchmark::State& s) {
    RunFilter(s, [](GreyImage& i) { SmoothImage(i); });
}
void BM_SpecFilter(benchmark::State& s) {
    RunFilter(s, [](GreyImage& i) { SpecFilterImage(i); });
}
void BM_Spectrum(benchmark::State& s) {
    RunFilter(s, [](GreyImage& i) { benchmark::DoNotOptimize(SpectrumBars(GreySpectrum(i), 140)); });
}

BENCHMARK(BM_ConvertToGray)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Invert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Solarize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShiftFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShiftCeiling)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Smooth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpecFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Spectrum)->Unit(benchmark::kMillisecond);

}  // namespace
