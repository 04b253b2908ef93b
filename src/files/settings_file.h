#pragma once
// "Zarncam.cfg" (28 label/value line pairs, read by position) and "Zarncam.col" (layer colours).

#include <cstdint>
#include <string>
#include <vector>

#include "core/workspace.h"

namespace zarn {

constexpr const char* SettingsFileName = "Zarncam.cfg";
constexpr const char* ColoursFileName = "Zarncam.col";

// The settings file in ProgramDir.
std::string SettingsPath(const Workspace& ws);
std::string ColoursPath(const Workspace& ws);

// The values of a freshly started program, before any file is read: unit 1000.0 with 3 decimals,
// the record's start values and a cursor step of 0.25 x UnitScale.
void SetSettingsStartValues(Workspace& ws);

struct SettingsReadResult {
    bool opened = false;              // false: no file, the values in force were kept
    int rowsRead = 0;                 // label/value pairs taken, 0..22
    int errorLine = 0;                // line of a value that was not a number, 0 when none
    bool windowPositionRead = false;  // rows 21 and 22 were in the file
    // What kept the file from being read in full: that it could not be opened (a missing file
    // too), that it ends early, or the value that was not a number ("NAME line N: ...").
    std::vector<std::string> problems;
    bool ReadInFull() const { return opened && problems.empty(); }
};

// Reads the settings file by position into ws.settings. A value that is not a number ends the
// reading at that row ("Error reading Zarncam.cfg at line N" on the prompt line); a short file ends
// it without a message. Either, and a file that cannot be read, is one of the result's problems
// for the caller to show. Then, with or without a file: a background of 1..3 is taken, the unit mode is
// applied (UnitScale, DecimalPlaces, unit sign), flags 3..5 set the tool-use switches and flags
// 6..8 the view options.
SettingsReadResult ReadSettings(Workspace& ws, const std::string& path);
SettingsReadResult ReadSettings(Workspace& ws);

// What the settings dialog holds when it saves: texts where the file keeps the text as typed,
// values where it keeps a number. The dialog fills this; the core writes it without a window.
struct SettingsDialogValues {
    std::string tableLength, tableWidth, tableZTravel;  // "X size", "Y size", "Z Travel" as typed
    int unitButton = 1;                                 // 1 inch/1000, 2 inch/10000, 3 mm/100
    std::string mvfDir, dxfDir, gcodeDir, hpglDir, spoolerDir;
    double cursorStep = 0.25;  // the cursor step box, user units
    double gridSize = 1.0;     // the grid spacing box, user units
    std::string nestAngle;     // as typed
    std::string hpglScale;     // as typed
    int machineButton = 0;     // 1 router/mill, 2 plasma, 3 laser, 0 none checked
    int backgroundButton = 1;  // 1 white, 2 gray, 3 black
    double aux2Dwell = 0.0;
    bool aux2ToolDrop = false;        // "ON before tool drop"
    bool confirmationOnDrop = false;  // "Require Keypress at contour start"
    bool tool2Head2 = false, tool3Aux1 = false, tool4Aux2 = false;
    bool autoZ = true;  // "Auto Drop and Raise Z axis"
    // The three view options of the main window's menu.
    bool showGrid = false, showRapidLine = false, showTableBlank = false;
    // Ending position: button 1..6 of the ending-position panel, 0 when none is checked.
    int parkType = 0;
    double parkX = 0.0, parkY = 0.0;
    int screenTop = 0, screenLeft = 0;  // main window position
};

// Takes the dialog's values into ws.settings, in this order: table sizes and nest angle from their
// texts (0 when not a number), the cursor step in stored units of the unit in force before a unit
// change, the unit (UnitScale, DecimalPlaces, unit sign), the five folders, the HPGL scale, the
// machine type, the Tool #3 and #4 switches, the background, and the grid step in stored units of
// the new unit. A box that read as "error" leaves its value as it was. The dwell, the keypress box
// and the Tool #2 switch are not taken: route output reads them from the dialog.
void DialogToSettings(Workspace& ws, const SettingsDialogValues& values);

// The 20 characters of the check string the dialog's boxes make.
std::string CheckFlagsFromDialog(const SettingsDialogValues& values);

// The file's text: 28 label/value pairs, one line each. The cursor step is written in stored units
// of the current UnitScale; the machine type, background and grid step come from ws.settings.
// A numeric row whose text is not a number is written as 0 (the value the dialog took for it),
// and line ends inside a text become blanks, so that the file always reads back.
std::string SettingsFileText(const Workspace& ws, const SettingsDialogValues& values);

// Writes the settings file through a temporary file; false (with a message) on failure.
bool WriteSettings(Workspace& ws, const SettingsDialogValues& values, const std::string& path);
bool WriteSettings(Workspace& ws, const SettingsDialogValues& values);

// The colours layers 1..50 have when no colour file says otherwise (0xBBGGRR).
uint32_t DefaultLayerColour(int layer);

// Sets the default colours, then reads one integer per line for layers 1..49. Layer 50 keeps its
// default. A short file ends without a message; a line that is not a 24-bit colour ends the
// reading there ("Error reading Zarncam.col at line N"). False when the file could not be opened.
// A file that is there but cannot be read, or holds a bad line, adds to `problems` (a missing or
// short file does not: the defaults are the colours the program has without one).
bool ReadLayerColours(Workspace& ws, const std::string& path, std::vector<std::string>* problems = nullptr);
bool ReadLayerColours(Workspace& ws);

}  // namespace zarn
