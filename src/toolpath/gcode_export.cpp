#include "toolpath/gcode_export.h"

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "core/printable_text.h"
#include "files/safe_file.h"
#include "store/selection_memory.h"
#include "toolpath/route_stats.h"
#include "toolpath/router_file.h"

namespace zarn {

namespace {

// A name without the blanks it was padded with.
std::string Trimmed(const std::string& s) {
    const std::size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

GcodeJobInfo GcodeJobInfoFromWorkspace(const Workspace& ws, const RouteOptions& options) {
    GcodeJobInfo job;
    job.jobName = ws.JobName;
    job.unitScale = ws.UnitScale;
    job.decimals = ws.DecimalPlaces;
    job.machineType = options.machineType;
    job.autoZ = options.autoZ && options.machineType != MachineType::Plasma;
    for (int l = 1; l <= LayerTable::LayerCount; ++l) {
        job.layers[std::size_t(l)].name = Trimmed(ws.layers[l].name);
        job.layers[std::size_t(l)].tool = ws.layers[l].toolNumber;
    }
    for (int t = 1; t <= ToolLibrary::SlotCount; ++t)
        job.toolNames[std::size_t(t)] = Trimmed(ws.tools[t].name);
    return job;
}

std::string GcodeWrittenText(const GcodeResult& r) {
    return "G-code written to " + PrintableText(r.path) + " (" + std::to_string(r.lines) + " lines, about " +
           GcodeDuration(r.estimatedSeconds) + ")";
}

namespace {

void Report(const Workspace& ws, const GcodeResult& r) {
    if (r.ok)
        ws.ShowPrompt(GcodeWrittenText(r));
    else
        ws.ShowError(r.error);
}

}  // namespace

// A G-code file under the router file's extension would replace a router file, or be taken for one by
// the spooler, which reads any such file as machine records.
bool RefusedGcodePath(const std::string& path, GcodeResult& result) {
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (extension != ".MVS")
        return false;
    result.ok = false;
    result.error = "Not a G-code file name: " + PrintableText(path) +
                   " (.MVS is the router file's extension): no G-code written";
    return true;
}

GcodeResult WriteGcodeBesideRouterFile(const Workspace& ws, const RouteOptions& options,
                                       const ExtraSettings& settings, const std::string& routerPath) {
    GcodeResult result;
    result.path = GcodePathBeside(routerPath, settings);
    if (RefusedGcodePath(result.path, result)) {
        result.error += "; choose another gcode_extension in Zarncam.ext";
        Report(ws, result);
        return result;
    }
    std::string bytes;
    if (!ReadWholeFile(routerPath, bytes)) {
        result.error = "Error opening " + PrintableText(routerPath);
        Report(ws, result);
        return result;
    }
    result =
        WriteGcodeFile(ParseRouterFile(bytes), GcodeJobInfoFromWorkspace(ws, options), settings, result.path);
    Report(ws, result);
    return result;
}

GcodeResult ExportGcode(Workspace& ws, const RouteOptions& options, const ExtraSettings& settings,
                        const std::string& path, bool wholeJob) {
    GcodeResult refused;
    refused.path = path;
    if (RefusedGcodePath(path, refused)) {
        Report(ws, refused);
        return refused;
    }
    // A run clears the selection; the operator's selection comes back afterwards.
    const SelectionMemory selection(ws.store);

    RouteOptions o = options;
    if (wholeJob)
        SelectForRouteAll(ws);
    o.totalVectors = ComputeRouteStatistics(ws.store, ws.layers).totalVectors;
    RouterRecordList list;
    const RouteResult route = GenerateRouterRecords(ws, o, list);
    GcodeResult result;
    result.path = path;
    if (route.failed || route.aborted) {
        const std::string why = route.nothingToRoute ? route.error
                                : route.error.empty() ? std::string("The router run failed")
                                                      : "The router run failed (" + route.error + ")";
        result.error = route.aborted ? "G-code export stopped: nothing written"
                                     : why + ": no G-code written to " + PrintableText(path);
    } else {
        result = WriteGcodeFile(list.records, GcodeJobInfoFromWorkspace(ws, o), settings, path);
    }
    selection.Restore(ws.store);
    Report(ws, result);
    return result;
}

}  // namespace zarn
