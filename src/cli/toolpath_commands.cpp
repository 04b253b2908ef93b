// sort, route, planer and stats: contour order and the router file from the command line.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/route_arguments.h"
#include "cli/startup.h"
#include "core/printable_text.h"
#include "edit/sort_run.h"
#include "files/extra_settings.h"
#include "files/job_file.h"
#include "toolpath/contour_sort.h"
#include "toolpath/gcode_export.h"
#include "toolpath/rapid_distance.h"
#include "toolpath/planer_file.h"
#include "toolpath/route_estimate.h"
#include "toolpath/route_stats.h"
#include "toolpath/router_file.h"

namespace zarn::cli {

namespace {

// Lengths typed in user units: far beyond any table, yet within the stored 32-bit range at every unit scale.
constexpr double MaxUserLength = 100000.0;

// Opens the job into a workspace that has read the start-up files.
bool OpenInput(Context& c, Workspace& ws, const std::string& path) {
    LoadStartupFiles(c, ws, false);
    return OpenJob(ws, path, true);
}

const char* const SortUsage =
    "sort IN.mvf -o OUT.mvf [--live-only] [--no-reverse] [--no-join] [--join-gap G] [--from-origin]";

int Sort(Context& c) {
    Arguments a;
    std::string error;
    if (!a.Parse(c.args, {"-o", "--join-gap"}, {"--live-only", "--no-reverse", "--no-join", "--from-origin"}, error) ||
        a.Positional().size() != 1 || !a.Has("-o"))
        return c.Usage(SortUsage, error);
    SortOptions options;
    options.liveOnly = a.Has("--live-only");
    options.allowReverse = !a.Has("--no-reverse");
    options.join = !a.Has("--no-join");
    options.keepFirst = !a.Has("--from-origin");
    if (!a.Number("--join-gap", {0, MaxUserLength}, options.joinGap, error)) return c.Usage(SortUsage, error);
    // A job sorted in place is saved over itself whole or not at all.
    if (OutputIsAnInput(c, a.Value("-o"), {})) return ExitError;
    Workspace ws(c.reporter, c.recordLimit);
    if (!OpenInput(c, ws, a.Positional()[0])) return ExitError;
    // The distance after the sort is taken while the save writes the records: a sorted chain lies
    // scattered in memory, and each walk of it waits for memory at nearly every record.
    SortRunHooks hooks;
    hooks.measureAfter = false;
    const SortRunResult sorted = RunContourSort(ws, options, hooks);
    RapidTally after(ws.layers);
    const bool saved = SaveJob(ws, a.Value("-o"), false, &after);
    const double afterDistance = saved ? after.Total() : RapidDistance(ws.store, ws.layers);
    const RapidFigures rapid =
        FormatRapidFigures(sorted.rapidBefore, afterDistance, ws.UnitScale, ws.DecimalPlaces);
    c.out << "Rapid distance before: " << rapid.before << "\n";
    c.out << "Rapid distance after: " << rapid.after << " (" << rapid.saved << " saved)\n";
    return saved ? ExitOk : ExitError;
}

const char* const RouteUsage =
    "route IN.mvf -o OUT.MVS [--no-auto-z] [--machine router|plasma|laser] [--park MODE[,X,Y]] [--start-values]";

// MODE is 1..6 or a name; X and Y in user units for the absolute and relative modes.
bool ParsePark(const std::string& text, EndingChoice& choice) {
    const std::size_t comma = text.find(',');
    const std::string mode = text.substr(0, comma);
    static const char* const names[] = {"lower-left", "upper-left", "upper-right", "lower-right", "absolute", "relative"};
    std::optional<double> m = NumberInRange(mode, {1, 6, true});
    for (int i = 0; i < 6 && !m; ++i)
        if (mode == names[i]) m = i + 1;
    if (!m) return false;
    EndingChoice parsed = choice;
    parsed.mode = static_cast<int16_t>(*m);
    if (comma != std::string::npos) {
        const std::string rest = text.substr(comma + 1);
        const std::size_t second = rest.find(',');
        if (second == std::string::npos) return false;
        const NumberRange length{-MaxParkValue, MaxParkValue};
        const std::optional<double> x = NumberInRange(rest.substr(0, second), length);
        const std::optional<double> y = NumberInRange(rest.substr(second + 1), length);
        if (!x || !y) return false;
        parsed.x = *x;
        parsed.y = *y;
    }
    choice = parsed;
    return true;
}

// Statistics after "Route All", the progress's 100 % mark.
int64_t SelectAllForRoute(Workspace& ws) {
    SelectForRouteAll(ws);
    return ComputeRouteStatistics(ws.store, ws.layers).totalVectors;
}

// The router or planer file through the window's routine: the same file, and with output type
// "Gcode file" the same G-code beside it, which standard output names.
int WriteRoute(Context& c, Workspace& ws, const RouterFileJob& job) {
    const RouterFileOutcome outcome = WriteRouterFile(ws, job);
    if (outcome.gcodeBeside && outcome.gcode.ok) c.out << GcodeWrittenText(outcome.gcode) << "\n";
    return outcome.Succeeded() ? ExitOk : ExitError;
}

int Route(Context& c) {
    Arguments a;
    std::string error;
    if (!a.Parse(c.args, {"-o", "--machine", "--park"}, {"--no-auto-z"}, error) || a.Positional().size() != 1 ||
        !a.Has("-o"))
        return c.Usage(RouteUsage, error);
    if (OutputIsAnInput(c, a.Value("-o"), a.Positional())) return ExitError;
    Workspace ws(c.reporter, c.recordLimit);
    LoadStartupFiles(c, ws);
    RouteOptions options = RouteOptionsFromSettings(ws.settings);
    if (!ApplyRouteArguments(a, options, error)) return c.Usage(RouteUsage, error);
    if (!MachineOutputAllowed(c)) return ExitError;
    if (!OpenJob(ws, a.Positional()[0], true)) return ExitError;
    options.totalVectors = SelectAllForRoute(ws);
    // A job off the table is the operator's call: said, not refused.
    if (const std::string warning = TableWarning(ws, options); !warning.empty()) c.reporter.ShowError(warning);
    // The job is not kept, so the selection the route leaves behind needs no clearing.
    return WriteRoute(c, ws, RouterFileJob{a.Value("-o"), options, ws.extra, std::nullopt});
}

const char* const PlanerUsage =
    "planer IN.mvf -o OUT.MVS [--no-flip-yz] [--stepovers N] [--stepover W] [--zpasses N] [--cut-per-pass C] "
    "[--start-values]";

int Planer(Context& c) {
    Arguments a;
    std::string error;
    if (!a.Parse(c.args, {"-o", "--stepovers", "--stepover", "--zpasses", "--cut-per-pass"}, {"--no-flip-yz"}, error) ||
        a.Positional().size() != 1 || !a.Has("-o"))
        return c.Usage(PlanerUsage, error);
    PlanerOptions planer;
    planer.flipYZ = !a.Has("--no-flip-yz");
    // The panel's ranges; lengths in user units.
    if (!a.Number("--stepovers", {0, 10}, planer.stepovers, error) ||
        !a.Number("--zpasses", {1, 8}, planer.zPasses, error) ||
        !a.Number("--stepover", {0, MaxUserLength / 10}, planer.stepover, error) ||
        !a.Number("--cut-per-pass", {0, MaxUserLength / 10}, planer.cutPerPass, error))
        return c.Usage(PlanerUsage, error);
    if (OutputIsAnInput(c, a.Value("-o"), a.Positional())) return ExitError;
    Workspace ws(c.reporter, c.recordLimit);
    LoadStartupFiles(c, ws);
    if (!MachineOutputAllowed(c) || !OpenJob(ws, a.Positional()[0], true)) return ExitError;
    RouteOptions options = RouteOptionsFromSettings(ws.settings);
    options.totalVectors = SelectAllForRoute(ws);
    const int status = WriteRoute(c, ws, RouterFileJob{a.Value("-o"), options, ws.extra, planer});
    ClearRouteSelection(ws);
    return status;
}

const char* const StatsUsage = "stats IN.mvf [--no-auto-z] [--machine router|plasma|laser] [--park MODE[,X,Y]]";

int Stats(Context& c) {
    Arguments a;
    std::string error;
    std::vector<std::string> valued, flags;
    for (const char* o : RouteValuedOptions) valued.emplace_back(o);
    for (const char* o : RouteFlagOptions) flags.emplace_back(o);
    if (!a.Parse(c.args, valued, flags, error) || a.Positional().size() != 1) return c.Usage(StatsUsage, error);
    Workspace ws(c.reporter, c.recordLimit);
    LoadStartupFiles(c, ws);
    // The rapid rate and the heights of the time model live in the extra settings beside the settings
    // file in use: the same the G-code header reckons with.
    const ExtraSettings& extra = ws.extra;
    RouteOptions options = RouteOptionsFromSettings(ws.settings);
    if (!ApplyRouteArguments(a, options, error)) return c.Usage(StatsUsage, error);
    if (!OpenJob(ws, a.Positional()[0], true)) return ExitError;
    SelectForRouteAll(ws);
    const RouteStatistics stats = ComputeRouteStatistics(ws.store, ws.layers);
    for (const std::string& line : RouteStatisticsLines(stats, ws.UnitScale, ws.DecimalPlaces, ws.UnitSign))
        c.out << line << "\n";
    // The figures of the router file `route` writes with the same options.
    options.totalVectors = stats.totalVectors;
    const RouteEstimate estimate = EstimateRoute(ws, options, extra);
    for (const std::string& line : RouteEstimateLines(estimate, ws.UnitScale, ws.DecimalPlaces, ws.UnitSign))
        c.out << line << "\n";
    ClearRouteSelection(ws);
    return ExitOk;
}

}  // namespace

bool ApplyRouteArguments(const Arguments& a, RouteOptions& options, std::string& error) {
    if (a.Has("--no-auto-z")) options.autoZ = false;
    if (a.Has("--machine")) {
        const std::string m = a.Value("--machine");
        if (m == "router") options.machineType = MachineType::RouterMill;
        else if (m == "plasma") options.machineType = MachineType::Plasma;
        else if (m == "laser") options.machineType = MachineType::Laser;
        else {
            error = "unknown machine " + m;
            return false;
        }
    }
    if (a.Has("--park") && !ParsePark(a.Value("--park"), options.ending)) {
        error = "--park takes a mode 1..6 (or lower-left, upper-left, upper-right, lower-right, absolute, relative) "
                "and optionally ,X,Y with numbers -100000..100000, not \"" + PrintableText(a.Value("--park")) + "\"";
        return false;
    }
    return true;
}

namespace {

const Registrar sortCommand("sort", SortUsage, Sort);
const Registrar routeCommand("route", RouteUsage, Route);
const Registrar planerCommand("planer", PlanerUsage, Planer);
const Registrar statsCommand("stats", StatsUsage, Stats);

}  // namespace
}  // namespace zarn::cli
