#include "cli/cli.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "core/number_text.h"
#include "core/printable_text.h"
#include "files/config_folder.h"
#include "files/extra_settings.h"
#include "files/settings_file.h"
#include "files/tool_library_file.h"

namespace zarn::cli {

namespace {
struct Command {
    std::string usage;
    CommandFn fn;
};
std::map<std::string, Command>& Commands() {
    static std::map<std::string, Command> commands;
    return commands;
}
}  // namespace

void StreamReporter::Print(const std::string& text) {
    if (text.find_first_not_of(' ') == std::string::npos) return;
    err_ << text << "\n";
}

Registrar::Registrar(const std::string& name, const std::string& usage, CommandFn fn) {
    Commands()[name] = Command{usage, std::move(fn)};
}

bool Arguments::Parse(const std::vector<std::string>& args, const std::vector<std::string>& valued,
                      const std::vector<std::string>& flags, std::string& error) {
    const auto in = [](const std::vector<std::string>& list, const std::string& s) {
        return std::find(list.begin(), list.end(), s) != list.end();
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.size() > 1 && a[0] == '-' && !(a.size() > 1 && (std::isdigit(static_cast<unsigned char>(a[1])) || a[1] == '.'))) {
            std::string name = a;
            std::string value;
            bool inlineValue = false;
            const std::size_t eq = a.find('=');
            if (a.rfind("--", 0) == 0 && eq != std::string::npos) {
                name = a.substr(0, eq);
                value = a.substr(eq + 1);
                inlineValue = true;
            }
            if (in(valued, name)) {
                if (!inlineValue) {
                    if (i + 1 >= args.size()) {
                        error = "option " + name + " needs a value";
                        return false;
                    }
                    value = args[++i];
                }
            } else if (!in(flags, name) || inlineValue) {
                error = "unknown option " + a;
                return false;
            }
            options_.emplace(name, value);
            ordered_.emplace_back(name, value);
        } else {
            positional_.push_back(a);
        }
    }
    return true;
}

std::string Arguments::Value(const std::string& name, const std::string& fallback) const {
    const auto range = options_.equal_range(name);
    if (range.first == range.second) return fallback;
    return std::prev(range.second)->second;
}

std::vector<std::string> Arguments::Values(const std::string& name) const {
    std::vector<std::string> values;
    for (const auto& [n, v] : ordered_)
        if (n == name) values.push_back(v);
    return values;
}

std::optional<double> NumberInRange(std::string_view text, const NumberRange& range) {
    const std::optional<double> v = ParseNumber(text);
    if (!v) return std::nullopt;
    if (range.whole && *v != std::floor(*v)) return std::nullopt;
    if (*v < range.lo || *v > range.hi || (range.aboveLo && *v == range.lo)) return std::nullopt;
    return v;
}

std::string NumberRangeError(const std::string& option, const NumberRange& range, std::string_view text) {
    // Plain decimals ("100000", "0.5"): the bounds are round figures.
    const auto bound = [](double v) {
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
        return r.ec == std::errc() ? std::string(buf, r.ptr) : FormatShortest(v);
    };
    std::string what = option + " takes " + (range.whole ? "a whole number " : "a number ");
    if (range.aboveLo)
        what += "above " + bound(range.lo) + " up to " + bound(range.hi);
    else
        what += bound(range.lo) + ".." + bound(range.hi);
    return what + ", not \"" + std::string(text) + "\"";
}

bool Arguments::Number(const std::string& name, const NumberRange& range, double& value, std::string& error) const {
    if (!Has(name)) return true;
    const std::string text = Value(name);
    const std::optional<double> v = NumberInRange(text, range);
    if (!v) {
        error = NumberRangeError(name, range, text);
        return false;
    }
    value = *v;
    return true;
}

bool Arguments::Number(const std::string& name, const NumberRange& range, int& value, std::string& error) const {
    NumberRange whole = range;
    whole.whole = true;
    double v = value;
    if (!Number(name, whole, v, error)) return false;
    value = static_cast<int>(v);
    return true;
}

bool OutputIsAnInput(const Context& c, const std::string& output, const std::vector<std::string>& inputs,
                     bool startupFiles) {
    std::vector<std::string> read = inputs;
    if (startupFiles)
        read.insert(read.end(), {c.settingsFile, c.coloursFile, c.toolsFile});
    for (const std::string& input : read) {
        std::error_code ec;
        if (std::filesystem::equivalent(output, input, ec) && !ec) {
            c.err << "Cannot write " << PrintableText(output) << ": it is also the input "
                  << PrintableText(input) << "\n";
            return true;
        }
    }
    return false;
}

std::string LowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, std::size_t recordLimit) {
    StreamReporter reporter(err);
    // Global options may come before the subcommand.
    std::vector<std::string> rest;
    std::string settings, tools;
    std::string name;
    bool startValues = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--start-values") {
            startValues = true;
        } else if (args[i] == "--settings" || args[i] == "--tools") {
            if (i + 1 >= args.size()) {
                err << "option " << args[i] << " needs a value\n";
                return ExitUsage;
            }
            (args[i] == "--settings" ? settings : tools) = args[i + 1];
            ++i;
        } else if (name.empty() && !args[i].empty() && args[i][0] != '-') {
            name = args[i];
        } else {
            rest.push_back(args[i]);
        }
    }
    const auto it = Commands().find(name);
    if (it == Commands().end()) {
        if (!name.empty()) err << "unknown command " << PrintableText(name) << "\n";
        err << "usage: zarncam-cli [--settings FILE] [--tools FILE] [--start-values] COMMAND ...\ncommands:\n";
        for (const auto& [n, c] : Commands()) err << "  " << c.usage << "\n";
        return ExitUsage;
    }
    Context context{rest, out, err, reporter};
    // Each start-up file the options do not name: the working folder's copy, else the configuration
    // folder's, as the installed window reads them from there.
    const std::string config = UserConfigFolder();
    bool coloursFound = false, extraFound = false;
    context.settingsFile = settings.empty() ? FindStartupFile(SettingsFileName, config, context.settingsFound) : settings;
    context.toolsFile = tools.empty() ? FindStartupFile(ToolLibraryFileName, config, context.toolsFound) : tools;
    context.coloursFile = FindStartupFile(ColoursFileName, config, coloursFound);
    // The extra settings of a settings file the options name are the ones beside it.
    if (settings.empty()) {
        const std::string extra = FindStartupFile(ExtraSettingsFileName, config, extraFound);
        if (extraFound) context.extraFile = extra;
    }
    context.startValues = startValues;
    context.command = name;
    context.recordLimit = recordLimit;
    try {
        return it->second.fn(context);
    } catch (const std::bad_alloc&) {
        err << "out of memory\n";
        return ExitError;
    }
}

}  // namespace zarn::cli
