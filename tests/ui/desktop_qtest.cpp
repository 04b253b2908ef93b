/*
 * Exercises the desktop shell through Qt Test: menu mnemonics, remembered recent jobs and folders,
 * dialog keys taken from file filters, copying starter files, choosing program and router folders,
 * wiring a window to its memory, the hot key list, drawing at a doubled pixel ratio, and the help
 * window. Most tests build their own TZarnform, WindowMemory or temporary folder, so they share no
 * state beyond the process. initTestCase turns on QStandardPaths test mode before any of them run.
 * The window test changes the current directory and sets it back to the application folder at its
 * end.
 */
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include "support/read_only_folder.h"
#include "ui/command_table.h"
#include "ui/desktop_setup.h"
#include "ui/help_window.h"
#include "ui/mnemonics.h"
#include "ui/program_files.h"
#include "ui/scene_painter.h"
#include "ui/window_memory.h"
#include "ui/zarnform.h"

using namespace zarn::ui;

namespace {

void WriteFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    // QVERIFY returns only from this helper, so a failed open is recorded but the calling test
    // goes on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as an empty array, so the comparison against the expected
    // content fails instead of the test stopping.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The letter after the single '&' of a caption, or a null character.
QChar Mnemonic(const QString& text) {
    // The bound i + 1 < size means a trailing '&' has no letter after it and is ignored.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        // "&&" is a literal ampersand: both characters are skipped. For "Fish && &Chips" the pair
        // at 5 and 6 is passed over, and the '&' at 8 gives 'c'. The letter is lowercased, so 'F'
        // and 'f' count as the same.
        if (text[i + 1] != '&')
            return text[i + 1].toLower();
        ++i;
    }
    return {};
}

// Every menu's entries, recursively, with the menu they are in.
void CollectMenus(const QList<QAction*>& actions, QList<QList<QAction*>>& menus) {
    // Each action list is appended before the lists of its submenus, so every menu, top-level bar
    // included, becomes one list whose letters are checked on their own.
    menus << actions;
    for (QAction* a : actions)
        if (a->menu())
            CollectMenus(a->menu()->actions(), menus);
}

}  // namespace

class DesktopTest : public QObject {
    Q_OBJECT

  private slots:
    // Test mode points QStandardPaths at test locations, and the documents folder expected from
    // RouterFolder is read under the same mode.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void mnemonicsPickAFreeLetterAndKeepTheWords() {
        struct Case {
            const char* caption;
            const char* taken;
            const char* expected;
        };
        // Each case gives a caption, the letters already taken in its menu, and the expected
        // caption. For "Save Job As" with "s" taken, 'J' is the next word start. With "sja" taken
        // every word start is used, so the first free letter, 'v', is picked. In "Repeat last
        // \tF3" the free 'F' after the tab is not chosen; 'e' is. In "Paste at 0,0" the digit
        // starting a word is chosen.
        const Case cases[] = {
            {"File  ", "", "&File  "},
            {"Save Job As", "s", "Save &Job As"},    // a word start before any other letter
            {"Save Job As", "sja", "Sa&ve Job As"},  // then any free letter
            {"Repeat last \tF3", "rl", "R&epeat last \tF3"},
            {"Paste at 0,0", "pa", "Paste at &0,0"},
            {"Zoom Window", "zoomwindw", "Zoom Window"},  // nothing free: left as it is
            {"&Open", "o", "&Open"},                      // has one already
        };
        for (const Case& c : cases) {
            QSet<QChar> taken;
            for (const char* t = c.taken; *t; ++t) taken.insert(QChar(*t));
            const QString text = WithMnemonic(QString::fromUtf8(c.caption), taken);
            QCOMPARE(text, QString::fromUtf8(c.expected));
            // For every case, removing the mnemonic must give back the caption with its '&'
            // removed, so "&Open" and "Open" compare equal.
            QCOMPARE(WithoutMnemonic(text), QString::fromUtf8(c.caption).remove('&'));
        }
        // A doubled ampersand becomes one literal '&', and the single '&' before 'C' is dropped.
        QCOMPARE(WithoutMnemonic("Fish && &Chips"), QString("Fish & Chips"));
    }

    void everyMenuGetsDistinctLettersAndItsCaptionsUnchanged() {
        TZarnform form;
        // Captions are recorded by action before ApplyMnemonics runs, so each can be checked as
        // unchanged apart from the '&'.
        QHash<QAction*, QString> before;
        QList<QList<QAction*>> menus;
        CollectMenus(form.menuBar()->actions(), menus);
        // The popup menu is separate from the menu bar and gets its own lists.
        CollectMenus(form.PopupMenu()->actions(), menus);
        for (const auto& menu : menus)
            for (QAction* a : menu) before.insert(a, a->text());

        ApplyMnemonics(*form.menuBar());
        ApplyMnemonics(*form.PopupMenu());
        // Letters must be distinct within each menu list only; the same letter may appear in
        // different menus.
        for (const auto& menu : menus) {
            QSet<QChar> letters;
            for (QAction* a : menu) {
                // Separators have no caption and are skipped. Every other entry must end up with a
                // letter.
                if (a->isSeparator())
                    continue;
                QCOMPARE(WithoutMnemonic(a->text()), before.value(a));
                const QChar letter = Mnemonic(a->text());
                QVERIFY2(!letter.isNull(), qPrintable(a->text()));
                QVERIFY2(!letters.contains(letter), qPrintable(a->text()));
                letters.insert(letter);
            }
        }
        // A caption replaced later (Undo names what it undoes) gets a letter again.
        QAction* undo = form.Action("Undo_com");
        // The caption is replaced after ApplyMnemonics has run, and the checks expect a letter on
        // the new text too.
        undo->setText("Undo Paste");
        QVERIFY(!Mnemonic(undo->text()).isNull());
        QCOMPARE(WithoutMnemonic(undo->text()), QString("Undo Paste"));
    }

    void recentJobsAndFoldersAreRememberedBetweenRuns() {
        QTemporaryDir dir;
        const QString ini = dir.filePath("memory/window.ini");
        QStringList jobs;
        // Twelve jobs are added in order, then jobs[5] again. The list then starts 5, 11, 10, and
        // so on. It holds exactly RecentJobLimit entries, and jobs[1] has dropped off the end.
        for (int i = 0; i < 12; ++i) jobs << dir.filePath(QString("job%1.mvf").arg(i));
        {
            // This WindowMemory is destroyed at the end of the block, so the second one reads only
            // what reached the ini file. The file is in a "memory" subfolder that does not exist
            // yet.
            WindowMemory memory(ini);
            for (const QString& job : jobs) memory.AddRecentJob(job);
            memory.AddRecentJob(jobs[5]);  // opened again: first, and once
            // A folder is remembered from a file path. LastFolder("mvf") returns that file's
            // folder, which is the temporary folder itself.
            memory.RememberFolder("mvf", dir.filePath("job0.mvf"));
            // The "gone" folder is never created, so LastFolder returns an empty string for "dxf".
            // A kind never remembered, "hpgl", also returns empty.
            memory.RememberFolder("dxf", dir.filePath("gone/part.dxf"));
        }
        WindowMemory memory(ini);
        const QStringList recent = memory.RecentJobs();
        QCOMPARE(recent.size(), RecentJobLimit);
        // Stored paths are compared in QDir::cleanPath form.
        QCOMPARE(recent.first(), QDir::cleanPath(jobs[5]));
        QCOMPARE(recent[1], QDir::cleanPath(jobs[11]));
        QCOMPARE(recent.count(QDir::cleanPath(jobs[5])), 1);
        QVERIFY(!recent.contains(QDir::cleanPath(jobs[1])));
        // Removal is given the uncleaned path and still takes the cleaned entry off.
        memory.RemoveRecentJob(jobs[5]);
        QVERIFY(!memory.RecentJobs().contains(QDir::cleanPath(jobs[5])));

        QCOMPARE(memory.LastFolder("mvf"), QDir::cleanPath(dir.path()));
        QCOMPARE(memory.LastFolder("dxf"), QString());  // the folder is not there
        QCOMPARE(memory.LastFolder("hpgl"), QString());
    }

    void dialogKindsComeFromTheFilter() {
        // The key comes from the "*.ext" patterns in parentheses, lowercased with duplicates
        // dropped: "*.MVF *.mvf" gives "mvf". Groups without such a pattern, "(Mirvex )" and "(
        // .MVF)", leave the key as it is.
        QCOMPARE(DialogKeyFromFilter("Mirvex MVF (*.MVF *.mvf)"), QString("mvf"));
        QCOMPARE(DialogKeyFromFilter("ZarnCam  (Mirvex )  ( .MVF) (*.MVF *.mvf)"), QString("mvf"));
        // Several extensions are joined with '-' in their order. The "(*)" of the filter after
        // ";;" adds nothing, and a filter with no patterns gives an empty key.
        QCOMPARE(DialogKeyFromFilter("HPGL (*.plt *.hpgl);;All files (*)"), QString("plt-hpgl"));
        QCOMPARE(DialogKeyFromFilter("no patterns"), QString());
    }

    void starterFilesAreCopiedOnceAndNeverOverTheUsersOwn() {
        QTemporaryDir dir;
        const QString starter = dir.filePath("share/zarncam/starter");
        QVERIFY(QDir().mkpath(starter));
        WriteFile(starter + "/Zarncam.cfg", "starter settings");
        WriteFile(starter + "/TOOLLIST.LS2", "starter tools");
        const QString config = dir.filePath("home/.config/zarncam");

        // An empty list of problems means success. The configuration folder does not exist yet and
        // is created by the call.
        QVERIFY(InstallStarterFiles(starter, config).isEmpty());
        QCOMPARE(ReadFile(config + "/Zarncam.cfg"), QByteArray("starter settings"));
        QCOMPARE(ReadFile(config + "/TOOLLIST.LS2"), QByteArray("starter tools"));

        // The user's edited settings must survive a second install, while the deleted tool list is
        // copied again.
        WriteFile(config + "/Zarncam.cfg", "my settings");
        QFile::remove(config + "/TOOLLIST.LS2");
        QVERIFY(InstallStarterFiles(starter, config).isEmpty());
        QCOMPARE(ReadFile(config + "/Zarncam.cfg"), QByteArray("my settings"));
        QCOMPARE(ReadFile(config + "/TOOLLIST.LS2"), QByteArray("starter tools"));
        // No ".part" file may be left in the folder after a copy.
        QVERIFY(!QFile::exists(config + "/Zarncam.cfg.part"));

        // A configuration folder that cannot be made is reported, not ignored.
        WriteFile(dir.filePath("blocked"), "a file, not a folder");
        // "blocked" is a file, so the folder below it cannot be made. That is reported as exactly
        // one problem, not one per starter file.
        QCOMPARE(InstallStarterFiles(starter, dir.filePath("blocked/zarncam")).size(), 1);
    }

    // A starter file that cannot be copied is named with the reason, and leaves nothing in the
    // folder: no temporary file and no half copy that the next start would take for the user's.
    void aStarterFileThatCannotBeCopiedLeavesNothingBehind() {
        QTemporaryDir dir;
        const QString starter = dir.filePath("starter");
        QVERIFY(QDir().mkpath(starter));
        WriteFile(starter + "/Zarncam.cfg", "starter settings");
        const QString config = dir.filePath("config");
        // locked is expected to make the configuration folder refuse writes. When Works() reports
        // that it cannot, the test is skipped rather than failed.
        const zarn::test::ReadOnlyFolder locked(dir.path().toStdString(), config.toStdString());
        if (!locked.Works())
            QSKIP("writes into a read-only folder cannot be refused here");
        const QStringList problems = InstallStarterFiles(starter, config);
        // A problem line has the form "Cannot copy <source> to <target>: <reason>".
        QCOMPARE(problems, QStringList{"Cannot copy " + starter + "/Zarncam.cfg to " + config +
                                       "/Zarncam.cfg: Permission denied"});
        // After the refused copy the folder must hold no entries at all.
        QCOMPARE(locked.Entries(), 0);
    }

    void anInstalledProgramKeepsItsFilesInTheConfigurationFolder() {
        QTemporaryDir dir;
        const QString bin = dir.filePath("usr/bin");
        QVERIFY(QDir().mkpath(bin));
        // A share/zarncam folder without the starter files is no installation.
        QVERIFY(QDir().mkpath(dir.filePath("usr/share/zarncam")));
        // With no share/zarncam/starter beside bin, the build folder given as the second argument
        // stays the program folder. An empty router setting then resolves to it.
        ProgramFolders build = ChooseProgramFolders(bin, "/somewhere", "/home/u/.config/zarncam");
        QVERIFY(!build.installed);
        QCOMPARE(build.programDir, QString("/somewhere"));
        QCOMPARE(RouterFolder({}, build), QString("/somewhere"));

        QVERIFY(QDir().mkpath(dir.filePath("usr/share/zarncam/starter")));
        // Once usr/share/zarncam/starter exists next to usr/bin, the program counts as installed.
        // Its data folder is share/zarncam and its program folder becomes the configuration
        // folder.
        ProgramFolders installed = ChooseProgramFolders(bin, "/somewhere", "/home/u/.config/zarncam");
        QVERIFY(installed.installed);
        QCOMPARE(installed.dataDir, QDir::cleanPath(dir.filePath("usr/share/zarncam")));
        QCOMPARE(installed.programDir, QString("/home/u/.config/zarncam"));
        // Router files: never into the configuration or install folder unless the settings say so.
        QCOMPARE(RouterFolder({}, installed),
                 QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        QCOMPARE(RouterFolder("/cnc/out", installed), QString("/cnc/out"));
        QCOMPARE(RouterFolder("out", installed), QString("/home/u/.config/zarncam/out"));
    }

    void theWindowOpensRecentJobsAndStartsDialogsWhereTheyEnded() {
        QTemporaryDir dir;
        // The current directory is set to the temporary folder for this test and set back on the
        // last line.
        QVERIFY(QDir::setCurrent(dir.path()));
        // The spaces around the key and the value are trimmed, so the configured router folder
        // reads as "routed".
        WriteFile(dir.filePath("Zarncam.ext"), "gcode_safe_z_mm = 5\n  Router_Folder =  routed \n");
        // ZARN_SOURCE_DIR is a string literal joined to the path, so the example job comes from
        // the source tree.
        const QString job = QDir::cleanPath(QStringLiteral(ZARN_SOURCE_DIR "/examples/example.mvf"));
        QVERIFY(QFile::exists(job));
        WindowMemory memory(dir.filePath("window.ini"));
        {
            TZarnform form;
            // Both hooks stand in for modal dialogs. Every question is answered Yes, and every
            // open dialog records the folder it would start in and returns the example job.
            form.askYesNoCancel = [](const QString&) { return int(QMessageBox::Yes); };
            QStringList offered;
            form.chooseOpenFile = [&](const QString&, const QString& folder, const QString&) {
                offered << folder;
                return job;
            };
            ProgramFolders folders;
            folders.programDir = dir.path();
            // The window must be set up with the memory and folders before Open1 runs, so that
            // opening a job adds it to the recent list.
            SetUpDesktopWindow(form, memory, folders);
            form.show();
            QCOMPARE(ConfiguredRouterFolder(dir.path()), QString("routed"));
            // A test runs from the build folder: the settings' folder, taken from ProgramDir.
            QCOMPARE(RouterFilesFolder(dir.path()), QDir::cleanPath(dir.filePath("routed")));

            form.Action("Open1")->trigger();
            QCOMPARE(QString::fromStdString(form.workspace().JobName), job);
            QCOMPARE(memory.RecentJobs().value(0), QDir::cleanPath(job));
            // The second open dialog must start in the folder of the job the first one returned.
            form.Action("Open1")->trigger();
            QCOMPARE(offered.size(), 2);
            QCOMPARE(offered[1], QFileInfo(job).absolutePath());  // where the first dialog ended

            auto* recent = form.findChild<QMenu*>("OpenRecent1");
            QVERIFY(recent);
            // The menu is filled from the memory. Its first entry carries the cleaned job path as
            // data.
            FillRecentJobsMenu(form, memory);
            QAction* first = recent->findChild<QAction*>("RecentJob1");
            QVERIFY(first);
            QCOMPARE(first->data().toString(), QDir::cleanPath(job));
            // New1 clears the job first, so the name checked afterwards comes from the recent
            // entry.
            form.Action("New1")->trigger();
            first->trigger();
            QCOMPARE(QString::fromStdString(form.workspace().JobName), QDir::cleanPath(job));
            form.workspace().Changed = false;
        }
        // A recent job that is gone is taken off the list when chosen.
        memory.AddRecentJob(dir.filePath("gone.mvf"));
        TZarnform form;
        SetUpDesktopWindow(form, memory, ProgramFolders{false, dir.path(), {}});
        FillRecentJobsMenu(form, memory);
        form.findChild<QMenu*>("OpenRecent1")->findChild<QAction*>("RecentJob1")->trigger();
        QVERIFY(!memory.RecentJobs().contains(QDir::cleanPath(dir.filePath("gone.mvf"))));
        // The application folder is where the other tests expect the current directory to be.
        QVERIFY(QDir::setCurrent(QCoreApplication::applicationDirPath()));
    }

    void hotKeysAreTheKeysTheMenusBind() {
        TZarnform form;
        // Mnemonics are applied first, yet the commands are expected as plain captions such as
        // "Layer Menu".
        ApplyMnemonics(*form.menuBar());
        const std::vector<HotKey> keys = HotKeyList(form);
        QHash<QString, QString> byKey;
        for (const HotKey& k : keys) {
            // Each key may appear only once in the list.
            QVERIFY2(!byKey.contains(k.key), qPrintable(k.key + " listed twice"));
            byKey.insert(k.key, k.command);
        }
        // Claimed twice: the first item has it.
        QCOMPARE(byKey.value(QKeySequence("F11").toString(QKeySequence::NativeText)), QString("Layer Menu"));
        QCOMPARE(byKey.value(QKeySequence("Ctrl+R").toString(QKeySequence::NativeText)),
                 QString("Rotate All 90 Degree"));
        QCOMPARE(byKey.value(QKeySequence("F1").toString(QKeySequence::NativeText)), QString("Help"));
        QCOMPARE(byKey.value("F3"), QString("Repeat last"));
        // Every bound shortcut of the menus is in the list.
        int bound = 0;
        // Every command in the table whose action has a shortcut must be listed under that
        // shortcut. The count above 20 keeps the loop from passing with nothing bound.
        for (const CommandRow& row : CommandTable())
            if (QAction* a = form.Action(row.name); a && !a->shortcut().isEmpty()) {
                ++bound;
                QVERIFY2(byKey.contains(a->shortcut().toString(QKeySequence::NativeText)), row.name);
            }
        QVERIFY(bound > 20);

        form.Action("HotKeys1")->trigger();
        auto* window = form.findChild<THotKeys*>("THotKeys");
        QVERIFY(window && window->isVisible());
        // The hot key window shows one table row for each listed key.
        QCOMPARE(window->KeyTable->rowCount(), static_cast<int>(keys.size()));
    }

    // On a screen scaled to 200 % the picture has twice the pixels each way and the same drawing in
    // the same place: lines, drills and points land on the doubled positions, nothing is drawn at
    // the 100 % positions only.
    void theDrawingFillsAPictureOfTwiceTheResolution() {
        zarn::NullReporter reporter;
        zarn::Workspace ws(reporter);
        // Appended records go after the last node of layer 1.
        ws.store.insertPoint = ws.store.LastNode(1);
        ws.store.AppendRecord(zarn::RecordKind::Rapid, 1000, 1000, zarn::ZByLayer);
        ws.store.AppendRecord(zarn::RecordKind::VectorUser, 9000, 1000, zarn::ZByLayer);
        ws.store.AppendRecord(zarn::RecordKind::VectorUser, 9000, 6000, zarn::ZByLayer);
        ws.store.AppendRecord(zarn::RecordKind::Drill, 15000, 12000, zarn::ZByLayer);
        zarn::view::SceneOptions options;
        // With grid, table blank and rapid lines off, only the drawing's own lines, drill and
        // point differ from white.
        options.showGrid = options.showTableBlank = options.showRapidLines = false;
        zarn::view::ViewState v;
        v.ViewWidth = 400;
        v.ViewHeight = 300;
        // Both images use the same ViewState. The 800 by 600 image has pixel ratio 2, so it is 400
        // by 300 in logical size.
        v.ScaleX = v.ScaleY = 10.0;
        QImage single(400, 300, QImage::Format_RGB32);
        RenderScene(single, ws, v, options);
        QImage twice(800, 600, QImage::Format_RGB32);
        twice.setDevicePixelRatio(2.0);
        RenderScene(twice, ws, v, options);

        const QRgb white = QColor(Qt::white).rgb();
        // box returns the bounding rectangle of all non-white pixels. Uniting the starting null
        // QRect with a pixel gives that pixel.
        const auto box = [&](const QImage& image) {
            QRect drawn;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixel(x, y) != white)
                        drawn |= QRect(x, y, 1, 1);
            return drawn;
        };
        const QRect a = box(single), b = box(twice);
        // The drawing must cover more than 20 pixels each way, so the comparison is not made
        // between two near-empty boxes.
        QVERIFY(a.width() > 20 && a.height() > 20);
        // A pixel at column x covers columns 2x and 2x + 1 at 200 %, so the right and bottom edges
        // are allowed one more pixel of slack than the left and top.
        QVERIFY2(std::abs(b.left() - 2 * a.left()) <= 2 && std::abs(b.top() - 2 * a.top()) <= 2 &&
                     std::abs(b.right() - 2 * a.right()) <= 3 && std::abs(b.bottom() - 2 * a.bottom()) <= 3,
                 qPrintable(QString("%1,%2 %3x%4 vs %5,%6 %7x%8")
                                .arg(a.x())
                                .arg(a.y())
                                .arg(a.width())
                                .arg(a.height())
                                .arg(b.x())
                                .arg(b.y())
                                .arg(b.width())
                                .arg(b.height())));
        // Every drawn pixel at 100 % has a drawn pixel near its doubled place at 200 %.
        for (int y = 0; y < single.height(); ++y)
            for (int x = 0; x < single.width(); ++x) {
                if (single.pixel(x, y) == white)
                    continue;
                bool near = false;
                // The search window runs from 2x - 1 to 2x + 2 in each direction: the two doubled
                // pixels and one on each side. Points outside the image are excluded by the
                // contains check.
                for (int dy = -1; dy <= 2 && !near; ++dy)
                    for (int dx = -1; dx <= 2 && !near; ++dx) {
                        const QPoint p(2 * x + dx, 2 * y + dy);
                        near = twice.rect().contains(p) && twice.pixel(p) != white;
                    }
                QVERIFY2(near, qPrintable(QString("%1,%2").arg(x).arg(y)));
            }
    }

    void f1OpensTheGuide() {
        // The help index must be found beside the build before the window is made.
        QVERIFY2(!HelpIndexFile().isEmpty(), "help/index.html beside the build");
        TZarnform form;
        form.show();
        QVERIFY(form.Action("Help1")->isEnabled());
        QCOMPARE(form.Action("Help1")->shortcut(), QKeySequence("F1"));
        form.Action("Help1")->trigger();
        auto* help = form.findChild<THelpbox*>("THelpbox");
        QVERIFY(help && help->isVisible());
        const QString text = help->HelpText->toPlainText();
        // The guide's text must contain both phrases once F1's action has shown it.
        QVERIFY(text.contains("router file"));
        QVERIFY(text.contains("layer grid"));
    }
};

QTEST_MAIN(DesktopTest)
#include "desktop_qtest.moc"
