// raster: the bitmap window from the command line.
#include <string>

#include "bitmap/bitmap_filters.h"
#include "bitmap/laser_raster.h"
#include "cli/cli.h"
#include "cli/picture.h"
#include "cli/startup.h"
#include "files/job_file.h"
#include "store/layer_ops.h"

namespace zarn::cli {

namespace {

const char* const RasterUsage =
    "raster IN.bmp -o OUT.mvf [--spacing N] [--margin M] [--layer N] [--gray] [--invert] [--compress] "
    "[--solarize] [--smooth] [--specfilter] [--floor N] [--ceiling N]";

// The ranges of the window's spin boxes.
constexpr NumberRange SpacingRange{5, 500, true};
constexpr NumberRange MarginRange{0, 100};
constexpr NumberRange FloorRange{1, 240, true};
constexpr NumberRange CeilingRange{10, 255, true};
constexpr NumberRange LayerRange{1, LayerTable::LayerCount, true};

}  // namespace

namespace {

int Raster(Context& c) {
    Arguments a;
    std::string error;
    if (!a.Parse(c.args, {"-o", "--spacing", "--margin", "--layer", "--floor", "--ceiling"},
                 {"--gray", "--invert", "--compress", "--solarize", "--smooth", "--specfilter"}, error) ||
        a.Positional().size() != 1 || !a.Has("-o"))
        return c.Usage(RasterUsage, error);

    int spacing = DefaultRasterSpacing;
    double margin = DefaultAccelMargin;
    int layer = 0;  // the live layer unless named
    if (!a.Number("--spacing", SpacingRange, spacing, error) ||
        !a.Number("--margin", MarginRange, margin, error) || !a.Number("--layer", LayerRange, layer, error))
        return c.Usage(RasterUsage, error);
    // Check every filter value before anything is read.
    for (const auto& [name, value] : a.InOrder()) {
        if (name == "--floor" && !NumberInRange(value, FloorRange))
            return c.Usage(RasterUsage, NumberRangeError(name, FloorRange, value));
        if (name == "--ceiling" && !NumberInRange(value, CeilingRange))
            return c.Usage(RasterUsage, NumberRangeError(name, CeilingRange, value));
    }
    if (OutputIsAnInput(c, a.Value("-o"), a.Positional())) return ExitError;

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

    if (layer == 0)
        layer = LiveLayer(ws.layers);
    WarnIfNotLaserLayer(
        c, ws, layer,
        a.Has("--layer") ? "give it a laser tool before routing" : "name a laser layer with --layer N");
    const int64_t added = CreateLaserVectors(ws, image, spacing, margin, layer);
    // A raster cut short by a full store is not saved as if it were the picture.
    if (added < 0 || ws.store.memoryFull)
        return ExitError;
    return SaveJob(ws, a.Value("-o")) ? ExitOk : ExitError;
}

const Registrar rasterCommand("raster", RasterUsage, Raster);

}  // namespace
}  // namespace zarn::cli
