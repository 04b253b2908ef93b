#pragma once
// "Zarncam.ext": the settings that "Zarncam.cfg" has no row for (output type, G-code dialect and
// machine values, the rapid rate), as `key = value` lines beside the settings file. Lines this
// program does not know (keys of a newer version, comments) are kept and written back.

#include <string>
#include <string_view>
#include <vector>

namespace zarn {

constexpr const char* ExtraSettingsFileName = "Zarncam.ext";

enum class OutputType { Spooler, Gcode };    // "ZarnCNC spooler", "Gcode file"
enum class GcodeDialect { LinuxCnc, Grbl };  // RS274/NGC as LinuxCNC runs it; GRBL 1.1

// Every default gives a program a standard machine runs as it is. Lengths and rates are in
// millimetres whatever the job's unit; they are converted when a program is written.
struct ExtraSettings {
    OutputType outputType = OutputType::Spooler;
    GcodeDialect gcodeDialect = GcodeDialect::LinuxCnc;
    std::string gcodeExtension = "nc";  // letters and digits only
    double safeZMm = 5.0;               // height of every raise, above the surface
    double drillRetractMm = 1.0;        // R plane of drill cycles, above the surface
    double rapidRateMmPerMin = 5000.0;  // rapid traverse, for time estimates
    double spindleScale = 1.0;          // S = tool rpm x scale
    double laserSMax = 1000.0;          // S for laser power 600 (grey levels scale alike)
    double torchS = 1000.0;             // S written with M3 when the plasma torch is lit
    int aux1Output = 0;                 // LinuxCNC digital output of "Auxillary 1" (M64/M65 P)
    int aux2Output = 1;                 // ... of "Auxillary 2"
    int preheatOutput = 2;              // ... of the torch preheat
    bool grblM7 = false;                // GRBL built with M7: "Auxillary 2" becomes M7

    // Lines of the file that are not one of the keys above, in their order.
    std::vector<std::string> otherLines;
};

struct ExtraSettingsReadResult {
    bool opened = false;
    // The file is there but could not be read (a pipe, too large, no permission): every value is
    // its default, and problems says why.
    bool unreadable = false;
    // "Zarncam.ext line N: ..." for every value that was refused; its default is in force.
    std::vector<std::string> problems;
};

// Reads `key = value` lines into `settings` (which should hold the defaults). Blank lines are
// skipped; unknown keys and comments ('#' first) go to otherLines; a bad value keeps the default
// and is reported. Numbers are read with the program's one number rule.
ExtraSettingsReadResult ParseExtraSettings(std::string_view text, ExtraSettings& settings,
                                           const std::string& fileName = ExtraSettingsFileName);
// Reads the file; a missing file leaves the defaults (opened = false, no problem). One that cannot
// be read leaves them too, with the reason as a problem.
ExtraSettingsReadResult ReadExtraSettings(const std::string& path, ExtraSettings& settings);

// The file's text: every key with its value, then the kept lines.
std::string ExtraSettingsText(const ExtraSettings& settings);
// Writes through a temporary file; false when it could not be written (the old file is kept).
bool WriteExtraSettings(const std::string& path, const ExtraSettings& settings);

// The extra settings file in `folder` (ProgramDir).
std::string ExtraSettingsPath(const std::string& folder);

const char* GcodeDialectName(GcodeDialect dialect);  // "linuxcnc", "grbl"
bool GcodeDialectFromName(std::string_view name, GcodeDialect& dialect);

}  // namespace zarn
