#pragma once
// The planer generator: each selected contour swept as a height profile along X, repeated over
// side-by-side strokes and several Z levels, the deepest level last.

#include <array>
#include <cstdint>
#include <string>

#include "core/workspace.h"
#include "toolpath/router_session.h"

namespace zarn {

// The "Planer control" panel.
struct PlanerOptions {
    bool flipYZ = true;         // "Flip Y to Z": the drawing's Y is the height
    double thickness = 3.0;     // "Material thickness" (not used)
    int stepovers = 1;          // "Step overs  L/R", 0..10
    double stepover = 3.0;      // "Stepover Amount", user units
    int zPasses = 1;            // "Z Passes", 1..8
    double cutPerPass = 0.20;   // "Z Cut per pass", user units
};

// Stroke offsets 1..10 in stored units (entry 0 unused): with n strokes of width w they lie w apart,
// centred on Y = 0; with one stroke or none, all 0.
std::array<int32_t, 11> PlanerStrokeOffsets(const PlanerOptions& options, double unitScale);

// The planer file at `path` (by default "Temp0.MVS" in ProgramDir, the router file's own name).
RouteResult GeneratePlanerFile(Workspace& ws, const RouteOptions& routeOptions, const PlanerOptions& options,
                               const std::string& path);
RouteResult GeneratePlanerRecords(Workspace& ws, const RouteOptions& routeOptions, const PlanerOptions& options,
                                  RouterSink& sink);

}  // namespace zarn
