// gcode: "Route All" and the G-code translation of the same router records, without a window.
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/route_arguments.h"
#include "cli/startup.h"
#include "files/extra_settings.h"
#include "files/job_file.h"
#include "toolpath/gcode_export.h"
#include "toolpath/route_stats.h"
#include "toolpath/router_file.h"

namespace zarn::cli {

namespace {

const char* const GcodeUsage =
    "gcode IN.mvf -o OUT.nc [--dialect linuxcnc|grbl] [--no-auto-z] [--machine router|plasma|laser] "
    "[--park MODE[,X,Y]] [--start-values]";

int Gcode(Context& c) {
    Arguments a;
    std::string error;
    std::vector<std::string> valued = {"-o", "--dialect"}, flags;
    for (const char* o : RouteValuedOptions) valued.emplace_back(o);
    for (const char* o : RouteFlagOptions) flags.emplace_back(o);
    if (!a.Parse(c.args, valued, flags, error) || a.Positional().size() != 1 || !a.Has("-o"))
        return c.Usage(GcodeUsage, error);
    if (OutputIsAnInput(c, a.Value("-o"), a.Positional())) return ExitError;

    Workspace ws(c.reporter, c.recordLimit);
    LoadStartupFiles(c, ws);
    // The extra settings read at start-up (beside the settings file in use), with this run's dialect.
    ExtraSettings& extra = ws.extra;
    if (a.Has("--dialect") && !GcodeDialectFromName(a.Value("--dialect"), extra.gcodeDialect))
        return c.Usage(GcodeUsage, "--dialect takes linuxcnc or grbl");

    RouteOptions options = RouteOptionsFromSettings(ws.settings);
    if (!ApplyRouteArguments(a, options, error))
        return c.Usage(GcodeUsage, error);
    if (!MachineOutputAllowed(c, true))
        return ExitError;
    if (!OpenJob(ws, a.Positional()[0], true))
        return ExitError;
    SelectForRouteAll(ws);
    // A job off the table is the operator's call: said, not refused.
    if (const std::string warning = TableWarning(ws, options); !warning.empty())
        c.reporter.ShowError(warning);
    const GcodeResult result = ExportGcode(ws, options, extra, a.Value("-o"), true);
    ClearRouteSelection(ws);
    return result.ok ? ExitOk : ExitError;
}

const Registrar gcodeCommand("gcode", GcodeUsage, Gcode);

}  // namespace
}  // namespace zarn::cli
