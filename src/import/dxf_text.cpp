#include "import/dxf_text.h"

#include <algorithm>
#include <cctype>

#include "import/font.h"

namespace zarn::dxf {

std::string PlainText(std::string_view v) {
    std::string out;
    out.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] != '%' || i + 2 >= v.size() || v[i + 1] != '%') {
            out.push_back(v[i]);
            continue;
        }
        const char code = static_cast<char>(std::tolower(static_cast<unsigned char>(v[i + 2])));
        i += 2;
        switch (code) {
            case 'd':
                out += "\xC2\xB0";
                break;
            case 'c':
                out += "\xC3\x98";
                break;
            case 'p':
                out += "\xC2\xB1";
                break;
            case '%':
                out.push_back('%');
                break;
            case 'u':
            case 'o':
                break;
            default:
                if (std::isdigit(static_cast<unsigned char>(code))) {
                    int n = 0;
                    std::size_t k = i;
                    for (; k < v.size() && k < i + 3 && std::isdigit(static_cast<unsigned char>(v[k])); ++k)
                        n = n * 10 + (v[k] - '0');
                    i = k - 1;
                    if (n >= 32 && n < 127)
                        out.push_back(static_cast<char>(n));
                } else {
                    out += "%%";
                    out.push_back(v[i]);
                }
                break;
        }
    }
    return out;
}

std::vector<std::string> PlainMText(std::string_view v) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const char c = v[i];
        if (c == '{' || c == '}')
            continue;
        if (c != '\\' || i + 1 >= v.size()) {
            lines.back().push_back(c);
            continue;
        }
        const char code = v[++i];
        switch (code) {
            case 'P':
            case 'N':
            case 'X':
                lines.emplace_back();
                break;
            case '~':
                lines.back().push_back(' ');
                break;
            case '\\':
            case '{':
            case '}':
                lines.back().push_back(code);
                break;
            case 'L':
            case 'l':
            case 'O':
            case 'o':
            case 'K':
            case 'k':
                break;
            case 'S': {
                // Stacked text "a^b;", "a/b;", "a#b;" is written "a/b".
                std::size_t k = i + 1;
                for (; k < v.size() && v[k] != ';'; ++k) {
                    const char s = v[k];
                    lines.back().push_back(s == '^' || s == '#' ? '/' : s);
                }
                i = k;
                break;
            }
            case 'U':
                // \U+XXXX: a character the font has no glyph for; it keeps its cell.
                lines.back().push_back('?');
                i = std::min(v.size() - 1, i + 5);
                break;
            default: {
                // \f...; \H...; \C...; and the other codes with a value up to ';'.
                std::size_t k = i + 1;
                while (k < v.size() && v[k] != ';') ++k;
                i = k;
                break;
            }
        }
    }
    for (std::string& line : lines) line = PlainText(line);
    return lines;
}

std::size_t TextPointCount(const Font& font, std::string_view text, std::size_t limit) {
    constexpr std::size_t Piece = 256;
    std::size_t count = 0;
    while (!text.empty() && count <= limit) {
        // A piece ends before a byte that starts a character, where the layout keeps no state from
        // the bytes before (a run of stray continuation bytes is cut where it must be).
        std::size_t end = std::min(text.size(), Piece);
        while (end < text.size() && end < 2 * Piece && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
        for (const std::vector<TextPoint>& stroke : LayoutText(font, text.substr(0, end), TextLayout{}))
            count += stroke.size();
        text.remove_prefix(end);
    }
    return count;
}

}  // namespace zarn::dxf
