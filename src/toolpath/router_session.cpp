#include "toolpath/router_session.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <numbers>
#include <utility>

#include "core/number_text.h"
#include "core/printable_text.h"
#include "geometry/rounding.h"
#include "toolpath/route_stats.h"

namespace zarn {

int32_t Clamp32(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

RouteOptions RouteOptionsFromSettings(const SettingsRecord& settings) {
    RouteOptions o;
    o.machineType = settings.MachineType;
    o.preheatOnDrop = settings.Flag(1);
    o.keypressOnDrop = settings.Flag(2);
    o.tool3Aux1 = settings.Flag(4);
    o.tool4Aux2 = settings.Flag(5);
    o.dwellSeconds = settings.Aux2Dwell;
    o.ending = EndingChoiceOnOpen(EndingChoice{}, settings.EndingMode, settings.EndingX, settings.EndingY);
    return o;
}

std::string LinesOfCodeText(int64_t count) { return "Lines of Code =" + std::to_string(count); }

void MarkRoutableLayers(Workspace& ws) {
    for (int layer = 1; layer <= LayerTable::LayerCount; ++layer) {
        LayerRecord& l = ws.layers[layer];
        char flag = 'N';
        if (l.status != LayerStatus::Off && l.toolNumber != 0) {
            for (const EntityRecord* r = ws.store.First(layer); !ws.store.IsNil(r); r = r->next) {
                if (r->selected == Selected && r->kind < RecordKind::Rapid) {
                    flag = 'Y';
                    break;
                }
            }
        }
        l.routeFlag = flag;
    }
}

namespace {

struct Box {
    RouteExtents& e;
    void Widen(int64_t x, int64_t y) {
        e.minX = std::min(e.minX, x);
        e.maxX = std::max(e.maxX, x);
        e.minY = std::min(e.minY, y);
        e.maxY = std::max(e.maxY, y);
    }
};

// Points every 0.1 radian from the start bearing to the end bearing in the arc's direction, then the
// end point. Bearings run clockwise from +Y, so a clockwise arc (negative sweep) climbs in bearing.
void SampleArc(Box& box, const EntityRecord& start, const EntityRecord& centre, const EntityRecord& end) {
    if (centre.z == 0) return;
    const double sx = double(start.x) - centre.x, sy = double(start.y) - centre.y;
    const double radius = std::hypot(sx, sy);
    const double startAngle = std::atan2(sx, sy);
    const double endAngle = std::atan2(double(end.x) - centre.x, double(end.y) - centre.y);
    const double direction = centre.z < 0 ? 1.0 : -1.0;
    double span = direction * (endAngle - startAngle);
    if (span <= 0) span += 2 * std::numbers::pi;
    for (double t = 0; t <= span; t += 0.1) {
        const double a = startAngle + direction * t;
        box.Widen(std::llround(centre.x + radius * std::sin(a)), std::llround(centre.y + radius * std::cos(a)));
    }
    box.Widen(end.x, end.y);
}

}  // namespace

RouteExtents ComputeRouteExtents(const Workspace& ws) {
    RouteExtents e;
    Box box{e};
    for (int layer = 1; layer <= LayerTable::LayerCount; ++layer) {
        const LayerRecord& l = ws.layers[layer];
        if (l.status == LayerStatus::Off || l.toolNumber == 0) continue;
        const EntityRecord* prev = ws.store.Head(layer);
        for (const EntityRecord* r = ws.store.First(layer); !ws.store.IsNil(r); prev = r, r = r->next) {
            if (r->selected != Selected || r->kind >= 20) continue;
            if (r->kind == RecordKind::ArcCenter) {
                if (prev->kind < 20 && IsArcEndKind(r->next->kind)) SampleArc(box, *prev, *r, *r->next);
                continue;
            }
            box.Widen(r->x, r->y);
            const int64_t z = r->z == ZByLayer ? l.depth : r->z;
            e.minZ = std::min(e.minZ, z);
            e.maxZ = std::max(e.maxZ, z);
        }
    }
    return e;
}

RouteSession::RouteSession(Workspace& ws, const RouteOptions& options, RouterSink& out)
    : autoZ(options.autoZ && options.machineType != MachineType::Plasma), ws_(ws), options_(options), out_(out) {}

void RouteSession::WriteRouterRecord(int32_t code, int32_t a, int32_t b, int32_t c, int32_t d) {
    out_.Write(RouterRecord{code, a, b, c, d});
    ++written_;
}

void RouteSession::Raise() {
    if (autoZ) {
        if (!headUp) {
            if (options_.tool3Aux1 && currentTool == 3) WriteRouterRecord(RouterCode::Aux1Output, 0);
            if (options_.tool4Aux2 && currentTool == 4) WriteRouterRecord(RouterCode::Aux2Output, 0);
        }
        WriteRouterRecord(RouterCode::HeadUp);
        headUp = true;
        if (options_.preheatOnDrop) WriteRouterRecord(RouterCode::PreheatOutput, 0);
    } else if (Plasma()) {
        WriteRouterRecord(RouterCode::TorchOff);
    }
}

void RouteSession::Plunge(int32_t z) {
    if (autoZ || plungeAlwaysAutoZ) {
        if (headUp) {
            if (options_.tool3Aux1 && currentTool == 3) WriteRouterRecord(RouterCode::Aux1Output, 1);
            if (options_.tool4Aux2 && currentTool == 4) WriteRouterRecord(RouterCode::Aux2Output, 1);
            if (options_.preheatOnDrop) {
                WriteRouterRecord(RouterCode::PreheatOutput, 1);
                const int32_t ms = RoundCoord(options_.dwellSeconds * 1000);
                if (ms != 0) WriteRouterRecord(RouterCode::Dwell, ms);
            }
            WriteRouterRecord(RouterCode::HeadDown);
        }
        WriteRouterRecord(RouterCode::ZFeedMove, z, std::as_const(ws_.tools)[currentTool].zFeed);
        if (options_.keypressOnDrop) WriteRouterRecord(RouterCode::WaitKeypress);
        currentZ = z;
        headUp = false;
    } else if (Plasma()) {
        WriteRouterRecord(RouterCode::TorchOn);
    }
}

void RouteSession::ToolChange(int tool) {
    currentZ = RoundCoord(3 * ws_.UnitScale) + 1000;
    if (tool != lastTool) {
        WriteRouterRecord(RouterCode::ToolChange, tool);
        lastTool = tool;
    }
    spindleSet = false;
    Raise();
}

void RouteSession::SetSpindle(int32_t rpm) {
    if (rpm != 0) {
        WriteRouterRecord(RouterCode::SpindleOn);
        WriteRouterRecord(RouterCode::SpindleSpeed, rpm);
    }
    spindleSet = true;
}

void RouteSession::Move(bool feed, int32_t x, int32_t y, int32_t z) {
    if (!feed) {
        WriteRouterRecord(RouterCode::RapidMove, x, y, z);
        return;
    }
    WriteRouterRecord(RouterCode::LinearMove, x, y, z);
    lastX = x;
    lastY = y;
    currentZ = z;
}

void RouteSession::LaserMove(bool feed, int32_t x, int32_t y, int32_t power) {
    if (!feed) {
        WriteRouterRecord(RouterCode::RapidMove, x, y, power);
        return;
    }
    WriteRouterRecord(RouterCode::LaserMove, x, y, power);
    lastX = x;
    lastY = y;
    currentZ = power;
}

void RouteSession::CountRecord() {
    ++count;
    if (count < 12 || count % 11 != 1) return;
    int percent = 100;
    if (options_.totalVectors > 0)
        percent = static_cast<int>(std::clamp<int64_t>(std::llround(double(count) / double(options_.totalVectors) * 100), 0, 100));
    if (options_.progress) options_.progress(percent, count);
    Reporter& reporter = ws_.reporter();
    reporter.Progress(percent, 100);
    if (reporter.ProcessEventsAndCheckAbort()) {
        stop = true;
        aborted = true;
    }
}

void RouteSession::Fail(const std::string& why) {
    if (!failed) failure = why;
    stop = true;
    failed = true;
}

const char* const NothingToRouteText =
    "Nothing to route: no layer that is not Off and has a tool holds a selected record";

std::string TableWarning(const Workspace& ws, const RouteOptions& options) {
    const RouteExtents e = ComputeRouteExtents(ws);
    if (e.minX > e.maxX || e.minY > e.maxY) return {};
    const SettingsRecord& table = ws.settings;
    const double scale = ws.UnitScale;
    const auto outside = [scale](double size, double low, double high) {
        return std::isfinite(size) && size > 0 && (low < 0 || high > size * scale);
    };
    const auto value = [&ws](double stored) { return FormatFixed(stored / ws.UnitScale, ws.DecimalPlaces); };
    std::string parts;
    if (outside(table.TableX, double(e.minX), double(e.maxX)) || outside(table.TableY, double(e.minY), double(e.maxY)))
        parts = "the job spans X " + value(double(e.minX)) + " to " + value(double(e.maxX)) + ", Y " +
                value(double(e.minY)) + " to " + value(double(e.maxY));
    if (EndingChoiceProblem(options.ending).empty()) {
        const ParkPoint park = ComputeEndingPosition(options.ending, scale, Clamp32(e.minX), Clamp32(e.minY),
                                                     Clamp32(e.maxX), Clamp32(e.maxY));
        if (outside(table.TableX, park.x, park.x) || outside(table.TableY, park.y, park.y))
            parts += (parts.empty() ? "" : "; ") + std::string("the park point is X ") + value(park.x) + " Y " +
                     value(park.y);
    }
    if (parts.empty()) return {};
    const auto size = [&](double v) { return std::isfinite(v) && v > 0 ? FormatFixed(v, ws.DecimalPlaces) : "?"; };
    return "Warning: off the table (" + size(table.TableX) + " x " + size(table.TableY) + " " + ws.UnitSign +
           " from 0, 0): " + parts;
}

void WriteRouteHeader(RouteSession& s, const RouteExtents& e) {
    s.WriteRouterRecord(RouterCode::JobExtentsXY, Clamp32(e.minX), Clamp32(e.minY), Clamp32(e.maxX), Clamp32(e.maxY));
    s.WriteRouterRecord(RouterCode::JobExtentsZ, Clamp32(e.minZ), Clamp32(e.maxZ));
    s.headUp = false;
    s.Raise();
}

void WriteRouteEnd(RouteSession& s, const RouteExtents& e, bool router) {
    if (router) s.WriteRouterRecord(RouterCode::LayersEnd);
    s.WriteRouterRecord(RouterCode::LaserSection);
    s.WriteRouterRecord(RouterCode::ProgramEnd);
    s.WriteRouterRecord(RouterCode::PreheatOutput, 0);
    Workspace& ws = s.workspace();
    const ParkPoint park = ComputeEndingPosition(s.options().ending, ws.UnitScale, Clamp32(e.minX), Clamp32(e.minY),
                                                 Clamp32(e.maxX), Clamp32(e.maxY));
    ws.job.endingMode = s.options().ending.mode;
    s.Raise();
    s.WriteRouterRecord(RouterCode::RapidMove, RoundCoord(park.x), RoundCoord(park.y), s.currentZ);
}

namespace {

RouteResult Run(Workspace& ws, const RouteOptions& options, const RouteGenerator& generator, RouterSink* sink,
                RouterFileWriter* file, const std::string& path) {
    RouteResult result;
    const std::string name = PrintableText(path);
    // Said after a run that wrote nothing, when a file of that name is still there.
    const auto kept = [&] {
        std::error_code ec;
        return file && std::filesystem::exists(path, ec) ? ", the old file is kept" : "";
    };
    const auto refuse = [&](const std::string& why) {
        ClearRouteSelection(ws);
        result.failed = true;
        result.error = why;
        // Into a sink the caller reports it; a file says so itself, as for a run that failed.
        if (file) ws.ShowError("Failed: " + why + " - " + name + " not written" + kept());
        return result;
    };
    MarkRoutableLayers(ws);
    bool anything = false;
    for (int layer = 1; layer <= LayerTable::LayerCount; ++layer) anything = anything || ws.layers[layer].routeFlag == 'Y';
    if (!anything) {
        result.nothingToRoute = true;
        return refuse(NothingToRouteText);
    }
    if (const std::string problem = EndingChoiceProblem(options.ending); !problem.empty()) return refuse(problem);
    const RouteExtents extents = ComputeRouteExtents(ws);
    if (file && !file->Open(path)) {
        ws.ShowPrompt(" ");
        ClearRouteSelection(ws);
        result.error = "Error creating " + name + ": " + file->Error();
        ws.ShowPrompt(result.error);
        result.failed = true;
        return result;
    }
    ws.ShowPrompt("Creating Router File ...");
    RouteSession s(ws, options, *sink);
    WriteRouteHeader(s, extents);
    if (generator.cutLayers) generator.cutLayers(s);
    WriteRouteEnd(s, extents, generator.router);
    // Only a run that went to its end replaces the old file.
    const bool complete = !s.failed && !s.aborted;
    bool written = complete;
    if (file) {
        if (complete) written = file->Commit();
        else file->Abandon();
    }
    if (generator.afterClose) generator.afterClose(s);
    if (complete && written) {
        if (options.progress) options.progress(100, s.count);
        ws.reporter().Progress(100, 100);
    }
    ws.ShowPrompt(" ");
    ClearRouteSelection(ws);
    if (s.failed) {
        result.error = s.failure.empty() ? std::string("The run stopped on an error") : s.failure;
        if (file) ws.ShowError("Failed: " + result.error + " - " + name + " not written" + kept());
    } else if (s.aborted) {
        result.error = "Stopped";
        if (file) ws.ShowPrompt("Stopped: " + name + " was not written" + kept());
    } else if (!written) {
        result.error = "Error writing " + name + ": " + file->Error();
        ws.ShowPrompt(result.error);
    }

    result.created = written;
    result.aborted = s.aborted;
    result.failed = s.failed || (complete && !written);
    result.arcError = s.arcError;
    result.linesOfCode = s.count;
    result.recordsWritten = s.written();
    return result;
}

}  // namespace

RouteResult RunRouteGenerator(Workspace& ws, const RouteOptions& options, const RouteGenerator& generator,
                              const std::string& path) {
    RouterFileWriter file;
    return Run(ws, options, generator, &file, &file, path);
}

RouteResult RunRouteGenerator(Workspace& ws, const RouteOptions& options, const RouteGenerator& generator,
                              RouterSink& sink) {
    return Run(ws, options, generator, &sink, nullptr, std::string());
}

}  // namespace zarn
