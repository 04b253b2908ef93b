// Topographical profile data: any bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/workspace.h"
#include "import/topo_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zarn::NullReporter reporter;
    zarn::Workspace ws(reporter, 200000);
    zarn::TopoResult result;
    zarn::ReadTopo(ws, std::string_view(reinterpret_cast<const char*>(data), size), zarn::TopoOptions{}, result);
    return 0;
}
