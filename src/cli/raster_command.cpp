// raster: the bitmap window from the command line.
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

// The ranges of the window's spin boxes.
constexpr NumberRange SpacingRange{5, 500, true};
constexpr NumberRange MarginRange{0, 100};
constexpr NumberRange FloorRange{1, 240, true};
constexpr NumberRange CeilingRange{10, 255, true};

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
        return c.Usage(RasterUsage, error);

    int spacing = DefaultRasterSpacing;
    double margin = DefaultAccelMargin;
    if (!a.Number("--spacing", SpacingRange, spacing, error) || !a.Number("--margin", MarginRange, margin, error))
        return c.Usage(RasterUsage, error);
    // Check every filter value before anything is read.
    for (const auto& [name, value] : a.InOrder()) {
        if (name == "--floor" && !NumberInRange(value, FloorRange))
            return c.Usage(RasterUsage, NumberRangeError(name, FloorRange, value));
        if (name == "--ceiling" && !NumberInRange(value, CeilingRange))
            return c.Usage(RasterUsage, NumberRangeError(name, CeilingRange, value));
    }

    Workspace ws(c.reporter, c.recordLimit);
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
            ShiftFloor(image, static_cast<int>(*NumberInRange(value, FloorRange)));
        else if (name == "--ceiling")
            ShiftCeiling(image, static_cast<int>(*NumberInRange(value, CeilingRange)));
    }

    const int64_t added = CreateLaserVectors(ws, image, spacing, margin);
    // A raster cut short by a full store is not saved as if it were the picture.
    if (added < 0 || ws.store.memoryFull)
        return ExitError;
    return SaveJob(ws, a.Value("-o")) ? ExitOk : ExitError;
}

const Registrar rasterCommand("raster", RasterUsage, Raster);

}  // namespace
}  // namespace zarn::cli
