// Plotter files of any content: the reader must neither crash nor hang, and every arc centre it
// leaves must be followed by its end.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/workspace.h"
#include "import/hpgl_reader.h"

namespace {
class YesReporter final : public zarn::Reporter {
  public:
    void ShowPrompt(const std::string&) override {}
    void ShowError(const std::string&) override {}
    bool AskYesNo(const std::string&) override { return true; }
};

void CheckArcs(const zarn::Workspace& ws) {
    for (int layer = 1; layer <= zarn::DrawingStore::LayerCount; ++layer) {
        for (const zarn::EntityRecord* r = ws.store.First(layer); !ws.store.IsNil(r); r = r->next) {
            if (r->kind == zarn::RecordKind::ArcCenter && !zarn::IsArcEndKind(r->next->kind))
                std::abort();
        }
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    YesReporter reporter;
    // Now and then a store that fills up after a few hundred records.
    zarn::Workspace ws(reporter, size % 5 == 0 ? 4600 : 300000);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    zarn::ReadHpgl(ws, text);
    // A second file read after the first, as the pen state carries over.
    zarn::ReadHpgl(ws, text.substr(size / 2));
    CheckArcs(ws);
    return 0;
}
