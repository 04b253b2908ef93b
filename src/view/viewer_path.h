#pragma once
// What the toolpath viewer draws, worked out once per opening: the job (layer by layer) or a router
// file turned into one flat list of 3-D points in view coordinates (z up, depths below 0), each with
// the pen that reaches it and the source line it belongs to. The window then only projects and draws,
// so turning or zooming a million-record job costs one pass over plain arrays.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/workspace.h"
#include "view/viewer_projection.h"

namespace zarn {

// How a point is reached from the one before it.
enum class ViewerPen : uint8_t {
    Move,      // not drawn
    Cut,       // a cutting move, solid
    CutAbove,  // a move above the surface, dotted
    Rapid,     // a rapid move, dotted in the rapid colour
};

// Data extents in stored units, depths positive below the surface (as the labels show them negated).
struct ViewerExtents {
    int32_t minX = 0, minY = 0, minZ = 0, maxX = 0, maxY = 0, maxZ = 0;
    bool any = false;
    void Widen(int32_t x, int32_t y);
    void WidenZ(int32_t z);
};

struct ViewerPath {
    // One entry per point, in drawing order.
    std::vector<int32_t> x, y, z;
    std::vector<ViewerPen> pen;
    std::vector<uint8_t> layer;    // 1..50 for the layer's colour, 0 when none is known
    std::vector<uint32_t> record;  // source line (0-based) the point belongs to; never decreases

    // "Current Layer" and "Current Tool#" from a source line on.
    struct Change {
        uint32_t record;
        int32_t value;
    };
    std::vector<Change> layers, tools;

    ViewerExtents extents;   // after the z fix-up: maxZ > minZ
    uint32_t lineCount = 0;  // lines of the source (router file: records)
    bool arcError = false;   // an arc centre without its end record
    std::string problem;     // what went wrong reading the source, empty when nothing did

    // Bounds of the points each run of ChunkPoints segments touches (segment i joins point i - 1 to
    // point i; run c holds segments c × ChunkPoints onwards), so that drawing can pass over a run that
    // lies off the picture or inside one pixel without projecting its points.
    struct ChunkBounds {
        int32_t minX, minY, minZ, maxX, maxY, maxZ;
    };
    static constexpr std::size_t ChunkPoints = 4096;
    std::vector<ChunkBounds> chunks;

    std::size_t Size() const { return x.size(); }
    // Works out `chunks` from the points; the builders call it last.
    void IndexChunks();
    // True when `chunks` matches the points (a path put together by hand may lack them).
    bool HasChunks() const { return chunks.size() == (Size() + ChunkPoints - 1) / ChunkPoints; }
    // Number of points that belong to the first `lines` source lines.
    std::size_t PointsBefore(uint32_t lines) const;
    // The value in force at source line `line` (the last change at or before it), or `none`.
    static int32_t ValueAt(const std::vector<Change>& changes, uint32_t line, int32_t none);
    // Stored units -> view units: 5000 / (x size + y size + z size), or 1 when the sizes add to 0.
    double DataScale() const;
    // The extents box in view coordinates (z up), for zoom all.
    ViewerBox Box() const;
};

// The job: every layer that is not Off, in layer order.
ViewerPath BuildJobViewerPath(const Workspace& ws);
// A router file's bytes, through the router record code; a trailing partial record is reported.
ViewerPath BuildRouterViewerPath(std::string_view bytes, const std::string& name);
// Reads the router file at `path` (refusing folders, devices and files beyond `maxBytes`); on a
// failure the path is empty and `problem` says why.
ViewerPath LoadRouterViewerPath(const std::string& path, std::size_t maxBytes);

// Height of a rapid move of a router file, stored units above the surface.
constexpr int32_t ViewerRapidHeight = 350;
// The largest router file the viewer opens (50 million records).
constexpr std::size_t ViewerMaxRouterBytes = std::size_t{50'000'000} * 20;

}  // namespace zarn
