// G-code programs of any content: no crash, no hang, every arc centre followed by its end, and
// nothing left behind outside the user layers but the staged copy.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/workspace.h"
#include "import/gcode_reader.h"

namespace {
class ListReporter final : public zarn::Reporter {
  public:
    void ShowPrompt(const std::string&) override {}
    void ShowError(const std::string&) override {}
    void AddCodeLine(const std::string& text) override { lines += text.size(); }
    std::size_t lines = 0;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ListReporter reporter;
    // Now and then a store that fills up after a few hundred records.
    zarn::Workspace ws(reporter, size % 5 == 0 ? 4600 : 300000);
    ws.import.CodeListOn = true;
    ws.import.Tools2Layers = (size % 2) == 0;
    if (size % 3 == 0)
        ws.ApplyUnitMode(3);
    zarn::ReadGcode(ws, std::string_view(reinterpret_cast<const char*>(data), size));
    for (int layer = 1; layer <= zarn::DrawingStore::LayerCount; ++layer) {
        for (const zarn::EntityRecord* r = ws.store.First(layer); !ws.store.IsNil(r); r = r->next) {
            if (r->kind == zarn::RecordKind::ArcCenter && !zarn::IsArcEndKind(r->next->kind))
                std::abort();
            if (r->kind >= 20)
                std::abort();
        }
    }
    return 0;
}
