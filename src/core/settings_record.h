#pragma once
// The machine and screen settings kept in "Zarncam.cfg".

#include <cstdint>
#include <string>

namespace zarn {

// Positions (1-based) of the switches in SettingsRecord::CheckFlags.
namespace CheckFlag {
inline constexpr int Aux2ToolDrop = 1;
inline constexpr int ConfirmationOnDrop = 2;
inline constexpr int Tool2Head2 = 3;
inline constexpr int Tool3Aux1 = 4;
inline constexpr int Tool4Aux2 = 5;
inline constexpr int ShowGrid = 6;
inline constexpr int ShowRapidLine = 7;
inline constexpr int ShowTableBlank = 8;
}  // namespace CheckFlag

struct SettingsRecord {
    double TableX = 0.0;  // user units
    double TableY = 0.0;
    double TableZTravel = 0.0;
    int UnitMode = 0;  // 1 inch/1000, 2 inch/10000, 3 millimetre/100; 0 none
    std::string JobDir, DxfDir, GcodeDir, HpglDir;
    double CursorStep = 250.0;  // stored units (0.25 x UnitScale)
    double NestAngle = 0.0;
    uint8_t MachineType = 0;  // 1 router/mill, 2 plasma, 3 laser
    double Aux2Dwell = 0.0;
    std::string CheckFlags = "XXXXXXXXXXXXXXXX";
    std::string SpoolerDir;
    double HpglScale = 0.98425;
    int16_t EndingMode = 0;
    double EndingX = 0.0;
    double EndingY = 0.0;
    int Background = 1;  // 1 white, 2 gray, 3 black
    int GridStep = 0;    // stored units
    int WindowTop = 0;
    int WindowLeft = 0;

    // Switches for route output taken from check positions 3..5 when the settings are read
    // (all on while no file has been read); the dialog's "OK" and "Save" update #3 and #4.
    bool Tool2Head2 = true;
    bool Tool3Aux1 = true;
    bool Tool4Aux2 = true;
    // The main window's view options (menu check marks): set from check positions 6..8 when the
    // settings are read, kept in step by the menu, written back by the settings dialog's "Save".
    bool ShowGrid = true;
    bool ShowRapidLine = true;
    bool ShowTableBlank = true;

    // 1-based position in CheckFlags is 'X'.
    bool Flag(int position) const {
        return position >= 1 && position <= static_cast<int>(CheckFlags.size()) && CheckFlags[position - 1] == 'X';
    }
    // Sets the position to 'X' or '.', growing the string with '.' when it is shorter.
    void SetFlag(int position, bool on) {
        if (position < 1)
            return;
        if (static_cast<int>(CheckFlags.size()) < position)
            CheckFlags.resize(static_cast<std::size_t>(position), '.');
        CheckFlags[static_cast<std::size_t>(position - 1)] = on ? 'X' : '.';
    }
};

}  // namespace zarn
