#pragma once
// A grey picture as the bitmap filters and the laser raster see it: one byte per pixel, the
// pixel's brightness (0 black, 255 white), rows from the top. Loading pictures is the front end's
// job; it reduces colour pixels with GreyFromRgb.

#include <cstdint>
#include <vector>

namespace zarn {

// Pictures wider or taller than this are refused.
constexpr int MaxBitmapSide = 2000;
constexpr const char* BitmapTooLargeMessage = "Bitmap too Large. Max 600x600 ";

struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width x height, row by row from the top

    GreyImage() = default;
    GreyImage(int w, int h, uint8_t fill = 255)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}

    // Pixels counted from 1, (1, 1) top left, as the filters describe them.
    uint8_t& At(int x, int y) { return pixels[Index(x, y)]; }
    uint8_t At(int x, int y) const { return pixels[Index(x, y)]; }
    // Start of picture row y (1 = top).
    const uint8_t* Row(int y) const { return pixels.data() + Index(1, y); }
    bool Empty() const { return width <= 0 || height <= 0; }

  private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x - 1);
    }
};

// The grey value of a colour pixel: the plain average, as "Convert to Gray" computes it.
inline uint8_t GreyFromRgb(int r, int g, int b) {
    return static_cast<uint8_t>((r + g + b) / 3);
}

// The grey value of a pixel 0xAARRGGBB (not premultiplied), laid over white paper first, so
// transparent parts of a picture count as paper. Every front end reduces loaded pictures with this.
inline uint8_t GreyFromArgb(uint32_t argb) {
    const int a = static_cast<int>(argb >> 24);
    const auto over = [a](uint32_t v) {
        return (static_cast<int>(v & 0xFF) * a + 255 * (255 - a) + 127) / 255;
    };
    return GreyFromRgb(over(argb >> 16), over(argb >> 8), over(argb));
}

// Darkness the laser burns for a pixel: 0 for white, 255 for black.
inline int LaserLevel(uint8_t pixel) {
    return 255 - pixel;
}

// True when the picture is within the size limit.
inline bool BitmapSizeAllowed(int width, int height) {
    return width >= 1 && height >= 1 && width <= MaxBitmapSide && height <= MaxBitmapSide;
}

}  // namespace zarn
