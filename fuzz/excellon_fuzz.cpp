// Excellon drill files: any bytes, in each of the three job units.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/workspace.h"
#include "import/excellon_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zarn::NullReporter reporter;
    zarn::Workspace ws(reporter, 200000);
    const double scales[] = {1000.0, 10000.0, 100.0};
    ws.UnitScale = scales[size % 3];
    zarn::ReadExcellon(ws, std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
