/*
 * Drives the main window through its menus, tool buttons and callbacks, and checks what the user
 * would see: captions, shortcuts, enabled states, labels, window titles and files written to disk.
 * Each test builds its own Fixture, which swaps the window's question and file-chooser callbacks
 * for lambdas that record each call and return canned answers, so no real dialog ever blocks.
 * Tests then trigger actions by object name and read back the workspace store, labels and files.
 * Modal dialogs are answered by queuing a zero-delay timer before the trigger, and tests that
 * write files keep them in a QTemporaryDir.
 */
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QtTest>
#include <QTimer>
#include <QDir>
#include <QFile>

#include "files/job_file.h"
#include "ui/dialog_parts.h"
#include "ui/draw_canvas.h"
#include "ui/help_window.h"
#include "ui/message_line.h"
#include "ui/settings_dialog.h"
#include "ui/tool_dialog.h"
#include "ui/zarnform.h"

using zarn::ui::TZarnform;

// QTest runs each private slot as a separate test, and each one builds a fresh Fixture, so no
// window state carries from one test to the next.
class ZarnformTest : public QObject {
    Q_OBJECT

  private:
    // A shown window whose file dialogs and questions are answered by the test.
    struct Fixture {
        // Built before the constructor body runs, so the callbacks below are in place before
        // show() and before any action can ask a question.
        TZarnform form;
        // Every prompt passed to askYesNoCancel, in order, so a test can check which question came
        // last or that only one was asked.
        QStringList questions;
        // Returned for every question; tests change it between triggers to walk through Yes, No
        // and Cancel paths.
        int answer = QMessageBox::Yes;
        // Returned by the open and save choosers; an empty savePath acts as a Save dialog the user
        // cancelled.
        QString openPath, savePath;
        int saveDialogs = 0;
        Fixture() {
            // The lambdas capture this, so a Fixture must stay where it was built; a copy would
            // leave them pointing at the original.
            form.askYesNoCancel = [this](const QString& q) {
                questions << q;
                return answer;
            };
            form.chooseOpenFile = [this](const QString&, const QString&, const QString&) { return openPath; };
            form.chooseSaveFile = [this](const QString& title, const QString&, const QString&) {
                ++saveDialogs;
                // Declared below the constructor, but it is still constructed before the
                // constructor body runs, and it is only written when a save is chosen.
                lastSaveTitle = title;
                return savePath;
            };
            // Showing the window runs its start-up work, such as loading a tool library from the
            // current folder, and makes visibility checks meaningful.
            form.show();
        }
        QString lastSaveTitle;
        // findChild returns null for an unknown name, so callers must pass the name of a label
        // that exists.
        QString Label(const char* name) { return form.findChild<QLabel*>(name)->text(); }
        void AddGeometry() {
            auto& ws = form.workspace();
            // Two records in chain 1 give it a length of 2; after a save and reload, that same
            // chain shows as "Objects 1".
            ws.store.insertPoint = ws.store.Head(1);
            ws.store.AppendRecord(zarn::RecordKind::Rapid, 0, 0, 0);
            ws.store.AppendRecord(zarn::RecordKind::VectorUser, 1000, 0, zarn::ZByLayer);
        }
    };

  private slots:
    void settingsAndToolDialogsOpenFromTheWindow() {
        QTemporaryDir dir;
        // The tool library is looked for in the current folder, so the test moves there and moves
        // back before the temporary folder is removed.
        QVERIFY(QDir::setCurrent(dir.path()));
        // A tool library in the start-up folder is loaded when the window is first shown.
        QFile tools(dir.filePath("TOOLLIST.LS2"));
        QVERIFY(tools.open(QIODevice::WriteOnly));
        // Writes a one-tool library whose tool 1 name is checked as soon as the window is built.
        tools.write("V3\r\n[tool# 1]\r\nQuarter end mill\r\n2500\r\n0\r\n1000\r\nF\r\n30\r\n10\r\n18000\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
        tools.close();
        // Built only after the file exists, because the library is read when the window is first
        // shown.
        Fixture f;
        QCOMPARE(f.form.workspace().tools[1].name, std::string("Quarter end mill"));
        QVERIFY(f.form.Action("ToolListMenu1")->isEnabled());
        QCOMPARE(f.form.Action("ToolListMenu1")->shortcut(), QKeySequence("F12"));
        f.form.Action("ToolListMenu1")->trigger();
        QVERIFY(f.form.Toolmenu()->isVisible());
        // Hidden between the two routes, so the second visibility check proves the tool button
        // alone opened the menu.
        f.form.Toolmenu()->hide();
        f.form.findChild<QToolButton*>("ToolList_SB")->click();
        QVERIFY(f.form.Toolmenu()->isVisible());
        f.form.Toolmenu()->hide();

        // "Configure" is modal: accept it from the event loop, as a user pressing "OK" would.
        QTimer::singleShot(0, f.form.SettingsDialog(), [&f] { f.form.SettingsDialog()->accept(); });
        f.form.Action("Configure1")->trigger();
        QVERIFY(!f.form.SettingsDialog()->isVisible());
        QVERIFY(QDir::setCurrent(QCoreApplication::applicationDirPath()));
    }

    // Configure's "Enable Grid" is View > "Show Grid"; the two "Drop Z axis to Zero first" boxes
    // are one switch, shown disabled since nothing reads it.
    void configureShowsEachSettingOnce() {
        Fixture f;
        auto* dialog = f.form.SettingsDialog();
        const bool before = f.form.Action("ShowGrid1")->isChecked();
        // Starts opposite to the expected value, so the comparison fails if the timer never ran.
        bool shown = !before;
        // Reads the grid box as shown, flips it and closes, so the flip must reach the View menu's
        // grid action.
        QTimer::singleShot(0, dialog, [dialog, &shown] {
            shown = dialog->CheckBox3->isChecked();
            dialog->CheckBox3->setChecked(!shown);
            dialog->Closecfg->click();
        });
        f.form.Action("Configure1")->trigger();
        QCOMPARE(shown, before);
        QCOMPARE(f.form.Action("ShowGrid1")->isChecked(), !before);
        // Toggles the action back, so reopening the dialog checks that the box follows the menu
        // and not only the other way round.
        f.form.Action("ShowGrid1")->trigger();
        QTimer::singleShot(0, dialog, [dialog, &shown] {
            shown = dialog->CheckBox3->isChecked();
            dialog->Closecfg->click();
        });
        f.form.Action("Configure1")->trigger();
        QCOMPARE(shown, before);

        // Programmatic setChecked still works on disabled boxes, so the link between the two can
        // be tested while the user cannot click them.
        QVERIFY(!dialog->CheckBox1->isEnabled() && !dialog->CheckBox2->isEnabled());
        dialog->CheckBox1->setChecked(true);
        QVERIFY(dialog->CheckBox2->isChecked());
        dialog->CheckBox2->setChecked(false);
        QVERIFY(!dialog->CheckBox1->isChecked());
    }

    // Every window the main window opens is wide enough for its whole title, and the readouts and
    // the code list have names for screen readers.
    void titlesAndNamesAreWhole() {
        Fixture f;
        for (QDialog* dialog : f.form.findChildren<QDialog*>()) {
            if (dialog->windowTitle().isEmpty())
                continue;
            // A dialog passes if its minimum, hinted or current width is enough to fit the title.
            const int width = std::max({dialog->minimumWidth(), dialog->sizeHint().width(), dialog->width()});
            QVERIFY2(width >= zarn::ui::TitleWidth(*dialog), qPrintable(dialog->windowTitle()));
        }
        // Object names of the coordinate, step, distance and angle readouts and of the code list.
        for (const char* name : {"XEDIT", "YEdit", "Zedit", "stepedit", "xdis", "ydis", "distedit", "Angedit",
                                 "Spoollist"}) {
            auto* widget = f.form.findChild<QWidget*>(name);
            QVERIFY2(widget && !widget->accessibleName().isEmpty(), name);
        }
    }

    void startupState() {
        Fixture f;
        QCOMPARE(f.form.windowTitle(), QString("ZarnCam Layout (untitled)"));
        QCOMPARE(f.Label("Count_objs"), QString("Objects 0"));
        QCOMPARE(f.Label("selected_objs"), QString("Selected  0"));
        QCOMPARE(f.Label("Mouseon_lab"), QString("Mouse on"));
        QCOMPARE(f.Label("changed_lab"), QString(" "));
        QVERIFY(!f.form.Action("Save1")->isEnabled());
        QVERIFY(!f.form.Action("SaveAs1")->isEnabled());
        QVERIFY(f.form.Action("New1")->isEnabled());
        QVERIFY(f.form.Action("GcodeViewer1")->isChecked());
        QVERIFY(!f.form.Action("Print1")->isEnabled());
        QVERIFY(!f.form.Action("EnableZarnCNCSpooler1")->isVisible());
        // Fixed panel heights in pixels, checked as the window first shows.
        QCOMPARE(f.form.findChild<QWidget*>("Toppanel")->height(), 49);
        QCOMPARE(f.form.findChild<QWidget*>("Panel2")->height(), 45);
        QCOMPARE(f.form.workspace().layers[1].name, std::string("Layer1"));
        // Asking for 500 pixels wide leaves the window at 730, so the form does not shrink below
        // that width.
        f.form.resize(500, 600);
        QCOMPARE(f.form.width(), 730);
    }

    // Each row's rule decides alone: the states a rule reads turn exactly its rows on.
    void commandRulesFollowOneTable() {
        using zarn::ui::CommandContext;
        using zarn::ui::CommandEnabled;
        using zarn::ui::CommandRow;
        using zarn::ui::EnableRule;
        using zarn::ui::TZarnform;
        // Pairs each rule with a context that sets only the one field the rule reads; designated
        // initializers leave every other field at its default.
        struct Case {
            EnableRule rule;
            CommandContext on;
        };
        const Case cases[] = {
            {EnableRule::Selection, {.selected = 2}},     {EnableRule::Undo, {.undo = true}},
            {EnableRule::Clipboard, {.clipboard = true}}, {EnableRule::SaveJob, {.save = true}},
            {EnableRule::SaveJobAs, {.saveAs = true}},    {EnableRule::SaveButton, {.saveButton = true}},
            {EnableRule::Geometry, {.geometry = true}},
        };
        for (const Case& c : cases) {
            const CommandRow row{.handler = &TZarnform::New1Click, .enable = c.rule};
            // A default context has every field off, so each rule must disable its row.
            QVERIFY(!CommandEnabled(row, CommandContext{}));
            QVERIFY(CommandEnabled(row, c.on));
            // A row that does nothing is never enabled, whatever the state.
            QVERIFY(!CommandEnabled(CommandRow{.enable = c.rule}, c.on));
        }
        // Even with every state on, a Never row stays disabled, while a noCommand row is enabled
        // with no handler and no state.
        const CommandContext all{.selected = 1, .undo = true, .clipboard = true, .save = true,
                                 .saveAs = true, .saveButton = true, .geometry = true};
        QVERIFY(!CommandEnabled(CommandRow{.handler = &TZarnform::New1Click, .enable = EnableRule::Never}, all));
        QVERIFY(CommandEnabled(CommandRow{.noCommand = true}, CommandContext{}));

        // In the window: every row has its control, and the controls follow the rules as the state moves.
        Fixture f;
        for (const CommandRow& row : zarn::ui::CommandTable()) {
            // Rows whose caption is an empty C string have no control to find and are skipped.
            if (!*row.caption)
                continue;
            // Tool bar rows are QToolButtons and the others are actions; both branches are cast to
            // QObject* so the conditional has one type.
            QObject* control = row.place == zarn::ui::Place::ToolBar
                                   ? static_cast<QObject*>(f.form.findChild<QToolButton*>(row.name))
                                   : static_cast<QObject*>(f.form.Action(row.name));
            QVERIFY2(control, row.name);
        }
        // Prefers an action of that name and falls back to a tool button; a name matching neither
        // would dereference null.
        const auto enabled = [&f](const char* name) {
            if (QAction* a = f.form.Action(name))
                return a->isEnabled();
            return f.form.findChild<QToolButton*>(name)->isEnabled();
        };
        // An empty job disables copying, zooming to the selection and the save button.
        QVERIFY(!enabled("Copy1") && !enabled("ZoomSelected1") && !enabled("SaveMVF_SB"));
        f.AddGeometry();
        f.form.RedrawAll();
        QVERIFY(enabled("SaveAs1"));
        // Geometry enables Save As, but an untitled job still keeps Save and the save button off.
        QVERIFY(!enabled("Save1") && !enabled("SaveMVF_SB"));
        f.form.RunAction("SelectAll1");
        for (const char* name : {"Erase1", "Copy1", "Cut1", "ZoomSelected1"})
            QVERIFY2(enabled(name), name);
        // The route entries follow the selection (Route Selected) and the geometry (Route All).
        for (const char* name : {"RouteSection1", "RT_sect_sbut", "RouteAll1", "Route1_SB"})
            QVERIFY2(enabled(name), name);
        // Paste only becomes enabled once Copy has filled the clipboard, and Paste at Cursor stays
        // off even then.
        QVERIFY(!enabled("Paste1"));
        f.form.RunAction("Copy1");
        QVERIFY(enabled("Paste1"));
        QVERIFY(!enabled("PasteatCursor1"));
        f.form.engine().ClearSelection();
        // The selection status is refreshed after clearing, so the enabled checks below see the
        // empty selection.
        f.form.engine().UpdateSelectionStatus();
        for (const char* name : {"Erase1", "Copy1", "Cut1", "ZoomSelected1"})
            QVERIFY2(!enabled(name), name);
    }

    // Every menu entry either does something or is disabled and says why.
    void everyEntryWorksOrSaysWhyNot() {
        Fixture f;
        for (const zarn::ui::CommandRow& row : zarn::ui::CommandTable()) {
            // Tool bar rows have no QAction, so only menu rows are checked here.
            if (!*row.caption || row.place == zarn::ui::Place::ToolBar)
                continue;
            QAction* a = f.form.Action(row.name);
            QVERIFY2(a, row.name);
            // An entry counts as working if it runs a handler, toggles a check mark or is marked
            // as having no command.
            const bool works = row.handler || row.checkable || row.noCommand;
            if (row.enable == zarn::ui::EnableRule::Never) {
                QVERIFY2(!a->isEnabled(), row.name);
                // A disabled entry must explain itself through its status tip.
                QVERIFY2(!a->statusTip().isEmpty(), row.name);
            } else {
                QVERIFY2(works, row.name);
            }
        }
        // Entries that used to be enabled yet do nothing now run their command.
        f.form.Action("ZoomWindow2")->trigger();
        QVERIFY(f.form.engine().state().ZoomWindowActive);
        // Ends the zoom-window mode so the next command starts from idle.
        f.form.engine().EndCommand();
        int texts = 0;
        // Replaces the text dialog with a counter so no real dialog opens during the test.
        f.form.textDialog = [&texts] { ++texts; };
        QVERIFY(f.form.RunAction("TextSetup1"));
        QCOMPARE(texts, 1);
        QVERIFY(f.form.RunAction("QuickText1"));
        QVERIFY(f.form.engine().state().CommandActive);
        f.form.engine().EndCommand();
        // The command toggles; the label then reads "Mouse Off" or "Mouse On", unlike the start-up
        // text "Mouse on".
        QVERIFY(f.form.RunAction("Mousedisable1"));
        QCOMPARE(f.Label("Mouseon_lab"), QString("Mouse Off"));
        QVERIFY(f.form.RunAction("Mousedisable1"));
        QCOMPARE(f.Label("Mouseon_lab"), QString("Mouse On"));
        QVERIFY(!f.form.Action("Taphole1")->isEnabled());

        // About: name, version, licence and the hot keys.
        QVERIFY(f.form.RunAction("About1"));
        auto* about = f.form.findChild<zarn::ui::TAbout*>("TAbout");
        QVERIFY(about && about->isVisible());
        QVERIFY(about->Title->text().contains("ZarnCam Layout"));
        // The title must carry a version written as digits, a dot and digits.
        QVERIFY(about->Title->text().contains(QRegularExpression("\\d+\\.\\d+")));
        QVERIFY(about->findChild<QLabel*>("Licence"));
        // The key table has one row per entry of HotKeyList for this window.
        QCOMPARE(about->KeyTable->rowCount(), static_cast<int>(zarn::ui::HotKeyList(f.form).size()));
        about->close();
    }

    // Errors and information each have their own look on the error line; the next action clears
    // it, and a text longer than the line is there in full as its tool tip.
    void theErrorLineTellsErrorsFromInformation() {
        using zarn::ui::LineStyle;
        using zarn::ui::MessageLineStyle;
        Fixture f;
        f.AddGeometry();
        f.form.RedrawAll();
        f.form.RunAction("SelectAll1");
        // A status message sets the information style, and an error then switches the line to the
        // error style.
        f.form.ShowStatus("Objects Selected");
        QCOMPARE(MessageLineStyle(*f.form.errprompt), LineStyle::Information);
        f.form.ShowError("Arc endpoint error!");
        QCOMPARE(MessageLineStyle(*f.form.errprompt), LineStyle::Error);
        QCOMPARE(f.Label("errprompt"), QString("Arc endpoint error!"));
        // A menu command is the next action.
        QVERIFY(f.form.RunAction("Redraw1"));
        // Trimmed because the cleared line may hold spaces.
        QCOMPARE(f.Label("errprompt").trimmed(), QString());
        // So is a key in the drawing.
        f.form.ShowError("Arc endpoint error!");
        QTest::keyClick(f.form.DrawArea, Qt::Key_Escape);
        // Only checks that the error text is gone; what replaces it is not fixed.
        QVERIFY(f.Label("errprompt") != QString("Arc endpoint error!"));
        // "A long message " is 15 characters, so twenty repeats give 300, more than the line can
        // show.
        const QString longText = QString("A long message ").repeated(20);
        f.form.ShowError(longText);
        QCOMPARE(f.form.errprompt->toolTip(), longText);
    }

    void menusCaptionsAndKeys() {
        Fixture f;
        QStringList titles;
        for (QAction* a : f.form.menuBar()->actions()) titles << a->text();
        // Menu titles keep their trailing spaces and are compared exactly and in order.
        QCOMPARE(titles, QStringList({"File  ", "Edit  ", "View  ", "Layout   ", "Draw  ", "Toolpath  ",
                                      "Route  ", "Help"}));
        struct Key {
            const char* name;
            const char* caption;
            const char* key;
        };
        // An empty key string means the entry must have no shortcut at all.
        const Key keys[] = {
            {"Undo_com", "Undo last", "Ctrl+Z"},
            {"Erase1", "Erase", "Del"},
            {"Paste1", "Paste at Cursor (use)", "Ctrl+V"},
            {"Zoomall1", "Zoom All", "F7"},
            {"ZoomSelected1", "Zoom Selected", "F10"},
            {"Layermenu1", "Layer Menu", "F11"},
            {"RouteAll1", "Route All", ""},
            {"RotateJob90Deg1", "Rotate All 90 Degree", "Ctrl+R"},
            {"Circle1", "Circle", ""},
            {"SetNewXYOrigin1", "Set new origin", "Ctrl+Alt+O"},
            {"Open1", "Open Job   (MVF)", ""},
            {"ExcellonPCBDrill1", "Excellon PCB Drill ", ""},
        };
        for (const Key& k : keys) {
            QAction* a = f.form.Action(k.name);
            QVERIFY2(a, k.name);
            QCOMPARE(a->text(), QString(k.caption));
            QCOMPARE(a->shortcut(), QKeySequence(k.key));
        }
        // F3 appears inside the caption after a tab; only the caption is checked here.
        QCOMPARE(f.form.Action("Repeatlast1")->text(), QString("Repeat last \tF3"));
        QStringList popup;
        // Entries of the window's popup menu, compared in order.
        for (QAction* a : f.form.PopupMenu()->actions()) popup << a->text();
        QCOMPARE(popup, QStringList({"Repeat Command", "Paste at Cursor", "Redraw", "Zoom All", "Zoom Center",
                                     "Zoom Half", "Zoom Double", "Zoom Window", "Zoom Table"}));
    }

    void newAsksAndClears() {
        Fixture f;
        f.AddGeometry();
        // With no unsaved changes, the only question is the clear prompt; No must leave chain 1
        // untouched.
        f.answer = QMessageBox::No;
        f.form.Action("New1")->trigger();
        QCOMPARE(f.questions.last(), QString("Clear Drawing from memory, Are you sure ?"));
        QVERIFY(!f.form.workspace().store.ChainEmpty(1));
        f.answer = QMessageBox::Yes;
        f.form.Action("New1")->trigger();
        QVERIFY(f.form.workspace().store.ChainEmpty(1));
        // After New, the first layer is named "LAYER  1", unlike the start-up name "Layer1".
        QCOMPARE(f.form.workspace().layers[1].name, std::string("LAYER  1"));
        QCOMPARE(f.form.windowTitle(), QString("ZarnCam Layout (untitled)"));
    }

    void saveAsOpenAndImport() {
        QTemporaryDir dir;
        Fixture f;
        f.AddGeometry();
        // Marks the job as changed and redraws, so the enable rules turn Save As on.
        f.form.SetChanged(true);
        f.form.RedrawAll();
        QVERIFY(f.form.Action("SaveAs1")->isEnabled());
        f.savePath = dir.filePath("job.mvf");
        f.form.Action("SaveAs1")->trigger();
        QCOMPARE(f.lastSaveTitle, QString("Save as"));
        QVERIFY(QFile::exists(f.savePath));
        QCOMPARE(f.form.windowTitle(), "ZarnCam Layout (" + f.savePath + ")");
        QVERIFY(f.form.Action("Save1")->isEnabled());
        QCOMPARE(f.Label("changed_lab"), QString(" "));

        // A second window opens the saved file, proving the save can be read back.
        Fixture g;
        g.openPath = f.savePath;
        g.form.Action("Open1")->trigger();
        QCOMPARE(g.form.workspace().store.ChainLength(1), 2u);
        QCOMPARE(g.form.windowTitle(), "ZarnCam Layout (" + f.savePath + ")");
        QVERIFY(g.form.Action("Save1")->isEnabled());

        // Import reads the same openPath; the imported records land in chain 21 while the job name
        // stays the opened file.
        g.form.Action("ImportJobMVF1")->trigger();
        QCOMPARE(g.form.workspace().store.ChainLength(21), 2u);
        QCOMPARE(QString::fromStdString(g.form.workspace().JobName), f.savePath);

        // A file that cannot be read leaves the job as it was.
        g.openPath = dir.filePath("missing.mvf");
        // Clearing the changed flag keeps Open from first asking to save.
        g.form.SetChanged(false);
        g.form.Action("Open1")->trigger();
        QCOMPARE(g.form.workspace().store.ChainLength(1), 2u);
        // The prompt names the path and gives the system's reason.
        QCOMPARE(g.Label("Prompt"), "ERROR OPENING " + g.openPath + " !!: No such file or directory");
    }

    void openWithChangesAsksFirst() {
        QTemporaryDir dir;
        Fixture f;
        f.AddGeometry();
        f.form.SetChanged(true);
        // Cancel on the save-first question stops the open, so the job keeps its two records.
        f.answer = QMessageBox::Cancel;
        f.openPath = dir.filePath("x.mvf");
        f.form.Action("Open1")->trigger();
        QCOMPARE(f.questions.last(), QString("Drawing has changed , Save first  ?"));
        QCOMPARE(f.form.workspace().store.ChainLength(1), 2u);
    }

    void closingWithChanges() {
        QTemporaryDir dir;
        Fixture f;
        f.AddGeometry();
        f.form.SetChanged(true);
        // Cancel keeps the window open.
        f.answer = QMessageBox::Cancel;
        // close() returns false when the close is refused.
        QVERIFY(!f.form.close());
        // Yes on an untitled job opens Save As; cancelling it keeps the window open too.
        f.answer = QMessageBox::Yes;
        f.savePath.clear();
        QVERIFY(!f.form.close());
        // Checked before the next close, so the count covers only the Yes with an empty path.
        QCOMPARE(f.saveDialogs, 1);
        // Yes with a name chosen saves and closes.
        f.savePath = dir.filePath("closing.mvf");
        QVERIFY(f.form.close());
        QVERIFY(QFile::exists(f.savePath));
    }

    // The job's name, caption and recent list follow only a job file that was written or read: not
    // an export for the DOS program, not a Save As that failed.
    void theJobKeepsItsOwnFile() {
        QTemporaryDir dir;
        Fixture f;
        QStringList used;
        // Records every path reported as a job file that was written or read.
        f.form.jobFileUsed = [&used](const QString& path) { used << path; };
        f.AddGeometry();
        f.form.SetChanged(true);
        f.form.RedrawAll();
        f.savePath = dir.filePath("job.mvf");
        f.form.Action("SaveAs1")->trigger();
        QCOMPARE(used, QStringList{f.savePath});
        const QString title = f.form.windowTitle();

        f.savePath = dir.filePath("dos.mvf");
        // An export writes the file but changes neither the title nor the job name.
        f.form.Action("SaveasMcamforDos1")->trigger();
        QVERIFY(QFile::exists(f.savePath));
        QCOMPARE(f.form.windowTitle(), title);
        QCOMPARE(QString::fromStdString(f.form.workspace().JobName), dir.filePath("job.mvf"));
        QFile dos(f.savePath);
        QVERIFY(dos.open(QIODevice::ReadOnly));
        const QByteArray exported = dos.readAll();
        dos.close();
        f.form.SetChanged(true);
        // Save writes to the job's own file, so the exported file must still hold exactly the
        // bytes it had; this Save adds a second job.mvf entry to the list.
        f.form.Action("Save1")->trigger();
        QFile again(f.savePath);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), exported);

        // The folder does not exist, so this Save As fails and the title, job name, recent list
        // and "unsaved" mark must all stay as before.
        f.savePath = dir.filePath("no such folder/other.mvf");
        f.form.SetChanged(true);
        f.form.Action("SaveAs1")->trigger();
        QCOMPARE(f.form.windowTitle(), title);
        QCOMPARE(QString::fromStdString(f.form.workspace().JobName), dir.filePath("job.mvf"));
        QCOMPARE(f.Label("changed_lab"), QString("unsaved"));
        QCOMPARE(used, (QStringList{dir.filePath("job.mvf"), dir.filePath("job.mvf")}));
    }

    // New offers to save unsaved changes first, and the empty job it leaves is not unsaved.
    void newOffersSaveFirst() {
        QTemporaryDir dir;
        Fixture f;
        f.AddGeometry();
        f.form.SetChanged(true);
        f.answer = QMessageBox::Cancel;
        f.form.Action("New1")->trigger();
        // Cancel stops New after the first question, so the clear prompt is never asked and the
        // drawing stays.
        QCOMPARE(f.questions, QStringList{"Drawing has changed , Save first  ?"});
        QVERIFY(!f.form.workspace().store.ChainEmpty(1));

        f.answer = QMessageBox::Yes;
        f.savePath = dir.filePath("kept.mvf");
        // Yes saves the untitled job through the save chooser, then the clear question, also
        // answered Yes, empties it.
        f.form.Action("New1")->trigger();
        QVERIFY(QFile::exists(f.savePath));
        QCOMPARE(f.questions.last(), QString("Clear Drawing from memory, Are you sure ?"));
        QVERIFY(f.form.workspace().store.ChainEmpty(1));
        QCOMPARE(f.Label("changed_lab"), QString(" "));
    }

    void saveWithoutANameAsksForOne() {
        QTemporaryDir dir;
        Fixture f;
        f.AddGeometry();
        f.form.SetChanged(true);
        // Drawing enables the save button of an untitled job; it must not write a file called "untitled".
        f.form.SaveMVF_SB->setEnabled(true);
        // An empty path acts as a cancelled Save dialog, so nothing is written and the job stays
        // unsaved.
        f.savePath.clear();
        f.form.SaveMVF_SB->click();
        QCOMPARE(f.saveDialogs, 1);
        QVERIFY(!QFile::exists("untitled"));
        QCOMPARE(f.Label("changed_lab"), QString("unsaved"));
        f.savePath = dir.filePath("named.mvf");
        f.form.SaveMVF_SB->click();
        QVERIFY(QFile::exists(f.savePath));
        QCOMPARE(f.Label("changed_lab"), QString(" "));
    }

    void commandLineOpensAJobOrImports() {
        QTemporaryDir dir;
        const QString path = dir.filePath("cmd.MVF");
        {
            Fixture f;
            f.AddGeometry();
            f.savePath = path;
            f.form.SetChanged(true);
            f.form.RedrawAll();
            f.form.Action("SaveAs1")->trigger();
        }
        Fixture g;
        // An upper-case ".MVF" extension still opens as a job and sets the title to the path.
        g.form.OpenFromCommandLine(path);
        QCOMPARE(g.form.workspace().store.ChainLength(1), 2u);
        QCOMPARE(g.form.windowTitle(), "ZarnCam Layout (" + path + ")");
        QCOMPARE(g.Label("Count_objs"), QString("Objects 1"));
        // A file that cannot be read keeps the job and says why.
        g.form.OpenFromCommandLine(dir.filePath("nothing.xyz"));
        QCOMPARE(g.form.workspace().store.ChainLength(1), 2u);
        QVERIFY(g.Label("Prompt").startsWith("Cannot import"));
    }

    void closingWithoutSavingLosesNothingElse() {
        Fixture f;
        f.form.SetChanged(true);
        // No closes the window without opening any save dialog.
        f.answer = QMessageBox::No;
        QVERIFY(f.form.close());
        QCOMPARE(f.saveDialogs, 0);
    }
};

// Creates the application object and runs every test slot; the moc include is needed because a
// Q_OBJECT class is declared in this file.
QTEST_MAIN(ZarnformTest)
#include "zarnform_qtest.moc"
