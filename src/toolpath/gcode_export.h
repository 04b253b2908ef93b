#pragma once
// G-code files of the job: beside the router file the route dialog wrote, or exported from the
// selection or the whole job. The program is always the translation of router records.

#include <string>

#include "core/workspace.h"
#include "files/extra_settings.h"
#include "toolpath/gcode_output.h"
#include "toolpath/router_session.h"

namespace zarn {

// The job's name, unit, layer names and tools, the machine type and automatic Z of a run.
GcodeJobInfo GcodeJobInfoFromWorkspace(const Workspace& ws, const RouteOptions& options);

// "G-code written to PATH (N lines, about h:mm:ss)": what a program that was written is reported as.
std::string GcodeWrittenText(const GcodeResult& result);

// The G-code beside a router file (WriteRouterFile with "Gcode file" chosen): after the router file
// at `routerPath` was written, reads it back and writes its G-code beside it. Reports on the
// prompt line (success) or the error line (failure).
GcodeResult WriteGcodeBesideRouterFile(const Workspace& ws, const RouteOptions& options,
                                       const ExtraSettings& settings, const std::string& routerPath);

// File > "Export G-code": routes the whole job ("Route All" semantics) or the current selection
// into memory with the router generator and writes its G-code at `path`. The selection is as it
// was afterwards. Reports on the prompt or error line.
GcodeResult ExportGcode(Workspace& ws, const RouteOptions& options, const ExtraSettings& settings,
                        const std::string& path, bool wholeJob);

}  // namespace zarn
