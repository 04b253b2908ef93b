#pragma once
// How far the machine travels in the air: the straight-line length of every rapid move of the job,
// to compare the cutting order before and after a sort.

#include <cmath>
#include <string>

#include "files/job_file.h"
#include "store/drawing_store.h"
#include "store/layer_table.h"

namespace zarn {

// The sum, in stored units, of the straight-line distances from the point where the machine stands
// to the point of each Rapid record, walking the layers that are cut (status not Off, tool not 0)
// in layer order and their records in chain order. The machine stands at the last point it
// reached (an arc centre is not a point it reaches); the first Rapid of the job adds nothing.
double RapidDistance(const DrawingStore& store, const LayerTable& layers);

// The same sum taken record by record, for a walk that passes every record anyway (a save, which
// hands them over as its visitor): the records of all layers in layer order, each layer's in chain
// order.
class RapidTally final : public SavedRecordVisitor {
  public:
    explicit RapidTally(const LayerTable& layers) : layers_(layers) {}
    // The layers whose rapid moves count: those that are cut.
    static bool Counts(const LayerRecord& layer) {
        return layer.status != LayerStatus::Off && layer.toolNumber != 0;
    }
    void Saved(int layer, const EntityRecord& record) override { Add(layer, record); }
    void Add(int layer, const EntityRecord& r) {
        if (layer != layer_) {
            layer_ = layer;
            counted_ = Counts(layers_[layer]);
        }
        if (!counted_)
            return;
        if (r.kind == RecordKind::Rapid) {
            if (placed_)
                total_ += std::hypot(r.x - x_, r.y - y_);
        } else if (r.kind >= RecordKind::Rapid - 1 || r.kind == RecordKind::ArcCenter) {
            return;  // not a point the tool goes to
        }
        x_ = r.x;
        y_ = r.y;
        placed_ = true;
    }
    double Total() const { return total_; }

  private:
    const LayerTable& layers_;
    int layer_ = 0;
    bool counted_ = false, placed_ = false;
    double x_ = 0.0, y_ = 0.0, total_ = 0.0;
};

// The figures as the operator reads them: distances in user units with `decimals` places (unitScale
// stored units per unit) and the share saved ("20.0%", "0.0%" when there was nothing to save).
struct RapidFigures {
    std::string before, after, saved;
};
RapidFigures FormatRapidFigures(double before, double after, double unitScale, int decimals);
// "Rapid distance 123.456 mm before sorting, 98.765 mm after: 20.0% saved"
std::string RapidDistanceLine(const RapidFigures& figures, const std::string& unitSign);

}  // namespace zarn
