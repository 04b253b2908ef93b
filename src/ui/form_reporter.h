#pragma once
// The main window's side of the core's Reporter: the prompt and error lines, the code list,
// message boxes and event processing during long operations.

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "core/reporter.h"

class QLabel;
class QWidget;

namespace zarn::ui {

class CodeListModel;

class FormReporter : public Reporter {
public:
    FormReporter(QWidget* window, QLabel* prompt, QLabel* errprompt);

    void ShowPrompt(const std::string& text) override;
    void ShowError(const std::string& text) override;
    void AddCodeLine(const std::string& text) override;
    void Warning(const std::string& text) override;
    // Only the summary, on the prompt line: the window shows the rest of the report once the
    // import is over (TZarnform::ReportImport), the same way for every kind of file.
    void ShowImportReport(const ImportReport& report, bool codeListOn) override;
    bool AskYesNo(const std::string& question) override;
    void Progress(int value, int max) override;
    bool ProcessEventsAndCheckAbort() override;

    void SetCodeList(CodeListModel* list) { codeList_ = list; }
    void SetAbort(bool abort) { abort_ = abort; }
    // While an import runs, warnings are kept for its report instead of each holding up the reader
    // in a box of its own; HoldWarnings(false) gives back what was kept.
    void HoldWarnings(bool hold);
    std::vector<std::string> TakeHeldWarnings();
    // Replaces the Yes/No message box (tests answer questions through this).
    std::function<bool(const QString&)> askYesNo;
    std::function<void(int, int)> progress;

private:
    QWidget* window_;
    QLabel* prompt_;
    QLabel* errprompt_;
    CodeListModel* codeList_ = nullptr;
    bool abort_ = false;
    bool holdWarnings_ = false;
    std::vector<std::string> heldWarnings_;
};

}  // namespace zarn::ui
