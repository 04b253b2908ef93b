#include "files/settings_file.h"

#include <filesystem>
#include <limits>
#include <optional>

#include "core/number_text.h"
#include "core/printable_text.h"
#include "files/input_file.h"
#include "files/safe_file.h"
#include "files/text_lines.h"
#include "geometry/rounding.h"

namespace zarn {

namespace {

std::string InProgramDir(const Workspace& ws, const char* name) {
    return (std::filesystem::path(ws.ProgramDir.empty() ? "." : ws.ProgramDir) / name).string();
}

// Label lines of the settings file, in file order.
constexpr const char* RowLabels[28] = {"[Table X size]",   "[Table Y size]",
                                       "[Table Z size]",   "[Inch/Metric]",
                                       "[MVF location]",   "[DXF location]",
                                       "[GCODE location]", "[HPGL location]",
                                       "[Cursor step]",    "[Nest Angle]",
                                       "[Machine type]",   "[Aux2 Dwell]",
                                       "[Checks Boxes]",   "[Spooler location]",
                                       "[HPGL Scale]",     "[Park_type]",
                                       "[Park_x]",         "[Park_Y]",
                                       "[color]",          "[gridstep]",
                                       "[Screen Top]",     "[Screen left]",
                                       "[blank]",          "[blank]",
                                       "[blank]",          "[blank]",
                                       "[blank]",          "[blank]"};

// Rows after the last one the program takes are written but never read.
constexpr int RowsRead = 22;

template <class T>
std::optional<T> ParseBounded(const std::string& text) {
    const auto v = ParseInt32Trimmed(text);
    if (!v || *v < std::numeric_limits<T>::min() || *v > std::numeric_limits<T>::max())
        return std::nullopt;
    return static_cast<T>(*v);
}

// Takes one value line into the record; false when a number was expected and not found.
bool TakeRow(int row, const std::string& value, SettingsRecord& s, SettingsReadResult& result) {
    const auto real = [&](double& field) {
        const auto v = ParseNumberTrimmed(value);
        if (v)
            field = *v;
        return v.has_value();
    };
    switch (row) {
        case 1:
            return real(s.TableX);
        case 2:
            return real(s.TableY);
        case 3:
            return real(s.TableZTravel);
        case 4: {
            const auto v = ParseBounded<int32_t>(value);
            if (v)
                s.UnitMode = *v;
            return v.has_value();
        }
        case 5:
            s.JobDir = value;
            return true;
        case 6:
            s.DxfDir = value;
            return true;
        case 7:
            s.GcodeDir = value;
            return true;
        case 8:
            s.HpglDir = value;
            return true;
        case 9:
            return real(s.CursorStep);
        case 10:
            return real(s.NestAngle);
        case 11: {
            const auto v = ParseBounded<uint8_t>(value);
            if (v)
                s.MachineType = *v;
            return v.has_value();
        }
        case 12:
            return real(s.Aux2Dwell);
        case 13:
            s.CheckFlags = value.substr(0, 20);
            return true;
        case 14:
            s.SpoolerDir = value;
            return true;
        case 15: {
            // Read for its place in the file only: the HPGL scale keeps its start value.
            double ignored = 0.0;
            return real(ignored);
        }
        case 16: {
            const auto v = ParseBounded<int16_t>(value);
            if (v)
                s.EndingMode = *v;
            return v.has_value();
        }
        case 17:
            return real(s.EndingX);
        case 18:
            return real(s.EndingY);
        case 19: {
            const auto v = ParseBounded<int32_t>(value);
            if (v && *v >= 1 && *v <= 3)
                s.Background = *v;
            return v.has_value();
        }
        case 20: {
            const auto v = ParseBounded<int32_t>(value);
            if (v)
                s.GridStep = *v;
            return v.has_value();
        }
        case 21: {
            const auto v = ParseBounded<int32_t>(value);
            if (v)
                s.WindowTop = *v;
            return v.has_value();
        }
        case 22: {
            const auto v = ParseBounded<int32_t>(value);
            if (v) {
                s.WindowLeft = *v;
                result.windowPositionRead = true;
            }
            return v.has_value();
        }
        default:
            return true;
    }
}

// Why a value line was not taken: rows of whole numbers say which.
std::string NotTaken(int row, const std::string& value) {
    const std::string quoted = "\"" + PrintableText(value) + "\" is not ";
    switch (row) {
        case 11:
            return quoted + "a whole number from 0 to 255";
        case 16:
            return quoted + "a whole number from -32768 to 32767";
        case 4:
        case 19:
        case 20:
        case 21:
        case 22:
            return quoted + "a whole number of 32 bits";
        default:
            return quoted + "a number";
    }
}

// Why a file stopped before the lines the program reads.
std::string EndsEarly(const TextCursor& cursor, std::string_view data) {
    if (data.empty())
        return "the file is empty";
    // A last line without its line end is a line all the same.
    const int lines = cursor.LineNumberAt(data.size()) - (data.back() == '\n' ? 1 : 0);
    return "ends after line " + std::to_string(lines);
}

// A numeric row keeps the text as typed when it reads back as a number, else the 0 the dialog took.
std::string NumericText(const std::string& text) {
    return ParseNumberTrimmed(text) ? text : std::string("0");
}

// A line end inside a text would shift every following row.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

}  // namespace

std::string SettingsPath(const Workspace& ws) {
    return InProgramDir(ws, SettingsFileName);
}
std::string ColoursPath(const Workspace& ws) {
    return InProgramDir(ws, ColoursFileName);
}

void SetSettingsStartValues(Workspace& ws) {
    ws.UnitScale = 1000.0;
    ws.DecimalPlaces = 3;
    ws.UnitSign = "mm";
    ws.settings = SettingsRecord{};
    ws.settings.CursorStep = 0.25 * ws.UnitScale;
    ws.settings.CheckFlags = std::string(16, 'X');
    ws.settings.HpglScale = 0.98425;
}

SettingsReadResult ReadSettings(Workspace& ws, const std::string& path) {
    SettingsReadResult result;
    SettingsRecord& s = ws.settings;
    std::string data;
    FileReadError error;
    if (ReadWholeFile(path, data, MaxSettingsFileBytes, &error)) {
        result.opened = true;
        TextCursor cursor(data);
        std::string label, value;
        for (int row = 1; row <= RowsRead; ++row) {
            if (!cursor.ReadLine(label))
                break;
            const int valueLine = cursor.LineNumber();
            if (!cursor.ReadLine(value))
                break;
            if (!TakeRow(row, value, s, result)) {
                result.errorLine = valueLine;
                ws.ShowPrompt("Error reading Zarncam.cfg at line " + std::to_string(valueLine));
                result.problems.push_back(FileProblemText(path, valueLine, NotTaken(row, value)));
                break;
            }
            result.rowsRead = row;
        }
        // Rows missing at the end leave their fields at the start values.
        if (result.errorLine == 0 && result.rowsRead < RowsRead)
            result.problems.push_back(FileProblemText(path, 0, EndsEarly(cursor, data)));
    } else {
        result.problems.push_back(FileProblemText(path, 0, error.reason));
    }
    // These follow from whatever is in force now, file or no file.
    ws.ApplyUnitMode(s.UnitMode);
    s.Tool2Head2 = s.Flag(CheckFlag::Tool2Head2);
    s.Tool3Aux1 = s.Flag(CheckFlag::Tool3Aux1);
    s.Tool4Aux2 = s.Flag(CheckFlag::Tool4Aux2);
    s.ShowGrid = s.Flag(CheckFlag::ShowGrid);
    s.ShowRapidLine = s.Flag(CheckFlag::ShowRapidLine);
    s.ShowTableBlank = s.Flag(CheckFlag::ShowTableBlank);
    return result;
}

SettingsReadResult ReadSettings(Workspace& ws) {
    return ReadSettings(ws, SettingsPath(ws));
}

void DialogToSettings(Workspace& ws, const SettingsDialogValues& v) {
    SettingsRecord& s = ws.settings;
    const auto number = [](const std::string& text) { return ParseNumber(text).value_or(0.0); };
    s.TableX = number(v.tableLength);
    s.TableY = number(v.tableWidth);
    s.TableZTravel = number(v.tableZTravel);
    s.NestAngle = number(v.nestAngle);
    // The step is kept in stored units of the unit in force before a unit change.
    if (v.cursorStep != EntryErrorValue)
        s.CursorStep = v.cursorStep * ws.UnitScale;
    if (v.unitButton >= 1 && v.unitButton <= 3) {
        s.UnitMode = v.unitButton;
        ws.ApplyUnitMode(v.unitButton);
    }
    s.JobDir = v.mvfDir;
    s.DxfDir = v.dxfDir;
    s.GcodeDir = v.gcodeDir;
    s.HpglDir = v.hpglDir;
    s.SpoolerDir = v.spoolerDir;
    if (const auto scale = ParseNumber(v.hpglScale))
        s.HpglScale = *scale;
    if (v.machineButton >= 1 && v.machineButton <= 3)
        s.MachineType = static_cast<uint8_t>(v.machineButton);
    s.Tool3Aux1 = v.tool3Aux1;
    s.Tool4Aux2 = v.tool4Aux2;
    if (v.backgroundButton >= 1 && v.backgroundButton <= 3)
        s.Background = v.backgroundButton;
    if (v.gridSize != EntryErrorValue)
        if (const auto step = UserToStoredChecked(v.gridSize, ws.UnitScale))
            s.GridStep = *step;
}

std::string CheckFlagsFromDialog(const SettingsDialogValues& v) {
    std::string flags(20, '.');
    const bool on[8] = {v.aux2ToolDrop, v.confirmationOnDrop, v.tool2Head2,    v.tool3Aux1,
                        v.tool4Aux2,    v.showGrid,           v.showRapidLine, v.showTableBlank};
    for (int i = 0; i < 8; ++i)
        if (on[i])
            flags[static_cast<std::size_t>(i)] = 'X';
    return flags;
}

std::string SettingsFileText(const Workspace& ws, const SettingsDialogValues& v) {
    const SettingsRecord& s = ws.settings;
    const int unit = v.unitButton >= 1 && v.unitButton <= 3 ? v.unitButton : 1;
    const double cursorStored = v.cursorStep != EntryErrorValue ? v.cursorStep * ws.UnitScale : s.CursorStep;
    const int park = v.parkType >= 0 && v.parkType <= 6 ? v.parkType : 0;
    const std::string values[28] = {NumericText(OneLine(v.tableLength)),
                                    NumericText(OneLine(v.tableWidth)),
                                    NumericText(OneLine(v.tableZTravel)),
                                    std::to_string(unit),
                                    OneLine(v.mvfDir),
                                    OneLine(v.dxfDir),
                                    OneLine(v.gcodeDir),
                                    OneLine(v.hpglDir),
                                    FormatFixed(cursorStored, 6),
                                    NumericText(OneLine(v.nestAngle)),
                                    std::to_string(s.MachineType),
                                    FormatFixed(v.aux2Dwell, 3),
                                    CheckFlagsFromDialog(v),
                                    OneLine(v.spoolerDir),
                                    NumericText(OneLine(v.hpglScale)),
                                    std::to_string(park),
                                    FormatFixed(v.parkX, 4),
                                    FormatFixed(v.parkY, 4),
                                    std::to_string(s.Background),
                                    std::to_string(s.GridStep),
                                    std::to_string(v.screenTop),
                                    std::to_string(v.screenLeft),
                                    "1",
                                    "1",
                                    "1",
                                    "1",
                                    "1",
                                    "1"};
    std::string text;
    for (int row = 0; row < 28; ++row) {
        text += RowLabels[row];
        text += '\n';
        text += values[row];
        text += '\n';
    }
    return text;
}

bool WriteSettings(Workspace& ws, const SettingsDialogValues& values, const std::string& path) {
    std::string reason;
    if (ReplaceFileContents(path, SettingsFileText(ws, values), &reason))
        return true;
    ws.ShowPrompt("Error saving Zarncam.cfg !");
    ws.ShowError("Cannot write " + PrintableText(path) + ": " + reason);
    return false;
}

bool WriteSettings(Workspace& ws, const SettingsDialogValues& values) {
    return WriteSettings(ws, values, SettingsPath(ws));
}

uint32_t DefaultLayerColour(int layer) {
    switch (layer) {
        case 2:
            return 0xFF0000;
        case 3:
            return 0x0000FF;
        case 4:
            return 0x00FFFF;
        case 5:
            return 0xFF0088;
        case 6:
            return 0xFF8800;
        case 7:
            return 0x880088;
        case 8:
            return 0x44F088;
        default:
            return 0x008000;
    }
}

bool ReadLayerColours(Workspace& ws, const std::string& path, std::vector<std::string>* problems) {
    for (int layer = 1; layer <= LayerTable::LayerCount; ++layer)
        ws.layers[layer].colour = DefaultLayerColour(layer);
    const auto problem = [&](int line, const std::string& reason) {
        if (problems)
            problems->push_back(FileProblemText(path, line, reason));
    };
    std::string data;
    FileReadError error;
    if (!ReadWholeFile(path, data, MaxSettingsFileBytes, &error)) {
        if (!error.missing)
            problem(0, error.reason);
        return false;
    }
    TextCursor cursor(data);
    std::string line;
    for (int layer = 1; layer < LayerTable::LayerCount; ++layer) {
        if (!cursor.ReadLine(line))
            break;
        const auto colour = ParseInt32Trimmed(line);
        if (!colour || *colour < 0 || *colour > 0xFFFFFF) {
            ws.ShowPrompt("Error reading Zarncam.col at line " + std::to_string(layer));
            problem(layer, "\"" + PrintableText(line) + "\" is not a colour (0 to 16777215)");
            break;
        }
        ws.layers[layer].colour = static_cast<uint32_t>(*colour);
    }
    return true;
}

bool ReadLayerColours(Workspace& ws) {
    return ReadLayerColours(ws, ColoursPath(ws));
}

}  // namespace zarn
