/*
 * Builds the error line and the report box shown after an import, and guards the window while a
 * reader runs. ImportProgress is made in a scope around the reader call. Its constructor clears
 * the reporter's abort flag, starts a 100 ms timer and installs an application-wide event filter.
 * Tick shows the progress window once ShowAfter milliseconds have passed and updates its record
 * count from the workspace store. Cancel sets the abort flag, which the readers that can stop look
 * at. The destructor undoes all of this, so the guard's effects end with that scope.
 */
#include "ui/import_progress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>

#include <filesystem>

#include "core/import_report.h"
#include "core/printable_text.h"
#include "core/workspace.h"
#include "ui/form_reporter.h"

namespace zarn::ui {

// A file that never opened gives "Error opening FILE", followed by ": " and the first problem's
// text when there is a problem. An opened file that did not fail gives an empty string, which
// callers take to mean no error.
QString ImportErrorText(const ImportReport& report) {
    if (!report.opened) {
        QString text = "Error opening " + QString::fromStdString(PrintableText(report.file));
        if (!report.problems.empty())
            text += ": " + QString::fromStdString(report.problems.front().text);
        return text;
    }
    if (!report.Failed())
        return {};
    // Only the name without its folders goes into this line. The not-opened case above keeps the
    // whole path.
    const std::string name = std::filesystem::path(report.file).filename().string();
    return QString::fromStdString(PrintableText(name) + ": " + report.Shortfall());
}

// An import is notable when it failed, had its unit assumed, skipped or approximated anything,
// counted problems, left parts unread, or drew warnings. Otherwise nothing new is shown.
void ShowImportOutcome(QWidget* window, const ImportReport& report, const std::vector<std::string>& warnings) {
    const bool failed = report.Failed();
    const bool notable = failed || report.unitAssumed || report.skipped > 0 || report.approximated > 0 ||
                         report.problemCount > 0 || !report.notRead.empty() || !warnings.empty();
    // The box is looked up by object name among the window's direct children, so every import
    // reuses one box instead of adding another.
    auto* box = window->findChild<QMessageBox*>("ImportReportBox", Qt::FindDirectChildrenOnly);
    if (!notable) {
        // The box of an earlier import would pass for this one's.
        if (box)
            box->hide();
        return;
    }
    // The box is parented to the window and is not modal, so it lives on beside the main window,
    // which stays usable.
    if (!box) {
        box = new QMessageBox(window);
        box->setObjectName("ImportReportBox");
        box->setWindowTitle("Import report");
        box->setStandardButtons(QMessageBox::Ok);
        box->setWindowModality(Qt::NonModal);
    }
    // The Warning icon is used for a failure or any reader warning. Information is used when only,
    // say, skips or approximations made the report notable.
    box->setIcon(failed || !warnings.empty() ? QMessageBox::Warning : QMessageBox::Information);
    // The first lines say what matters; the rest of the report goes under "Show Details...".
    QString text = QString::fromStdString(report.Summary());
    // A failed import leads with its shortfall, giving "SHORTFALL:\nSUMMARY".
    if (failed)
        text = QString::fromStdString(report.Shortfall()) + ":\n" + text;
    QStringList lines;
    for (const std::string& warning : warnings) lines << QString::fromStdString(warning);
    if (report.unitAssumed)
        lines << "The file names no unit: its numbers were taken in the job's unit.";
    for (const std::string& line : report.DetailLines()) lines << QString::fromStdString(line);
    QStringList problems;
    for (const ImportProblem& problem : report.problems)
        problems << QString::fromStdString(report.ProblemText(problem));
    // A few problems fit the box; a long list would push it off a small screen.
    constexpr int ShownProblems = 5;
    // With 8 problems, the first 5 go into the informative text and all 8 go into the details.
    // With 5 or fewer, the detailed text is set empty, so an earlier import's list does not linger
    // there.
    lines << problems.mid(0, ShownProblems);
    box->setText(text);
    box->setInformativeText(lines.join('\n'));
    box->setDetailedText(problems.size() > ShownProblems ? problems.join('\n') : QString());
    box->show();
    box->raise();
}

namespace {
// These are the event types held back during an import: mouse, wheel, keys, shortcuts, context
// menu, drag and drop, touch, and Close. Paint, timer and every other event type fall to the
// default and pass.
bool IsInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::Close:
            return true;
        default:
            return false;
    }
}
}  // namespace

// The guard is parented to the window. startCount_ is taken now, so Tick counts only the records
// this import adds. The abort flag is cleared so that an earlier Cancel cannot stop this reader.
// The filter is installed on the application so it sees events for every object.
ImportProgress::ImportProgress(QWidget* window, FormReporter& reporter, const Workspace& ws,
                               const QString& file, bool cancellable, const QString& doing)
    : QObject(window),
      window_(window),
      reporter_(reporter),
      ws_(ws),
      file_(file),
      doing_(doing),
      cancellable_(cancellable),
      startCount_(ws.store.recordCount),
      timer_(new QTimer(this)) {
    setObjectName("ImportProgressGuard");
    reporter_.SetAbort(false);
    clock_.start();
    connect(timer_, &QTimer::timeout, this, [this] { Tick(); });
    timer_->start(100);
    qApp->installEventFilter(this);
}

// Removing the filter lets input through again. dialog_ is a QPointer, so the delete does nothing
// when the progress window was never shown or is already gone.
ImportProgress::~ImportProgress() {
    qApp->removeEventFilter(this);
    reporter_.SetAbort(false);
    delete dialog_.data();
}

// Cancel does nothing for a reader that cannot stop, or on a second press. From here on Tick
// leaves the "Stopping ..." label alone.
void ImportProgress::Cancel() {
    if (!cancellable_ || cancelled_)
        return;
    cancelled_ = true;
    reporter_.SetAbort(true);
    if (dialog_)
        dialog_->setLabelText("Stopping ...");
}

// The clock restarts whenever a message box is the active modal widget. So after a reader's
// question, the 400 ms wait starts over from when the question closes.
void ImportProgress::Tick() {
    if (!dialog_) {
        // Time spent answering a question of the reader does not count.
        if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            clock_.restart();
        if (clock_.elapsed() < ShowAfter)
            return;
        dialog_ = new QProgressDialog(window_);
        dialog_->setObjectName("ImportProgress");
        dialog_->setWindowTitle(doing_);
        // A range of 0 to 0 gives a busy indicator. Minimum duration 0 shows the window at once,
        // since the waiting was already done above. With auto close and auto reset off, the window
        // stays until the destructor deletes it.
        dialog_->setRange(0, 0);
        dialog_->setMinimumDuration(0);
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        dialog_->setWindowModality(Qt::WindowModal);
        if (cancellable_) {
            dialog_->setCancelButtonText("Cancel");
            connect(dialog_, &QProgressDialog::canceled, this, &ImportProgress::Cancel);
        } else {
            dialog_->setCancelButton(nullptr);
        }
        dialog_->show();
    }
    if (cancelled_)
        return;
    QString text = doing_ + ' ' + QFileInfo(file_).fileName() + " ...";
    // If the store held 1000 records at the start and holds 1250 now, the label is "Importing NAME
    // ...\n250 records read". A count of zero or less leaves the line out.
    if (const long long read = ws_.store.recordCount - startCount_; read > 0)
        text += QStringLiteral("\n%1 records read").arg(read);
    dialog_->setLabelText(text);
}

// Input reaches only the progress window and a question the reader asks.
bool ImportProgress::eventFilter(QObject* watched, QEvent* event) {
    if (!IsInput(event->type()))
        return QObject::eventFilter(watched, event);
    // Menu shortcuts go to their actions.
    if (!watched->isWidgetType()) {
        // A non-widget target gets every input type except Shortcut unfiltered. A Shortcut event
        // sent to a non-widget object is marked ignored and consumed, so it is not acted on.
        if (event->type() != QEvent::Shortcut)
            return QObject::eventFilter(watched, event);
        event->ignore();
        return true;
    }
    // Input may reach only two windows: the progress window, and a modal window other than the
    // main one, such as a question the reader asks.
    const QWidget* target = static_cast<QWidget*>(watched)->window();
    const QWidget* modal = QApplication::activeModalWidget();
    if ((dialog_ && target == dialog_.data()) || (modal && modal != window_ && target == modal)) {
        // Closing the progress window is Cancel; it stays until the reader stops.
        if (event->type() == QEvent::Close && target == dialog_.data()) {
            // Closing the progress window is refused and turned into Cancel.
            event->ignore();
            Cancel();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
    // Input to any other window, the main window included, is ignored and consumed.
    event->ignore();
    return true;
}

}  // namespace zarn::ui
