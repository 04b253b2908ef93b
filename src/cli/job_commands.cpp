// dump, resave and import: the job file seen from the command line.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "bitmap/laser_raster.h"
#include "cli/cli.h"
#include "cli/picture.h"
#include "cli/startup.h"
#include "core/printable_text.h"
#include "files/job_file.h"
#include "files/safe_file.h"
#include "import/import_driver.h"
#include "store/layer_ops.h"
#include "toolpath/router_record.h"

namespace zarn::cli {

namespace {

int Dump(Context& c) {
    Arguments a;
    std::string error;
    if (!a.Parse(c.args, {"--format"}, {}, error) || a.Positional().size() != 1)
        return c.Usage("dump FILE [--format mvf|mvs]" + (error.empty() ? "" : "  (" + error + ")"));
    const std::string path = a.Positional()[0];
    std::string format = a.Value("--format", LowerExtension(path));
    if (format != "mvf" && format != "mvs") return c.Usage("dump FILE [--format mvf|mvs]");
    // Read in place, by the one input rule: a pipe or a device is refused instead of waited on.
    InputFile file;
    if (!file.Open(path, SIZE_MAX)) {
        c.err << "ERROR OPENING " << PrintableText(path) << " !!: " << file.Reason() << "\n";
        return ExitError;
    }
    const std::string_view bytes = file.Data();
    const std::size_t size = format == "mvf" ? JobRecordSize : RouterRecordSize;
    const std::size_t count = bytes.size() / size;
    std::string out;
    out.reserve(count < (std::size_t{1} << 16) ? count * 40 : std::size_t{2} << 20);
    char line[96];
    for (std::size_t i = 0; i < count; ++i) {
        const char* p = bytes.data() + i * size;
        int n;
        if (format == "mvf") {
            const JobRecord r = UnpackJobRecord(p);
            n = std::snprintf(line, sizeof line, "%u %u %u %d %d %d\n", r.kind, r.auxA, r.auxB, r.x, r.y, r.z);
        } else {
            const RouterRecord r = UnpackRouterRecord(p);
            n = std::snprintf(line, sizeof line, "%d %d %d %d %d\n", r.code, r.a, r.b, r.c, r.d);
        }
        out.append(line, static_cast<std::size_t>(n));
        if (out.size() > (1 << 20)) {
            c.out << out;
            out.clear();
            file.ReleaseBefore(i * size);
        }
    }
    c.out << out;
    if (bytes.size() % size != 0)
        c.err << "ignored a trailing partial record of " << bytes.size() % size << " bytes\n";
    return ExitOk;
}

int Resave(Context& c) {
    Arguments a;
    std::string error;
    if (!a.Parse(c.args, {"-o"}, {}, error) || a.Positional().size() != 1 || !a.Has("-o"))
        return c.Usage("resave IN -o OUT.mvf");
    // The job may be saved over itself (the save replaces it whole or not at all).
    if (OutputIsAnInput(c, a.Value("-o"), {})) return ExitError;
    Workspace ws(c.reporter, c.recordLimit);
    LoadStartupFiles(c, ws, false);
    // A job that could not be read whole is never saved (least of all over itself).
    if (!OpenJob(ws, a.Positional()[0], true)) return ExitError;
    return SaveJob(ws, a.Value("-o")) ? ExitOk : ExitError;
}

int Import(Context& c) {
    Arguments a;
    std::string error;
    const std::string usage =
        "import [--into JOB.mvf] [--format F] [--file-z] [--no-tools-to-layers] [--live N] "
        "[--dxf-unit inch|mm|cm|m|none] [--no-text] -o OUT.mvf IN...";
    if (!a.Parse(c.args, {"-o", "--into", "--format", "--live", "--dxf-unit"},
                 {"--file-z", "--no-tools-to-layers", "--no-text"}, error) ||
        !a.Has("-o"))
        return c.Usage(usage, error);
    std::optional<DxfUnit> dxfUnit = DxfUnit::FromFile;
    if (a.Has("--dxf-unit")) dxfUnit = ParseDxfUnit(a.Value("--dxf-unit"));
    if (!dxfUnit) return c.Usage(usage, "--dxf-unit takes inch, mm, cm, m or none, not " + a.Value("--dxf-unit"));
    int live = 0;
    if (!a.Number("--live", {1, LayerTable::LayerCount}, live, error)) return c.Usage(usage, error);
    const std::string out = a.Value("-o");
    // The job imported into may take the result; a drawing read must not.
    if (OutputIsAnInput(c, out, a.Positional()))
        return ExitError;
    Workspace ws(c.reporter, c.recordLimit);
    // A picture becomes laser moves, and whether the layer's tool is a laser is the library's word.
    const bool pictures = std::any_of(a.Positional().begin(), a.Positional().end(), [&](const std::string& input) {
        return (a.Has("--format") ? ParseImportFormat(a.Value("--format")) : FormatFromExtension(input)) ==
               ImportFormat::Bitmap;
    });
    LoadStartupFiles(c, ws, pictures);
    if (a.Has("--into") && !OpenJob(ws, a.Value("--into"), true)) return ExitError;
    if (live != 0) ws.layers.MakeLayerLive(live);
    ImportOptions options;
    options.useFileZ = a.Has("--file-z");
    options.toolsToLayers = !a.Has("--no-tools-to-layers");
    options.dxfUnit = *dxfUnit;
    options.dxfText = !a.Has("--no-text");
    options.staged = StagedRecords::Moved;  // the job is saved and the clipboard with it is gone
    ImportSession session(ws, options);
    int status = ExitOk;
    for (const std::string& input : a.Positional()) {
        ImportFormat format = ImportFormat::Unknown;
        if (a.Has("--format")) {
            format = ParseImportFormat(a.Value("--format"));
            if (format == ImportFormat::Unknown) return c.Usage(usage + "  (unknown format " + a.Value("--format") + ")");
        } else {
            format = FormatFromExtension(input);
            if (format == ImportFormat::Unknown) {
                c.err << "cannot tell the format of " << PrintableText(input) << "; use --format\n";
                return ExitUsage;
            }
        }
        if (format == ImportFormat::Bitmap) {
            // Pictures need the front end's image readers; they become laser raster moves in the live layer.
            GreyImage image;
            const bool loaded = LoadPicture(c, input, image);
            if (loaded) WarnIfNotLaserLayer(c, ws, LiveLayer(ws.layers), "choose a laser layer with --live N");
            if (!loaded || CreateLaserVectors(ws, image, DefaultRasterSpacing, DefaultAccelMargin) < 0)
                status = ExitError;
            continue;
        }
        // An input that could not be read, gave nothing, or came in only in part fails the run: the
        // job would otherwise be saved as if it held what the user asked for.
        if (!session.Import(input, format)) {
            status = ExitError;
            c.err << PrintableText(input) << ": " << session.Report().Shortfall() << "; nothing saved\n";
        }
        if (ws.store.memoryFull) return ExitError;
    }
    // An input that failed saves nothing: the output keeps what it held.
    if (status != ExitOk) return status;
    return SaveJob(ws, a.Value("-o")) ? ExitOk : ExitError;
}

const Registrar dumpCommand("dump", "dump FILE [--format mvf|mvs]", Dump);
const Registrar resaveCommand("resave", "resave IN -o OUT.mvf", Resave);
const Registrar importCommand(
    "import", "import [--into JOB.mvf] [--format F] [--file-z] [--no-tools-to-layers] [--live N] "
        "[--dxf-unit inch|mm|cm|m|none] [--no-text] -o OUT.mvf IN...",
    Import);

}  // namespace
}  // namespace zarn::cli
