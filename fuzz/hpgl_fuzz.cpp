// Plotter files of any content: the reader must neither crash nor hang, and every arc centre it
// leaves must be followed by its end.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/workspace.h"
#include "import/font.h"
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
    // Labels are drawn with a small font of a few glyphs, so no file is read from disk.
    zarn::Font font;
    std::string problem;
    zarn::ReadFont(font,
                   "F\nF\n10 60\n1000.0 0\n30 65 0 0\n19 0 0 0\n10 500 1000 0\n10 1000 0 0\n"
                   "30 72 0 0\n19 0 0 0\n10 0 1000 0\n19 1000 0 0\n10 1000 1000 0\n",
                   problem);
    zarn::ReadHpglWithFont(ws, text, font);
    // A second file read after the first, as the pen state carries over.
    zarn::ReadHpglWithFont(ws, text.substr(size / 2), font);
    CheckArcs(ws);
    return 0;
}
