#pragma once
// zarncam-cli: the core without a window. Each subcommand lives in its own file and registers
// itself here; tests run the tool in-process through RunCli.

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "core/reporter.h"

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
    std::string settingsFile = "Zarncam.cfg";
    std::string coloursFile = "Zarncam.col";
    std::string toolsFile = "TOOLLIST.LS2";

    int Usage(const std::string& text) const {
        err << "usage: zarncam-cli " << text << "\n";
        return ExitUsage;
    }
};

using CommandFn = std::function<int(Context&)>;

struct Registrar {
    Registrar(const std::string& name, const std::string& usage, CommandFn fn);
};

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Lower-case extension of a path without the dot ("MVF" -> "mvf").
std::string LowerExtension(const std::string& path);

}  // namespace zarn::cli
