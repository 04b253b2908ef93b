// The DXF reader on any bytes, with and without file Z and the code list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/reporter.h"
#include "core/workspace.h"
#include "import/dxf_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zarn::NullReporter reporter;
    // A small store, so that running out of nodes is tried as well; now and then one that fills
    // after a few thousand records.
    zarn::Workspace ws(reporter, size % 5 == 0 ? 4600 : 200'000);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ws.import.UseFileZ = size % 2 == 0;
    ws.import.CodeListOn = size % 3 == 0;
    zarn::ReadDxfText(ws, text);
    // A second import into the same job goes on from the first one's layers and pen.
    zarn::ReadDxfText(ws, text);
    // Every arc centre is followed by its end, however full the store got.
    for (int layer = 1; layer <= zarn::DrawingStore::LayerCount; ++layer)
        for (const zarn::EntityRecord* r = ws.store.First(layer); !ws.store.IsNil(r); r = r->next)
            if (r->kind == zarn::RecordKind::ArcCenter && !zarn::IsArcEndKind(r->next->kind)) std::abort();
    return 0;
}
