#include "import/dxf_reader.h"

#include <array>
#include <climits>
#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/number_text.h"
#include "core/printable_text.h"
#include "geometry/arcs.h"
#include "geometry/bearing.h"
#include "geometry/rounding.h"
#include "import/dxf_curves.h"
#include "import/dxf_groups.h"
#include "import/dxf_text.h"
#include "import/dxf_transform.h"
#include "import/font.h"
#include "import/reader_file.h"
#include "import/record_room.h"
#include "store/layer_ops.h"

namespace zarn {

namespace {

using dxf::GroupReader;

constexpr char UnreadableNumbers[] = "entity skipped, unreadable numbers";
constexpr char OutOfRange[] = "entity skipped, coordinates out of range";
// How many pairs pass between two looks at the abort button.
constexpr unsigned long long AbortPollPairs = 16384;  // a power of two
// Distinct names of entity kinds listed in the "not imported" message.
constexpr std::size_t MaxListedKinds = 8;
// Kinds counted one by one in the report; a hostile file may name thousands.
constexpr std::size_t MaxCountedKinds = 64;
// Blocks inside blocks, and the pairs read again for references, at most.
constexpr int MaxBlockDepth = 32;
constexpr long long MaxBlockPairs = 100'000'000;
// Texts longer than this (bytes) are measured against the room in the store before they are laid out.
constexpr std::size_t MeasuredTextBytes = 1024;

enum class Conv { Round, Truncate };

// A polyline vertex in stored units, with its bulge and flags.
struct Vertex {
    int32_t x = 0, y = 0, z = 0;
    double bulge = 0.0;
    bool frame = false;  // a spline frame point: no record of its own
};

class DxfReader {
  public:
    DxfReader(Workspace& ws, std::string_view text, const DxfOptions& options)
        : ws_(ws),
          store_(ws.store),
          text_(text),
          main_(text, ws),
          options_(options),
          scale_(ws.UnitScale),
          useFileZ_(ws.import.UseFileZ),
          binary_(text.substr(0, 18) == "AutoCAD Binary DXF") {}

    ImportReport Run();
    // The text is that file's: what has been read is given back to it as reading goes.
    void SetFile(InputFile* file) { file_ = file; }

  private:
    // ---- reading pairs
    void Next() {
        in_->Next();
        // Counted over every reader, so that a long run of block references can be stopped too.
        if ((++pairsRead_ & (AbortPollPairs - 1)) == 0) [[unlikely]]
            Poll();
    }
    // Kept out of line: Next is the reader's innermost step.
    [[gnu::noinline]] void Poll() {
        if (ws_.reporter().ProcessEventsAndCheckAbort())
            aborted_ = true;
        if (file_ && depth_ == 0)
            file_->ReleaseBefore(entityStart_);
    }
    bool IsEntity(std::string_view name) const { return in_->code == 0 && in_->value == name; }

    // Reads the pairs of one entity up to the next group 0, which is left in the buffer. Group 8 selects
    // the layer at once (except in polyline vertices, which lie on their polyline's layer); every other
    // group goes to `onGroup`.
    template <class F>
    void ReadEntity(F&& onGroup, bool vertex = false) {
        bad_ = false;
        cut_ = false;
        GroupReader& in = *in_;
        entityStart_ = in.Position();
        for (;;) {
            Next();
            if (in.code == 0 || aborted_)
                break;
            if (in.cutValue)
                cut_ = true;
            if (in.code == 8) {
                // In a block, layer "0" is the layer of the reference that places it.
                if (!vertex)
                    SelectImportLayer(depth_ > 0 && in.value == "0" ? std::string_view(blockLayer_)
                                                                    : in.value.substr(0, 40));
            } else {
                onGroup(in.code);
            }
        }
        if (in.endOfFile)
            cut_ = true;
    }
    void Number(double& out) {
        if (const std::optional<double> v = ParseNumberTrimmed(in_->value))
            out = *v;
        else
            bad_ = true;
    }
    void Flags(int& out) {
        const std::optional<double> d = ParseNumberTrimmed(in_->value);
        if (d && *d >= INT_MIN && *d <= INT_MAX)
            out = static_cast<int>(*d);
        else
            bad_ = true;
    }
    // The line of the entity being read (its name is on the line before its first group).
    int EntityLine() const { return std::max(1, in_->LineAt(entityStart_) - 1); }
    void Skipped(const std::string& why) {
        Count(entityName_, &KindCount::skipped);
        if (depth_ == 0)
            result_.Skip(EntityLine(), why);
        else
            result_.AddProblem(EntityLine(), why + " (in block " + blockName_ + ")");
    }
    // The entity being read was taken over, or taken over in another form.
    void Imported() {
        Count(entityName_, &KindCount::read);
        if (depth_ == 0)
            ++result_.read;
    }
    void Approximated() {
        Count(entityName_, &KindCount::approximated);
        if (depth_ == 0)
            ++result_.approximated;
    }
    void Count(std::string_view kind, int64_t KindCount::*what) {
        std::vector<KindCount>& list = depth_ == 0 ? result_.kinds : result_.placedKinds;
        std::size_t& last = depth_ == 0 ? lastKind_ : lastPlacedKind_;
        // Most entities are of the kind before them: a look at the name's address finds it.
        const bool named =
            kind.data() == entityName_.data();  // names of the table live as long as the program
        if (named && kind.data() == lastKindName_ && depth_ == 0 && last < list.size()) {
            ++(list[last].*what);
            return;
        }
        if (depth_ == 0)
            lastKindName_ = named ? kind.data() : nullptr;
        if (last >= list.size() || list[last].kind != kind) {
            last = 0;
            while (last < list.size() && list[last].kind != kind) ++last;
            if (last == list.size()) {
                if (list.size() >= MaxCountedKinds)
                    return;
                list.push_back(KindCount{std::string(kind), 0, 0, 0});
            }
        }
        ++(list[last].*what);
    }
    // After an entity's pairs: false when it must be dropped (counted).
    bool EntityUsable() {
        if (aborted_)
            return false;
        if (cut_) {
            result_.truncated = true;
            entityCut_ = true;
            return false;
        }
        if (bad_) {
            ++unreadable_;
            Skipped(UnreadableNumbers);
            return false;
        }
        return true;
    }

    // ---- numbers
    bool ToStored(double drawingValue, Conv conv, int32_t& out) const {
        double s = drawingValue * scale_;
        // Truncation is of the value as written: 4.35 x 1000 is 4350, not 4349.999999999999.
        if (conv == Conv::Truncate && !(std::fabs(s - std::round(s)) <= 1e-9 * std::fabs(s) + 1e-9))
            s = std::trunc(s);
        const std::optional<int32_t> stored = CheckedCoord(s);
        if (!stored)
            return false;
        out = *stored;
        return true;
    }
    void OutOfRangeSkip() {
        ++outOfRange_;
        Skipped(OutOfRange);
    }
    static bool Fits(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }
    // A point of the entity being read (drawing units, in its block) to stored units where it lands.
    bool Place(double x, double y, double z, Conv conv, int32_t& sx, int32_t& sy, int32_t& sz) const {
        if (!xf_.identity)
            xf_.Apply(x, y, z);
        return ToStored(x, conv, sx) && ToStored(y, conv, sy) && ToStored(z, conv, sz);
    }
    // How far a flattened curve may stray from the true one, in the entity's own drawing units.
    double CurveTolerance() const {
        return 0.5 / scale_ / (xf_.identity ? 1.0 : std::fmax(xf_.MaxStretch(), 1e-12));
    }

    // ---- records
    void Put(uint8_t kind, int32_t x, int32_t y, int32_t z) {
        store_.AppendRecord(kind, x, y, z);
        if (kind <= 18 && !store_.memoryFull)
            hasData_[layer_] = true;
        lastX_ = x;
        lastY_ = y;
        lastZ_ = z;
        ++appended_;
    }
    // The record keeps the file's Z, or gets the layer's depth.
    void PutFileZ(uint8_t kind, int32_t x, int32_t y, int32_t z) {
        Put(kind, x, y, useFileZ_ ? z : ZByLayer);
        lastZ_ = z;
    }
    void SetPen(int32_t x, int32_t y, int32_t z) {
        ws_.import.PenX = x;
        ws_.import.PenY = y;
        penZ_ = z;
        ws_.import.PenUp = false;
    }

    // ---- layers
    void StartLayers();
    void SelectImportLayer(std::string_view name);

  public:
    // ---- entities (called through the table of entity names)
    void ReadLineEntity();
    void ReadPoint();
    void ReadCircle();
    void ReadArc();
    bool ReadPolyline();  // true when its SEQEND was consumed
    void ReadLwPolyline();
    void ReadSpline();
    void ReadEllipse();
    void ReadInsert();
    void ReadText();
    void ReadMText();
    void SetEntityName(std::string_view name) { entityName_ = name; }

  private:
    // A curve flattened into points (drawing units, in its block): a rapid to the first, straight
    // moves through the rest. False when it was skipped.
    bool AddCurve(const std::vector<CurvePoint>& points);
    // Points of a circular arc (drawing units, counter-clockwise sweep in radians from `start`).
    void ArcPoints(double cx, double cy, double z, double r, double start, double sweep,
                   std::vector<CurvePoint>& out) const;
    // Polyline vertices in drawing units, placed where the block lands.
    struct LocalVertex {
        double x = 0, y = 0, z = 0, bulge = 0;
        bool frame = false;
    };
    bool AddLocalVertex(const LocalVertex& v);
    void AddStretchedBulge(const LocalVertex& from, const LocalVertex& to);

    // ---- header and blocks
    struct BlockDef {
        std::string name;
        std::size_t start = 0;  // the first pair after the block's header
        int line = 1;
        double baseX = 0, baseY = 0, baseZ = 0;
    };
    void ReadHeaderAndBlocks();
    void IndexBlock();
    void SetUnit();
    void ReadEntityList();
    void PlaceBlock(std::size_t block, const dxf::Placement& placement, const std::string& layer);
    // Text strokes (drawing units, in the text's own frame) placed by `frame`.
    void AddStrokes(const std::vector<std::vector<TextPoint>>& strokes, const dxf::Placement& frame,
                    double z);
    const Font* TextFont();
    // Whether the strokes of a long text fit the store; when they do not, the store counts as full
    // before they are laid out (a text of megabytes would otherwise take gigabytes on the way).
    bool TextFitsStore(const Font& font, const std::vector<std::string>& lines);
    // A text that is not drawn: counted, with one line on the error line at the end.
    void TextLeftOut() {
        Count(entityName_, &KindCount::skipped);
        if (depth_ == 0)
            ++result_.skipped;
    }

    // Polylines of both kinds end up here, one vertex at a time.
    void BeginPolyline() {
        prevBulge_ = 0.0;
        vertexCount_ = 0;
        kind_ = RecordKind::Rapid;
        polylineStart_ = appended_;
        localCount_ = 0;
        stretched_ = false;
    }
    void AddVertex(const Vertex& v);
    void EndPolyline(bool closed);
    void AddBulgeArc(const Vertex& p0, const Vertex& p1, double bulge);

    void Tally(std::string_view name);
    void Report();

    Workspace& ws_;
    DrawingStore& store_;
    std::string_view text_;
    GroupReader main_;
    GroupReader* in_ = &main_;
    InputFile* file_ = nullptr;
    DxfOptions options_;
    double scale_;  // stored units per drawing unit
    const bool useFileZ_;
    ImportReport result_;
    std::size_t entityStart_ = 0;
    long outOfRange_ = 0, unreadable_ = 0;
    bool aborted_ = false;
    bool bad_ = false;
    bool cut_ = false;

    // Layer choice. The tails are kept here as the import goes, so that switching layers does not
    // walk the chains again.
    std::array<EntityRecord*, LayerTable::LayerCount + 1> tails_{};
    std::array<bool, LayerTable::LayerCount + 1> hasData_{};
    int layer_ = 1;
    std::string lastLayerName_;
    bool layerNamed_ = false;  // the first group 8 always selects a layer, whatever its name

    int32_t penZ_ = 0;
    int32_t lastX_ = 0, lastY_ = 0, lastZ_ = 0;  // the last record appended, with its file Z
    long appended_ = 0;

    // Polyline state.
    double prevBulge_ = 0.0;
    Vertex prevVertex_, firstVertex_;
    long vertexCount_ = 0;
    uint8_t kind_ = RecordKind::Rapid;
    long polylineStart_ = 0;

    // Entities in the ENTITIES section that this reader does not understand.
    bool inEntities_ = false;
    bool noEntities_ = false;
    // How the file ends: inside an entity, inside the ENTITIES section (cut off where one entity
    // ended and the next did not begin), or after it without the EOF that closes every DXF file.
    bool entityCut_ = false, sectionCut_ = false, missingEof_ = false;
    bool binary_ = false;
    std::vector<std::pair<std::string, long>> skippedKinds_;
    long skippedOther_ = 0;

    // Counting by kind.
    std::string_view entityName_ = "?";
    std::size_t lastKind_ = 0, lastPlacedKind_ = 0;
    const char* lastKindName_ = nullptr;

    // Units from the header.
    int insUnits_ = 0;
    int measurement_ = -1;
    int headerVar_ = 0;  // 1: $INSUNITS, 2: $MEASUREMENT, waiting for its group 70

    // Blocks and the references being placed.
    std::vector<BlockDef> blocks_;
    std::unordered_map<std::string, std::size_t> blockIndex_;
    std::vector<std::size_t> blockStack_;
    dxf::Placement xf_;
    std::string blockLayer_;
    std::string blockName_;
    int depth_ = 0;
    long long blockPairs_ = 0;
    unsigned long long pairsRead_ = 0;
    bool tooMuchWork_ = false;
    long selfReferences_ = 0, missingBlocks_ = 0;

    // Text.
    Font ownFont_;
    bool fontLoaded_ = false;
    long textWithoutFont_ = 0, textTurnedOff_ = 0;

    // Stretched bulges (a block scaled unevenly).
    LocalVertex prevLocal_, firstLocal_;
    long localCount_ = 0;
    bool stretched_ = false;
};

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

// A name from the file as it may be shown: at most 24 characters, control characters as '?'.
std::string Printable(std::string_view name) {
    std::string printable;
    for (char c : name.substr(0, 24)) printable.push_back(static_cast<unsigned char>(c) < 32 ? '?' : c);
    return printable;
}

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

void DxfReader::ReadLineEntity() {
    double x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0;
    ReadEntity([&](int code) {
        switch (code) {
            case 10:
                Number(x1);
                break;
            case 20:
                Number(y1);
                break;
            case 30:
                Number(z1);
                break;
            case 11:
                Number(x2);
                break;
            case 21:
                Number(y2);
                break;
            case 31:
                Number(z2);
                break;
            default:
                break;
        }
    });
    if (!EntityUsable())
        return;
    int32_t sx, sy, sz, ex, ey, ez;
    if (!Place(x1, y1, z1, Conv::Round, sx, sy, sz) || !Place(x2, y2, z2, Conv::Round, ex, ey, ez)) {
        OutOfRangeSkip();
        return;
    }
    const ImportState& pen = ws_.import;
    if (pen.PenUp || sx != pen.PenX || sy != pen.PenY || sz != penZ_)
        PutFileZ(RecordKind::Rapid, sx, sy, sz);
    PutFileZ(RecordKind::VectorUser, ex, ey, ez);
    SetPen(ex, ey, ez);
    Imported();
}

void DxfReader::ReadPoint() {
    double x = 0, y = 0, z = 0;
    ReadEntity([&](int code) {
        switch (code) {
            case 10:
                Number(x);
                break;
            case 20:
                Number(y);
                break;
            case 30:
                Number(z);
                break;
            default:
                break;
        }
    });
    if (!EntityUsable())
        return;
    int32_t px, py, pz;
    if (!Place(x, y, z, Conv::Round, px, py, pz)) {
        OutOfRangeSkip();
        return;
    }
    PutFileZ(RecordKind::Rapid, px, py, pz);
    PutFileZ(RecordKind::Drill, px, py, pz);
    ws_.import.PenUp = true;
    Imported();
}

// An arc or circle drawn with the extrusion direction (0, 0, -1) is seen from below: its x is mirrored.
struct Extrusion {
    double x = 0.0, y = 0.0, z = 1.0;
    bool Mirrored() const { return z < 0.0 && std::fabs(x) < 1.0 / 64 && std::fabs(y) < 1.0 / 64; }
};

void DxfReader::ReadCircle() {
    double cx = 0, cy = 0, z = 0, radius = 0;
    Extrusion ext;
    ReadEntity([&](int code) {
        switch (code) {
            case 10:
                Number(cx);
                break;
            case 20:
                Number(cy);
                break;
            case 30:
                Number(z);
                break;
            case 40:
                Number(radius);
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
    if (ext.Mirrored()) {
        cx = -cx;
        z = -z;
    }
    if (!xf_.identity) {
        // A block scaled unevenly makes the circle an ellipse, which comes in as straight moves.
        if (!xf_.Similar()) {
            std::vector<CurvePoint> points;
            ArcPoints(cx, cy, z, radius, 0.0, TwoPi, points);
            if (AddCurve(points))
                Approximated();
            ws_.import.PenUp = true;
            return;
        }
        xf_.Apply(cx, cy, z);
        radius *= xf_.Scale();
    }
    int32_t x, y, r, sz;
    if (!ToStored(cx, Conv::Truncate, x) || !ToStored(cy, Conv::Truncate, y) ||
        !ToStored(radius, Conv::Truncate, r) || !ToStored(z, Conv::Round, sz) || !Fits(int64_t{x} + r) ||
        !Fits(int64_t{x} - r)) {
        OutOfRangeSkip();
        return;
    }
    // A circle goes into the store whole (seven records) or not at all.
    if (r > 0 && !ReserveRecords(ws_, 7))
        return;
    if (r > 0) {
        const int32_t rz = useFileZ_ ? sz : ZByLayer;
        const int32_t right = x + r, left = x - r;
        Put(RecordKind::Rapid, right, y, rz);
        Put(RecordKind::ArcEndB, right, y, rz);
        Put(RecordKind::ArcCenter, x, y, 1800000);
        Put(RecordKind::ArcEndA, left, y, rz);
        Put(RecordKind::ArcEndB, left, y, rz);
        Put(RecordKind::ArcCenter, x, y, 1800000);
        Put(RecordKind::ArcEndA, right, y, rz);
    }
    ws_.import.PenUp = true;
    Imported();
}

void DxfReader::ReadArc() {
    double cx = 0, cy = 0, z = 0, radius = 0, start = 0, end = 0;
    Extrusion ext;
    ReadEntity([&](int code) {
        switch (code) {
            case 10:
                Number(cx);
                break;
            case 20:
                Number(cy);
                break;
            case 30:
                Number(z);
                break;
            case 40:
                Number(radius);
                break;
            case 50:
                Number(start);
                break;
            case 51:
                Number(end);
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
    if (ext.Mirrored()) {
        cx = -cx;
        z = -z;
        const double mirroredStart = 180.0 - end;
        end = 180.0 - start;
        start = mirroredStart;
    }
    if (!xf_.identity) {
        if (!xf_.Similar()) {
            if (end < start)
                end += 360.0;
            std::vector<CurvePoint> points;
            ArcPoints(cx, cy, z, radius, start * Pi / 180.0, (end - start) * Pi / 180.0, points);
            if (AddCurve(points))
                Approximated();
            return;
        }
        // Turned (and perhaps mirrored) evenly: still an arc.
        const double turn = xf_.Rotation() * 180.0 / Pi;
        if (xf_.Det() < 0.0) {
            const double mirroredStart = turn - end;
            end = turn - start;
            start = mirroredStart;
        } else {
            start += turn;
            end += turn;
        }
        xf_.Apply(cx, cy, z);
        radius *= xf_.Scale();
    }
    int32_t r;
    if (!ToStored(radius, Conv::Round, r)) {
        OutOfRangeSkip();
        return;
    }
    if (r == 0) {
        Imported();
        return;
    }
    if (end < start)
        end += 360.0;
    const double sweep = end - start;
    // DXF angles run counter-clockwise from +X; the store's bearings clockwise from +Y.
    const PointD first = PointAtBearing(cx, cy, radius, Pi / 2.0 - start * Pi / 180.0);
    const PointD last = PointAtBearing(cx, cy, radius, Pi / 2.0 - (start + sweep) * Pi / 180.0);
    int32_t x, y, sz, sx, sy, ex, ey;
    const std::optional<int32_t> sweepZ = CheckedCoord(sweep * 10000.0);
    if (!ToStored(cx, Conv::Round, x) || !ToStored(cy, Conv::Round, y) || !ToStored(z, Conv::Round, sz) ||
        !ToStored(first.x, Conv::Round, sx) || !ToStored(first.y, Conv::Round, sy) ||
        !ToStored(last.x, Conv::Round, ex) || !ToStored(last.y, Conv::Round, ey) || !sweepZ) {
        OutOfRangeSkip();
        return;
    }
    if (!ReserveRecords(ws_, 4))
        return;
    PutFileZ(RecordKind::Rapid, sx, sy, sz);
    PutFileZ(RecordKind::ArcEndB, sx, sy, sz);
    Put(RecordKind::ArcCenter, x, y, *sweepZ);
    PutFileZ(RecordKind::ArcEndA, ex, ey, sz);
    // A line that goes on from the arc's end continues its contour.
    SetPen(ex, ey, sz);
    Imported();
}

void DxfReader::AddBulgeArc(const Vertex& p0, const Vertex& p1, double bulge) {
    if (p0.x == p1.x && p0.y == p1.y)
        return;
    const double dx = static_cast<double>(p1.x) - p0.x, dy = static_cast<double>(p1.y) - p0.y;
    const double chord = std::hypot(dx, dy);
    const double mx = p0.x + dx / 2.0, my = p0.y + dy / 2.0;
    const double h = chord / 2.0 * std::fabs(bulge);
    // The arc's middle lies right of the chord for a positive bulge (counter-clockwise), left otherwise.
    const double side = bulge > 0 ? 1.0 : -1.0;
    const double ax = mx + side * h * dy / chord, ay = my - side * h * dx / chord;
    const CircleFit circle = CircleThroughThreePoints(p0.x, p0.y, ax, ay, p1.x, p1.y);
    const std::optional<int32_t> cx = CheckedCoord(circle.cx), cy = CheckedCoord(circle.cy);
    if (!circle.ok || !cx || !cy || (chord < 100.0 && std::fabs(bulge) < 0.0001)) {
        PutFileZ(RecordKind::Vector, p0.x, p0.y, 0);
        PutFileZ(RecordKind::Vector, p1.x, p1.y, 0);
        return;
    }
    // The arc goes in whole or not at all.
    if (!ReserveRecords(ws_, 4))
        return;
    // The centre keeps the sweep in degrees x 10000, as arcs and circles do.
    const auto sweepZ = static_cast<int32_t>(std::lround(4.0 * std::atan(bulge) * 180.0 / Pi * 10000.0));
    PutFileZ(RecordKind::ArcEndB, p0.x, p0.y, 0);
    Put(RecordKind::ArcCenter, *cx, *cy, sweepZ);
    PutFileZ(RecordKind::ArcEndA, p1.x, p1.y, 0);
    PutFileZ(RecordKind::VectorUser, p1.x, p1.y, 0);
}

void DxfReader::AddVertex(const Vertex& v) {
    if (vertexCount_ == 0)
        firstVertex_ = v;
    if (prevBulge_ != 0.0) {
        AddBulgeArc(prevVertex_, v, prevBulge_);
    } else if (!v.frame) {
        PutFileZ(kind_, v.x, v.y, v.z);
        kind_ = RecordKind::VectorUser;
    }
    prevBulge_ = v.bulge;
    prevVertex_ = v;
    ++vertexCount_;
}

void DxfReader::EndPolyline(bool closed) {
    if (closed && localCount_ > 0 && prevLocal_.bulge != 0.0 && !xf_.identity && !xf_.Similar())
        AddStretchedBulge(prevLocal_, firstLocal_);
    if (closed && vertexCount_ > 0) {
        if (prevBulge_ == 0.0)
            PutFileZ(kind_, firstVertex_.x, firstVertex_.y, firstVertex_.z);
        else
            AddBulgeArc(prevVertex_, firstVertex_, prevBulge_);
    }
    // A line that goes on from where the polyline stopped continues its contour.
    if (appended_ > polylineStart_)
        SetPen(lastX_, lastY_, lastZ_);
}

bool DxfReader::ReadPolyline() {
    int flags = 0;
    Extrusion ext;
    ReadEntity([&](int code) {
        switch (code) {
            case 70:
                Flags(flags);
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
    // The flag word and the extrusion are only hints; a bad one is read as absent.
    if (bad_) {
        flags = 0;
        ext = Extrusion{};
    }
    if (cut_)
        result_.truncated = true;
    const bool closed = (flags & 1) != 0;
    // 3-D polylines and meshes are in world coordinates; plane ones may be seen from below.
    const bool mirrored = (flags & (8 | 16 | 64)) == 0 && ext.Mirrored();
    BeginPolyline();
    // A polyline without vertices (or without its SEQEND) must not swallow the entities after it.
    while (IsEntity("VERTEX") && !in_->endOfFile && !aborted_ && !store_.memoryFull) {
        double x = 0, y = 0, z = -1000.0, bulge = 0;
        int vertexFlags = 0;
        ReadEntity(
            [&](int code) {
                switch (code) {
                    case 10:
                        Number(x);
                        break;
                    case 20:
                        Number(y);
                        break;
                    case 30:
                        Number(z);
                        break;
                    case 42:
                        Number(bulge);
                        break;
                    case 70:
                        Flags(vertexFlags);
                        break;
                    default:
                        break;
                }
            },
            true);
        if (!EntityUsable())
            continue;
        if (mirrored) {
            x = -x;
            z = -z;
            bulge = -bulge;
        }
        if (!xf_.identity) {
            if (!AddLocalVertex({x, y, z, bulge, (vertexFlags & 16) != 0}))
                OutOfRangeSkip();
            if (depth_ == 0)
                ++result_.read;
            continue;
        }
        Vertex v;
        if (!ToStored(x, Conv::Truncate, v.x) || !ToStored(y, Conv::Truncate, v.y) ||
            !ToStored(z, Conv::Truncate, v.z)) {
            OutOfRangeSkip();
            continue;
        }
        v.bulge = bulge;
        v.frame = (vertexFlags & 16) != 0;
        AddVertex(v);
        if (depth_ == 0)
            ++result_.read;
    }
    EndPolyline(closed);
    Count(entityName_, stretched_ ? &KindCount::approximated : &KindCount::read);
    return IsEntity("SEQEND");
}

void DxfReader::ReadLwPolyline() {
    struct Raw {
        double x = 0, y = 0, bulge = 0;
    };
    std::vector<Raw> raw;
    int flags = 0;
    double elevation = 0;
    Extrusion ext;
    ReadEntity([&](int code) {
        switch (code) {
            case 10:
                raw.emplace_back();
                Number(raw.back().x);
                break;
            case 20:
                if (!raw.empty())
                    Number(raw.back().y);
                break;
            case 42:
                if (!raw.empty())
                    Number(raw.back().bulge);
                break;
            case 38:
                Number(elevation);
                break;
            case 70:
                Flags(flags);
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
    const bool mirrored = ext.Mirrored();
    int32_t z;
    if (!ToStored(mirrored ? -elevation : elevation, Conv::Truncate, z)) {
        OutOfRangeSkip();
        return;
    }
    BeginPolyline();
    bool skipped = false;
    for (const Raw& p : raw) {
        if (store_.memoryFull)
            break;
        if (!xf_.identity) {
            if (!AddLocalVertex({mirrored ? -p.x : p.x, p.y, mirrored ? -elevation : elevation,
                                 mirrored ? -p.bulge : p.bulge, false}))
                skipped = true;
            continue;
        }
        Vertex v;
        v.z = z;
        v.bulge = mirrored ? -p.bulge : p.bulge;
        if (!ToStored(mirrored ? -p.x : p.x, Conv::Truncate, v.x) || !ToStored(p.y, Conv::Truncate, v.y)) {
            skipped = true;
            continue;
        }
        AddVertex(v);
    }
    if (skipped)
        OutOfRangeSkip();
    EndPolyline((flags & 1) != 0);
    if (stretched_)
        Approximated();
    else
        Imported();
}

bool DxfReader::AddCurve(const std::vector<CurvePoint>& points) {
    std::vector<Vertex> stored(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!Place(points[i].x, points[i].y, points[i].z, Conv::Round, stored[i].x, stored[i].y,
                   stored[i].z)) {
            OutOfRangeSkip();
            return false;
        }
    }
    for (std::size_t i = 0; i < stored.size() && !store_.memoryFull; ++i)
        PutFileZ(i == 0 ? RecordKind::Rapid : RecordKind::VectorUser, stored[i].x, stored[i].y, stored[i].z);
    if (!stored.empty())
        SetPen(stored.back().x, stored.back().y, stored.back().z);
    return true;
}

void DxfReader::ArcPoints(double cx, double cy, double z, double r, double start, double sweep,
                          std::vector<CurvePoint>& out) const {
    out.clear();
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r) || !std::isfinite(start) ||
        !std::isfinite(sweep) || std::fabs(start) > 1e6)
        return;
    sweep = std::clamp(sweep, -TwoPi, TwoPi);
    const double tolerance = CurveTolerance();
    const double step = r > tolerance ? std::sqrt(8.0 * tolerance / std::fabs(r)) : Pi;
    const int segments = static_cast<int>(std::clamp(std::ceil(std::fabs(sweep) / step), 1.0, 1024.0));
    out.reserve(static_cast<std::size_t>(segments) + 1);
    for (int i = 0; i <= segments; ++i) {
        const double a = start + sweep * i / segments;
        out.push_back(CurvePoint{cx + r * std::cos(a), cy + r * std::sin(a), z});
    }
}

bool DxfReader::AddLocalVertex(const LocalVertex& lv) {
    const bool even = xf_.Similar();
    if (!even && localCount_ > 0 && prevLocal_.bulge != 0.0)
        AddStretchedBulge(prevLocal_, lv);
    Vertex v;
    if (!Place(lv.x, lv.y, lv.z, Conv::Truncate, v.x, v.y, v.z))
        return false;
    // An even map keeps bulges (a mirror turns them round); an uneven one draws them point by point.
    v.bulge = even ? (xf_.Det() < 0.0 ? -lv.bulge : lv.bulge) : 0.0;
    v.frame = lv.frame;
    if (localCount_ == 0)
        firstLocal_ = lv;
    prevLocal_ = lv;
    ++localCount_;
    AddVertex(v);
    return true;
}

void DxfReader::AddStretchedBulge(const LocalVertex& from, const LocalVertex& to) {
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double chord = std::hypot(dx, dy);
    if (!(chord > 0.0) || !std::isfinite(from.bulge))
        return;
    // Counter-clockwise for a positive bulge: the centre lies left of the chord.
    const double sweep = 4.0 * std::atan(from.bulge);
    const double along = chord / 2.0 / std::tan(sweep / 2.0);
    const double cx = (from.x + to.x) / 2.0 - dy / chord * along,
                 cy = (from.y + to.y) / 2.0 + dx / chord * along;
    std::vector<CurvePoint> points;
    ArcPoints(cx, cy, from.z, std::hypot(from.x - cx, from.y - cy), std::atan2(from.y - cy, from.x - cx),
              sweep, points);
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        Vertex v;
        if (!Place(points[i].x, points[i].y, points[i].z, Conv::Truncate, v.x, v.y, v.z))
            continue;
        AddVertex(v);
    }
    stretched_ = true;
}

void DxfReader::ReadSpline() {
    SplineData spline;
    ReadEntity([&](int code) {
        switch (code) {
            case 71: {
                int degree = 3;
                Flags(degree);
                spline.degree = degree;
                break;
            }
            case 40:
                Number(spline.knots.emplace_back());
                break;
            case 41:
                Number(spline.weights.emplace_back());
                break;
            case 10:
                Number(spline.control.emplace_back().x);
                break;
            case 20:
                if (!spline.control.empty())
                    Number(spline.control.back().y);
                break;
            case 30:
                if (!spline.control.empty())
                    Number(spline.control.back().z);
                break;
            case 11:
                Number(spline.fit.emplace_back().x);
                break;
            case 21:
                if (!spline.fit.empty())
                    Number(spline.fit.back().y);
                break;
            case 31:
                if (!spline.fit.empty())
                    Number(spline.fit.back().z);
                break;
            case 70:
                Flags(spline.flags);
                break;
            case 12:
                Number(spline.startTangent.x), spline.hasStartTangent = true;
                break;
            case 22:
                Number(spline.startTangent.y);
                break;
            case 32:
                Number(spline.startTangent.z);
                break;
            case 13:
                Number(spline.endTangent.x), spline.hasEndTangent = true;
                break;
            case 23:
                Number(spline.endTangent.y);
                break;
            case 33:
                Number(spline.endTangent.z);
                break;
            default:
                break;
        }
    });
    if (!EntityUsable())
        return;
    std::vector<CurvePoint> points;
    if (!FlattenSpline(spline, CurveTolerance(), points)) {
        ++unreadable_;
        Skipped(UnreadableNumbers);
        return;
    }
    if (AddCurve(points))
        Approximated();
}

void DxfReader::ReadEllipse() {
    EllipseData ellipse;
    Extrusion ext;
    ReadEntity([&](int code) {
        switch (code) {
            case 10:
                Number(ellipse.centre.x);
                break;
            case 20:
                Number(ellipse.centre.y);
                break;
            case 30:
                Number(ellipse.centre.z);
                break;
            case 11:
                Number(ellipse.majorAxis.x);
                break;
            case 21:
                Number(ellipse.majorAxis.y);
                break;
            case 31:
                Number(ellipse.majorAxis.z);
                break;
            case 40:
                Number(ellipse.ratio);
                break;
            case 41:
                Number(ellipse.startParam);
                break;
            case 42:
                Number(ellipse.endParam);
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
    ellipse.clockwise = ext.Mirrored();
    std::vector<CurvePoint> points;
    if (!FlattenEllipse(ellipse, CurveTolerance(), points)) {
        ++unreadable_;
        Skipped(UnreadableNumbers);
        return;
    }
    if (AddCurve(points))
        Approximated();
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
        problem("Dxf import: the file ends inside the ENTITIES section (no ENDSEC, no EOF): it is cut off, "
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

void DxfReader::ReadHeaderAndBlocks() {
    bool inBlock = false;
    for (;;) {
        Next();
        if (aborted_)
            return;
        if (in_->code == 2 && in_->value == "ENTITIES" && !inBlock)
            return;
        if (in_->code == 9) {
            headerVar_ = in_->value == "$INSUNITS" ? 1 : in_->value == "$MEASUREMENT" ? 2 : 0;
        } else if (in_->code == 70 && headerVar_ != 0) {
            const std::optional<double> v = ParseNumberTrimmed(in_->value);
            if (v && *v >= 0 && *v < 1000)
                (headerVar_ == 1 ? insUnits_ : measurement_) = static_cast<int>(*v);
            headerVar_ = 0;
        } else if (in_->code == 0) {
            headerVar_ = 0;
            if (in_->value == "BLOCK") {
                IndexBlock();
                inBlock = !(in_->code == 0 && in_->value == "ENDBLK");
            } else if (in_->value == "ENDBLK") {
                inBlock = false;
            }
        }
        if (in_->AtEnd())
            return;
    }
}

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

void DxfReader::SetUnit() {
    const bool inchJob = ws_.UnitScale != 100.0;
    const double jobMillimetres = inchJob ? 25.4 : 1.0;
    const std::string jobUnit = inchJob ? "inch" : "mm";
    double millimetres = 0.0;  // 0: the numbers are taken as they stand
    std::string how;
    switch (options_.unit) {
        case DxfUnit::Inch:
            millimetres = 25.4, how = "inch, as chosen";
            break;
        case DxfUnit::Mm:
            millimetres = 1.0, how = "mm, as chosen";
            break;
        case DxfUnit::Cm:
            millimetres = 10.0, how = "cm, as chosen";
            break;
        case DxfUnit::M:
            millimetres = 1000.0, how = "m, as chosen";
            break;
        case DxfUnit::None:
            how = "none chosen, the numbers are taken in the job's unit (" + jobUnit + ")";
            break;
        case DxfUnit::FromFile:
            if (const std::optional<double> mm = dxf::MillimetresPerUnit(insUnits_)) {
                millimetres = *mm;
                how = dxf::UnitName(insUnits_) + ", from $INSUNITS";
            } else if (measurement_ == 0 || measurement_ == 1) {
                millimetres = measurement_ == 0 ? 25.4 : 1.0;
                how = std::string(measurement_ == 0 ? "inch" : "mm") + ", from $MEASUREMENT";
            } else {
                how = "none given, the numbers are taken in the job's unit (" + jobUnit + ")";
                result_.unitAssumed = true;
            }
            break;
    }
    if (millimetres > 0.0) {
        const double factor = millimetres / jobMillimetres;
        scale_ = ws_.UnitScale * factor;
        if (factor != 1.0) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.10g", factor);
            how += ", scaled by " + std::string(buf) + " into the job's " + jobUnit;
        } else {
            how += ", the job's unit";
        }
    }
    result_.unit = how;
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

const Font* DxfReader::TextFont() {
    if (options_.font)
        return options_.font;
    if (!fontLoaded_) {
        fontLoaded_ = true;
        LoadFont(ownFont_, ExecutableDir(), ws_.reporter());
    }
    return ownFont_.Empty() ? nullptr : &ownFont_;
}

bool DxfReader::TextFitsStore(const Font& font, const std::vector<std::string>& lines) {
    std::size_t bytes = 0;
    for (const std::string& line : lines) bytes += line.size();
    // A short text lays out in little memory; its records meet a full store one by one.
    if (bytes <= MeasuredTextBytes)
        return true;
    // Counted no further than the store could ever hold.
    const std::size_t limit = store_.RecordLimit();
    std::size_t points = 0;
    for (const std::string& line : lines) {
        points += dxf::TextPointCount(font, line, limit - std::min(points, limit));
        if (points > limit)
            break;
    }
    return ReserveRecordRun(ws_, points);
}

void DxfReader::AddStrokes(const std::vector<std::vector<TextPoint>>& strokes, const dxf::Placement& frame,
                           double z) {
    const auto place = [&](const TextPoint& p, Vertex& v) {
        double x = p.x, y = p.y, pz = z;
        frame.Apply(x, y, pz);
        return Place(x, y, pz, Conv::Round, v.x, v.y, v.z);
    };
    // The whole text or none of it: every point is placed once to see that it lands in range, and
    // again as it is stored (a copy of the placed points would double the memory of a long text).
    Vertex v;
    for (const std::vector<TextPoint>& stroke : strokes) {
        for (const TextPoint& p : stroke) {
            if (!place(p, v)) {
                OutOfRangeSkip();
                return;
            }
        }
    }
    for (const std::vector<TextPoint>& stroke : strokes) {
        for (std::size_t i = 0; i < stroke.size() && !store_.memoryFull; ++i) {
            place(stroke[i], v);
            PutFileZ(i == 0 ? RecordKind::Rapid : RecordKind::VectorUser, v.x, v.y, v.z);
        }
        if (store_.memoryFull)
            break;
    }
    ws_.import.PenUp = true;
    Imported();
}

void DxfReader::ReadText() {
    const bool attribute = entityName_ == "ATTRIB";
    std::string value;
    double x = 0, y = 0, z = 0, x2 = 0, y2 = 0, z2 = 0, height = 0, rotation = 0, width = 1, oblique = 0;
    bool second = false;
    int generation = 0, horizontal = 0, vertical = 0, flags = 0;
    Extrusion ext;
    ReadEntity([&](int code) {
        switch (code) {
            case 1:
                value = std::string(in_->value);
                break;
            case 10:
                Number(x);
                break;
            case 20:
                Number(y);
                break;
            case 30:
                Number(z);
                break;
            case 11:
                Number(x2), second = true;
                break;
            case 21:
                Number(y2);
                break;
            case 31:
                Number(z2);
                break;
            case 40:
                Number(height);
                break;
            case 41:
                Number(width);
                break;
            case 50:
                Number(rotation);
                break;
            case 51:
                Number(oblique);
                break;
            case 70:
                Flags(flags);
                break;
            case 71:
                Flags(generation);
                break;
            case 72:
                Flags(horizontal);
                break;
            case 73:
                if (!attribute)
                    Flags(vertical);
                break;
            case 74:
                if (attribute)
                    Flags(vertical);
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
    // An invisible attribute is not drawn in the drawing either.
    if (attribute && (flags & 1) != 0) {
        Imported();
        return;
    }
    if (!options_.text) {
        ++textTurnedOff_;
        TextLeftOut();
        return;
    }
    const Font* font = TextFont();
    if (!font) {
        ++textWithoutFont_;
        TextLeftOut();
        return;
    }
    if (!(width > 0.0) || !std::isfinite(width))
        width = 1.0;
    TextLayout layout;
    layout.height = height;
    layout.widthFactor = width;
    layout.oblique = std::isfinite(oblique) && std::fabs(oblique) < 85.0 ? oblique * Pi / 180.0 : 0.0;
    const std::vector<std::string> lines{dxf::PlainText(value)};
    if (!TextFitsStore(*font, lines))
        return;
    const std::string& text = lines[0];
    double ax = x, ay = y, az = z, angle = rotation * Pi / 180.0;
    const bool twoPoints = (horizontal == 3 || horizontal == 5) && second && vertical == 0;
    if (twoPoints) {
        // Aligned and fit: the text runs from the first point to the second; aligned keeps its shape.
        const double length = std::hypot(x2 - x, y2 - y);
        const std::vector<std::vector<TextPoint>> natural = LayoutText(*font, text, layout);
        double right = 0.0;
        for (const auto& stroke : natural)
            for (const TextPoint& p : stroke) right = std::max(right, p.x);
        if (right > 0.0 && length > 0.0) {
            const double f = length / right;
            layout.widthFactor *= f;
            if (horizontal == 3)
                layout.height *= f;
        }
        angle = std::atan2(y2 - y, x2 - x);
    } else {
        if (horizontal != 0 || vertical != 0) {
            if (second)
                ax = x2, ay = y2, az = z2;
        }
        layout.horizontal = horizontal == 1 || horizontal == 4 ? TextAlignH::Center
                            : horizontal == 2                  ? TextAlignH::Right
                                                               : TextAlignH::Left;
        layout.vertical = vertical == 1   ? TextAlignV::Bottom
                          : vertical == 2 ? TextAlignV::Middle
                          : vertical == 3 ? TextAlignV::Top
                                          : (horizontal == 4 ? TextAlignV::Middle : TextAlignV::Baseline);
    }
    const std::vector<std::vector<TextPoint>> strokes = LayoutText(*font, text, layout);
    // Backwards and upside down turn the text over in its own frame, then it is turned and placed.
    const double cs = std::cos(angle), sn = std::sin(angle);
    const double fx = (generation & 2) != 0 ? -1.0 : 1.0, fy = (generation & 4) != 0 ? -1.0 : 1.0;
    dxf::Placement frame;
    frame.a = cs * fx;
    frame.b = -sn * fy;
    frame.c = sn * fx;
    frame.d = cs * fy;
    frame.tx = ax;
    frame.ty = ay;
    if (ext.Mirrored()) {
        frame.a = -frame.a, frame.b = -frame.b, frame.tx = -frame.tx;
        frame.zs = -1.0;
    }
    if (!frame.Finite() || !std::isfinite(az)) {
        OutOfRangeSkip();
        return;
    }
    AddStrokes(strokes, frame, az);
}

void DxfReader::ReadMText() {
    std::string value;
    double x = 0, y = 0, z = 0, height = 0, rotation = 0, dirX = 0, dirY = 0, spacing = 1;
    bool direction = false;
    int attachment = 1;
    Extrusion ext;
    ReadEntity([&](int code) {
        switch (code) {
            case 1:
            case 3:
                value += in_->value;
                break;
            case 10:
                Number(x);
                break;
            case 20:
                Number(y);
                break;
            case 30:
                Number(z);
                break;
            case 11:
                Number(dirX), direction = true;
                break;
            case 21:
                Number(dirY);
                break;
            case 40:
                Number(height);
                break;
            case 44:
                Number(spacing);
                break;
            case 50:
                Number(rotation);
                break;
            case 71:
                Flags(attachment);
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
    if (!options_.text) {
        ++textTurnedOff_;
        TextLeftOut();
        return;
    }
    const Font* font = TextFont();
    if (!font) {
        ++textWithoutFont_;
        TextLeftOut();
        return;
    }
    if (attachment < 1 || attachment > 9)
        attachment = 1;
    if (!(spacing > 0.0) || !std::isfinite(spacing) || spacing > 100.0)
        spacing = 1.0;
    const int row = (attachment - 1) / 3, column = (attachment - 1) % 3;
    const std::vector<std::string> lines = dxf::PlainMText(value);
    if (!TextFitsStore(*font, lines))
        return;
    const double pitch = height * 5.0 / 3.0 * spacing;
    const double block = height + pitch * static_cast<double>(lines.size() - 1);
    // Baseline of the first line: the top of the capitals at the point (top), the block's middle, or the
    // last line's baseline at the point (bottom).
    const double first = row == 0 ? -height : row == 1 ? block / 2.0 - height : block - height;
    std::vector<std::vector<TextPoint>> strokes;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        TextLayout layout;
        layout.height = height;
        layout.horizontal = column == 0   ? TextAlignH::Left
                            : column == 1 ? TextAlignH::Center
                                          : TextAlignH::Right;
        layout.y = first - pitch * static_cast<double>(i);
        for (std::vector<TextPoint>& stroke : LayoutText(*font, lines[i], layout))
            strokes.push_back(std::move(stroke));
    }
    const double angle =
        direction && (dirX != 0.0 || dirY != 0.0) ? std::atan2(dirY, dirX) : rotation * Pi / 180.0;
    dxf::Placement frame;
    frame.a = std::cos(angle);
    frame.b = -std::sin(angle);
    frame.c = std::sin(angle);
    frame.d = std::cos(angle);
    frame.tx = x;
    frame.ty = y;
    if (ext.Mirrored()) {
        frame.a = -frame.a, frame.b = -frame.b, frame.tx = -frame.tx;
        frame.zs = -1.0;
    }
    if (!frame.Finite() || !std::isfinite(z)) {
        OutOfRangeSkip();
        return;
    }
    AddStrokes(strokes, frame, z);
}

}  // namespace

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
