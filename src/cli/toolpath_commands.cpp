// sort, route, planer and stats: contour order and the router file from the command line.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "cli/cli.h"
#include "cli/startup.h"
#include "files/job_file.h"
#include "toolpath/contour_sort.h"
#include "toolpath/rapid_distance.h"
#include "toolpath/planer_file.h"
#include "toolpath/route_stats.h"
#include "toolpath/router_file.h"

namespace zarn::cli {

namespace {

bool ParseInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && p == end && !text.empty();
}

bool ParseNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(value);
}

std::string WithError(const std::string& usage, const std::string& error) {
    return usage + (error.empty() ? "" : "  (" + error + ")");
}

// Opens the job into a workspace that has read the start-up files.
bool OpenInput(Context& c, Workspace& ws, const std::string& path) {
    LoadStartupFiles(c, ws);
    return OpenJob(ws, path, true);
}

const char* const SortUsage = "sort IN.mvf -o OUT.mvf [--live-only] [--no-reverse] [--no-join] [--join-gap G]";

int Sort(Context& c) {
    Arguments a;
    std::string error;
    if (!a.Parse(c.args, {"-o", "--join-gap"}, {"--live-only", "--no-reverse", "--no-join"}, error) ||
        a.Positional().size() != 1 || !a.Has("-o"))
        return c.Usage(WithError(SortUsage, error));
    SortOptions options;
    options.liveOnly = a.Has("--live-only");
    options.allowReverse = !a.Has("--no-reverse");
    options.join = !a.Has("--no-join");
    if (a.Has("--join-gap") && !ParseNumber(a.Value("--join-gap"), options.joinGap))
        return c.Usage(WithError(SortUsage, "--join-gap takes a number in user units"));
    Workspace ws(c.reporter);
    if (!OpenInput(c, ws, a.Positional()[0])) return ExitError;
    const double before = RapidDistance(ws.store, ws.layers);
    SortContours(ws, options);
    const RapidFigures rapid = FormatRapidFigures(before, RapidDistance(ws.store, ws.layers), ws.UnitScale, ws.DecimalPlaces);
    c.out << "Rapid distance before: " << rapid.before << "\n";
    c.out << "Rapid distance after: " << rapid.after << " (" << rapid.saved << " saved)\n";
    return SaveJob(ws, a.Value("-o")) ? ExitOk : ExitError;
}

const char* const RouteUsage =
    "route IN.mvf -o OUT.MVS [--no-auto-z] [--machine router|plasma|laser] [--park MODE[,X,Y]]";

// MODE is 1..6 or a name; X and Y in user units for the absolute and relative modes.
bool ParsePark(const std::string& text, EndingChoice& choice) {
    const std::size_t comma = text.find(',');
    const std::string mode = text.substr(0, comma);
    static const char* const names[] = {"lower-left", "upper-left", "upper-right", "lower-right", "absolute", "relative"};
    int m = 0;
    if (!ParseInt(mode, m)) {
        for (int i = 0; i < 6; ++i)
            if (mode == names[i]) m = i + 1;
    }
    if (m < 1 || m > 6) return false;
    choice.mode = static_cast<int16_t>(m);
    if (comma == std::string::npos) return true;
    const std::string rest = text.substr(comma + 1);
    const std::size_t second = rest.find(',');
    if (second == std::string::npos) return false;
    return ParseNumber(rest.substr(0, second), choice.x) && ParseNumber(rest.substr(second + 1), choice.y);
}

// Statistics after "Route All", the progress's 100 % mark.
int64_t SelectAllForRoute(Workspace& ws) {
    SelectForRouteAll(ws);
    return ComputeRouteStatistics(ws.store, ws.layers).totalVectors;
}

int Route(Context& c) {
    Arguments a;
    std::string error;
    if (!a.Parse(c.args, {"-o", "--machine", "--park"}, {"--no-auto-z"}, error) || a.Positional().size() != 1 ||
        !a.Has("-o"))
        return c.Usage(WithError(RouteUsage, error));
    Workspace ws(c.reporter);
    LoadStartupFiles(c, ws);
    RouteOptions options = RouteOptionsFromSettings(ws.settings);
    if (a.Has("--no-auto-z")) options.autoZ = false;
    if (a.Has("--machine")) {
        const std::string m = a.Value("--machine");
        if (m == "router") options.machineType = MachineType::RouterMill;
        else if (m == "plasma") options.machineType = MachineType::Plasma;
        else if (m == "laser") options.machineType = MachineType::Laser;
        else return c.Usage(WithError(RouteUsage, "unknown machine " + m));
    }
    if (a.Has("--park") && !ParsePark(a.Value("--park"), options.ending))
        return c.Usage(WithError(RouteUsage, "--park takes 1..6 (or lower-left, upper-left, upper-right, "
                                             "lower-right, absolute, relative) and optionally ,X,Y"));
    if (!OpenJob(ws, a.Positional()[0], true)) return ExitError;
    options.totalVectors = SelectAllForRoute(ws);
    const RouteResult result = GenerateRouterFile(ws, options, a.Value("-o"));
    ClearRouteSelection(ws);
    return result.failed ? ExitError : ExitOk;
}

const char* const PlanerUsage =
    "planer IN.mvf -o OUT.MVS [--no-flip-yz] [--stepovers N] [--stepover W] [--zpasses N] [--cut-per-pass C]";

int Planer(Context& c) {
    Arguments a;
    std::string error;
    if (!a.Parse(c.args, {"-o", "--stepovers", "--stepover", "--zpasses", "--cut-per-pass"}, {"--no-flip-yz"}, error) ||
        a.Positional().size() != 1 || !a.Has("-o"))
        return c.Usage(WithError(PlanerUsage, error));
    PlanerOptions planer;
    planer.flipYZ = !a.Has("--no-flip-yz");
    if (a.Has("--stepovers") &&
        (!ParseInt(a.Value("--stepovers"), planer.stepovers) || planer.stepovers < 0 || planer.stepovers > 10))
        return c.Usage(WithError(PlanerUsage, "--stepovers takes 0..10"));
    if (a.Has("--zpasses") && (!ParseInt(a.Value("--zpasses"), planer.zPasses) || planer.zPasses < 1 || planer.zPasses > 8))
        return c.Usage(WithError(PlanerUsage, "--zpasses takes 1..8"));
    if (a.Has("--stepover") && !ParseNumber(a.Value("--stepover"), planer.stepover))
        return c.Usage(WithError(PlanerUsage, "--stepover takes a number in user units"));
    if (a.Has("--cut-per-pass") && !ParseNumber(a.Value("--cut-per-pass"), planer.cutPerPass))
        return c.Usage(WithError(PlanerUsage, "--cut-per-pass takes a number in user units"));
    Workspace ws(c.reporter);
    if (!OpenInput(c, ws, a.Positional()[0])) return ExitError;
    RouteOptions options = RouteOptionsFromSettings(ws.settings);
    options.totalVectors = SelectAllForRoute(ws);
    const RouteResult result = GeneratePlanerFile(ws, options, planer, a.Value("-o"));
    ClearRouteSelection(ws);
    return result.failed ? ExitError : ExitOk;
}

int Stats(Context& c) {
    Arguments a;
    std::string error;
    if (!a.Parse(c.args, {}, {}, error) || a.Positional().size() != 1) return c.Usage(WithError("stats IN.mvf", error));
    Workspace ws(c.reporter);
    if (!OpenInput(c, ws, a.Positional()[0])) return ExitError;
    SelectForRouteAll(ws);
    const RouteStatistics stats = ComputeRouteStatistics(ws.store, ws.layers);
    for (const std::string& line : RouteStatisticsLines(stats, ws.UnitScale, ws.DecimalPlaces, ws.UnitSign))
        c.out << line << "\n";
    ClearRouteSelection(ws);
    return ExitOk;
}

const Registrar sortCommand("sort", SortUsage, Sort);
const Registrar routeCommand("route", RouteUsage, Route);
const Registrar planerCommand("planer", PlanerUsage, Planer);
const Registrar statsCommand("stats", "stats IN.mvf", Stats);

}  // namespace
}  // namespace zarn::cli
