#pragma once
// The router generator: every selected contour of every cut layer, layer by layer in chain order,
// with depth passes limited by the tool's maximum cut.

#include <string>

#include "core/workspace.h"
#include "toolpath/router_session.h"

namespace zarn {

// The route dialog's default file name; the file is this name with ".MVS" in ProgramDir.
constexpr const char* DefaultRouterFileName = "Temp0";

// ProgramDir / (name + ".MVS").
std::string RouterFilePath(const Workspace& ws, const std::string& name = DefaultRouterFileName);

// Writes the router file at `path`, replacing any old one only when the new one is complete.
RouteResult GenerateRouterFile(Workspace& ws, const RouteOptions& options, const std::string& path);
// The same run, records into a sink.
RouteResult GenerateRouterRecords(Workspace& ws, const RouteOptions& options, RouterSink& sink);

}  // namespace zarn
