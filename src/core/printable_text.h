#pragma once
// File names and other outside text echoed in messages: a name may hold any byte but a slash and
// NUL, and a line feed or an escape sequence in it must not forge or garble the message around it.

#include <string>
#include <string_view>

namespace zarn {

// `text` with every control byte (below 0x20, and 0x7F) and every byte that is not part of a
// valid UTF-8 sequence written as "\xNN"; a backslash is doubled so that the escapes stay
// unambiguous. Valid UTF-8 beyond ASCII is kept as it is.
std::string PrintableText(std::string_view text);

}  // namespace zarn
