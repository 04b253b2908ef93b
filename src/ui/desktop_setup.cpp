#include "ui/desktop_setup.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <algorithm>

#include "ui/file_dialogs.h"
#include "ui/mnemonics.h"
#include "ui/window_memory.h"
#include "ui/zarnform.h"

namespace zarn::ui {

namespace {

QMenu* FileMenu(TZarnform& form) {
    QAction* open = form.Action("Open1");
    for (QAction* a : form.menuBar()->actions())
        if (a->menu() && open && a->menu()->actions().contains(open))
            return a->menu();
    return nullptr;
}

// The folder a file dialog starts in: the one the caller offers (the settings' folder, or the one
// this dialog used last in this session) while it is there, else the one last used for its kind of
// file in an earlier run, else the documents folder.
QString StartFolder(const WindowMemory& memory, const QString& key, const QString& offered) {
    if (!offered.isEmpty() && QFileInfo(offered).isDir())
        return offered;
    if (const QString last = memory.LastFolder(key); !last.isEmpty())
        return last;
    return DocumentFolder({});
}

void RememberDialogFolders(TZarnform& form, WindowMemory& memory) {
    const auto wrap = [&memory](auto& hook) {
        auto inner = hook;
        hook = [&memory, inner](const QString& title, const QString& folder, const QString& filter) {
            const QString key = DialogKeyFromFilter(filter);
            const QString chosen = inner(title, StartFolder(memory, key, folder), filter);
            memory.RememberFolder(key, chosen);
            return chosen;
        };
    };
    wrap(form.chooseOpenFile);
    wrap(form.chooseSaveFile);
    // An export proposes a file beside the job; the folder it ended in is remembered all the same.
    auto exportInner = form.chooseExportFile;
    form.chooseExportFile = [&memory, exportInner](const QString& title, const QString& proposal,
                                                   const QString& filter, const QString& suffix) {
        const QString chosen = exportInner(title, proposal, filter, suffix);
        memory.RememberFolder(DialogKeyFromFilter(filter), chosen);
        return chosen;
    };
}

void AddRecentJobsMenu(TZarnform& form, WindowMemory& memory) {
    QMenu* file = FileMenu(form);
    if (!file)
        return;
    auto* recent = new QMenu(QStringLiteral("Open Recent"), file);
    recent->setObjectName("OpenRecent1");
    file->insertMenu(form.Action("Save1"), recent);
    QObject::connect(recent, &QMenu::aboutToShow, &form,
                     [&form, &memory] { FillRecentJobsMenu(form, memory); });
    FillRecentJobsMenu(form, memory);
    // Only a job file that was read or written goes on the list.
    auto inner = form.jobFileUsed;
    form.jobFileUsed = [&memory, inner](const QString& path) {
        if (inner)
            inner(path);
        if (QFileInfo(path).isFile())
            memory.AddRecentJob(path);
    };
}

// "Open Recent": the File menu's Open with the job chosen already, so that unsaved changes are asked
// about and the job is opened exactly as Open opens it.
bool OpenChosenJob(TZarnform& form, const QString& path) {
    const auto dialog = form.chooseOpenFile;
    form.chooseOpenFile = [path](const QString&, const QString&, const QString&) { return path; };
    form.Open1Click();
    form.chooseOpenFile = dialog;
    return QString::fromStdString(form.workspace().JobName) == path;
}

// First start: the window's default size, made smaller where the screen is (a 1366 x 768 laptop,
// or a 200 % screen of that size), and centred on it.
void FitToScreen(QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    // Room for the title bar and frame the window manager adds.
    const QSize size(std::max(window.minimumWidth(), std::min(window.width(), room.width() - 16)),
                     std::min(window.height(), room.height() - 48));
    window.resize(size);
    window.move(room.left() + std::max(0, (room.width() - size.width()) / 2),
                room.top() + std::max(0, (room.height() - 48 - size.height()) / 2));
}

}  // namespace

void FillRecentJobsMenu(TZarnform& form, WindowMemory& memory) {
    QMenu* recent = form.findChild<QMenu*>("OpenRecent1");
    if (!recent)
        return;
    recent->clear();
    const QStringList jobs = memory.RecentJobs();
    int number = 0;
    for (const QString& job : jobs) {
        ++number;
        // &1 .. &9, then &0 for the tenth.
        const QString text = QStringLiteral("&%1  %2")
                                 .arg(number % 10)
                                 .arg(QDir::toNativeSeparators(job).replace('&', QStringLiteral("&&")));
        QAction* a = recent->addAction(text);
        a->setObjectName(QStringLiteral("RecentJob%1").arg(number));
        a->setData(job);
        QObject::connect(a, &QAction::triggered, &form, [&form, &memory, job] {
            if (!OpenChosenJob(form, job) && !QFileInfo::exists(job))
                memory.RemoveRecentJob(job);
        });
    }
    if (jobs.isEmpty()) {
        QAction* none = recent->addAction(QStringLiteral("(no recent jobs)"));
        none->setEnabled(false);
        return;
    }
    recent->addSeparator();
    QAction* clear = recent->addAction(QStringLiteral("&Clear the list"));
    clear->setObjectName("ClearRecentJobs1");
    QObject::connect(clear, &QAction::triggered, &form, [&memory] {
        for (const QString& job : memory.RecentJobs()) memory.RemoveRecentJob(job);
    });
}

void SetUpDesktopWindow(TZarnform& form, WindowMemory& memory, const ProgramFolders& folders) {
    AddRecentJobsMenu(form, memory);
    RememberDialogFolders(form, memory);
    ApplyMnemonics(*form.menuBar());
    if (form.PopupMenu())
        ApplyMnemonics(*form.PopupMenu());

    QIcon icon = QIcon::fromTheme(QStringLiteral("zarncam"));
    if (icon.isNull())
        icon = QIcon(ProgramDataFile(QStringLiteral("zarncam.svg")));
    if (icon.isNull() && !folders.dataDir.isEmpty())
        icon = QIcon(QDir(folders.dataDir)
                         .absoluteFilePath(QStringLiteral("../icons/hicolor/scalable/apps/zarncam.svg")));
    form.setWindowIcon(icon);

    if (!memory.RestoreWindow(form))
        FitToScreen(form);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &form,
                     [&form, &memory] { memory.SaveWindow(form); });
}

}  // namespace zarn::ui
