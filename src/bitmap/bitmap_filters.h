#pragma once
// The bitmap window's filters. Point filters change every pixel; the neighbourhood filters work
// in place row by row over the inner pixels, so neighbours above and to the left are read with
// their new values. Progress goes to the reporter per row, when one is given, and the reporter
// may stop a filter between rows: the filter then returns false and the picture is filtered only
// down to that row (callers that offer a stop work on a copy).

#include <array>
#include <cstdint>

#include "bitmap/grey_image.h"

namespace zarn {

class Reporter;

// "Convert to Gray": the picture is already grey; kept so the menu has its operation.
bool ConvertToGray(GreyImage& image, Reporter* progress = nullptr);
bool InvertImage(GreyImage& image, Reporter* progress = nullptr);
// 16 grey levels: the low four bits cleared.
bool CompressImage(GreyImage& image, Reporter* progress = nullptr);
// Coarser levels each time: `step` (8 after loading) doubles while below 64 before it is used.
bool SolarizeImage(GreyImage& image, int& step, Reporter* progress = nullptr);
// "Shift Gray": white stays white; others darken by `floor` (at least 0) ...
bool ShiftFloor(GreyImage& image, int floor, Reporter* progress = nullptr);
// ... or lighten by 255 - `ceiling` (at most 255).
bool ShiftCeiling(GreyImage& image, int ceiling, Reporter* progress = nullptr);
// Each inner pixel becomes the average of its eight neighbours.
bool SmoothImage(GreyImage& image, Reporter* progress = nullptr);
// Speck removal: each inner pixel is clamped between the darkest and brightest of its neighbours.
bool SpecFilterImage(GreyImage& image, Reporter* progress = nullptr);

// Pixel count of each grey value.
std::array<int64_t, 256> GreySpectrum(const GreyImage& image);
// Bar heights of the spectrum chart, chart height `height`: column c (0..255 here, 1..256 on the
// chart) shows grey value 255 - c, so white (darkness 0) is at the left.
std::array<int, 256> SpectrumBars(const std::array<int64_t, 256>& counts, int height);

}  // namespace zarn
