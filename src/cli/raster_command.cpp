// raster: the bitmap window from the command line.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "bitmap/bitmap_filters.h"
#include "bitmap/laser_raster.h"
#include "cli/cli.h"
#include "cli/picture.h"
#include "cli/startup.h"
#include "files/job_file.h"

#ifdef ZARN_HAVE_QTGUI
#include <QImage>
#include <QImageReader>
#include <QString>
#endif

namespace zarn::cli {

namespace {

const char* const RasterUsage =
    "raster IN.bmp -o OUT.mvf [--spacing N] [--margin M] [--gray] [--invert] [--compress] [--solarize] "
    "[--smooth] [--specfilter] [--floor N] [--ceiling N]";

std::optional<double> ParseNumber(const std::string& text) {
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// A whole number within [lo, hi], as the window's spin boxes allow.
std::optional<int> ParseWhole(const std::string& text, int lo, int hi) {
    const auto v = ParseNumber(text);
    if (!v || *v != std::floor(*v) || *v < lo || *v > hi)
        return std::nullopt;
    return static_cast<int>(*v);
}

}  // namespace

// Loads a picture and reduces it to grey; transparent parts count as white paper.
bool LoadPicture(Context& c, const std::string& path, GreyImage& image) {
#ifdef ZARN_HAVE_QTGUI
    QImageReader reader(QString::fromStdString(path));
    const QSize size = reader.size();
    if (size.isValid() && !BitmapSizeAllowed(size.width(), size.height())) {
        c.reporter.Warning(BitmapTooLargeMessage);
        return false;
    }
    QImage picture;
    if (!reader.read(&picture)) {
        c.err << "cannot read picture " << path << ": " << reader.errorString().toStdString() << "\n";
        return false;
    }
    if (!BitmapSizeAllowed(picture.width(), picture.height())) {
        c.reporter.Warning(BitmapTooLargeMessage);
        return false;
    }
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    image = GreyImage(picture.width(), picture.height());
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        uint8_t* out =
            image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width());
        for (int x = 0; x < picture.width(); ++x) {
            const int a = qAlpha(line[x]);
            const auto over = [a](int v) { return (v * a + 255 * (255 - a) + 127) / 255; };
            out[x] = GreyFromRgb(over(qRed(line[x])), over(qGreen(line[x])), over(qBlue(line[x])));
        }
    }
    return true;
#else
    (void)image;
    c.err << "cannot read picture " << path << ": this build has no picture loading\n";
    return false;
#endif
}

namespace {

int Raster(Context& c) {
    Arguments a;
    std::string error;
    if (!a.Parse(c.args, {"-o", "--spacing", "--margin", "--floor", "--ceiling"},
                 {"--gray", "--invert", "--compress", "--solarize", "--smooth", "--specfilter"}, error) ||
        a.Positional().size() != 1 || !a.Has("-o"))
        return c.Usage(std::string(RasterUsage) + (error.empty() ? "" : "  (" + error + ")"));

    int spacing = DefaultRasterSpacing;
    if (a.Has("--spacing")) {
        const auto v = ParseWhole(a.Value("--spacing"), 5, 500);
        if (!v)
            return c.Usage(std::string(RasterUsage) + "  (--spacing takes a whole number 5..500)");
        spacing = *v;
    }
    double margin = DefaultAccelMargin;
    if (a.Has("--margin")) {
        const auto v = ParseNumber(a.Value("--margin"));
        if (!v)
            return c.Usage(std::string(RasterUsage) + "  (--margin takes a number)");
        margin = *v;
    }
    // Check every filter value before anything is read.
    for (const auto& [name, value] : a.InOrder()) {
        if (name == "--floor" && !ParseWhole(value, 1, 240))
            return c.Usage(std::string(RasterUsage) + "  (--floor takes a whole number 1..240)");
        if (name == "--ceiling" && !ParseWhole(value, 10, 255))
            return c.Usage(std::string(RasterUsage) + "  (--ceiling takes a whole number 10..255)");
    }

    Workspace ws(c.reporter);
    LoadStartupFiles(c, ws);
    GreyImage image;
    if (!LoadPicture(c, a.Positional()[0], image))
        return ExitError;

    int solarizeStep = 8;
    for (const auto& [name, value] : a.InOrder()) {
        if (name == "--gray")
            ConvertToGray(image);
        else if (name == "--invert")
            InvertImage(image);
        else if (name == "--compress")
            CompressImage(image);
        else if (name == "--solarize")
            SolarizeImage(image, solarizeStep);
        else if (name == "--smooth")
            SmoothImage(image);
        else if (name == "--specfilter")
            SpecFilterImage(image);
        else if (name == "--floor")
            ShiftFloor(image, *ParseWhole(value, 1, 240));
        else if (name == "--ceiling")
            ShiftCeiling(image, *ParseWhole(value, 10, 255));
    }

    const int64_t added = CreateLaserVectors(ws, image, spacing, margin);
    if (added < 0)
        return ExitError;
    if (!SaveJob(ws, a.Value("-o")))
        return ExitError;
    return ws.store.memoryFull ? ExitError : ExitOk;
}

const Registrar rasterCommand("raster", RasterUsage, Raster);

}  // namespace
}  // namespace zarn::cli
