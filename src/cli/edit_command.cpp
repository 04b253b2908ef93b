// edit: the window's editing commands run one after another on a job, for scripts. Each operation
// calls the same core function as the window's command, with the same undo snapshots; the job is
// saved once at the end, and only when every operation went through.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/startup.h"
#include "core/printable_text.h"
#include "edit/clipboard.h"
#include "edit/edit_ops.h"
#include "edit/path_examine.h"
#include "edit/selected_depth.h"
#include "edit/selection.h"
#include "edit/transform.h"
#include "files/job_file.h"
#include "files/safe_file.h"
#include "geometry/rounding.h"
#include "store/layer_ops.h"
#include "view/view_transform.h"

namespace zarn::cli {

namespace {

constexpr const char* EditUsage = "edit IN.mvf -o OUT.mvf OPERATION...";
constexpr const char* OperationList =
    "operations: --select all|none, --select-layer N, --select-window X0,Y0,X1,Y1, "
    "--select-pick X,Y, --move DX,DY, --move-to X,Y, --rotate DEG[,CX,CY], --mirror x|y, "
    "--scale SX[,SY][,centre|lowerleft], --scale-z F, --shift-z DZ, --set-z DEPTH|layer, --copy, --cut, "
    "--paste X,Y, --paste-origin, --array ROWS,COLS,DX,DY[,gap|pitch], --erase, --undo, --to-layer N, "
    "--reverse, --break-arcs, --auto-position centre|positive|negative, --rotate-job-90";

const std::vector<std::string> ValuedOperations = {
    "--select", "--select-layer", "--select-window", "--select-pick",  "--move",    "--move-to",
    "--rotate", "--mirror",       "--scale",         "--scale-z",      "--shift-z", "--set-z",
    "--paste",  "--array",        "--to-layer",      "--auto-position"};
const std::vector<std::string> FlagOperations = {"--copy", "--cut",     "--paste-origin", "--erase",
                                                 "--undo", "--reverse", "--break-arcs",   "--rotate-job-90"};

// Ranges of the values (user units unless said). Positions and distances stay within 100 000 user
// units, which every unit scale stores in 32 bits.
constexpr NumberRange CoordRange{-100000, 100000};
constexpr NumberRange AngleRange{-36000, 36000};
constexpr NumberRange FactorRange{0, 100000, false, true};
constexpr NumberRange ZFactorRange{-100000, 100000};
// Layers and counts: any whole number here; the operation itself refuses what the window would.
constexpr NumberRange LayerNumber{-1e9, 1e9, true};
constexpr NumberRange CountRange{-1e9, 100000, true};

struct Operation {
    std::string name;  // the option, "--move"
    std::string text;  // its value as given
    std::vector<double> numbers;
    std::string word;  // the keyword part, when it has one
    std::size_t step = 0;  // its place in the list, from 1
};

std::vector<std::string> SplitCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return parts;
        start = comma + 1;
    }
}

// What an operation's value looks like: `ranges` are the numbers it takes in order (the last
// `optional` of them may be left out together), `words` the keywords that may follow them (must,
// unless `wordOptional`).
struct ValueForm {
    std::string shape;  // "DX,DY", for the message
    std::vector<NumberRange> ranges;
    std::size_t optional = 0;
    std::vector<std::string> words;
    bool wordOptional = true;
};

// Reads one operation's value into `op`. False with the message in `error`.
bool ReadValue(Operation& op, const ValueForm& form, std::string& error) {
    std::vector<std::string> parts = SplitCommas(op.text);
    const auto isWord = [&](const std::string& s) {
        for (const std::string& w : form.words)
            if (s == w)
                return true;
        return false;
    };
    if (!form.words.empty() && !parts.empty() && isWord(parts.back())) {
        op.word = parts.back();
        parts.pop_back();
    } else if (!form.words.empty() && !form.wordOptional) {
        error = op.name + " takes " + form.shape + ", not \"" + op.text + "\"";
        return false;
    }
    const std::size_t most = form.ranges.size(), least = most - form.optional;
    if (parts.size() != least && parts.size() != most) {
        error = op.name + " takes " + form.shape + ", not \"" + op.text + "\"";
        return false;
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::optional<double> v = NumberInRange(parts[i], form.ranges[i]);
        if (!v) {
            error = NumberRangeError(op.name, form.ranges[i], parts[i]);
            return false;
        }
        op.numbers.push_back(*v);
    }
    return true;
}

bool ParseOperation(Operation& op, std::string& error) {
    const std::string& n = op.name;
    ValueForm form;
    if (n == "--select") {
        form = {"all or none", {}, 0, {"all", "none"}, false};
    } else if (n == "--select-layer" || n == "--to-layer") {
        form = {"a layer number", {LayerNumber}, 0, {}, true};
    } else if (n == "--select-window") {
        form = {"X0,Y0,X1,Y1", {CoordRange, CoordRange, CoordRange, CoordRange}, 0, {}, true};
    } else if (n == "--select-pick" || n == "--move" || n == "--move-to" || n == "--paste") {
        form = {n == "--move" ? "DX,DY" : "X,Y", {CoordRange, CoordRange}, 0, {}, true};
    } else if (n == "--rotate") {
        form = {"DEG[,CX,CY]", {AngleRange, CoordRange, CoordRange}, 2, {}, true};
    } else if (n == "--mirror") {
        form = {"x or y", {}, 0, {"x", "y"}, false};
    } else if (n == "--scale") {
        form = {"SX[,SY][,centre|lowerleft]", {FactorRange, FactorRange}, 1, {"centre", "lowerleft"}};
    } else if (n == "--scale-z") {
        form = {"a factor", {ZFactorRange}, 0, {}, true};
    } else if (n == "--shift-z") {
        form = {"DZ", {CoordRange}, 0, {}, true};
    } else if (n == "--set-z") {
        form = {"DEPTH or layer", {CoordRange}, 0, {"layer"}};
        if (op.text == "layer") {
            op.word = "layer";
            return true;
        }
    } else if (n == "--array") {
        form = {"ROWS,COLS,DX,DY[,gap|pitch]",
                {CountRange, CountRange, CoordRange, CoordRange},
                0,
                {"gap", "pitch"}};
    } else if (n == "--auto-position") {
        form = {"centre, positive or negative", {}, 0, {"centre", "positive", "negative"}, false};
    } else {
        return true;  // a flag
    }
    if (!ReadValue(op, form, error))
        return false;
    // --scale SX,centre: the keyword took the place of SY.
    if (n == "--scale" && op.numbers.size() == 1)
        op.numbers.push_back(op.numbers[0]);
    return true;
}

// The undo snapshot of "Erase" is written to a folder of the run's own (a script never touches the
// snapshot of a window running in the same folder), and that folder exists only while the snapshot
// is written or read back: in between the snapshot is kept in memory, so a run that is killed leaves
// nothing behind (unless it is killed within those moments). Runs without "--erase" make no folder.
class UndoScratch {
  public:
    explicit UndoScratch(Workspace& ws) : ws_(ws), programDir_(ws.ProgramDir) {}
    ~UndoScratch() { Leave(); }
    UndoScratch(const UndoScratch&) = delete;
    UndoScratch& operator=(const UndoScratch&) = delete;

    // Before Erase or the undo of an Erase: a fresh folder as ProgramDir, holding the snapshot kept.
    void Enter() {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "zarncam-edit-XXXXXX").string();
        if (ec)
            pattern = "/tmp/zarncam-edit-XXXXXX";
        const bool made = mkdtemp(pattern.data()) != nullptr;
        // Without the folder the snapshot can be neither written (Erase then offers no undo, as in the
        // window) nor read, and never the one in the current folder.
        ws_.ProgramDir = pattern;
        if (!made)
            return;
        folder_ = pattern;
        if (kept_)
            ReplaceFileContents(UndoSnapshotPath(ws_), snapshot_);
    }
    // After it: the snapshot (when there is one) is kept in memory and the folder removed.
    void Leave() {
        ws_.ProgramDir = programDir_;
        if (folder_.empty())
            return;
        kept_ = ReadWholeFile((std::filesystem::path(folder_) / UndoSnapshotName).string(), snapshot_);
        if (!kept_)
            snapshot_.clear();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
        folder_.clear();
    }

  private:
    Workspace& ws_;
    std::string programDir_;
    std::string folder_;
    std::string snapshot_;
    bool kept_ = false;
};

// The window's pick tolerance is four pixels of the view. Without a window the view is the one a
// job gets when it is opened: Zoom All on a drawing area of 1000 x 700 pixels.
double ViewPickTolerance(const Workspace& ws) {
    view::ViewState v;
    v.ViewWidth = 1000;
    v.ViewHeight = 700;
    const Extents e = ComputeExtents(ws.store, ws.layers, LayerStatus::Off);
    if (!view::ExtentsEmpty(e)) {
        double curX = 0.0, curY = 0.0;
        view::FitBox(v, view::BoxOf(e), 0.6, curX, curY);
    }
    return PickTolerance(v.ScaleY);
}

class EditSession {
  public:
    EditSession(Context& c, Workspace& ws) : c_(c), ws_(ws), scratch_(ws) {}

    // ExitOk when the operation went through, ExitError when it was refused or failed.
    int Run(const Operation& op);

  private:
    int Refuse(const Operation& op, const std::string& message) {
        c_.err << op.name << ": " << message << "\n";
        return ExitError;
    }
    bool SomethingSelected() const { return ScanSelection(ws_.store).selectedObjects > 0; }
    // What the window does after each command: count the selection; a selection that begins backs up
    // the coordinates for "Undo Modify".
    void CountSelection() {
        const int selected = ScanSelection(ws_.store).selectedObjects;
        if (selected > 0 && !selectionActive_)
            BackUpSelection(ws_);
        selectionActive_ = selected > 0;
    }
    double User(double v) const { return v * ws_.UnitScale; }
    int32_t Point(double v) const { return UserToStored(v, ws_.UnitScale); }

    // A transform refused because it would leave the coordinate range.
    int Refuse(const Operation& op, const TransformResult& result) {
        return Refuse(op, result.refused + " (operation " + std::to_string(op.step) + ", " + op.name + " " +
                              op.text + ")");
    }

    Context& c_;
    Workspace& ws_;
    UndoScratch scratch_;
    bool selectionActive_ = false;
};

constexpr const char* NothingSelected = "No Objects Selected ";

int EditSession::Run(const Operation& op) {
    const std::string& n = op.name;
    const std::vector<double>& v = op.numbers;
    const bool needsSelection = n == "--move" || n == "--move-to" || n == "--rotate" || n == "--mirror" ||
                                n == "--scale" || n == "--scale-z" || n == "--shift-z" || n == "--set-z" ||
                                n == "--copy" || n == "--cut" || n == "--erase" || n == "--to-layer" ||
                                n == "--reverse" || n == "--break-arcs";
    if ((n == "--select-layer" || n == "--to-layer") && (v[0] < 1 || v[0] > DrawingStore::LayerCount))
        return Refuse(op, "Layer " + op.text + " does not exist (layers 1..50)");
    if (needsSelection && !SomethingSelected())
        return Refuse(op, NothingSelected);

    if (n == "--select") {
        if (op.word == "all") {
            SelectAllObjects(ws_);
        } else {
            DeselectAll(ws_.store);
            selectionActive_ = false;
        }
    } else if (n == "--select-layer") {
        SelectLayer(ws_, static_cast<int>(v[0]));
    } else if (n == "--select-window") {
        WindowSelect(ws_, User(v[0]), User(v[1]), User(v[2]), User(v[3]), true);
    } else if (n == "--select-pick") {
        const PickResult found = PickNearestSegment(ws_, User(v[0]), User(v[1]), ViewPickTolerance(ws_));
        if (found.found)
            MarkObject(ws_.store, found.objectFirst, 'W');
        else
            c_.err << n << ": nothing within the pick tolerance of " << PrintableText(op.text) << "\n";
    } else if (n == "--move" || n == "--move-to" || n == "--rotate" || n == "--mirror" || n == "--scale") {
        TransformResult result;
        if (n == "--move" || n == "--move-to")
            result = ApplyMove(ws_, n == "--move-to", v[0], v[1]);
        else if (n == "--rotate")
            result = v.size() == 3 ? ApplyRotate(ws_, v[0], v[1], v[2]) : ApplyRotate(ws_, v[0]);
        else if (n == "--mirror")
            result = ApplyMirror(ws_, RefreshModifyNumbers(ws_).box, op.word == "x" ? 'V' : 'H');
        else
            result = ApplyScaleBy(ws_, v[0], v[1], op.word == "centre");
        if (!result.refused.empty())
            return Refuse(op, result);
    } else if (n == "--scale-z" || n == "--shift-z") {
        ModifyZ(ws_, n == "--scale-z" ? 'S' : 'H', v[0]);
    } else if (n == "--set-z") {
        std::optional<int32_t> z = ZByLayer;
        if (op.word != "layer")
            z = StoredDepth(v[0], ws_.UnitScale);
        if (!z)
            return Refuse(op, "Z depth \"" + op.text + "\" cannot be stored: nothing changed");
        SetSelectedDepth(ws_, *z);
    } else if (n == "--copy") {
        CopyToClipboard(ws_);
    } else if (n == "--cut") {
        CutToClipboard(ws_);
    } else if (n == "--paste" || n == "--paste-origin") {
        if (ws_.store.ChainEmpty(DrawingStore::ClipboardChain))
            return Refuse(op, "Clipboard is empty");
        if (n == "--paste")
            PasteClipboard(ws_, Point(v[0]), Point(v[1]));
        else
            PasteClipboard(ws_, 0, 0);
        // Counting the pasted objects may begin a selection; its snapshot does not replace "Undo Paste".
        CountSelection();
        ws_.undo = UndoKind::Paste;
    } else if (n == "--array") {
        ArrayLayout layout;
        layout.rows = static_cast<int>(v[0]);
        layout.columns = static_cast<int>(v[1]);
        layout.spacingX = User(v[2]);
        layout.spacingY = User(v[3]);
        layout.centreToCentre = op.word == "pitch";
        // The first copy goes to the origin, as "Paste at 0,0" puts a single one.
        const ArrayPasteResult result = PasteArray(ws_, 0, 0, layout);
        if (!result.problem.empty())
            return Refuse(op, result.problem);
        CountSelection();
        ws_.undo = UndoKind::Paste;
        ws_.ShowPrompt("Pasted " + std::to_string(layout.rows) + " x " + std::to_string(layout.columns) +
                       " copies");
    } else if (n == "--erase") {
        scratch_.Enter();
        EraseSelected(ws_);
        scratch_.Leave();
    } else if (n == "--undo") {
        if (ws_.undo == UndoKind::None)
            return Refuse(op, "Nothing to undo");
        const bool fromSnapshot = ws_.undo == UndoKind::Last;
        if (fromSnapshot)
            scratch_.Enter();
        const bool done = UndoLastAction(ws_);
        if (fromSnapshot)
            scratch_.Leave();
        ws_.undo = UndoKind::None;
        CountSelection();
        if (!done)
            return Refuse(op, "the undo snapshot could not be read");
    } else if (n == "--to-layer") {
        MoveSelectionToLayer(ws_, static_cast<int>(v[0]));
    } else if (n == "--reverse") {
        ReverseSelectedContours(ws_);
    } else if (n == "--break-arcs") {
        BreakArcsToVectors(ws_);
    } else if (n == "--auto-position") {
        AutoPosition(ws_, op.word == "centre"     ? AutoPositionMode::CentredOnOrigin
                          : op.word == "positive" ? AutoPositionMode::PositiveQuadrant
                                                  : AutoPositionMode::NegativeQuadrant);
    } else if (n == "--rotate-job-90") {
        RotateAll90(ws_);
    }
    if (n != "--paste" && n != "--paste-origin" && n != "--array")
        CountSelection();
    if (ws_.store.memoryFull)
        return Refuse(op, "the drawing store is full; nothing saved");
    return ExitOk;
}

int Edit(Context& c) {
    Arguments a;
    std::string error;
    std::vector<std::string> valued = ValuedOperations;
    valued.push_back("-o");
    if (!a.Parse(c.args, valued, FlagOperations, error) || a.Positional().size() != 1 || !a.Has("-o"))
        return c.Usage(EditUsage, error);
    // Every operation is read before the first one runs: a mistake anywhere changes nothing.
    std::vector<Operation> operations;
    for (const auto& [name, value] : a.InOrder()) {
        if (name == "-o")
            continue;
        Operation op{name, value, {}, {}, operations.size() + 1};
        if (!ParseOperation(op, error))
            return c.Usage(EditUsage, error);
        operations.push_back(std::move(op));
    }
    if (operations.empty())
        return c.Usage(EditUsage, OperationList);
    // An edited job may be saved over itself.
    if (OutputIsAnInput(c, a.Value("-o"), {}))
        return ExitError;

    Workspace ws(c.reporter, c.recordLimit);
    LoadStartupFiles(c, ws, false);
    if (!OpenJob(ws, a.Positional()[0], true))
        return ExitError;
    EditSession session(c, ws);
    for (const Operation& op : operations)
        if (session.Run(op) != ExitOk)
            return ExitError;
    return SaveJob(ws, a.Value("-o")) ? ExitOk : ExitError;
}

const Registrar editCommand("edit", std::string(EditUsage) + "  (without operations: the list)", Edit);

}  // namespace
}  // namespace zarn::cli
