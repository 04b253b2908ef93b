#include "import/dxf_reader.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "import/dxf_reader_state.h"

namespace zarn::dxf_reading {

namespace {

// The entities this reader understands, in the order their names are tested. A reader that stops
// at the next entity's name leaves it in the buffer for the tests after its own in the same pass
// (and for all of them in the next); only a polyline that used up its SEQEND asks for a new pair.
struct EntityReader {
    std::string_view name;
    bool (*read)(DxfReader&);  // true: the pair in the buffer has been used up
};
constexpr std::array<EntityReader, 13> EntityReaders{{
    {"POINT", [](DxfReader& r) { return r.ReadPoint(), false; }},
    {"POLYLINE", [](DxfReader& r) { return r.ReadPolyline(); }},
    {"LINE", [](DxfReader& r) { return r.ReadLineEntity(), false; }},
    {"CIRCLE", [](DxfReader& r) { return r.ReadCircle(), false; }},
    {"3DLINE", [](DxfReader& r) { return r.ReadLineEntity(), false; }},
    {"ARC", [](DxfReader& r) { return r.ReadArc(), false; }},
    {"LWPOLYLINE", [](DxfReader& r) { return r.ReadLwPolyline(), false; }},
    {"SPLINE", [](DxfReader& r) { return r.ReadSpline(), false; }},
    {"ELLIPSE", [](DxfReader& r) { return r.ReadEllipse(), false; }},
    {"INSERT", [](DxfReader& r) { return r.ReadInsert(), false; }},
    {"TEXT", [](DxfReader& r) { return r.ReadText(), false; }},
    {"ATTRIB", [](DxfReader& r) { return r.ReadText(), false; }},
    {"MTEXT", [](DxfReader& r) { return r.ReadMText(), false; }},
}};
// Names in the entities section that draw nothing but lose nothing either.
constexpr std::array<std::string_view, 6> QuietNames{
    {"SEQEND", "VERTEX", "VIEWPORT", "EOF", "ENDBLK", "ATTDEF"}};

constexpr std::size_t NoReader = EntityReaders.size();
static_assert(EntityReaders[2].name == "LINE" && EntityReaders[6].name == "LWPOLYLINE" &&
              EntityReaders[11].name == "ATTRIB" && EntityReaders[12].name == "MTEXT");

// Where a name stands in the table (NoReader when it is not there): by its first letter, so that the
// common names cost one or two comparisons.
std::size_t ReaderIndex(std::string_view name) {
    if (name.empty())
        return NoReader;
    std::size_t first = 0, last = 0;  // the candidates: first .. last - 1
    switch (name[0]) {
        case 'P':
            first = 0, last = 2;
            break;  // POINT, POLYLINE
        case 'L':
            first = 2, last = 3;
            break;  // LINE
        case 'C':
            first = 3, last = 4;
            break;  // CIRCLE
        case '3':
            first = 4, last = 5;
            break;  // 3DLINE
        case 'A':
            first = 5, last = 6;
            break;  // ARC (ATTRIB below)
        case 'S':
            first = 7, last = 8;
            break;  // SPLINE
        case 'E':
            first = 8, last = 9;
            break;  // ELLIPSE
        case 'I':
            first = 9, last = 10;
            break;  // INSERT
        case 'T':
            first = 10, last = 11;
            break;  // TEXT
        case 'M':
            first = 12, last = 13;
            break;  // MTEXT
        default:
            return NoReader;
    }
    for (std::size_t i = first; i < last; ++i)
        if (EntityReaders[i].name == name)
            return i;
    if (name == EntityReaders[6].name)
        return 6;  // LWPOLYLINE
    if (name == EntityReaders[11].name)
        return 11;  // ATTRIB
    return NoReader;
}

bool KnownEntity(std::string_view name) {
    if (ReaderIndex(name) != NoReader)
        return true;
    for (const std::string_view q : QuietNames)
        if (q == name)
            return true;
    return false;
}

}  // namespace

std::string Printable(std::string_view name) {
    constexpr std::size_t Shown = 24;
    std::size_t cut = std::min(name.size(), Shown);
    for (std::size_t back = 0; cut < name.size() && back < 3 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80;
         ++back)
        --cut;
    return PrintableText(name.substr(0, cut));
}

void DxfReader::StartLayers() {
    store_.FindChainTails();
    // Records go on where the insert point is, as long as it is the end of a user layer's chain;
    // anywhere else (the clipboard, the middle of a chain) they go to the end of the live layer.
    layer_ = 0;
    for (int layer = 1; layer <= LayerTable::LayerCount; ++layer) {
        tails_[layer] = store_.chainTail[layer];
        bool data = false;
        for (const EntityRecord* r = store_.First(layer); !store_.IsNil(r); r = r->next) {
            if (r->kind >= 1 && r->kind <= 18) {
                data = true;
                break;
            }
        }
        hasData_[layer] = data;
        if (layer_ == 0 && tails_[layer] == store_.insertPoint)
            layer_ = layer;
    }
    if (layer_ == 0) {
        for (int layer = 1; layer <= LayerTable::LayerCount && layer_ == 0; ++layer)
            for (const EntityRecord* r = store_.First(layer); !store_.IsNil(r); r = r->next)
                if (r == store_.insertPoint) {
                    layer_ = layer;
                    break;
                }
        if (layer_ == 0)
            layer_ = LiveLayer(ws_.layers);
        store_.insertPoint = tails_[layer_];
    }
}

void DxfReader::SelectImportLayer(std::string_view name) {
    if (layerNamed_ && name == lastLayerName_)
        return;
    // Stored names hold at most 30 characters, so a longer DXF name matches by its first 30.
    const std::string_view stored = name.substr(0, 30);
    int chosen = 0;
    for (int layer = 1; layer <= LayerTable::LayerCount && chosen == 0; ++layer)
        if (ws_.layers[layer].name == stored)
            chosen = layer;
    for (int layer = 1; layer <= LayerTable::LayerCount && chosen == 0; ++layer)
        if (!hasData_[layer])
            chosen = layer;
    if (chosen == 0)
        chosen = LayerTable::LayerCount;

    // A contour never runs from one layer into another: the next line there starts with a rapid.
    if (chosen != layer_)
        ws_.import.PenUp = true;
    tails_[layer_] = store_.insertPoint;
    layer_ = chosen;
    store_.insertPoint = tails_[chosen];
    ws_.layers[chosen].name = std::string(stored);
    lastLayerName_ = std::string(name);
    layerNamed_ = true;
}

void DxfReader::Tally(std::string_view name) {
    Count(Printable(name), &KindCount::skipped);
    for (auto& [kind, count] : skippedKinds_) {
        if (kind == name) {
            ++count;
            return;
        }
    }
    if (skippedKinds_.size() < MaxListedKinds) {
        skippedKinds_.emplace_back(Printable(name), 1);
    } else {
        ++skippedOther_;
    }
}

void DxfReader::Report() {
    ws_.ShowPrompt(aborted_ && !tooMuchWork_ ? "Dxf import aborted !" : " ");
    const auto problem = [this](const std::string& text) {
        ws_.ShowError(text);
        result_.AddProblem(0, text);
    };
    // A file that is no text DXF at all should not pass for an empty drawing.
    if (noEntities_)
        problem(binary_ ? "Dxf import: binary DXF files are not read, save the drawing as text DXF"
                        : "Dxf import: the file has no ENTITIES section, nothing was imported");
    // Each skipped entity is in the report with its line; the error line sums them up.
    if (outOfRange_ > 0)
        ws_.ShowError("Dxf import: " + std::to_string(outOfRange_) +
                      " entities skipped, coordinates out of range");
    if (unreadable_ > 0)
        ws_.ShowError("Dxf import: " + std::to_string(unreadable_) + " entities skipped, unreadable numbers");
    if (entityCut_)
        problem("Dxf import: the file ends inside an entity, which was not read");
    else if (sectionCut_)
        problem(
            "Dxf import: the file ends inside the ENTITIES section (no ENDSEC, no EOF): it is cut off, "
            "and what came after the cut is missing");
    if (missingEof_)
        problem("Dxf import: the file ends without EOF; it may be cut off after its entities");
    if (tooMuchWork_)
        problem("Dxf import: placing the block references takes too long; the import stopped part way");
    if (selfReferences_ > 0)
        ws_.ShowError("Dxf import: " + std::to_string(selfReferences_) +
                      " references to a block inside itself left out");
    if (missingBlocks_ > 0)
        ws_.ShowError("Dxf import: " + std::to_string(missingBlocks_) +
                      " references to undefined blocks left out");
    if (textTurnedOff_ > 0)
        ws_.ShowError("Dxf import: " + std::to_string(textTurnedOff_) +
                      " texts left out, text is turned off");
    if (textWithoutFont_ > 0)
        problem("Dxf import: " + std::to_string(textWithoutFont_) + " texts left out: no font (" +
                FontFileName + " not found)");
    if (!skippedKinds_.empty()) {
        std::string text = "Dxf import: not imported:";
        for (std::size_t i = 0; i < skippedKinds_.size(); ++i)
            text += (i == 0 ? " " : ", ") + std::to_string(skippedKinds_[i].second) + " " +
                    skippedKinds_[i].first;
        if (skippedOther_ > 0)
            text += ", " + std::to_string(skippedOther_) + " others";
        problem(text);
    }
}

ImportReport DxfReader::Run() {
    result_.opened = true;
    prevBulge_ = 0.0;
    ws_.import.PenUp = true;
    layerNamed_ = false;
    StartLayers();

    // The header gives the unit; the blocks are noted where they are, to be read for each reference.
    ReadHeaderAndBlocks();
    SetUnit();
    const bool found = in_->code == 2 && in_->value == "ENTITIES" && !aborted_;
    inEntities_ = found;
    noEntities_ = !found && !aborted_;
    if (found)
        ReadEntityList();
    if (found && !aborted_ && !store_.memoryFull && !main_.sawEof) {
        // An ENDSEC on the last line was read as the end of the file, but it did close the section.
        if (inEntities_ && main_.lastName != "ENDSEC") {
            sectionCut_ = true;
            result_.truncated = true;
        } else {
            missingEof_ = true;
        }
    }

    result_.aborted = aborted_ && !tooMuchWork_;
    result_.stoppedShort = tooMuchWork_;
    result_.storeFull = store_.memoryFull;
    // The remembered tails are the chains' ends again, so nothing later cuts off what came in.
    tails_[layer_] = store_.insertPoint;
    store_.FindChainTails();
    Report();
    return std::move(result_);
}

void DxfReader::ReadEntityList() {
    // The main list runs to the end of the file (entities met after it are still read); a block's
    // list ends at its ENDBLK.
    const bool inBlock = depth_ > 0;
    bool readNext = true;
    while (!aborted_ && !store_.memoryFull) {
        // References are read again and again; their work is bounded, so no file keeps the reader busy.
        if (inBlock && blockPairs_ + in_->pairs > MaxBlockPairs) {
            aborted_ = true;
            tooMuchWork_ = true;
            break;
        }
        if (readNext)
            Next();
        readNext = true;
        if (in_->code == 0) {
            const std::string_view v = in_->value;
            if (inBlock) {
                if (v == "ENDBLK" || v == "ENDSEC" || v == "EOF")
                    break;
                // Block entities without a layer of their own lie on the reference's.
                if (layerNamed_)
                    SelectImportLayer(blockLayer_);
            }
            if (inEntities_ || inBlock) {
                if (v == "ENDSEC") {
                    inEntities_ = false;
                } else if (!KnownEntity(v) && !in_->endOfFile && !in_->cutValue) {
                    Tally(v);
                    const int line = in_->LineAt(in_->Position()) - 1;
                    const std::string why = "not imported: " + Printable(v);
                    if (inBlock)
                        result_.AddProblem(line, why + " (in block " + blockName_ + ")");
                    else
                        result_.Skip(line, why);
                }
            }
        }
        // Only names (group 0) are tested; a reader always leaves a group 0 in the buffer.
        // The names are tested in the table's order within one pass: a reader that stops at the next
        // entity's name has it read at once when it stands later in the table, else in the next pass.
        for (std::size_t from = 0; in_->code == 0;) {
            const std::size_t k = ReaderIndex(in_->value);
            if (k == NoReader || k < from)
                break;
            entityName_ = EntityReaders[k].name;
            readNext = EntityReaders[k].read(*this);
            from = k + 1;
        }
        if (IsEntity("EOF") || in_->AtEnd())
            break;
    }
}

}  // namespace zarn::dxf_reading

namespace zarn {

using dxf_reading::DxfReader;

ImportReport ReadDxfText(Workspace& ws, std::string_view text, const DxfOptions& options) {
    DxfReader reader(ws, text, options);
    return reader.Run();
}

ImportReport ReadDxf(Workspace& ws, const std::string& path, const DxfOptions& options) {
    InputFile file;
    ImportReport report;
    if (!OpenDrawingFile(ws, path, file, report)) {
        const std::string name = PrintableText(path);
        if (file.Refused())
            ws.ShowError(OpenFailureText(path, file));
        else
            ws.ShowPrompt("File error " + std::to_string(file.ErrorNumber()) + ": " + name + ": " +
                          file.Reason());
        ws.reporter().Warning("    Error opening " + name + "    : " + file.Reason());
        return report;
    }
    DxfReader reader(ws, file.Data(), options);
    reader.SetFile(&file);
    report = reader.Run();
    report.file = path;
    return report;
}

}  // namespace zarn
