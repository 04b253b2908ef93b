/*
 * Builds the planer program. For each routed layer it finds each selected contour that begins with
 * a rapid and sweeps it as a height profile. Every point keeps its X, takes its height from Y or
 * Z, and lies at a fixed side offset. One PlanerRun holds the options and offsets, and both
 * generator callbacks share it, so flags raised while cutting are still set for the warnings after
 * close.
 */
#include "toolpath/planer_file.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "geometry/rounding.h"

namespace zarn {

// Example: 3 strokes of 3 user units at scale 1000 give w = 3000 and offsets -3000, 0 and 3000 in
// entries 1 to 3; the rest stay 0.
std::array<int32_t, 11> PlanerStrokeOffsets(const PlanerOptions& options, double unitScale) {
    std::array<int32_t, 11> offsets{};
    const double w = options.stepover * unitScale;
    const int n = std::clamp(options.stepovers, 0, 10);
    if (n > 1)
        for (int i = 1; i <= n; ++i) offsets[i] = RoundCoord(-(n - 1) * w / 2 + (i - 1) * w);
    return offsets;
}

namespace {

struct PlanerRun {
    PlanerOptions options;
    std::array<int32_t, 11> offsets{};
    bool arcFound = false;
    bool zOutOfRange = false;

    // One stroke over the contour at height offset zOffset and side offset y. True when a mark
    // asks the run to stop after it.
    bool Stroke(RouteSession& s, EntityRecord* first, EntityRecord* stopAt, int64_t zOffset, int32_t y) {
        bool stopAfter = false;
        // Walks up to stopAt, the record after the contour, and ends early once the session is
        // stopped; a mark only sets stopAfter, so the rest of the stroke is still written.
        for (EntityRecord* rec = first; rec != stopAt && !s.stop; rec = rec->next) {
            if (rec->selected != Selected || rec->kind >= 20) continue;
            const int32_t x = rec->x;
            int64_t z;
            // With flipYZ the height comes from the record's Y and no range is checked; otherwise
            // a Z outside 0..2000 sets both flags.
            if (options.flipYZ) {
                z = rec->y + zOffset;
            } else {
                z = rec->z + zOffset;
                if (rec->z < 0 || rec->z > 2000) {
                    zOutOfRange = true;
                    stopAfter = true;
                }
            }
            if (rec->kind == RecordKind::ArcCenter) {
                arcFound = true;
                stopAfter = true;
            } else if (rec->kind == RecordKind::Rapid) {
                s.Raise();
                s.Move(false, x, y, s.currentZ);
                s.Plunge(Clamp32(z));
            } else if (rec->kind < RecordKind::Rapid && rec->kind != RecordKind::Drill && rec->kind != RecordKind::PointMark) {
                s.Move(true, x, y, Clamp32(z));
            }
            s.CountRecord();
        }
        return stopAfter;
    }

    void CutLayers(RouteSession& s) {
        Workspace& ws = s.workspace();
        s.plungeAlwaysAutoZ = true;
        const int zPasses = std::clamp(options.zPasses, 1, 8);
        // Zero stepovers still cut one stroke, at offsets[1], which is 0.
        const int strokes = std::max(1, std::clamp(options.stepovers, 0, 10));
        const int64_t cutPerPass = UserToStored(options.cutPerPass, ws.UnitScale);
        for (int number = 1; number <= LayerTable::LayerCount && !s.stop; ++number) {
            const LayerRecord& layer = ws.layers[number];
            if (layer.status == LayerStatus::Off || layer.toolNumber == 0 || layer.routeFlag != 'Y') continue;
            const int t = layer.toolNumber;
            const ToolRecord& tool = std::as_const(ws.tools)[t];
            s.currentTool = t;
            s.WriteRouterRecord(RouterCode::LayerBegin, number, 0, 0, options.flipYZ ? 2 : 1);
            int32_t passSequence = 1;
            s.ToolChange(t);
            if (!s.spindleSet) s.SetSpindle(tool.rpm);
            s.WriteRouterRecord(RouterCode::SetFeed, tool.xyFeed, 1);
            s.WriteRouterRecord(RouterCode::SetFeed, tool.zFeed, 2);

            for (EntityRecord* r = ws.store.First(number); !ws.store.IsNil(r) && !s.stop;) {
                // A contour starts at a rapid whose next record is a selected move of a kind below
                // Rapid; every other record is passed over.
                if (!(r->kind == RecordKind::Rapid && r->next->kind < RecordKind::Rapid && r->next->selected == Selected)) {
                    r = r->next;
                    continue;
                }
                EntityRecord* end = r;
                while (end->next->kind <= 16) end = end->next;
                for (int k = zPasses; k >= 1 && !s.stop; --k) {
                    s.WriteRouterRecord(RouterCode::PassBegin, number, passSequence++);
                    // Passes run from the highest level down: 3 passes of 200 stored units lift
                    // the profile by 400, then 200, then 0, so the last pass follows the contour
                    // itself.
                    const int64_t zOffset = (k - 1) * cutPerPass;
                    for (int stroke = 1; stroke <= strokes && !s.stop; ++stroke) {
                        // When both flags are set, the arc message is the one given.
                        if (Stroke(s, r, end->next, zOffset, offsets[stroke]))
                            s.Fail(arcFound ? "Arc found in Planer contour" : "Z paramater out of range");
                    }
                }
                r = end->next;
            }
            s.Raise();
        }
    }

    // One warning per flag, however many strokes raised it.
    void AfterClose(RouteSession& s) {
        if (arcFound) s.workspace().reporter().Warning("Arc found in Planer contour");
        if (zOutOfRange) s.workspace().reporter().Warning("Z paramater out of range");
    }
};

// Each lambda holds its own copy of the shared pointer, so the run lives as long as the generator
// does.
RouteGenerator PlanerGenerator(const std::shared_ptr<PlanerRun>& run) {
    RouteGenerator g;
    g.router = false;
    g.cutLayers = [run](RouteSession& s) { run->CutLayers(s); };
    g.afterClose = [run](RouteSession& s) { run->AfterClose(s); };
    return g;
}

std::shared_ptr<PlanerRun> MakeRun(const PlanerOptions& options, double unitScale) {
    auto run = std::make_shared<PlanerRun>();
    run->options = options;
    run->offsets = PlanerStrokeOffsets(options, unitScale);
    return run;
}

}  // namespace

RouteResult GeneratePlanerFile(Workspace& ws, const RouteOptions& routeOptions, const PlanerOptions& options,
                               const std::string& path) {
    return RunRouteGenerator(ws, routeOptions, PlanerGenerator(MakeRun(options, ws.UnitScale)), path);
}

RouteResult GeneratePlanerRecords(Workspace& ws, const RouteOptions& routeOptions, const PlanerOptions& options,
                                  RouterSink& sink) {
    return RunRouteGenerator(ws, routeOptions, PlanerGenerator(MakeRun(options, ws.UnitScale)), sink);
}

}  // namespace zarn
