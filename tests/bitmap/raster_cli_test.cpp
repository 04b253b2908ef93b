#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "edit/chains.h"
#include "files/job_file.h"
#include "support/test_support.h"

#ifdef ZARN_HAVE_QTGUI
#include <QImage>
#endif

namespace zarn {
namespace {

using test::Chain;
using test::Rec;

// A 24-bit BMP of grey pixels, rows given from the top.
std::string GreyBmp(int w, int h, const std::vector<int>& pixels) {
    const int rowBytes = (w * 3 + 3) / 4 * 4;
    std::string data;
    for (int y = h - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < w; ++x)
            row.append(3, static_cast<char>(pixels[static_cast<std::size_t>(y * w + x)]));
        row.resize(static_cast<std::size_t>(rowBytes), '\0');
        data += row;
    }
    const auto le = [](uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return s;
    };
    std::string bmp = "BM" + le(54 + static_cast<uint32_t>(data.size()), 4) + le(0, 4) + le(54, 4);
    bmp +=
        le(40, 4) + le(static_cast<uint32_t>(w), 4) + le(static_cast<uint32_t>(h), 4) + le(1, 2) + le(24, 2);
    bmp += le(0, 4) + le(static_cast<uint32_t>(data.size()), 4) + le(2835, 4) + le(2835, 4) + le(0, 4) +
           le(0, 4);
    return bmp + data;
}

class RasterCliTest : public ::testing::Test {
  protected:
    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), "raster");
        out.str("");
        err.str("");
        return cli::RunCli(args, out, err);
    }
    // The live layer of a saved raster job.
    std::vector<Rec> Layer1(const std::string& path) {
        test::RecordingReporter r;
        Workspace ws(r);
        EXPECT_TRUE(OpenJob(ws, path, true));
        return Chain(ws, 1);
    }
    test::TempDir dir;
    std::ostringstream out, err;
};

TEST_F(RasterCliTest, OneBlackPixelWithDefaults) {
    test::WriteFile(dir.Path("black.bmp"), GreyBmp(1, 1, {0}));
    ASSERT_EQ(Run({dir.Path("black.bmp"), "-o", dir.Path("out.mvf")}), cli::ExitOk) << err.str();
    EXPECT_EQ(Layer1(dir.Path("out.mvf")), (std::vector<Rec>{{19, 5, 5, 0},
                                                             {17, 205, 5, 0},
                                                             {16, 5, 5, 0},
                                                             {16, 5, 5, 255},
                                                             {16, -195, 5, 0},
                                                             {19, -195, 10, 0}}));
}

TEST_F(RasterCliTest, FiltersRunInTheOrderGiven) {
    test::WriteFile(dir.Path("grey.bmp"), GreyBmp(1, 1, {200}));
    struct Case {
        std::vector<std::string> filters;
        int level;
    } cases[] = {
        {{"--invert", "--compress"}, 255 - 48},
        {{"--compress", "--invert"}, 255 - 63},
        {{"--solarize", "--solarize", "--solarize"}, 255 - 192},
        {{"--floor", "30", "--ceiling", "250"}, 255 - 175},
        {{"--gray", "--smooth", "--specfilter"}, 255 - 200},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {dir.Path("grey.bmp"), "-o", dir.Path("f.mvf"), "--spacing", "10",
                                         "--margin",           "0"};
        args.insert(args.end(), c.filters.begin(), c.filters.end());
        ASSERT_EQ(Run(args), cli::ExitOk) << err.str();
        const std::vector<Rec> layer = Layer1(dir.Path("f.mvf"));
        ASSERT_EQ(layer.size(), 6u);
        EXPECT_EQ(layer[3], (Rec{16, 10, 10, c.level})) << c.filters.front();
        EXPECT_EQ(layer[1], (Rec{17, 10, 10, 0}));
    }
}

TEST_F(RasterCliTest, BadUsageAndUnreadablePictures) {
    test::WriteFile(dir.Path("p.bmp"), GreyBmp(1, 1, {0}));
    const std::string in = dir.Path("p.bmp"), o = dir.Path("x.mvf");
    EXPECT_EQ(Run({in}), cli::ExitUsage);
    EXPECT_EQ(Run({in, "-o", o, "--spacing", "4"}), cli::ExitUsage);
    EXPECT_EQ(Run({in, "-o", o, "--spacing", "5.5"}), cli::ExitUsage);
    EXPECT_EQ(Run({in, "-o", o, "--margin", "wide"}), cli::ExitUsage);
    EXPECT_EQ(Run({in, "-o", o, "--floor", "0"}), cli::ExitUsage);
    EXPECT_EQ(Run({in, "-o", o, "--ceiling", "256"}), cli::ExitUsage);
    EXPECT_EQ(Run({in, "-o", o, "--blur"}), cli::ExitUsage);
    EXPECT_EQ(Run({dir.Path("missing.bmp"), "-o", o}), cli::ExitError);
    test::WriteFile(dir.Path("junk.bmp"), "BM this is not a picture");
    EXPECT_EQ(Run({dir.Path("junk.bmp"), "-o", o}), cli::ExitError);
    test::WriteFile(dir.Path("wide.bmp"), GreyBmp(2001, 1, std::vector<int>(2001, 9)));
    EXPECT_EQ(Run({dir.Path("wide.bmp"), "-o", o}), cli::ExitError);
    EXPECT_NE(err.str().find("Bitmap too Large. Max 600x600"), std::string::npos);
    EXPECT_EQ(Run({in, "-o", o, "--margin", "1e9"}), cli::ExitUsage);  // beyond the margin box's range
    EXPECT_FALSE(std::filesystem::exists(o));
}

#ifdef ZARN_HAVE_QTGUI
TEST_F(RasterCliTest, PngAndJpegLoadAndTransparencyIsPaper) {
    QImage png(2, 1, QImage::Format_ARGB32);
    png.setPixel(0, 0, qRgba(0, 0, 0, 0));       // transparent: white paper
    png.setPixel(1, 0, qRgba(30, 60, 90, 255));  // grey 60
    ASSERT_TRUE(png.save(QString::fromStdString(dir.Path("p.png"))));
    ASSERT_EQ(Run({dir.Path("p.png"), "-o", dir.Path("p.mvf"), "--spacing", "10", "--margin", "0"}),
              cli::ExitOk)
        << err.str();
    const std::vector<Rec> layer = Layer1(dir.Path("p.mvf"));
    ASSERT_EQ(layer.size(), 7u);
    EXPECT_EQ(layer[3].z, 255 - 60);
    EXPECT_EQ(layer[4].z, 0);

    QImage jpg(8, 8, QImage::Format_RGB32);
    jpg.fill(qRgb(0, 0, 0));
    ASSERT_TRUE(jpg.save(QString::fromStdString(dir.Path("p.jpg")), "JPG", 100));
    ASSERT_EQ(Run({dir.Path("p.jpg"), "-o", dir.Path("j.mvf")}), cli::ExitOk) << err.str();
    EXPECT_EQ(Layer1(dir.Path("j.mvf")).size(), 1u + 8u * 12u);
}
#endif

}  // namespace
}  // namespace zarn
