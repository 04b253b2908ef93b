#pragma once
// The router generator: every selected contour of every cut layer, layer by layer in chain order,
// with depth passes limited by the tool's maximum cut.

#include <optional>
#include <string>

#include "core/workspace.h"
#include "files/extra_settings.h"
#include "toolpath/gcode_output.h"
#include "toolpath/planer_file.h"
#include "toolpath/router_session.h"

namespace zarn {

// The route dialog's default file name; the file is this name with ".MVS" in ProgramDir.
constexpr const char* DefaultRouterFileName = "Temp0";

// ProgramDir / (name + ".MVS").
std::string RouterFilePath(const Workspace& ws, const std::string& name = DefaultRouterFileName);

// Writes the router file at `path`, replacing any old one only when the new one is complete. The
// generator step of WriteRouterFile below, which the window and the command line call.
RouteResult GenerateRouterFile(Workspace& ws, const RouteOptions& options, const std::string& path);
// The same run, records into a sink.
RouteResult GenerateRouterRecords(Workspace& ws, const RouteOptions& options, RouterSink& sink);

// One router file as the route dialog ("Create toolpath file", the planer panel's "Output") and
// zarncam-cli route and planer make it.
struct RouterFileJob {
    std::string path;                     // the router file
    RouteOptions options;
    ExtraSettings extra;                  // output type "Gcode file": the G-code goes beside the file
    std::optional<PlanerOptions> planer;  // the planer's output instead of the router's
};

struct RouterFileOutcome {
    RouteResult route;
    // The run wrote nothing and a file of that name is still there: the old one, untouched.
    bool oldFileKept = false;
    // The router file was written and the output type asks for G-code: `gcode` tells how it went.
    bool gcodeBeside = false;
    GcodeResult gcode;
    // The router file, and the G-code when it was due, were written.
    bool Succeeded() const { return route.created && (!gcodeBeside || gcode.ok); }
};

// The whole life of a router file. The records go to a temporary file beside `path`, which replaces
// the old file only when the run went to its end without an error; a run stopped by "Close", stopped
// by an error, refused (nothing to route, park position out of range) or not writable leaves the old
// file as it was, and then no G-code is written either. Once the router file is in place and the
// output type is "Gcode file", its G-code is written beside it (`GcodePathBeside`): the one rule for
// the window and the command line. Every outcome is said on the prompt or error line.
RouterFileOutcome WriteRouterFile(Workspace& ws, const RouterFileJob& job);

// What the route dialog shows in its report box after a run: for a run that wrote no file (and was
// not stopped) "Failed: REASON" and, on a second line, "PATH was not written" with ", the old file is
// kept" when there is one; for G-code beside that could not be written "G-code not written: REASON";
// otherwise nothing.
std::string RouterFileReport(const RouterFileOutcome& outcome, const std::string& path);

}  // namespace zarn
