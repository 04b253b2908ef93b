#pragma once
// The text of DXF TEXT and MTEXT entities as plain lines: special characters (%%d ...) and the
// formatting codes of MTEXT (\P, {\H2;...}, \S1^2; ...) taken out.

#include <string>
#include <string_view>
#include <vector>

namespace zarn {
class Font;
}

namespace zarn::dxf {

// A TEXT value with its %% codes decoded (%%d degree, %%c diameter, %%p plus-minus, %%% per cent,
// %%nnn a character code; %%u and %%o, which only underline and overline, dropped).
std::string PlainText(std::string_view value);

// The lines of an MTEXT value without its formatting.
std::vector<std::string> PlainMText(std::string_view value);

// How many points LayoutText gives `text`, counted a piece at a time, so that measuring a long text
// takes no more memory than a short one. The count stops as soon as it passes `limit`.
std::size_t TextPointCount(const Font& font, std::string_view text, std::size_t limit);

}  // namespace zarn::dxf
