#include "files/key_value_line.h"

namespace zarn {

std::string KeyValueLine(std::string_view key, std::string_view value) {
    std::string line(key);
    line += " = ";
    line += value;
    return line;
}

bool SetExtraSetting(ExtraSettings& settings, std::string_view key, std::string_view text) {
    if (text.find_first_of("\r\n") != std::string_view::npos ||
        key.find_first_of("\r\n=") != std::string_view::npos)
        return false;
    ExtraSettings trial = settings;
    const std::size_t kept = trial.otherLines.size();
    if (!ParseExtraSettings(KeyValueLine(key, text) + "\n", trial).problems.empty() ||
        trial.otherLines.size() != kept)
        return false;
    settings = std::move(trial);
    return true;
}

}  // namespace zarn
