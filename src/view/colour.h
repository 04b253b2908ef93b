#pragma once
// Colour values as the job, the colour file and the drawing keep them (0xBBGGRR, blue in the high byte),
// their red, green and blue parts, and the "#rrggbb" word that style sheets and screen readers are given.

#include <cstdint>
#include <string>

namespace zarn::view {

using Colour = uint32_t;  // 0xBBGGRR

struct ColourParts {
    int red = 0, green = 0, blue = 0;
};

constexpr ColourParts PartsOf(Colour c) {
    return {static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
            static_cast<int>((c >> 16) & 0xFF)};
}

// "#rrggbb" in lower case: red first, whatever order the value keeps.
std::string ColourWord(Colour c);

}  // namespace zarn::view
