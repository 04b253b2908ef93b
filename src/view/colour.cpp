/*
 * Formats a colour as a lower-case "#rrggbb" word.
 */
#include "view/colour.h"

namespace zarn::view {

namespace {
constexpr char Digits[] = "0123456789abcdef";
}  // namespace

std::string ColourWord(Colour c) {
    const ColourParts p = PartsOf(c);
    std::string word = "#";
    for (const int part : {p.red, p.green, p.blue}) {
        // High nibble first: a part of 0x1f adds "1" and then "f".
        word += Digits[part >> 4];
        word += Digits[part & 0xF];
    }
    return word;
}

}  // namespace zarn::view
