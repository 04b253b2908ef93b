#include "toolpath/router_file.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>

#include "core/printable_text.h"
#include "geometry/rounding.h"
#include "toolpath/gcode_export.h"

namespace zarn {

namespace {

// More passes than any real depth and tool need.
constexpr int64_t MaxDepthPasses = 100000;

// Cuts one contour, from its Rapid `first` up to `end`, in as many passes as its depth needs.
// True when it held an arc centre without an end point.
bool CutContour(RouteSession& s, int layerNumber, EntityRecord* first, EntityRecord* end, int32_t& passSequence) {
    Workspace& ws = s.workspace();
    const LayerRecord& layer = ws.layers[layerNumber];
    const ToolRecord& tool = std::as_const(ws.tools)[layer.toolNumber];
    const int64_t depth = layer.depth;
    EntityRecord* const stopAt = end->next;

    bool usesLayerDepth = false;
    bool finished = false;
    int pass = 1;
    int prevKind = 0;
    // A tool without a usable max cut goes to full depth at once rather than never getting there.
    int64_t passDepth = s.maxCut > 0 ? std::max<int64_t>(-s.maxCut, -depth) : -depth;
    int64_t z = 0;
    bool arcError = false;
    do {
        s.WriteRouterRecord(RouterCode::PassBegin, layerNumber, passSequence++);
        for (EntityRecord* rec = first; rec != stopAt && !s.stop; rec = rec->next) {
            if (rec->selected != Selected || rec->kind >= 20) continue;
            int kind = rec->kind;
            const int32_t x = rec->x, y = rec->y;
            if (kind != RecordKind::ArcCenter) {
                int64_t recordZ = rec->z;
                if (kind == RecordKind::VectorGrey) s.laserPower = rec->z;
                if (recordZ == ZByLayer) {
                    usesLayerDepth = true;
                    recordZ = depth;
                } else {
                    finished = true;
                }
                z = -recordZ;
            }
            // Later passes of a closed contour start where the last one ended: the tool stays down.
            if (pass > 1 && kind == RecordKind::Rapid && x == s.lastX && y == s.lastY) {
                s.Plunge(Clamp32(passDepth));
                kind = 0;
            }
            if (kind == RecordKind::Rapid) {
                if (s.laserLayer) {
                    s.WriteRouterRecord(RouterCode::LaserOff);
                    s.LaserMove(false, x, y, s.laserPower);
                } else {
                    s.Raise();
                    s.Move(false, x, y, s.currentZ);
                }
            }
            bool leaveContour = false;
            if (kind == RecordKind::Drill) {
                if (tool.zFeed != s.lastDrillFeed) {
                    s.WriteRouterRecord(RouterCode::SetFeed, tool.zFeed, 2);
                    s.lastDrillFeed = tool.zFeed;
                }
                s.WriteRouterRecord(RouterCode::DrillCycle, x, y, Clamp32(z), s.maxCut);
                finished = true;
            } else if (kind == RecordKind::ArcCenter) {
                const int32_t sweep = rec->z;
                EntityRecord* arcEnd = rec->next;
                if (IsArcEndKind(arcEnd->kind)) {
                    if (sweep != 0)
                        s.WriteRouterRecord(sweep < 0 ? RouterCode::ArcCW : RouterCode::ArcCCW, x, y, arcEnd->x, arcEnd->y);
                    s.lastX = arcEnd->x;
                    s.lastY = arcEnd->y;
                } else {
                    ws.ShowPrompt("Arc endpoint error ");
                    s.arcError = true;
                    arcError = true;
                }
                // The record after the centre is taken with it.
                if (arcEnd == stopAt) leaveContour = true;
                else rec = arcEnd;
            }
            if (usesLayerDepth) z = passDepth;
            if (kind < RecordKind::Rapid && kind != RecordKind::Drill && kind != RecordKind::ArcCenter &&
                kind != RecordKind::PointMark) {
                if (prevKind == RecordKind::Rapid) {
                    if (s.laserLayer && kind == RecordKind::VectorGrey) s.WriteRouterRecord(RouterCode::LaserPower, s.laserPower);
                    else s.Plunge(Clamp32(z));
                }
                if (kind == RecordKind::VectorGrey && !s.laserLayer) {
                    ws.reporter().Warning("Laser Tool not defined on Grayscale layer");
                    s.Fail("Laser Tool not defined on Grayscale layer " + std::to_string(layerNumber));
                }
                if (s.laserLayer) s.LaserMove(true, x, y, s.laserPower);
                else s.Move(true, x, y, Clamp32(z));
            }
            prevKind = kind;
            s.CountRecord();
            if (leaveContour) break;
        }
        if (-depth >= passDepth) finished = true;
        if (usesLayerDepth) passDepth = std::max(passDepth - s.maxCut, -depth);
        else finished = true;
        // A depth far beyond any tool's reach (a damaged job) would otherwise write passes for ever.
        if (pass == 1 && !finished && s.maxCut > 0 && (depth - 1) / s.maxCut + 1 > MaxDepthPasses) {
            ws.reporter().Warning("Too many depth passes on layer " + std::to_string(layerNumber));
            s.Fail("Too many depth passes on layer " + std::to_string(layerNumber));
        }
        ++pass;
    } while (!finished && !s.stop && !arcError);
    return arcError;
}

void CutLayers(RouteSession& s) {
    Workspace& ws = s.workspace();
    const RouteOptions& o = s.options();
    for (int number = 1; number <= LayerTable::LayerCount && !s.stop; ++number) {
        const LayerRecord& layer = ws.layers[number];
        if (layer.status == LayerStatus::Off || layer.toolNumber == 0 || layer.routeFlag != 'Y') continue;
        const int t = layer.toolNumber;
        const ToolRecord& tool = std::as_const(ws.tools)[t];
        s.currentTool = t;

        s.WriteRouterRecord(RouterCode::LayerBegin, number);
        int32_t passSequence = 1;
        s.laserPower = layer.zFeedOrPower;
        s.laserLayer = tool.CutterType == 'L';
        if (s.laserLayer) {
            s.WriteRouterRecord(RouterCode::LaserSection);
            s.WriteRouterRecord(RouterCode::LaserSetup, 1, 1);
        } else {
            if (s.RouterMill()) {
                s.ToolChange(t);
                if (!s.spindleSet) s.SetSpindle(tool.rpm);
            }
            s.WriteRouterRecord(RouterCode::CutterSection);
        }
        if (s.laserLayer && layer.depth > 0) {
            ws.reporter().Warning("Z depth too low on Laser Layer ");
            s.Fail("Z depth too low on Laser Layer " + std::to_string(number));
        }
        s.WriteRouterRecord(RouterCode::SetFeed, layer.xyFeed != 0 ? layer.xyFeed : tool.xyFeed, 1);
        if (!s.laserLayer)
            s.WriteRouterRecord(RouterCode::SetFeed, layer.zFeedOrPower != 0 ? layer.zFeedOrPower : tool.zFeed, 2);
        if (o.tool3Aux1 && t == 3) s.WriteRouterRecord(RouterCode::Aux1Output, 2);
        if (o.tool4Aux2 && t == 4) s.WriteRouterRecord(RouterCode::Aux2Output, 2);
        s.maxCut = RoundCoord(tool.maxCut / (10000.0 / ws.UnitScale));

        // After an arc error the rest of this layer is skipped; later layers are cut in full.
        bool arcError = false;
        for (EntityRecord* r = ws.store.First(number); !ws.store.IsNil(r) && !s.stop && !arcError;) {
            if (r->kind == RecordKind::Rapid && r->next->kind < RecordKind::Rapid && r->next->selected == Selected) {
                EntityRecord* end = r;
                while (end->next->kind <= 17) end = end->next;
                arcError = CutContour(s, number, r, end, passSequence);
                r = end->next;
            } else {
                r = r->next;
            }
        }
        // The later layers are still cut (the operator sees them all in the viewer), but the file is not kept.
        if (arcError) {
            if (!s.failed) s.failure = "Arc endpoint error on layer " + std::to_string(number);
            s.failed = true;
        }
        if (s.laserLayer) s.WriteRouterRecord(RouterCode::LaserOff);
        s.Raise();
    }
}

RouteGenerator RouterGenerator() {
    RouteGenerator g;
    g.router = true;
    g.cutLayers = CutLayers;
    return g;
}

}  // namespace

std::string RouterFilePath(const Workspace& ws, const std::string& name) {
    return (std::filesystem::path(ws.ProgramDir) / (name + ".MVS")).string();
}

RouteResult GenerateRouterFile(Workspace& ws, const RouteOptions& options, const std::string& path) {
    return RunRouteGenerator(ws, options, RouterGenerator(), path);
}

RouteResult GenerateRouterRecords(Workspace& ws, const RouteOptions& options, RouterSink& sink) {
    return RunRouteGenerator(ws, options, RouterGenerator(), sink);
}

RouterFileOutcome WriteRouterFile(Workspace& ws, const RouterFileJob& job) {
    RouterFileOutcome outcome;
    outcome.route = job.planer ? GeneratePlanerFile(ws, job.options, *job.planer, job.path)
                               : GenerateRouterFile(ws, job.options, job.path);
    if (!outcome.route.created) {
        std::error_code ec;
        outcome.oldFileKept = std::filesystem::exists(job.path, ec);
        return outcome;
    }
    if (job.extra.outputType == OutputType::Gcode) {
        outcome.gcodeBeside = true;
        outcome.gcode = WriteGcodeBesideRouterFile(ws, job.options, job.extra, job.path);
    }
    return outcome;
}

std::string RouterFileReport(const RouterFileOutcome& outcome, const std::string& path) {
    const RouteResult& route = outcome.route;
    if (route.failed) {
        const std::string name = PrintableText(path);
        return "Failed: " + (route.error.empty() ? std::string("The run failed") : route.error) + "\n" +
               name + " was not written" + (outcome.oldFileKept ? ", the old file is kept" : "");
    }
    if (outcome.gcodeBeside && !outcome.gcode.ok) return "G-code not written: " + outcome.gcode.error;
    return {};
}

}  // namespace zarn
