#pragma once
// The one channel through which the core speaks to the person at the machine.
// The GUI shows these on its labels and message boxes; the CLI prints them; tests record them.

#include <string>

#include "core/import_report.h"
#include "store/store_messages.h"

namespace zarn {

class Reporter : public StoreMessages {
public:
    virtual ~Reporter() = default;
    // The prompt line of the main window.
    void ShowPrompt(const std::string& text) override = 0;
    // The error line of the main window.
    virtual void ShowError(const std::string& text) = 0;
    // A line of the import code list panel.
    virtual void AddCodeLine(const std::string& /*text*/) {}
    // A modal warning box.
    virtual void Warning(const std::string& text) { ShowPrompt(text); }
    // A modal Yes/No question; true for Yes.
    virtual bool AskYesNo(const std::string& /*question*/) { return false; }
    // Progress of a long operation, 0..max.
    virtual void Progress(int /*value*/, int /*max*/) {}
    // Lets pending events run during a long loop; true when the user asked to stop.
    virtual bool ProcessEventsAndCheckAbort() { return false; }
    // What an import did: the summary on the prompt line and, while the code list is shown
    // (`codeListOn`), each problem as a line of it. A front end without a code list shows both
    // its own way.
    virtual void ShowImportReport(const ImportReport& report, bool codeListOn) {
        ShowPrompt(report.Summary());
        if (!codeListOn) return;
        for (const std::string& line : report.DetailLines()) AddCodeLine(line);
        for (const ImportProblem& problem : report.problems) AddCodeLine(report.ProblemText(problem));
    }
};

// A reporter that swallows everything (for benchmarks and callers that do not care).
class NullReporter final : public Reporter {
public:
    void ShowPrompt(const std::string&) override {}
    void ShowError(const std::string&) override {}
};

}  // namespace zarn
