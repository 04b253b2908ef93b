// EPS and AI files: any bytes through the PostScript path reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/workspace.h"
#include "import/eps_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zarn::NullReporter reporter;
    zarn::Workspace ws(reporter, 200000);
    ws.UnitScale = size % 2 == 0 ? 1000.0 : 100.0;
    zarn::ReadEps(ws, std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.eps");
    return 0;
}
