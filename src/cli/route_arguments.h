#pragma once
// The options of `route` that say how the job is routed, shared by every command that routes.

#include <string>

#include "cli/cli.h"
#include "toolpath/router_session.h"

namespace zarn::cli {

// `route`'s options besides -o that take a value, and its flags.
inline const char* const RouteValuedOptions[] = {"--machine", "--park"};
inline const char* const RouteFlagOptions[] = {"--no-auto-z"};

// --no-auto-z, --machine router|plasma|laser and --park MODE[,X,Y] applied to `options`.
// False (with the reason in `error`) for a value that is not understood.
bool ApplyRouteArguments(const Arguments& a, RouteOptions& options, std::string& error);

}  // namespace zarn::cli
