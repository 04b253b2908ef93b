// DXF import: blocks indexed, and block references (INSERT) placed with their own transform.

#include "import/dxf_reader_state.h"

namespace zarn::dxf_reading {

void DxfReader::IndexBlock() {
    BlockDef block;
    bool named = false;
    std::size_t start = in_->Position();
    for (;;) {
        start = in_->Position();
        Next();
        if (in_->code == 0 || aborted_)
            break;
        const std::optional<double> v = ParseNumberTrimmed(in_->value);
        switch (in_->code) {
            case 2:
                block.name = std::string(in_->value);
                named = true;
                break;
            case 10:
                block.baseX = v.value_or(0.0);
                break;
            case 20:
                block.baseY = v.value_or(0.0);
                break;
            case 30:
                block.baseZ = v.value_or(0.0);
                break;
            default:
                break;
        }
    }
    if (!named || in_->endOfFile)
        return;
    block.start = start;
    block.line = in_->LineAt(start);
    // Block names are not told apart by case; the first definition of a name counts.
    std::string key = block.name;
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (blockIndex_.emplace(std::move(key), blocks_.size()).second)
        blocks_.push_back(std::move(block));
}

void DxfReader::ReadInsert() {
    std::string name;
    double ix = 0, iy = 0, iz = 0, sx = 1, sy = 1, sz = 1, rotation = 0, columnStep = 0, rowStep = 0;
    int columns = 1, rows = 1;
    Extrusion ext;
    ReadEntity([&](int code) {
        switch (code) {
            case 2:
                name = std::string(in_->value);
                break;
            case 10:
                Number(ix);
                break;
            case 20:
                Number(iy);
                break;
            case 30:
                Number(iz);
                break;
            case 41:
                Number(sx);
                break;
            case 42:
                Number(sy);
                break;
            case 43:
                Number(sz);
                break;
            case 50:
                Number(rotation);
                break;
            case 70:
                Flags(columns);
                break;
            case 71:
                Flags(rows);
                break;
            case 44:
                Number(columnStep);
                break;
            case 45:
                Number(rowStep);
                break;
            case 210:
                Number(ext.x);
                break;
            case 220:
                Number(ext.y);
                break;
            case 230:
                Number(ext.z);
                break;
            default:
                break;
        }
    });
    if (!EntityUsable())
        return;
    // The layer the reference lies on; its block's entities on layer "0" go there too.
    const std::string layer = layerNamed_ ? lastLayerName_ : std::string("0");
    std::string key = name;
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto found = blockIndex_.find(key);
    if (found == blockIndex_.end()) {
        ++missingBlocks_;
        Skipped("block " + Printable(name) + " is not defined");
        return;
    }
    const std::size_t block = found->second;
    if (std::find(blockStack_.begin(), blockStack_.end(), block) != blockStack_.end()) {
        ++selfReferences_;
        Skipped("block " + Printable(name) + " contains itself; the reference is left out");
        return;
    }
    if (depth_ >= MaxBlockDepth) {
        Skipped("blocks nested more than " + std::to_string(MaxBlockDepth) + " deep");
        return;
    }
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    const BlockDef& def = blocks_[block];
    // Rows and columns may be as many as an int holds: the loops count without passing their end.
    bool drawsNothing = false;
    for (int row = 0; row < rows && !drawsNothing && !aborted_ && !store_.memoryFull; ++row) {
        for (int column = 0; column < columns && !aborted_ && !store_.memoryFull; ++column) {
            const dxf::Placement cell =
                dxf::InsertPlacement(def.baseX, def.baseY, def.baseZ, ix, iy, iz, sx, sy, sz, rotation,
                                     ext.Mirrored(), column * columnStep, row * rowStep);
            const dxf::Placement placement = xf_.After(cell);
            if (!placement.Finite()) {
                OutOfRangeSkip();
                return;
            }
            const long before = appended_;
            PlaceBlock(block, placement, layer);
            // A block that draws nothing draws nothing in the other cells of the grid either.
            if (appended_ == before) {
                drawsNothing = true;
                break;
            }
        }
    }
    entityName_ = "INSERT";
    Imported();
}

void DxfReader::PlaceBlock(std::size_t block, const dxf::Placement& placement, const std::string& layer) {
    const BlockDef& def = blocks_[block];
    GroupReader reader(text_, ws_, def.start, def.line);
    GroupReader* const outerReader = in_;
    const dxf::Placement outerPlacement = xf_;
    std::string outerLayer = std::move(blockLayer_);
    std::string outerName = std::move(blockName_);
    const std::size_t outerEntityStart = entityStart_;
    const bool outerInEntities = inEntities_;
    in_ = &reader;
    xf_ = placement;
    blockLayer_ = layer;
    blockName_ = Printable(def.name);
    blockStack_.push_back(block);
    ++depth_;
    if (layerNamed_)
        SelectImportLayer(blockLayer_);
    // A contour never runs from one placement into the next.
    ws_.import.PenUp = true;
    ReadEntityList();
    blockPairs_ += reader.pairs;
    ws_.import.PenUp = true;
    --depth_;
    blockStack_.pop_back();
    in_ = outerReader;
    xf_ = outerPlacement;
    blockLayer_ = std::move(outerLayer);
    blockName_ = std::move(outerName);
    entityStart_ = outerEntityStart;
    inEntities_ = outerInEntities;
}

}  // namespace zarn::dxf_reading
