#pragma once
// The DXF reader's own state, shared by the files that read the sections, entities, blocks,
// header and texts. Private to the reader.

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
#include "import/dxf_reader.h"
#include "import/dxf_text.h"
#include "import/dxf_transform.h"
#include "import/font.h"
#include "import/reader_file.h"
#include "import/record_room.h"
#include "store/layer_ops.h"

namespace zarn::dxf_reading {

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

// An arc or circle drawn with the extrusion direction (0, 0, -1) is seen from below: its x is mirrored.
struct Extrusion {
    double x = 0.0, y = 0.0, z = 1.0;
    bool Mirrored() const { return z < 0.0 && std::fabs(x) < 1.0 / 64 && std::fabs(y) < 1.0 / 64; }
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
    // One call that holds the whole step (the group reader's line reading inlined): inlined into
    // each entity reader instead, the line reading is left out of line and the import is slower.
    [[gnu::noinline]] void Next() {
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
    // Where a text's strokes go: turned by `angle` (radians) about its point (x, y, z), after being
    // turned over in their own frame where a flip is -1, and mirrored by the extrusion.
    struct TextPlace {
        double x = 0, y = 0, z = 0, angle = 0;
        double flipX = 1.0, flipY = 1.0;
        Extrusion ext;
    };
    // Text strokes (drawing units, in the text's own frame) placed whole, or left out when any point
    // lands out of range.
    void AddStrokes(const std::vector<std::vector<TextPoint>>& strokes, const TextPlace& place);
    // The group codes TEXT and MTEXT read alike: the insertion point and the extrusion (into `at`),
    // the height and the rotation in degrees. False for any other code.
    bool TextGroup(int code, TextPlace& at, double& height, double& rotation);
    // The font to draw a text with; nullptr, with the text counted as left out, when texts are turned
    // off or there is no font.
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

// A name from the file as it may be shown: at most 24 characters, control characters as '?'.
std::string Printable(std::string_view name);

}  // namespace zarn::dxf_reading
