#include <gtest/gtest.h>

#include <algorithm>

#include "bitmap/bitmap_filters.h"
#include "bitmap/laser_raster.h"
#include "edit/chains.h"
#include "support/test_support.h"

namespace zarn {
namespace {

using test::Chain;
using test::R;
using test::Rec;

GreyImage Picture(int w, int h, std::initializer_list<int> values) {
    GreyImage image(w, h);
    std::size_t i = 0;
    for (int v : values) image.pixels.at(i++) = static_cast<uint8_t>(v);
    return image;
}

TEST(PointFilters, MapEveryPixel) {
    struct Case {
        const char* name;
        void (*apply)(GreyImage&);
        int in, out;
    } cases[] = {
        {"compress", [](GreyImage& i) { CompressImage(i); }, 200, 192},
        {"compress", [](GreyImage& i) { CompressImage(i); }, 15, 0},
        {"invert", [](GreyImage& i) { InvertImage(i); }, 200, 55},
        {"gray", [](GreyImage& i) { ConvertToGray(i); }, 77, 77},
        {"floor 30", [](GreyImage& i) { ShiftFloor(i, 30); }, 20, 0},
        {"floor 30", [](GreyImage& i) { ShiftFloor(i, 30); }, 254, 224},
        {"floor 30", [](GreyImage& i) { ShiftFloor(i, 30); }, 255, 255},
        {"ceiling 200", [](GreyImage& i) { ShiftCeiling(i, 200); }, 100, 155},
        {"ceiling 200", [](GreyImage& i) { ShiftCeiling(i, 200); }, 250, 255},
        {"ceiling 10", [](GreyImage& i) { ShiftCeiling(i, 10); }, 0, 245},
    };
    for (const Case& c : cases) {
        GreyImage image = Picture(2, 1, {c.in, c.in});
        c.apply(image);
        EXPECT_EQ(image.pixels, (std::vector<uint8_t>(2, static_cast<uint8_t>(c.out))))
            << c.name << " " << c.in;
    }
    EXPECT_EQ(GreyFromRgb(255, 0, 1), 85);
}

TEST(PointFilters, SolarizeCoarsensStepByStep) {
    GreyImage image = Picture(1, 1, {100});
    int step = 8;
    const int expectedSteps[] = {16, 32, 64, 64};
    const int expectedValues[] = {96, 96, 64, 64};
    for (int i = 0; i < 4; ++i) {
        SolarizeImage(image, step);
        EXPECT_EQ(step, expectedSteps[i]);
        EXPECT_EQ(image.pixels[0], expectedValues[i]);
    }
}

TEST(NeighbourhoodFilters, WorkInPlaceOnInnerPixelsOnly) {
    // Reading the already smoothed left neighbour, (3, 2) stays 80; a copy-based filter would give 70.
    GreyImage image = Picture(4, 3, {80, 80, 80, 80, 80, 0, 80, 80, 80, 80, 80, 80});
    SmoothImage(image);
    EXPECT_EQ(image.pixels, (std::vector<uint8_t>(12, 80)));

    GreyImage border = Picture(3, 3, {0, 255, 0, 255, 9, 255, 0, 255, 0});
    SmoothImage(border);
    EXPECT_EQ(border.pixels, (std::vector<uint8_t>{0, 255, 0, 255, 127, 255, 0, 255, 0}));

    GreyImage speck = Picture(3, 3, {10, 20, 30, 40, 255, 50, 60, 70, 80});
    SpecFilterImage(speck);
    EXPECT_EQ(speck.At(2, 2), 80);
    speck.At(2, 2) = 0;
    SpecFilterImage(speck);
    EXPECT_EQ(speck.At(2, 2), 10);
    speck.At(2, 2) = 45;
    SpecFilterImage(speck);
    EXPECT_EQ(speck.At(2, 2), 45);

    // Too small to have inner pixels: nothing changes.
    GreyImage thin = Picture(2, 5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    const GreyImage copy = thin;
    SmoothImage(thin);
    SpecFilterImage(thin);
    EXPECT_EQ(thin.pixels, copy.pixels);
}

// Asks to stop once `stopAt` rows have been reported.
class StoppingReporter : public test::RecordingReporter {
  public:
    explicit StoppingReporter(int stopAt) : stopAt_(stopAt) {}
    void Progress(int value, int) override { rows = value; }
    bool ProcessEventsAndCheckAbort() override { return rows >= stopAt_; }
    int rows = 0;

  private:
    int stopAt_;
};

TEST(Filters, StopBetweenRowsWhenAsked) {
    GreyImage image(4, 5, 100);
    StoppingReporter stop2(2);
    EXPECT_FALSE(InvertImage(image, &stop2));
    EXPECT_EQ(stop2.rows, 2);
    EXPECT_EQ(image.At(4, 2), 155);
    EXPECT_EQ(image.At(1, 3), 100);  // rows after the stop are untouched

    GreyImage speckled(4, 5, 100);
    speckled.At(2, 3) = 0;
    StoppingReporter stopFirst(2);  // the first inner row is row 2
    EXPECT_FALSE(SpecFilterImage(speckled, &stopFirst));
    EXPECT_EQ(speckled.At(2, 3), 0);

    StoppingReporter never(99);
    EXPECT_TRUE(SmoothImage(speckled, &never));
    EXPECT_TRUE(SpecFilterImage(speckled));
}

TEST(Spectrum, CountsAndScalesTheBars) {
    GreyImage image(10, 11, 255);  // 110 white pixels
    for (int x = 1; x <= 5; ++x) image.At(x, 1) = 0;
    const auto counts = GreySpectrum(image);
    EXPECT_EQ(counts[255], 105);
    EXPECT_EQ(counts[0], 5);
    const auto bars = SpectrumBars(counts, 10);
    EXPECT_EQ(bars[0], 10);   // white, at the left: 105 / 10 + 1 = 11, capped at the chart height
    EXPECT_EQ(bars[255], 1);  // black: 5 / 10 + 1
    EXPECT_EQ(bars[100], 0);
    // Fewer pixels than the chart is high: scale 1.
    const auto small = SpectrumBars(GreySpectrum(Picture(2, 1, {7, 7})), 140);
    EXPECT_EQ(small[248], 3);
}

class RasterTest : public ::testing::Test {
  protected:
    test::RecordingReporter reporter;
    Workspace ws{reporter};
};

TEST_F(RasterTest, OneBlackPixel) {
    EXPECT_EQ(CreateLaserVectors(ws, Picture(1, 1, {0}), 5, 0.2), 6);
    EXPECT_EQ(Chain(ws, 1), (std::vector<Rec>{{R, 5, 5, 0},
                                              {17, 205, 5, 0},
                                              {16, 5, 5, 0},
                                              {16, 5, 5, 255},
                                              {16, -195, 5, 0},
                                              {R, -195, 10, 0}}));
    EXPECT_EQ(Chain(ws, DrawingStore::ClipboardChain).front(), (Rec{RecordKind::LayerMark, 1, 1, 1}));
    EXPECT_EQ(ws.store.ChainLength(DrawingStore::ClipboardChain), 7u);
}

TEST_F(RasterTest, RowsRunFromTheBottomBackAndForthIntoTheLiveLayer) {
    ws.layers.MakeLayerLive(3);
    test::Put(ws, 3, {{R, 1, 2, 3}});
    // Top row: white, black; bottom row: 100, 200.
    const int64_t added = CreateLaserVectors(ws, Picture(2, 2, {255, 0, 100, 200}), 10, 0.0);
    EXPECT_EQ(added, 2 * (2 + 4) + 1);
    EXPECT_EQ(Chain(ws, 3), (std::vector<Rec>{{R, 1, 2, 3},
                                              {R, 10, 10, 0},
                                              {17, 20, 10, 0},
                                              {16, 20, 10, 0},
                                              {16, 20, 10, 55},
                                              {16, 10, 10, 155},
                                              {16, 10, 10, 0},
                                              {R, 10, 20, 0},
                                              {17, 10, 20, 0},
                                              {16, 10, 20, 0},
                                              {16, 20, 20, 0},
                                              {16, 30, 20, 255},
                                              {16, 30, 20, 0},
                                              {R, 30, 30, 0}}));
    const auto selected = test::SelectedBytes(ws, 3);
    EXPECT_EQ(selected.front(), 0);
    EXPECT_EQ(std::count(selected.begin(), selected.end(), 0x80), 13);
    EXPECT_EQ(Chain(ws, DrawingStore::ClipboardChain).front(), (Rec{RecordKind::LayerMark, 3, 3, 3}));
}

TEST_F(RasterTest, RefusesPicturesItCannotRaster) {
    EXPECT_EQ(CreateLaserVectors(ws, GreyImage(2001, 1), 5, 0.2), -1);
    EXPECT_TRUE(reporter.Saw("Bitmap too Large. Max 600x600 "));
    EXPECT_EQ(CreateLaserVectors(ws, GreyImage(), 5, 0.2), -1);
    EXPECT_EQ(CreateLaserVectors(ws, GreyImage(10, 10), 5, 3e6), -1);
    EXPECT_EQ(CreateLaserVectors(ws, GreyImage(10, 10), 0, 0.2), -1);
    EXPECT_TRUE(ws.store.ChainEmpty(1));
    EXPECT_EQ(CreateLaserVectors(ws, GreyImage(2000, 3), 500, 1000.0), 3 * 2004 + 1);
}

TEST(Raster, StoppedWhileRowsAreMadeAddsNothing) {
    StoppingReporter stop(3);
    Workspace ws(stop);
    test::Put(ws, 1, {{R, 1, 2, 3}});
    EXPECT_EQ(CreateLaserVectors(ws, GreyImage(6, 8, 0), 5, 0.2), -1);
    EXPECT_EQ(stop.rows, 3);
    EXPECT_EQ(stop.LastPrompt(), RasterStoppedMessage);
    EXPECT_EQ(Chain(ws, 1), (std::vector<Rec>{{R, 1, 2, 3}}));
    EXPECT_TRUE(ws.store.ChainEmpty(DrawingStore::ClipboardChain));
    // The store still appends where it should afterwards.
    StoppingReporter never(99);
    ws.SetReporter(never);
    EXPECT_EQ(CreateLaserVectors(ws, GreyImage(1, 1, 0), 5, 0.2), 6);
    EXPECT_EQ(ws.store.ChainLength(1), 7u);
}

}  // namespace
}  // namespace zarn
