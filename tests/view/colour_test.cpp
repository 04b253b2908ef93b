#include "view/colour.h"

#include <gtest/gtest.h>

namespace zarn::view {
namespace {

TEST(Colour, PartsAndWordsReadBlueFromTheHighByte) {
    struct Case {
        Colour value;
        int red, green, blue;
        const char* word;
    };
    const Case cases[] = {
        {0x0000FF, 255, 0, 0, "#ff0000"},  // the red direction mark
        {0x008000, 0, 128, 0, "#008000"},  // the green one
        {0xFF0000, 0, 0, 255, "#0000ff"},
        {0x123456, 0x56, 0x34, 0x12, "#563412"},
        {0x000000, 0, 0, 0, "#000000"},
        {0xFFFFFF, 255, 255, 255, "#ffffff"},
        {0xAB0A0B0C, 0x0C, 0x0B, 0x0A, "#0c0b0a"},  // a stray top byte from a file is no part
    };
    for (const Case& c : cases) {
        const ColourParts p = PartsOf(c.value);
        EXPECT_EQ(p.red, c.red) << c.word;
        EXPECT_EQ(p.green, c.green) << c.word;
        EXPECT_EQ(p.blue, c.blue) << c.word;
        EXPECT_EQ(ColourWord(c.value), c.word);
    }
}

}  // namespace
}  // namespace zarn::view
