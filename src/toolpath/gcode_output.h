#pragma once
// G-code for today's controllers, translated from the router records: the same record stream the
// router file holds, record for record, in the RS274/NGC of LinuxCNC or in GRBL 1.1. Nothing is
// planned here: every motion of the program is a motion of the router file.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/workspace.h"
#include "files/extra_settings.h"
#include "toolpath/router_record.h"
#include "toolpath/router_session.h"

namespace zarn {

// What the program's comments and units need from the job.
struct GcodeJobInfo {
    std::string jobName;
    double unitScale = 1000.0;  // stored units per inch (1000, 10000) or per millimetre x 100 (100)
    int decimals = 3;
    uint8_t machineType = 0;
    bool autoZ = true;  // as the run had it: the switch, and not a plasma machine
    struct Layer {
        std::string name;
        int tool = 0;
    };
    std::array<Layer, LayerTable::LayerCount + 1> layers{};           // 1..50
    std::array<std::string, ToolLibrary::SlotCount + 1> toolNames{};  // 1..30
};

struct GcodeResult {
    bool ok = false;
    std::string error;  // why nothing was written
    std::string path;   // the file written
    int64_t lines = 0;  // lines of the program
    double estimatedSeconds = 0;
};

// The program for `records`, in the dialect of `settings`, into `program`. Fails (with the
// reason, and nothing usable in `program`) when a cutting move has no feed rate above 0.
GcodeResult TranslateRouterRecords(const std::vector<RouterRecord>& records, const GcodeJobInfo& job,
                                   const ExtraSettings& settings, std::string& program);

// The same, written through a temporary file that replaces `path` only when complete.
GcodeResult WriteGcodeFile(const std::vector<RouterRecord>& records, const GcodeJobInfo& job,
                           const ExtraSettings& settings, const std::string& path);

// A time as h:mm:ss.
std::string GcodeDuration(double seconds);

// `routerPath` with its extension replaced by the G-code extension of the settings
// ("Temp0.MVS" -> "Temp0.nc").
std::string GcodePathBeside(const std::string& routerPath, const ExtraSettings& settings);

}  // namespace zarn
