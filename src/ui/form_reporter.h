#pragma once
// The main window's side of the core's Reporter: the prompt and error lines, the code list,
// message boxes and event processing during long operations.

#include <QString>
#include <functional>

#include "core/reporter.h"

class QLabel;
class QListWidget;
class QWidget;

namespace zarn::ui {

class FormReporter : public Reporter {
public:
    FormReporter(QWidget* window, QLabel* prompt, QLabel* errprompt);

    void ShowPrompt(const std::string& text) override;
    void ShowError(const std::string& text) override;
    void AddCodeLine(const std::string& text) override;
    void Warning(const std::string& text) override;
    bool AskYesNo(const std::string& question) override;
    void Progress(int value, int max) override;
    bool ProcessEventsAndCheckAbort() override;

    void SetCodeList(QListWidget* list) { codeList_ = list; }
    void SetAbort(bool abort) { abort_ = abort; }
    // Replaces the Yes/No message box (tests answer questions through this).
    std::function<bool(const QString&)> askYesNo;
    std::function<void(int, int)> progress;

private:
    QWidget* window_;
    QLabel* prompt_;
    QLabel* errprompt_;
    QListWidget* codeList_ = nullptr;
    bool abort_ = false;
};

}  // namespace zarn::ui
