#pragma once
// zarncam-cli: the core without a window. Each subcommand lives in its own file and registers
// itself here; tests run the tool in-process through RunCli.

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/reporter.h"
#include "files/startup_files.h"
#include "store/drawing_store.h"

namespace zarn::cli {

// Exit codes shared by every subcommand.
constexpr int ExitOk = 0;
constexpr int ExitError = 1;
constexpr int ExitUsage = 2;

// Prompt-line and error texts go to standard error, one per line; clearing the line prints nothing.
class StreamReporter final : public Reporter {
public:
    explicit StreamReporter(std::ostream& err) : err_(err) {}
    void ShowPrompt(const std::string& text) override { Print(text); }
    void ShowError(const std::string& text) override { Print(text); }
    void Warning(const std::string& text) override { Print(text); }
    // The summary and every problem, one per line.
    void ShowImportReport(const ImportReport& report, bool) override {
        Print(report.Summary());
        for (const std::string& line : report.DetailLines()) Print(line);
        for (const ImportProblem& problem : report.problems) Print(report.ProblemText(problem));
    }
    // A batch run answers every question with the first choice the program offers.
    bool AskYesNo(const std::string& question) override {
        Print(question + " Yes");
        return answer_;
    }
    void SetAnswer(bool yes) { answer_ = yes; }

private:
    void Print(const std::string& text);
    std::ostream& err_;
    bool answer_ = true;
};

// What a numeric option takes: a number by the core's one rule (the whole text is a decimal number:
// no trailing text, no hexadecimal, no nan or inf), within lo..hi; `whole` asks for a whole number,
// `aboveLo` leaves lo itself out.
struct NumberRange {
    double lo = 0.0;
    double hi = 0.0;
    bool whole = false;
    bool aboveLo = false;
};
// The value when `text` is such a number, else nothing.
std::optional<double> NumberInRange(std::string_view text, const NumberRange& range);
// What to tell the user: "--live takes a whole number 1..50 (not 3abc)".
std::string NumberRangeError(const std::string& option, const NumberRange& range, std::string_view text);

// Command-line arguments split into options and positional values.
class Arguments {
public:
    // `valued` lists the options that take a value (e.g. "-o", "--into"); `flags` those that do not.
    // False (with a message in `error`) for an unknown option or a missing value.
    bool Parse(const std::vector<std::string>& args, const std::vector<std::string>& valued,
               const std::vector<std::string>& flags, std::string& error);
    bool Has(const std::string& name) const { return options_.count(name) != 0; }
    std::string Value(const std::string& name, const std::string& fallback = "") const;
    // Every value given for an option that may repeat, in order.
    std::vector<std::string> Values(const std::string& name) const;
    const std::vector<std::string>& Positional() const { return positional_; }
    // The option's value as a number in `range`; `value` is left alone when the option was not given.
    // False (with the message in `error`) when the value is not such a number.
    bool Number(const std::string& name, const NumberRange& range, double& value, std::string& error) const;
    bool Number(const std::string& name, const NumberRange& range, int& value, std::string& error) const;
    // Options in the order they were given (for commands where order matters).
    const std::vector<std::pair<std::string, std::string>>& InOrder() const { return ordered_; }

private:
    std::multimap<std::string, std::string> options_;
    std::vector<std::pair<std::string, std::string>> ordered_;
    std::vector<std::string> positional_;
};

struct Context {
    std::vector<std::string> args;  // after the subcommand name
    std::ostream& out;
    std::ostream& err;
    StreamReporter& reporter;
    // The start-up files of this run: named with --settings / --tools, else the working folder's copy,
    // else the one in the user's configuration folder; the working folder's name when neither has one.
    std::string settingsFile = "Zarncam.cfg";
    std::string coloursFile = "Zarncam.col";
    std::string toolsFile = "TOOLLIST.LS2";
    std::string extraFile{};  // empty: beside the settings file
    // False when the file was neither named nor found in either folder: a command that does not need
    // the settings and the tool library then runs on the start values without a word about it.
    bool settingsFound = true;
    bool toolsFound = true;
    // --start-values: machine output may be written from the program's start values where the
    // settings or the tool library could not be read.
    bool startValues = false;
    std::string command{};  // the subcommand's name
    // What reading the start-up files found (LoadStartupFiles fills it).
    StartupReport startup{};
    // Records the workspaces of this run may hold (tests lower it to fill the store quickly).
    std::size_t recordLimit = DrawingStore::DefaultRecordLimit;

    int Usage(const std::string& text) const {
        err << "usage: zarncam-cli " << text << "\n";
        return ExitUsage;
    }
    // The usage line followed by what was wrong.
    int Usage(const std::string& text, const std::string& error) const {
        return Usage(error.empty() ? text : text + "  (" + error + ")");
    }
};

using CommandFn = std::function<int(Context&)>;

struct Registrar {
    Registrar(const std::string& name, const std::string& usage, CommandFn fn);
};

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           std::size_t recordLimit = DrawingStore::DefaultRecordLimit);

// True, after "Cannot write OUT: it is also the input IN" on standard error, when `output` names the
// same file as one of `inputs` (through links or another spelling too), or with `startupFiles` as one
// of the settings, colour and tool files the run reads: writing it would replace what is read.
bool OutputIsAnInput(const Context& c, const std::string& output, const std::vector<std::string>& inputs,
                     bool startupFiles = true);

// Lower-case extension of a path without the dot ("MVF" -> "mvf").
std::string LowerExtension(const std::string& path);

}  // namespace zarn::cli
