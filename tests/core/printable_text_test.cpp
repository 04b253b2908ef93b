#include "core/printable_text.h"

#include <gtest/gtest.h>

namespace zarn {
namespace {

TEST(PrintableText, EscapesControlBytesAndBrokenUtf8AndKeepsTheRest) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"plain name.dxf", "plain name.dxf"},
        {"", ""},
        {"two\nlines", "two\\x0Alines"},
        {"bell\a\x1b[31mred", "bell\\x07\\x1B[31mred"},
        {"del\x7f", "del\\x7F"},
        {"back\\slash", "back\\\\slash"},
        {"Fr\xC3\xA4steil.dxf", "Fr\xC3\xA4steil.dxf"},            // valid two-byte sequence
        {"\xE2\x82\xAC \xF0\x9F\x94\xA7", "\xE2\x82\xAC \xF0\x9F\x94\xA7"},  // euro sign, wrench
        {"latin1 \xE4.dxf", "latin1 \\xE4.dxf"},                   // a lone high byte
        {"cut \xE2\x82", "cut \\xE2\\x82"},                        // sequence cut off at the end
        {"\xC0\xAF", "\\xC0\\xAF"},                                // overlong slash
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},                       // surrogate
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},              // beyond U+10FFFF
        {std::string("nul\0byte", 8), "nul\\x00byte"},
    };
    for (const Case& c : cases) EXPECT_EQ(PrintableText(c.in), c.out) << c.out;
}

}  // namespace
}  // namespace zarn
