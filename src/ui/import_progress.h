#pragma once
// While a reader runs on the window's thread, the window stays responsive: the readers let pending
// events run now and then, and this guard decides what may happen meanwhile. Repaints and timers go
// on; input to the main window and its other windows is held back (a second import, an edit or
// closing the window in the middle of one would meet a half-read drawing). An import that lasts
// more than a moment shows a progress window with the number of records read and, where the reader
// can stop, a Cancel button; questions the reader asks stay answerable.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <string>
#include <vector>

class QTimer;
class QWidget;

namespace zarn {
class Workspace;
struct ImportReport;
}

namespace zarn::ui {

class FormReporter;

// After an import, what the user must not miss of its report, in a box beside the main window
// (not modal, one box for every import, "ImportReportBox"): an import that failed or came in only in
// part, a unit taken from the job because the file names none, what was left out or approximated,
// and the warnings the reader gave (`warnings`). An import that went through whole and as written
// shows nothing (and hides the box of an earlier one).
void ShowImportOutcome(QWidget* window, const ImportReport& report,
                       const std::vector<std::string>& warnings = {});
// The error line for an import that failed, the same for every kind of file: "Error opening FILE:
// REASON" for a file that could not be read, "NAME: what fell short" for one that gave nothing or
// came in only in part; empty when it did not fail.
QString ImportErrorText(const ImportReport& report);

class ImportProgress : public QObject {
    Q_OBJECT
  public:
    // How long an import runs before the progress window shows (milliseconds).
    static constexpr int ShowAfter = 400;

    // `doing` names the work in the progress window ("Importing", "Exporting").
    ImportProgress(QWidget* window, FormReporter& reporter, const Workspace& ws, const QString& file,
                   bool cancellable, const QString& doing = QStringLiteral("Importing"));
    ~ImportProgress() override;

    // Cancel was pressed.
    bool Cancelled() const { return cancelled_; }
    // What Cancel does: the reader stops at its next look at the window (when it can stop).
    void Cancel();
    // The progress window, once shown (for tests).
    QProgressDialog* Dialog() const { return dialog_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Tick();

    QWidget* window_;
    FormReporter& reporter_;
    const Workspace& ws_;
    QString file_;
    QString doing_;
    bool cancellable_;
    bool cancelled_ = false;
    long long startCount_;
    QElapsedTimer clock_;
    QTimer* timer_;
    QPointer<QProgressDialog> dialog_;
};

}  // namespace zarn::ui
