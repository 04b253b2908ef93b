/*
 * Sends the core's reports to the window: prompts and errors go to their message lines, and code
 * lines go to the code list when one is set. Warnings and questions go to message boxes unless the
 * hold or a hook takes them instead. ProcessEventsAndCheckAbort lets Qt handle pending events and
 * then returns the flag that SetAbort last set.
 */
#include "ui/form_reporter.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <utility>

#include "ui/code_list_model.h"
#include "ui/message_line.h"

namespace zarn::ui {

FormReporter::FormReporter(QWidget* window, QLabel* prompt, QLabel* errprompt)
    : window_(window), prompt_(prompt), errprompt_(errprompt) {}

void FormReporter::ShowPrompt(const std::string& text) {
    SetMessageLine(*prompt_, QString::fromStdString(text), LineStyle::Information);
}

void FormReporter::ShowError(const std::string& text) {
    SetMessageLine(*errprompt_, QString::fromStdString(text), LineStyle::Error);
}

void FormReporter::AddCodeLine(const std::string& text) {
    if (codeList_) codeList_->Append(text);
}

void FormReporter::ShowImportReport(const ImportReport& report, bool /*codeListOn*/) {
    ShowPrompt(report.Summary());
}

void FormReporter::HoldWarnings(bool hold) {
    holdWarnings_ = hold;
    // Starting a hold clears whatever an earlier hold kept; ending one leaves the list until
    // TakeHeldWarnings.
    if (hold) heldWarnings_.clear();
}

std::vector<std::string> FormReporter::TakeHeldWarnings() {
    // The list is left empty, so a second call gives nothing.
    return std::exchange(heldWarnings_, {});
}

void FormReporter::Warning(const std::string& text) {
    if (holdWarnings_) {
        heldWarnings_.push_back(text);
        return;
    }
    QMessageBox::warning(window_, QApplication::applicationName(), QString::fromStdString(text));
}

bool FormReporter::AskYesNo(const std::string& question) {
    const QString q = QString::fromStdString(question);
    if (askYesNo) return askYesNo(q);
    return QMessageBox::question(window_, QApplication::applicationName(), q, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void FormReporter::Progress(int value, int max) {
    if (progress) progress(value, max);
}

bool FormReporter::ProcessEventsAndCheckAbort() {
    QApplication::processEvents();
    return abort_;
}

}  // namespace zarn::ui
