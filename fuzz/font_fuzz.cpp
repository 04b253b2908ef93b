// The font file: any bytes, then every character drawn at the font's own size and scaled.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/workspace.h"
#include "import/font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zarn::NullReporter reporter;
    zarn::Workspace ws(reporter, 200000);
    zarn::Font font;
    std::string problem;
    zarn::ReadFont(font, std::string_view(reinterpret_cast<const char*>(data), size), problem);
    std::string text;
    for (int c = 1; c < 256; ++c) text.push_back(static_cast<char>(c));
    zarn::DrawText(ws, font, text);
    zarn::TextPlacement scaled;
    scaled.height = 0.5;
    zarn::DrawText(ws, font, text, scaled);
    return 0;
}
