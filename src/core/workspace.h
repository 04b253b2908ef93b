#pragma once
// Everything one open job consists of: the drawing store, the layer table and the job-wide values.
// The main window owns one; the CLI and every test make their own. Nothing here is global.

#include <string>

#include "core/extra_settings_record.h"
#include "core/reporter.h"
#include "core/settings_record.h"
#include "core/tool_library.h"
#include "store/drawing_store.h"
#include "store/layer_table.h"

namespace zarn {

// Job-wide values saved with the job.
struct JobValues {
    double headerValue = 125.0;  // carried through unchanged
    int32_t v1 = 0, v2 = 0, v3 = 0;
    int32_t w1 = 0;
    double endingX = 0.0;  // router ending position, user units
    double endingY = 0.0;
    int16_t endingMode = 0;
    std::string comments[2] = {"No Comment", "No Comment"};
};

// State the importers share, carried from one import to the next.
struct ImportState {
    bool UseFileZ = true;      // keep the file's Z; false: records get ZByLayer
    bool CodeListOn = false;   // echo every line read to the code list
    bool Tools2Layers = true;  // "Separate Tools to Layers" (G-code)
    double PenX = 0.0;         // PenPosition, shared by the DXF and HPGL readers
    double PenY = 0.0;
    bool PenUp = true;
};

// What "Undo" in the Edit menu would undo now; its caption names it. Only the last action counts.
enum class UndoKind : uint8_t { None, Last, Paste, Modify };

class Workspace {
public:
    explicit Workspace(Reporter& reporter, std::size_t recordLimit = DrawingStore::DefaultRecordLimit);
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    Reporter& reporter() const { return *reporter_; }
    void SetReporter(Reporter& reporter);

    void ShowPrompt(const std::string& text) const { reporter_->ShowPrompt(text); }
    void ShowError(const std::string& text) const { reporter_->ShowError(text); }
    // Echoes a line read by an importer to the code list, when the list is on.
    void AddCodeLine(const std::string& text) const {
        if (import.CodeListOn) reporter_->AddCodeLine(text);
    }

    // Sets UnitScale, DecimalPlaces and the unit sign from a unit mode (1 inch/1000, 2 inch/10000,
    // 3 millimetre/100). Other values leave them as they are.
    void ApplyUnitMode(int unitMode);

    DrawingStore store;
    LayerTable layers;
    JobValues job;
    SettingsRecord settings;
    ToolLibrary tools;
    ImportState import;
    // "Zarncam.ext" as read at start-up and as the settings dialog last took it: the one copy the
    // route dialog, the G-code export and the command line ask. When the file was there but could not
    // be read, extraUnreadable is set and the file is never written over (its lines are unknown).
    ExtraSettings extra;
    bool extraUnreadable = false;

    double UnitScale = 1000.0;
    int DecimalPlaces = 3;
    std::string UnitSign = "mm";

    std::string ProgramDir = ".";
    std::string JobName = "untitled";
    std::string ImportFileName = "untitled";
    std::string LastJobFile = "UNTITLED.MVF";
    bool Changed = false;

    // The HPGL reader's current pen; reset whenever the chains are cleared.
    int hpglPen = 1;
    // The HPGL pen-down dot counter and plot mode ('A' absolute, 'R' relative), kept between imports.
    int hpglDotCount = 0;
    char hpglPlotMode = 'A';

    // Edit state: the pending undo, and whether Copy or Cut has filled the clipboard.
    UndoKind undo = UndoKind::None;
    // The records' saved coordinates still fit the drawing: taken when a selection began (or by a
    // transform), and not voided since by a change that restoring coordinates cannot take back.
    bool modifyBackupValid = false;
    bool ClipboardFilled = false;

private:
    Reporter* reporter_;
};

// The program-wide start values, the same for the window and the command-line tool (before the
// start-up files are read): units, layers, job values, job name and the import state.
void SetStartValues(Workspace& ws, const std::string& programDir);

// Empties chains 1..54, resets the layer statuses, InsertPoint and the HPGL pen.
void ClearAllChains(Workspace& ws);
// What New, Open and Undo use: ClearAllChains, zeroed free nodes, fresh tails, default layer names.
void ClearDrawing(Workspace& ws);

// Starting another job (New, Open) forgets where the last import left the pen: position, pen up or
// down, the HPGL pen, dot counter and plot mode. Imports within one job carry them over.
void ResetImportState(Workspace& ws);

// After the drawing changed: recomputes every layer's data flag ('D' holds drawing data, 'E' not)
// and tells whether a layer that is not Off holds geometry (what routing and Save As need).
bool RefreshLayerData(Workspace& ws);

}  // namespace zarn
