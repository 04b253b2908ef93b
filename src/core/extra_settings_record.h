#pragma once
// The values of "Zarncam.ext" (the settings "Zarncam.cfg" has no row for) as a plain record: the
// Workspace holds the one copy the program works with; files/extra_settings reads and writes it.

#include <string>
#include <vector>

namespace zarn {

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

}  // namespace zarn
