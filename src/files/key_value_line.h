#pragma once
// Single `key = value` lines of the extra settings file, as a window or the command line gives them
// one value at a time.

#include <string>
#include <string_view>

#include "files/extra_settings.h"

namespace zarn {

// The line as the file holds it: "key = value".
std::string KeyValueLine(std::string_view key, std::string_view value);

// Sets one value of `settings` from the text typed for it, by the rule that reading the file applies to
// that key. False, with `settings` as it was, when the rule refuses the value, the key is not one the file
// knows (it would be kept as a line of its own), or the text holds a line break (the rest would be read
// as further lines, setting other keys).
bool SetExtraSetting(ExtraSettings& settings, std::string_view key, std::string_view text);

}  // namespace zarn
