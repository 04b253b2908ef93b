#include "import/eps_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/byte_order.h"
#include "geometry/rounding.h"
#include "geometry/units.h"
#include "import/gcode_staging.h"
#include "import/postscript_paths.h"
#include "import/reader_file.h"
#include "store/layer_ops.h"

namespace zarn {

namespace {

// Turns the painted paths into records: a Rapid where each subpath starts, Vector code 15 for
// lines, Vector code 11 for the points of flattened curves, all in stored units.
class RecordWriter final : public PathSink {
public:
    explicit RecordWriter(Workspace& ws) : store_(ws.store) {
        // Stored units per PostScript point (1/72 inch).
        const bool jobMetric = ws.UnitScale == 100.0;
        unitsPerPoint_ = ws.UnitScale * (jobMetric ? MillimetresPerInch : 1.0) / 72.0;
    }

    bool Full() const override { return store_.memoryFull; }
    int SkippedPaths() const { return skippedPaths_; }
    int64_t Paths() const { return paths_; }
    int64_t Emitted() const { return emitted_; }

    void Paint(const std::vector<PsElement>& e) override {
        std::size_t i = 0;
        while (i < e.size() && !store_.memoryFull) {
            std::size_t end = i + 1;
            while (end < e.size() && e[end].kind != PsElementKind::Move) ++end;
            if (e[i].kind == PsElementKind::Move && end > i + 1) EmitSubpath(e, i, end);
            i = end;
        }
    }

private:
    bool Fits(PsPoint p) const { return FitsCoord(p.x * unitsPerPoint_) && FitsCoord(p.y * unitsPerPoint_); }
    PsPoint Stored(PsPoint p) const { return {p.x * unitsPerPoint_, p.y * unitsPerPoint_}; }
    // Every point was checked to fit (curve points lie inside their checked control points).
    static int32_t Round(double v) { return CheckedCoord(v).value_or(0); }

    void Append(uint8_t kind, PsPoint stored) {
        const int64_t before = store_.recordCount;
        store_.AppendRecord(kind, Round(stored.x), Round(stored.y), ZByLayer);
        emitted_ += store_.recordCount - before;
    }

    // Bezier curves lie inside their control points, so checking those is enough.
    void EmitSubpath(const std::vector<PsElement>& e, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const int points = e[i].kind == PsElementKind::Curve ? 3 : 1;
            for (int k = 0; k < points; ++k) {
                if (!Fits(e[i].p[static_cast<std::size_t>(k)])) {
                    ++skippedPaths_;
                    return;
                }
            }
        }
        ++paths_;
        const PsPoint start = Stored(e[begin].p[0]);
        PsPoint pen = start;
        Append(RecordKind::Rapid, start);
        for (std::size_t i = begin + 1; i < end && !store_.memoryFull; ++i) {
            switch (e[i].kind) {
                case PsElementKind::Move:
                    break;
                case PsElementKind::Line:
                    pen = Stored(e[i].p[0]);
                    Append(RecordKind::VectorImport, pen);
                    break;
                case PsElementKind::Curve: {
                    const PsPoint p1 = Stored(e[i].p[0]), p2 = Stored(e[i].p[1]), p3 = Stored(e[i].p[2]);
                    Flatten(pen, p1, p2, p3);
                    pen = p3;
                    break;
                }
                case PsElementKind::Close:
                    if (Round(pen.x) != Round(start.x) || Round(pen.y) != Round(start.y))
                        Append(RecordKind::VectorImport, start);
                    pen = start;
                    break;
            }
        }
    }

    // The curve as n points from p0 to p3, n from its control polygon's length: about one point
    // every 50 stored units, at least 4 and at most 590.
    void Flatten(PsPoint p0, PsPoint p1, PsPoint p2, PsPoint p3) {
        const double length = std::fabs(p0.x - p1.x) + std::fabs(p1.x - p2.x) + std::fabs(p2.x - p3.x) +
                              std::fabs(p0.y - p1.y) + std::fabs(p1.y - p2.y) + std::fabs(p2.y - p3.y);
        const int n = static_cast<int>(std::clamp(std::round(length / 50.0), 4.0, 590.0));
        for (int i = 0; i < n && !store_.memoryFull; ++i) {
            const double t = static_cast<double>(i) / (n - 1);
            // Powers of t / (1 - t) (or of its inverse past the middle) keep the sum steady.
            PsPoint q;
            if (t < 0.5) {
                const double s = t / (1.0 - t), w = (1.0 - t) * (1.0 - t) * (1.0 - t);
                q = {w * (p0.x + s * (3 * p1.x + s * (3 * p2.x + s * p3.x))),
                     w * (p0.y + s * (3 * p1.y + s * (3 * p2.y + s * p3.y)))};
            } else {
                const double s = (1.0 - t) / t, w = t * t * t;
                q = {w * (p3.x + s * (3 * p2.x + s * (3 * p1.x + s * p0.x))),
                     w * (p3.y + s * (3 * p2.y + s * (3 * p1.y + s * p0.y)))};
            }
            Append(RecordKind::VectorBoxClose, q);
        }
    }

    DrawingStore& store_;
    double unitsPerPoint_ = 1.0;
    int skippedPaths_ = 0;
    int64_t paths_ = 0;
    int64_t emitted_ = 0;
};

}  // namespace

ImportReport ReadEps(Workspace& ws, std::string_view data, const std::string& name, StagedRecords staged) {
    ImportReport report;
    report.file = name;
    report.opened = true;
    // A DOS EPS file holds the PostScript section at an offset given in its binary header.
    if (data.size() >= 12 && static_cast<unsigned char>(data[0]) == 0xC5 &&
        static_cast<unsigned char>(data[1]) == 0xD0 && static_cast<unsigned char>(data[2]) == 0xD3 &&
        static_cast<unsigned char>(data[3]) == 0xC6) {
        const std::size_t offset = GetUInt32LE(data.data() + 4), length = GetUInt32LE(data.data() + 8);
        data = offset < data.size() ? data.substr(offset, length) : std::string_view();
    }
    if (data.starts_with("%PDF")) {
        const std::string text = name + " is a PDF file: save it as EPS (or as Illustrator 8 or older) to import it";
        ws.ShowError(text);
        report.opened = false;
        report.AddProblem(0, text);
        return report;
    }
    DrawingStore& store = ws.store;
    BeginStaging(store);
    store.AppendRecord(RecordKind::LayerMark, LiveLayer(ws.layers), 0, 0);

    RecordWriter writer(ws);
    const PsRunEnd end = RunPostScriptPaths(data, writer);
    CopyStagingToLayers(ws, staged);

    // The error line names the file; the report's problems are shown after its name already.
    const auto problem = [&](const std::string& shown, const std::string& text) {
        ws.ShowError(shown);
        report.AddProblem(0, text);
    };
    if (end == PsRunEnd::TooComplex) {
        const std::string text = "too complex: the rest of it was left out";
        problem(name + " is " + text, text);
    }
    if (end == PsRunEnd::PathTooLong) {
        const std::string text = "a path grows beyond " + std::to_string(PostScriptMaxPathElements) +
                                 " segments without being painted: the rest of it was left out";
        problem(name + ": " + text, text);
    }
    // The file itself is whole: the bound on the work stopped the reading.
    if (end != PsRunEnd::Whole) report.stoppedShort = true;
    if (writer.SkippedPaths() > 0) {
        report.skipped += writer.SkippedPaths();
        const std::string text =
            std::to_string(writer.SkippedPaths()) + " paths lie outside the coordinate range and were left out";
        problem(text, text);
    } else if (writer.Emitted() == 0 && !store.memoryFull && end == PsRunEnd::Whole) {
        problem("No paths found in " + name, "no paths found");
    }
    report.read = writer.Paths();
    report.storeFull = store.memoryFull;
    if (writer.Emitted() > 0) ws.Changed = true;
    return report;
}

ImportReport ImportEps(Workspace& ws, const std::string& path, StagedRecords staged) {
    InputFile file;
    ImportReport report;
    if (!OpenDrawingFile(ws, path, file, report)) {
        ws.ShowError(OpenFailureText(path, file));
        return report;
    }
    return ReadEps(ws, file.Data(), path, staged);
}

}  // namespace zarn
