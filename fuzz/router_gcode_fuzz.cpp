// Any router file translated to G-code in both dialects: no crash, no hang, and a program ends
// with its end code.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "toolpath/gcode_output.h"
#include "toolpath/router_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto records = zarn::ParseRouterFile(std::string_view(reinterpret_cast<const char*>(data), size));
    zarn::GcodeJobInfo job;
    // The first byte picks the unit and the machine, so that every path is reachable.
    const uint8_t pick = size > 0 ? data[0] : 0;
    job.unitScale = pick % 3 == 0 ? 1000.0 : pick % 3 == 1 ? 10000.0 : 100.0;
    job.machineType = uint8_t(pick / 3 % 4);
    job.autoZ = (pick & 0x40) == 0;
    for (zarn::GcodeDialect d : {zarn::GcodeDialect::LinuxCnc, zarn::GcodeDialect::Grbl}) {
        zarn::ExtraSettings s;
        s.gcodeDialect = d;
        s.grblM7 = (pick & 0x80) != 0;
        std::string program;
        const zarn::GcodeResult r = zarn::TranslateRouterRecords(records, job, s, program);
        const std::string end = d == zarn::GcodeDialect::Grbl ? "M30\n" : "M2\n";
        if (r.ok && (program.size() < end.size() ||
                     program.compare(program.size() - end.size(), end.size(), end) != 0))
            std::abort();
    }
    return 0;
}
