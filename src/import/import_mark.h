#pragma once
// Where the job stood before an import, so that an import the operator cancels can be taken back
// whole. Readers only ever append to the layer chains (the profile data, which replaces the drawing,
// cannot be cancelled), so the mark keeps the last node of every layer chain and the small state an
// import changes beside the records: layer names and tools, the shared pen and the changed flag.

#include <array>
#include <string>

#include "core/workspace.h"

namespace zarn {

class ImportMark {
  public:
    explicit ImportMark(const Workspace& ws);
    // Returns every record appended to a layer since the mark to the free list and puts the layer
    // table and the import state back as they were.
    void Restore(Workspace& ws) const;

  private:
    std::array<EntityRecord*, LayerTable::LayerCount + 1> lastNodes_{};
    LayerTable layers_;
    ImportState import_;
    int hpglPen_ = 1;
    int hpglDotCount_ = 0;
    char hpglPlotMode_ = 'A';
    bool changed_ = false;
    std::string importFileName_;
    EntityRecord* insertPoint_ = nullptr;
    EntityRecord* lastInserted_ = nullptr;
    bool memoryFull_ = false;
    int insertLayer_ = 0;  // the layer whose last node insertPoint_ was, 0 when none
    int64_t recordCount_ = 0;
};

}  // namespace zarn
