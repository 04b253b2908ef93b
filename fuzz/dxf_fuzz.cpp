// The DXF reader on any bytes, with and without file Z, the code list, text and a unit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/reporter.h"
#include "core/workspace.h"
#include "import/dxf_reader.h"
#include "import/font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zarn::NullReporter reporter;
    // A small store, so that running out of nodes is tried as well; now and then one that fills
    // after a few thousand records.
    zarn::Workspace ws(reporter, size % 5 == 0 ? 4600 : 200'000);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ws.import.UseFileZ = size % 2 == 0;
    ws.import.CodeListOn = size % 3 == 0;
    // Texts with a small font of its own (no file is read), and every choice of unit in turn.
    static const zarn::Font font = [] {
        zarn::Font f;
        f.glyphs['H' - zarn::Font::FirstCode] = {
            {30, 'H', 0, 0}, {19, 0, 0, 0}, {10, 0, 1000, 0}, {19, 600, 0, 0}, {10, 600, 1000, 0}};
        f.glyphs['A' - zarn::Font::FirstCode] = {{19, 0, 0, 0}, {10, 300, 1000, 0}, {10, 600, 0, 0}};
        return f;
    }();
    zarn::DxfOptions options;
    options.font = &font;
    options.text = size % 7 != 0;
    options.unit = static_cast<zarn::DxfUnit>(size % 6);
    zarn::ReadDxfText(ws, text, options);
    // A second import into the same job goes on from the first one's layers and pen.
    options.unit = zarn::DxfUnit::FromFile;
    zarn::ReadDxfText(ws, text, options);
    // Every arc centre is followed by its end, however full the store got.
    for (int layer = 1; layer <= zarn::DrawingStore::LayerCount; ++layer)
        for (const zarn::EntityRecord* r = ws.store.First(layer); !ws.store.IsNil(r); r = r->next)
            if (r->kind == zarn::RecordKind::ArcCenter && !zarn::IsArcEndKind(r->next->kind))
                std::abort();
    return 0;
}
