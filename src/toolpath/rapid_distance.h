#pragma once
// How far the machine travels in the air between contours: the straight-line length of the moves
// from the end of each contour to the start of the next, in cutting order, to compare the cutting
// order before and after a sort. The rapid length of the route dialog (route_estimate.h) counts these
// moves too, and besides them what a sort cannot change: the way back to the start of an open contour
// for each further depth pass, the moves from hole to hole, every raise and the park move.

#include <cmath>
#include <string>

#include "files/job_file.h"
#include "store/drawing_store.h"
#include "store/layer_table.h"

namespace zarn {

// The sum, in stored units, of the straight-line distances in X and Y from the point where the
// machine stands to the start of each contour, walking the layers that are cut (status not Off, tool
// not 0) in layer order and their records in chain order, as the router generator walks them after
// "Route All". The machine stands at the last point it reached (an arc centre and a point mark are not
// points it goes to); the first contour of the job adds nothing; a Rapid that starts no contour (one
// followed by another Rapid or by nothing) is not a place the machine goes to.
double RapidDistance(const DrawingStore& store, const LayerTable& layers);

// The same sum taken record by record, for a walk that passes every record anyway (a save, which
// hands them over as its visitor): the records of all layers in layer order, each layer's in chain
// order.
class RapidTally final : public SavedRecordVisitor {
  public:
    // Which records the machine visits: all those of the cut layers, or only the selected ones (a run
    // of "Route Selected").
    enum Records { AllRecords, SelectedOnly };
    explicit RapidTally(const LayerTable& layers, Records which = AllRecords)
        : layers_(layers), which_(which) {}
    // The layers whose rapid moves count: those that are cut.
    static bool Counts(const LayerRecord& layer) {
        return layer.status != LayerStatus::Off && layer.toolNumber != 0;
    }
    void Saved(int layer, const EntityRecord& record) override { Add(layer, record); }
    void Add(int layer, const EntityRecord& r) {
        if (layer != layer_) {
            layer_ = layer;
            counted_ = Counts(layers_[layer]);
            pending_ = inContour_ = false;
        }
        if (!counted_)
            return;
        const bool visited = which_ == AllRecords || r.selected == Selected;
        if (r.kind == RecordKind::Rapid) {
            // A contour starts here only when a drawing record follows.
            pending_ = visited;
            inContour_ = false;
            pendingX_ = r.x;
            pendingY_ = r.y;
            return;
        }
        if (r.kind > RecordKind::Rapid) {
            pending_ = inContour_ = false;
            return;
        }
        if (pending_) {
            pending_ = false;
            if (visited) {
                if (placed_)
                    total_ += std::hypot(pendingX_ - x_, pendingY_ - y_);
                x_ = pendingX_;
                y_ = pendingY_;
                placed_ = inContour_ = true;
            }
        }
        if (!inContour_ || !visited || r.kind == RecordKind::ArcCenter || r.kind == RecordKind::PointMark)
            return;  // not a point the tool goes to
        x_ = r.x;
        y_ = r.y;
    }
    double Total() const { return total_; }

  private:
    const LayerTable& layers_;
    Records which_;
    int layer_ = 0;
    bool counted_ = false, placed_ = false, pending_ = false, inContour_ = false;
    double x_ = 0.0, y_ = 0.0, pendingX_ = 0.0, pendingY_ = 0.0, total_ = 0.0;
};

// The figures as the operator reads them: distances in user units with `decimals` places (unitScale
// stored units per unit) and the share saved ("20.0%", "0.0%" when there was nothing to save).
struct RapidFigures {
    std::string before, after, saved;
};
RapidFigures FormatRapidFigures(double before, double after, double unitScale, int decimals);
// "Rapid distance between contours 123.456 mm before sorting, 98.765 mm after: 20.0% saved"
std::string RapidDistanceLine(const RapidFigures& figures, const std::string& unitSign);

}  // namespace zarn
