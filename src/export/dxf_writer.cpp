#include "export/dxf_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "files/job_file.h"
#include "files/safe_file.h"
#include "geometry/bearing.h"

namespace zarn {

namespace {

// How many contours pass between two chances for the window to repaint.
constexpr long EventsEveryRuns = 256;

// The standard DXF colour palette, 0xRRGGBB by index (0 unused).
std::array<uint32_t, 256> BuildPalette() {
    std::array<uint32_t, 256> p{};
    const uint32_t basic[10] = {0,        0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF,
                                0x0000FF, 0xFF00FF, 0xFFFFFF, 0x808080, 0xC0C0C0};
    for (int i = 0; i < 10; ++i) p[i] = basic[i];
    // 10..249: 24 hues 15 degrees apart, each at five brightness levels, full and pale.
    const double levels[5] = {255, 189, 129, 104, 79};
    for (int i = 10; i <= 249; ++i) {
        const double hue = (i / 10 - 1) * 15.0;
        const double max = levels[(i % 10) / 2];
        const double min = (i % 2 == 1) ? std::round(max * 2.0 / 3.0) : 0.0;
        const int sector = static_cast<int>(hue / 60.0);
        const double f = (hue - sector * 60.0) / 60.0;
        const double rising = std::floor(min + (max - min) * f);
        const double falling = std::floor(max - (max - min) * f);
        double r = 0, g = 0, b = 0;
        switch (sector) {
            case 0: r = max, g = rising, b = min; break;
            case 1: r = falling, g = max, b = min; break;
            case 2: r = min, g = max, b = rising; break;
            case 3: r = min, g = falling, b = max; break;
            case 4: r = rising, g = min, b = max; break;
            default: r = max, g = min, b = falling; break;
        }
        p[i] = (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
    }
    const uint32_t greys[6] = {0x333333, 0x505050, 0x696969, 0x828282, 0xBEBEBE, 0xFFFFFF};
    for (int i = 0; i < 6; ++i) p[250 + i] = greys[i];
    return p;
}

class DxfText {
public:
    explicit DxfText(double unitScale) : scale_(unitScale) {}
    void Line(const char* text) {
        out_ += text;
        out_ += "\r\n";
    }
    void Line(const std::string& text) { Line(text.c_str()); }
    void Int(long value) { Line(std::to_string(value)); }
    // Stored units written in user units: right-aligned in 10 characters with 4 decimals.
    void Coord(double stored) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%10.4f", stored / scale_);
        Line(buf);
    }
    void Bulge(double bulge) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.10f", bulge);
        Line(buf);
    }
    std::string& str() { return out_; }

private:
    double scale_;
    std::string out_;
};

struct PolyVertex {
    int32_t x, y;
    double bulge;
};

// The bulge of the arc from s to e about c: the tangent of a quarter of its sweep, negative when clockwise.
double BulgeOf(double sx, double sy, double ex, double ey, double cx, double cy, bool clockwise) {
    const double a0 = std::atan2(sy - cy, sx - cx);
    const double a1 = std::atan2(ey - cy, ex - cx);
    double sweep = clockwise ? a0 - a1 : a1 - a0;
    while (sweep < 0) sweep += 2 * Pi;
    while (sweep >= 2 * Pi) sweep -= 2 * Pi;
    const double b = std::tan(sweep / 4.0);
    return clockwise ? -b : b;
}

class LayerWriter {
public:
    LayerWriter(DxfText& out, std::string name, int colour, int32_t depth)
        : out_(out), name_(std::move(name)), colour_(colour), depth_(depth) {}

    void Write(const DrawingStore& store, int layer) {
        for (const EntityRecord* r = store.First(layer); !store.IsNil(r); r = r->next) {
            switch (r->kind) {
                case RecordKind::Rapid:
                    Flush();
                    Start(r->x, r->y);
                    break;
                case RecordKind::Drill:
                    Flush();
                    Point(r->x, r->y);
                    // Cuts that go on from a drill point start there.
                    Start(r->x, r->y);
                    break;
                case RecordKind::ArcCenter: {
                    const EntityRecord* end = r->next;
                    if (store.IsNil(end) || !IsArcEndKind(end->kind)) break;  // no end: nothing to draw
                    if (verts_.empty()) {
                        if (!havePos_) break;  // an arc needs the point it starts from
                        Start(posX_, posY_);
                    }
                    Arc(*r, *end);
                    r = end;
                    break;
                }
                case RecordKind::ArcEndA:
                case RecordKind::ArcEndB:
                    // The first record of an arc triple sits where the path already is.
                    if (!verts_.empty() && verts_.back().x == r->x && verts_.back().y == r->y) break;
                    To(r->x, r->y);
                    break;
                default:
                    if (r->kind >= RecordKind::VectorFirst && r->kind <= 18) To(r->x, r->y);
                    break;
            }
            if (r->kind < 20 && r->kind != RecordKind::ArcCenter) {
                posX_ = r->x;
                posY_ = r->y;
                havePos_ = true;
            }
        }
        Flush();
    }

    long runs = 0;

private:
    void Start(int32_t x, int32_t y) { verts_.assign(1, PolyVertex{x, y, 0.0}); }
    void To(int32_t x, int32_t y) {
        if (verts_.empty())
            Start(x, y);
        else
            verts_.push_back(PolyVertex{x, y, 0.0});
    }
    void Arc(const EntityRecord& centre, const EntityRecord& end) {
        PolyVertex& from = verts_.back();
        const double sx = from.x, sy = from.y;
        const bool clockwise = centre.z < 0;
        if (sx == centre.x && sy == centre.y) {  // no radius: a straight move
            To(end.x, end.y);
            return;
        }
        if (from.x == end.x && from.y == end.y) {
            if (centre.z == 0) return;
            // A full circle: two half circles through the opposite point.
            const double b = clockwise ? -1.0 : 1.0;
            const int64_t ox = 2 * int64_t{centre.x} - from.x, oy = 2 * int64_t{centre.y} - from.y;
            if (ox < INT32_MIN || ox > INT32_MAX || oy < INT32_MIN || oy > INT32_MAX) return;
            from.bulge = b;
            verts_.push_back(PolyVertex{static_cast<int32_t>(ox), static_cast<int32_t>(oy), b});
            verts_.push_back(PolyVertex{end.x, end.y, 0.0});
            return;
        }
        from.bulge = BulgeOf(sx, sy, end.x, end.y, centre.x, centre.y, clockwise);
        verts_.push_back(PolyVertex{end.x, end.y, 0.0});
    }
    void Flush() {
        if (verts_.size() >= 2) {
            ++runs;
            out_.Line("0");
            out_.Line("POLYLINE");
            out_.Line("8");
            out_.Line(name_);
            out_.Line("66");
            out_.Line("1");
            out_.Line("62");
            out_.Int(colour_);
            out_.Line("10");
            out_.Line("0.0");
            out_.Line("20");
            out_.Line("0.0");
            out_.Line("30");
            out_.Line("0.0");
            for (const PolyVertex& v : verts_) {
                out_.Line("0");
                out_.Line("VERTEX");
                out_.Line("8");
                out_.Line(name_);
                out_.Line("10");
                out_.Coord(v.x);
                out_.Line("20");
                out_.Coord(v.y);
                out_.Line("30");
                out_.Coord(depth_);
                if (v.bulge != 0.0) {
                    out_.Line("42");
                    out_.Bulge(v.bulge);
                }
            }
            out_.Line("0");
            out_.Line("SEQEND");
            out_.Line("8");
            out_.Line("0");
        }
        verts_.clear();
    }
    void Point(int32_t x, int32_t y) {
        ++runs;
        out_.Line("0");
        out_.Line("POINT");
        out_.Line("8");
        out_.Line(name_);
        out_.Line("62");
        out_.Int(colour_);
        out_.Line("10");
        out_.Coord(x);
        out_.Line("20");
        out_.Coord(y);
        out_.Line("30");
        out_.Coord(depth_);
    }

    DxfText& out_;
    std::string name_;
    int colour_;
    int32_t depth_;
    std::vector<PolyVertex> verts_;
    int32_t posX_ = 0, posY_ = 0;
    bool havePos_ = false;
};

// The layer name as group 8 carries it: without blanks, and with no character that would break a line.
std::string DxfLayerName(const std::string& name) {
    std::string out;
    for (char c : name) {
        if (c == ' ') continue;
        out.push_back(static_cast<unsigned char>(c) < 32 || c == 127 ? '_' : c);
    }
    return out.empty() ? "0" : out;
}

}  // namespace

int NearestDxfColour(uint32_t bgr) {
    static const std::array<uint32_t, 256> palette = BuildPalette();
    const int r = static_cast<int>(bgr & 0xFF), g = static_cast<int>((bgr >> 8) & 0xFF),
              b = static_cast<int>((bgr >> 16) & 0xFF);
    int best = 1;
    long bestDistance = -1;
    for (int i = 1; i <= 255; ++i) {
        const int pr = static_cast<int>(palette[i] >> 16), pg = static_cast<int>((palette[i] >> 8) & 0xFF),
                  pb = static_cast<int>(palette[i] & 0xFF);
        long d = long{r - pr} * (r - pr) + long{g - pg} * (g - pg) + long{b - pb} * (b - pb);
        // Index 7 is drawn black on a light background and white on a dark one.
        if (i == 7) d = std::min(d, long{r} * r + long{g} * g + long{b} * b);
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

std::string DxfExportText(Workspace& ws) {
    DxfText out(ws.UnitScale);
    for (const char* line : {"0", "SECTION", "2", "HEADER", "0", "ENDSEC", "999",
                             "Created by the Mirvex ZarnCam", "0", "SECTION", "2", "ENTITIES"})
        out.Line(line);
    long runs = 0;
    for (int layer = 1; layer <= LayerTable::LayerCount; ++layer) {
        const LayerRecord& l = ws.layers[layer];
        if (l.status == LayerStatus::Off) continue;
        LayerWriter writer(out, DxfLayerName(l.name), NearestDxfColour(l.colour), l.depth);
        writer.Write(ws.store, layer);
        if ((runs + writer.runs) / EventsEveryRuns != runs / EventsEveryRuns)
            ws.reporter().ProcessEventsAndCheckAbort();
        runs += writer.runs;
    }
    for (const char* line : {"0", "ENDSEC", "0", "EOF"}) out.Line(line);
    return std::move(out.str());
}

bool ExportDxf(Workspace& ws, const std::string& name) {
    ws.ImportFileName = name;
    ws.ShowPrompt("EXPORTING DXF ...");
    const std::string text = DxfExportText(ws);
    std::string reason;
    if (!ReplaceFileContents(name, text, &reason)) {
        ws.ShowPrompt(SaveErrorText(name, reason));
        return false;
    }
    ws.ShowPrompt(" ");
    return true;
}

}  // namespace zarn
