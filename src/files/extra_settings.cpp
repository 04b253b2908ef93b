#include "files/extra_settings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>

#include "core/number_text.h"
#include "files/input_file.h"
#include "files/safe_file.h"
#include "files/text_lines.h"

namespace zarn {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A number key: the range it must lie in and where it goes.
struct NumberKey {
    const char* key;
    double ExtraSettings::*field;
    double min, max;
    bool minInclusive;
};

constexpr NumberKey NumberKeys[] = {
    {"gcode_safe_z_mm", &ExtraSettings::safeZMm, 0.0, 1000.0, false},
    {"gcode_drill_retract_mm", &ExtraSettings::drillRetractMm, 0.0, 1000.0, true},
    {"rapid_rate_mm_per_min", &ExtraSettings::rapidRateMmPerMin, 0.0, 1.0e6, false},
    {"gcode_spindle_scale", &ExtraSettings::spindleScale, 0.0, 1000.0, false},
    {"gcode_laser_s_max", &ExtraSettings::laserSMax, 0.0, 1.0e6, false},
    {"gcode_torch_s", &ExtraSettings::torchS, 0.0, 1.0e6, true},
};

struct OutputKey {
    const char* key;
    int ExtraSettings::*field;
};

constexpr OutputKey OutputKeys[] = {
    {"gcode_aux1_output", &ExtraSettings::aux1Output},
    {"gcode_aux2_output", &ExtraSettings::aux2Output},
    {"gcode_preheat_output", &ExtraSettings::preheatOutput},
};

// LinuxCNC has at most 64 digital outputs for M62..M65.
constexpr int MaxOutput = 63;

bool ValidExtension(std::string_view s) {
    return !s.empty() && s.size() <= 10 && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0;
    });
}

std::string Shortest(double v) {
    // Whole numbers as plain digits ("1000000", not "1e+06").
    if (std::abs(v) < 1e15 && v == std::floor(v))
        return std::to_string(static_cast<long long>(v));
    return FormatShortest(v);
}

// The first line of a written file, which the writer puts back itself.
constexpr std::string_view Heading = "# ZarnCam Layout settings beyond Zarncam.cfg";

}  // namespace

const char* GcodeDialectName(GcodeDialect dialect) {
    return dialect == GcodeDialect::Grbl ? "grbl" : "linuxcnc";
}

bool GcodeDialectFromName(std::string_view name, GcodeDialect& dialect) {
    const std::string n = Lower(Trim(name));
    if (n == "linuxcnc")
        dialect = GcodeDialect::LinuxCnc;
    else if (n == "grbl")
        dialect = GcodeDialect::Grbl;
    else
        return false;
    return true;
}

ExtraSettingsReadResult ParseExtraSettings(std::string_view text, ExtraSettings& s,
                                           const std::string& fileName) {
    ExtraSettingsReadResult result;
    result.opened = true;
    TextCursor cursor(text);
    std::string line;
    int lineNumber = 0;
    const ExtraSettings defaults;
    while (cursor.ReadLine(line)) {
        ++lineNumber;
        const std::string_view whole = Trim(line);
        if (whole.empty() || whole.substr(0, Heading.size()) == Heading)
            continue;
        const std::size_t eq = whole.find('=');
        if (whole.front() == '#' || eq == std::string_view::npos) {
            s.otherLines.emplace_back(whole);
            continue;
        }
        const std::string key = Lower(Trim(whole.substr(0, eq)));
        const std::string_view value = Trim(whole.substr(eq + 1));
        const auto refuse = [&](const std::string& why, const std::string& used) {
            result.problems.push_back(fileName + " line " + std::to_string(lineNumber) + ": " + key + " = " +
                                      std::string(value) + " " + why + "; " + used + " used");
        };

        bool known = true;
        if (key == "output_type") {
            const std::string v = Lower(value);
            if (v == "spooler")
                s.outputType = OutputType::Spooler;
            else if (v == "gcode")
                s.outputType = OutputType::Gcode;
            else {
                s.outputType = defaults.outputType;
                refuse("is not spooler or gcode", "spooler");
            }
        } else if (key == "gcode_dialect") {
            if (!GcodeDialectFromName(value, s.gcodeDialect)) {
                s.gcodeDialect = defaults.gcodeDialect;
                refuse("is not linuxcnc or grbl", GcodeDialectName(defaults.gcodeDialect));
            }
        } else if (key == "gcode_extension") {
            std::string_view v = value;
            if (!v.empty() && v.front() == '.')
                v.remove_prefix(1);
            if (ValidExtension(v))
                s.gcodeExtension = std::string(v);
            else {
                s.gcodeExtension = defaults.gcodeExtension;
                refuse("is not 1 to 10 letters or digits", defaults.gcodeExtension);
            }
        } else if (key == "gcode_grbl_m7") {
            const std::string v = Lower(value);
            if (v == "yes" || v == "true" || v == "1" || v == "on")
                s.grblM7 = true;
            else if (v == "no" || v == "false" || v == "0" || v == "off")
                s.grblM7 = false;
            else {
                s.grblM7 = defaults.grblM7;
                refuse("is not yes or no", "no");
            }
        } else {
            known = false;
            for (const NumberKey& k : NumberKeys) {
                if (key != k.key)
                    continue;
                known = true;
                const std::optional<double> v = ParseNumberTrimmed(value);
                const std::string range =
                    (k.minInclusive ? "from " : "above ") + Shortest(k.min) + " to " + Shortest(k.max);
                if (!v) {
                    s.*k.field = defaults.*k.field;
                    refuse("is not a number", Shortest(defaults.*k.field));
                } else if ((k.minInclusive ? *v < k.min : *v <= k.min) || *v > k.max) {
                    s.*k.field = defaults.*k.field;
                    refuse("is not " + range, Shortest(defaults.*k.field));
                } else {
                    s.*k.field = *v;
                }
            }
            for (const OutputKey& k : OutputKeys) {
                if (key != k.key)
                    continue;
                known = true;
                const std::optional<int32_t> v = ParseInt32Trimmed(value);
                if (!v || *v < 0 || *v > MaxOutput) {
                    s.*k.field = defaults.*k.field;
                    refuse("is not an output number 0 to " + std::to_string(MaxOutput),
                           std::to_string(defaults.*k.field));
                } else {
                    s.*k.field = *v;
                }
            }
        }
        if (!known)
            s.otherLines.emplace_back(whole);
    }
    return result;
}

ExtraSettingsReadResult ReadExtraSettings(const std::string& path, ExtraSettings& settings) {
    std::string data;
    FileReadError error;
    if (!ReadWholeFile(path, data, MaxSettingsFileBytes, &error)) {
        ExtraSettingsReadResult result;
        if (!error.missing) {
            result.unreadable = true;
            result.problems.push_back(FileProblemText(path, 0, error.reason));
        }
        return result;
    }
    return ParseExtraSettings(data, settings, std::filesystem::path(path).filename().string());
}

ExtraSettingsReadResult ReadExtraSettings(Workspace& ws, const std::string& path) {
    ws.extra = ExtraSettings{};
    const ExtraSettingsReadResult result = ReadExtraSettings(path, ws.extra);
    ws.extraUnreadable = result.unreadable;
    return result;
}

std::string KeptExtraSetting(const ExtraSettings& settings, std::string_view key) {
    std::string value;
    for (const std::string& line : settings.otherLines) {
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos && eq > 0 &&
            Lower(Trim(std::string_view(line).substr(0, eq))) == Lower(key))
            value = std::string(Trim(std::string_view(line).substr(eq + 1)));
    }
    return value;
}

std::string ExtraSettingsText(const ExtraSettings& s) {
    std::string out = std::string(Heading) + ": key = value, lengths in mm\n";
    out += std::string("output_type = ") + (s.outputType == OutputType::Gcode ? "gcode" : "spooler") + "\n";
    out += std::string("gcode_dialect = ") + GcodeDialectName(s.gcodeDialect) + "\n";
    out += "gcode_extension = " + s.gcodeExtension + "\n";
    for (const NumberKey& k : NumberKeys) out += std::string(k.key) + " = " + Shortest(s.*k.field) + "\n";
    for (const OutputKey& k : OutputKeys)
        out += std::string(k.key) + " = " + std::to_string(s.*k.field) + "\n";
    out += std::string("gcode_grbl_m7 = ") + (s.grblM7 ? "yes" : "no") + "\n";
    for (const std::string& line : s.otherLines) out += line + "\n";
    return out;
}

bool WriteExtraSettings(const std::string& path, const ExtraSettings& settings) {
    return ReplaceFileContents(path, ExtraSettingsText(settings));
}

std::string ExtraSettingsPath(const std::string& folder) {
    return (std::filesystem::path(folder) / ExtraSettingsFileName).string();
}

}  // namespace zarn
