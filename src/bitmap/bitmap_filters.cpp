#include "bitmap/bitmap_filters.h"

#include <algorithm>

#include "core/reporter.h"

namespace zarn {

namespace {

// Reports a finished row; true when the person at the machine asked to stop.
bool RowDone(Reporter* progress, int row, int rows) {
    if (!progress)
        return false;
    progress->Progress(row, rows);
    return progress->ProcessEventsAndCheckAbort();
}

// Applies `f` to every pixel, one row at a time, reporting progress per row.
template <class F>
bool PointFilter(GreyImage& image, Reporter* progress, F&& f) {
    if (image.Empty())
        return true;
    const std::size_t w = static_cast<std::size_t>(image.width);
    uint8_t* row = image.pixels.data();
    for (int y = 1; y <= image.height; ++y, row += w) {
        for (std::size_t x = 0; x < w; ++x) row[x] = f(row[x]);
        if (RowDone(progress, y, image.height))
            return false;
    }
    return true;
}

// Calls `f(pixel, up, here, down)` for every inner pixel, where the three pointers address the
// row above, the pixel's own row and the row below at the pixel's column.
template <class F>
bool NeighbourhoodFilter(GreyImage& image, Reporter* progress, F&& f) {
    if (image.width < 3 || image.height < 3)
        return true;
    const std::ptrdiff_t w = image.width;
    for (int y = 2; y <= image.height - 1; ++y) {
        uint8_t* here = image.pixels.data() + (y - 1) * w;
        const uint8_t* up = here - w;
        const uint8_t* down = here + w;
        for (std::ptrdiff_t x = 1; x < w - 1; ++x) here[x] = f(up + x, here + x, down + x);
        if (RowDone(progress, y, image.height))
            return false;
    }
    return true;
}

}  // namespace

bool ConvertToGray(GreyImage& image, Reporter* progress) {
    return PointFilter(image, progress, [](uint8_t g) { return g; });
}

bool InvertImage(GreyImage& image, Reporter* progress) {
    return PointFilter(image, progress, [](uint8_t g) { return static_cast<uint8_t>(255 - g); });
}

bool CompressImage(GreyImage& image, Reporter* progress) {
    return PointFilter(image, progress, [](uint8_t g) { return static_cast<uint8_t>(g & 240); });
}

bool SolarizeImage(GreyImage& image, int& step, Reporter* progress) {
    if (step < 1)
        step = 8;
    if (step < 64)
        step *= 2;
    const int s = step;
    return PointFilter(image, progress, [s](uint8_t g) { return static_cast<uint8_t>(g / s * s); });
}

bool ShiftFloor(GreyImage& image, int floor, Reporter* progress) {
    return PointFilter(image, progress, [floor](uint8_t g) {
        if (g == 255)
            return g;
        return static_cast<uint8_t>(std::clamp(g - floor, 0, 255));
    });
}

bool ShiftCeiling(GreyImage& image, int ceiling, Reporter* progress) {
    return PointFilter(image, progress, [ceiling](uint8_t g) {
        if (g == 255)
            return g;
        return static_cast<uint8_t>(std::clamp(g + 255 - ceiling, 0, 255));
    });
}

bool SmoothImage(GreyImage& image, Reporter* progress) {
    return NeighbourhoodFilter(
        image, progress, [](const uint8_t* up, const uint8_t* here, const uint8_t* down) {
            const int sum = up[-1] + up[0] + up[1] + here[-1] + here[1] + down[-1] + down[0] + down[1];
            return static_cast<uint8_t>(sum / 8);
        });
}

bool SpecFilterImage(GreyImage& image, Reporter* progress) {
    return NeighbourhoodFilter(
        image, progress, [](const uint8_t* up, const uint8_t* here, const uint8_t* down) {
            const uint8_t n[8] = {up[-1], up[0], up[1], here[-1], here[1], down[-1], down[0], down[1]};
            uint8_t lo = n[0], hi = n[0];
            for (int i = 1; i < 8; ++i) {
                lo = std::min(lo, n[i]);
                hi = std::max(hi, n[i]);
            }
            return std::clamp(*here, lo, hi);
        });
}

std::array<int64_t, 256> GreySpectrum(const GreyImage& image) {
    std::array<int64_t, 256> counts{};
    for (uint8_t g : image.pixels) ++counts[g];
    return counts;
}

std::array<int, 256> SpectrumBars(const std::array<int64_t, 256>& counts, int height) {
    std::array<int, 256> bars{};
    if (height < 1)
        return bars;
    const int64_t largest = *std::max_element(counts.begin(), counts.end());
    const int64_t scale = std::max<int64_t>(1, largest / height);
    for (int c = 0; c < 256; ++c) {
        const int64_t count = counts[255 - c];
        bars[c] = count == 0 ? 0 : static_cast<int>(std::min<int64_t>(count / scale + 1, height));
    }
    return bars;
}

}  // namespace zarn
