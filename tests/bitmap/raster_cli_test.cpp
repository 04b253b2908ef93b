#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "edit/chains.h"
#include "files/job_file.h"
#include "files/tool_library_file.h"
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

// Missing rows used to read as black: a white picture cut short became full-power laser moves.
TEST_F(RasterCliTest, TruncatedPicturesAndPipesAreRefused) {
    const std::string white = GreyBmp(20, 30, std::vector<int>(600, 255));
    const std::string cut = white.substr(0, 54 + 5 * 60);
    const std::string o = dir.Path("x.mvf");
    struct Case {
        std::string name;
        std::string command;
        std::string message;
    } cases[] = {
        {"cut.bmp", "raster",
         ": the picture is truncated (the file has 354 bytes, its pixel data needs 1854)"},
        {"cut.bmp", "import", ": the picture is truncated"},
        {"line\nfeed.bmp", "raster", ": the picture is truncated"},
        {"pipe.bmp", "raster", ": not a regular file"},
        {"pipe.bmp", "import", ": not a regular file"},
    };
    ASSERT_EQ(::mkfifo(dir.Path("pipe.bmp").c_str(), 0600), 0);
    for (const Case& c : cases) {
        if (c.name != "pipe.bmp")
            test::WriteFile(dir.Path(c.name), cut);
        err.str("");
        const std::vector<std::string> args =
            c.command == "raster" ? std::vector<std::string>{"raster", dir.Path(c.name), "-o", o}
                                  : std::vector<std::string>{"import", "-o", o, dir.Path(c.name)};
        EXPECT_EQ(cli::RunCli(args, out, err), cli::ExitError) << c.name;
        const std::string shown =
            c.name == "line\nfeed.bmp" ? dir.Path("line\\x0Afeed.bmp") : dir.Path(c.name);
        EXPECT_NE(err.str().find("cannot read picture " + shown + c.message), std::string::npos) << err.str();
        EXPECT_FALSE(std::filesystem::exists(o)) << c.name;
    }
    // The whole picture still rasters, and all white.
    test::WriteFile(dir.Path("white.bmp"), white);
    ASSERT_EQ(Run({dir.Path("white.bmp"), "-o", o}), cli::ExitOk) << err.str();
    for (const Rec& r : Layer1(o)) EXPECT_EQ(r.z, 0);
}

// Grey levels on a layer without a laser tool would be cut as depths by the router.
TEST_F(RasterCliTest, ARasterForALayerWithoutALaserToolIsWarnedAbout) {
    test::WriteFile(dir.Path("p.bmp"), GreyBmp(1, 1, {0}));
    {
        test::RecordingReporter r;
        Workspace ws(r);
        ws.tools[1].name = "Diode laser";
        ws.tools[1].CutterType = 'L';
        ASSERT_TRUE(SaveToolLibrary(ws, dir.Path("laser1.ls2")));
        ws.tools[1].name = "End mill";
        ws.tools[1].CutterType = 'F';
        ws.tools[2].name = "Diode laser";
        ws.tools[2].CutterType = 'L';
        ASSERT_TRUE(SaveToolLibrary(ws, dir.Path("laser2.ls2")));
        ws.layers[5].toolNumber = 2;
        ASSERT_TRUE(SaveJob(ws, dir.Path("job.mvf")));
    }
    const std::string o = dir.Path("x.mvf");
    struct Case {
        std::vector<std::string> args;
        int layer;  // where the raster goes
        std::string warning;
    } cases[] = {
        {{"raster", dir.Path("p.bmp"), "-o", o},
         1,
         "Warning: Layer 1 has tool 1, which is not a laser: the router would cut the raster's grey levels "
         "as "
         "depths; name a laser layer with --layer N\n"},
        {{"raster", dir.Path("p.bmp"), "-o", o, "--layer", "7"},
         7,
         "Warning: Layer 7 has tool 1, which is not a laser: the router would cut the raster's grey levels "
         "as "
         "depths; give it a laser tool before routing\n"},
        {{"import", "-o", o, "--live", "2", dir.Path("p.bmp")},
         2,
         "Warning: Layer 2 has tool 1, which is not a laser: the router would cut the raster's grey levels "
         "as "
         "depths; choose a laser layer with --live N\n"},
    };
    for (const Case& c : cases) {
        err.str("");
        ASSERT_EQ(cli::RunCli(c.args, out, err), cli::ExitOk) << err.str();
        EXPECT_NE(err.str().find(c.warning), std::string::npos) << err.str();
        test::RecordingReporter r;
        Workspace ws(r);
        ASSERT_TRUE(OpenJob(ws, o, true));
        for (int layer = 1; layer <= 10; ++layer)
            EXPECT_EQ(Chain(ws, layer).size(), layer == c.layer ? 6u : 0u) << layer;
    }
    // A laser tool on the live layer: no warning.
    err.str("");
    ASSERT_EQ(
        cli::RunCli({"--tools", dir.Path("laser1.ls2"), "raster", dir.Path("p.bmp"), "-o", o}, out, err),
        cli::ExitOk);
    EXPECT_EQ(err.str().find("Warning"), std::string::npos) << err.str();
    // A job with a laser layer elsewhere: the warning names it.
    err.str("");
    ASSERT_EQ(cli::RunCli({"--tools", dir.Path("laser2.ls2"), "import", "--into", dir.Path("job.mvf"), "-o",
                           o, dir.Path("p.bmp")},
                          out, err),
              cli::ExitOk);
    EXPECT_NE(err.str().find("with --live N (layer 5 has a laser tool)\n"), std::string::npos) << err.str();
    EXPECT_EQ(Run({dir.Path("p.bmp"), "-o", o, "--layer", "51"}), cli::ExitUsage);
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
