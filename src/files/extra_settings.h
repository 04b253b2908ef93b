#pragma once
// "Zarncam.ext": the settings that "Zarncam.cfg" has no row for (output type, G-code dialect and
// machine values, the rapid rate), as `key = value` lines beside the settings file. Lines this
// program does not know (keys of a newer version, comments) are kept and written back.

#include <string>
#include <string_view>
#include <vector>

#include "core/extra_settings_record.h"
#include "core/workspace.h"

namespace zarn {

constexpr const char* ExtraSettingsFileName = "Zarncam.ext";

struct ExtraSettingsReadResult {
    bool opened = false;
    // The file is there but could not be read (a pipe, too large, no permission): every value is
    // its default, and problems says why.
    bool unreadable = false;
    // "Zarncam.ext line N: ..." for every value that was refused; its default is in force.
    std::vector<std::string> problems;
};

// Reads `key = value` lines into `settings` (which should hold the defaults). Blank lines are
// skipped; unknown keys and comments ('#' first) go to otherLines; a bad value keeps the default
// and is reported. Numbers are read with the program's one number rule.
ExtraSettingsReadResult ParseExtraSettings(std::string_view text, ExtraSettings& settings,
                                           const std::string& fileName = ExtraSettingsFileName);
// Reads the file; a missing file leaves the defaults (opened = false, no problem). One that cannot
// be read leaves them too, with the reason as a problem.
ExtraSettingsReadResult ReadExtraSettings(const std::string& path, ExtraSettings& settings);

// The start-up reading: the file at `path` into the workspace's one copy (ws.extra, from the
// defaults), and ws.extraUnreadable when it is there but could not be read.
ExtraSettingsReadResult ReadExtraSettings(Workspace& ws, const std::string& path);

// The value of a kept line `key = value` (the key in any case; blanks around key and value dropped;
// the last such line wins); empty when there is none.
std::string KeptExtraSetting(const ExtraSettings& settings, std::string_view key);

// The file's text: every key with its value, then the kept lines.
std::string ExtraSettingsText(const ExtraSettings& settings);
// Writes through a temporary file; false when it could not be written (the old file is kept).
bool WriteExtraSettings(const std::string& path, const ExtraSettings& settings);

// The extra settings file in `folder` (ProgramDir).
std::string ExtraSettingsPath(const std::string& folder);

const char* GcodeDialectName(GcodeDialect dialect);  // "linuxcnc", "grbl"
bool GcodeDialectFromName(std::string_view name, GcodeDialect& dialect);

}  // namespace zarn
