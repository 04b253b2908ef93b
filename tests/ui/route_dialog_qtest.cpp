// The route dialog: its statistics, its arrangement per mode, the router file it writes (the same
// bytes the command-line route writes), a run stopped half-way, the ending position and the
// Route menu of the main window with the spooler.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "files/job_file.h"
#include "files/safe_file.h"
#include "files/settings_file.h"
#include "files/startup_files.h"
#include "files/tool_library_file.h"
#include "toolpath/route_estimate.h"
#include "toolpath/route_stats.h"
#include "toolpath/router_file.h"
#include "ui/numeric_edit.h"
#include "ui/route_dialog.h"
#include "ui/viewer_box.h"
#include "ui/zarnform.h"

using zarn::ui::TEndingDialog;
using zarn::ui::TRouteBox;

namespace {

// Collects every prompt, error and warning into one list in the order they arrive, so a test can
// check the last message a run or the dialog gave with `lines.last()`.
class Prompts : public zarn::Reporter {
  public:
    void ShowPrompt(const std::string& text) override { lines << QString::fromStdString(text); }
    void ShowError(const std::string& text) override { lines << QString::fromStdString(text); }
    void Warning(const std::string& text) override { lines << QString::fromStdString(text); }
    QStringList lines;
};

// An inch job in a program folder of its own. Layer 1: a closed 1 x 1 inch square at depth 0.250
// with a tool cutting 0.1 inch per pass; layer 2: a line from (3, 0) to (2, 0) at its own depth
// 0.050; layer 3 ("Off"): a line that is never cut; plus `squares` further squares on layer 4.
void FillJob(zarn::Workspace& ws, const std::string& folder, int squares = 0) {
    using zarn::RecordKind::Rapid;
    using zarn::RecordKind::VectorUser;
    // The tests look for the files a run writes (Temp0.MVS, Part7.MVS, Temp0.nc) in this folder,
    // so each job gets its own temporary folder and no test sees another's output.
    ws.ProgramDir = folder;
    // The unit sign is appended to every figure the dialog shows, as in "Object Width  (X)
    // 3.000\"".
    ws.UnitSign = "\"";
    ws.tools[1].name = "Mill";
    // Per the job description above, this lets the tool cut 0.1 inch per pass, so layer 1's 0.250
    // depth is cut in three passes of 0.1, 0.1 and 0.05.
    ws.tools[1].maxCut = 1000;
    ws.layers[1].depth = 250;
    // The layer 2 records below carry their own z of 50 rather than ZByLayer, so this depth is not
    // the one cut; the statistics show "Z high (Z) -0.050\"" from those records.
    ws.layers[2].depth = 100;
    // An Off layer is left out by SelectForRouteAll, so its line at X 9 to 9.5 inch adds nothing
    // to the counts or to the 3.000 inch width.
    ws.layers[3].status = zarn::LayerStatus::Off;
    // Each layer's records are appended after the insert point set here, which is why it is moved
    // before every layer's group.
    ws.store.insertPoint = ws.store.LastNode(1);
    // Worked count: this rapid and the four vectors make 5 records, and layer 2 adds 2 more,
    // giving "Total Vectors 7"; the two rapid starts give "Total Contours 2".
    ws.store.AppendRecord(Rapid, 0, 0, zarn::ZByLayer);
    for (auto [x, y] : {std::pair{1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}})
        ws.store.AppendRecord(VectorUser, x, y, zarn::ZByLayer);
    ws.store.insertPoint = ws.store.LastNode(2);
    // The line runs from X 3 to X 2 inch, so with the square at 0 to 1 the job spans X 0 to 3 and
    // Y 0 to 1 inch.
    ws.store.AppendRecord(Rapid, 3000, 0, 50);
    ws.store.AppendRecord(VectorUser, 2000, 0, 50);
    ws.store.insertPoint = ws.store.LastNode(3);
    ws.store.AppendRecord(Rapid, 9000, 9000, 50);
    ws.store.AppendRecord(VectorUser, 9500, 9000, 50);
    ws.store.insertPoint = ws.store.LastNode(4);
    // Each extra square is 10 units wide, laid 20 units apart in rows of 100; square 150 starts at
    // (2000 + 50 × 20, 2000 + 1 × 20) = (3000, 2020) and adds 5 records, so 4000 squares add 20
    // 000.
    for (int i = 0; i < squares; ++i) {
        const int x = 2000 + (i % 100) * 20, y = 2000 + (i / 100) * 20;
        ws.store.AppendRecord(Rapid, x, y, zarn::ZByLayer);
        ws.store.AppendRecord(VectorUser, x + 10, y, zarn::ZByLayer);
        ws.store.AppendRecord(VectorUser, x + 10, y + 10, zarn::ZByLayer);
        ws.store.AppendRecord(VectorUser, x, y + 10, zarn::ZByLayer);
        ws.store.AppendRecord(VectorUser, x, y, zarn::ZByLayer);
    }
}

// An unreadable or missing file yields an empty array, so size checks and comparisons against a
// written file fail instead of throwing.
QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Members are built in declaration order: the folder before FillJob needs it, the reporter before
// the workspace that takes it, and the workspace before the box built on it. The box therefore
// exists before the job is filled and selected, and every test calls Prepare before reading any
// figure.
struct Job {
    explicit Job(int squares = 0) {
        FillJob(ws, dir.path().toStdString(), squares);
        zarn::SelectForRouteAll(ws);
    }
    // Looks up a label of the dialog by its object name and returns its text.
    QString Text(const char* name) { return box.findChild<QLabel*>(name)->text(); }
    QTemporaryDir dir;
    Prompts reporter;
    zarn::Workspace ws{reporter};
    TRouteBox box{ws};
};

}  // namespace

// Each slot builds its own job, workspace and dialog in a fresh temporary folder, so no file or
// selection carries over from one test to the next.
class RouteDialogTest : public QObject {
    Q_OBJECT

  private slots:
    // Row "route all" keeps the selection made by Job; row "nothing selected" clears it, and every
    // figure drops to zero.
    void statisticsOfTheSelection_data() {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QStringList>("texts");
        // Layer 3 is Off and so not selected by "Route All"; the figures count every selected record.
        QTest::newRow("route all") << true << QStringList{"Total Vectors 7",
                                                          "Total Contours 2",
                                                          "Object Width  (X)  3.000\"",
                                                          "Object Length (Y)  1.000\"",
                                                          "Z high (Z) -0.050\"",
                                                          "Z low  (Y) -0.250\""};
        QTest::newRow("nothing selected") << false << QStringList{"Total Vectors 0",
                                                                  "Total Contours 0",
                                                                  "Object Width  (X)  0.000\"",
                                                                  "Object Length (Y)  0.000\"",
                                                                  "Z high (Z)  0.000\"",
                                                                  "Z low  (Y)  0.000\""};
    }
    void statisticsOfTheSelection() {
        QFETCH(bool, selected);
        QFETCH(QStringList, texts);
        Job job;
        // An empty selection must still give well-formed zero figures rather than stale ones.
        if (!selected)
            zarn::ClearRouteSelection(job.ws);
        // The figures are read only after Prepare, because the box was built before the job was
        // filled.
        job.box.Prepare(TRouteBox::RouteOutput);
        // These names are in the same order as the six texts of each data row.
        const char* const names[] = {"Numvectors", "Ncontours", "Xsize", "Ysize", "ztop", "Zbot"};
        for (int i = 0; i < 6; ++i) QCOMPARE(job.Text(names[i]), texts[i]);
        // Lengths and time: those of the records a run writes (the square in three passes of 4 inch,
        // plunges 0.1 + 0.1 + 0.05, the line 1 inch and its plunge 0.05; each first plunge from the
        // raise height of 5 mm, 0.197 inch).
        if (selected) {
            QCOMPARE(job.Text("Cutlength"), QString("Cutting length 13.694\""));
            QVERIFY2(job.Text("Jobtime").startsWith("Estimated time 0:"), qPrintable(job.Text("Jobtime")));
        } else {
            QCOMPARE(job.Text("Cutlength"), QString("Cutting length  0.000\""));
        }
        // Working out the estimate changes no selection.
        QCOMPARE(job.ws.store.First(1)->selected, selected ? zarn::Selected : uint8_t(0));
        // With no name typed, the dialog offers Temp0, which is why later tests look for
        // Temp0.MVS.
        QCOMPARE(job.box.findChild<QLineEdit*>("T_name")->text(), QString("Temp0"));
        // No run has happened yet, so no line count follows the "=".
        QCOMPARE(job.Text("code_lines"), QString("Lines of Code ="));
    }

    // Each row names the widgets a mode must show and hide, and the button Enter should press.
    void arrangementPerMode_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QString>("defaultButton");
        QTest::newRow("route output")
            << int(TRouteBox::RouteOutput)
            << QStringList{"Output_pan", "Create_but", "close_rt_but", "Viewer_but", "Jobtime"}
            << QStringList{"Planer_pan", "Import_pan"} << "Create_but";
        QTest::newRow("planer") << int(TRouteBox::Planer)
                                << QStringList{"Output_pan", "Planer_pan", "Planer_out", "Planer_close",
                                               "Numvectors"}
                                << QStringList{"Create_but", "close_rt_but", "Import_pan", "Jobtime"}
                                << "Planer_out";
        QTest::newRow("import panel")
            << int(TRouteBox::ImportPanel)
            << QStringList{"Import_pan", "Import_list", "Import_but", "Import_close", "Parts_lab"}
            << QStringList{"Output_pan", "Planer_pan"} << "Import_but";
    }
    void arrangementPerMode() {
        QFETCH(int, mode);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        QFETCH(QString, defaultButton);
        Job job;
        job.box.Prepare(mode);
        // Child widgets only report isVisible once their window is shown, hence show and the wait
        // for exposure before the checks.
        job.box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&job.box));
        QCOMPARE(job.box.windowTitle(), QString("Output Tool Paths"));
        for (const QString& name : shown)
            QVERIFY2(job.box.findChild<QWidget*>(name)->isVisible(), qPrintable(name));
        for (const QString& name : hidden)
            QVERIFY2(!job.box.findChild<QWidget*>(name)->isVisible(), qPrintable(name));
        // Only one button per mode may be the default, so Enter always starts that mode's action.
        QVERIFY(job.box.findChild<QPushButton*>(defaultButton)->isDefault());
        // Fits a 1366 x 768 screen with room for the frame.
        QVERIFY2(job.box.height() <= 700 && job.box.width() <= 1300,
                 qPrintable(QString("%1 x %2").arg(job.box.width()).arg(job.box.height())));
        // Every box that is shown has a label that leads to it.
        for (QLineEdit* edit : job.box.findChildren<QLineEdit*>()) {
            // Hidden edits belong to other modes' panels and are not checked.
            if (!edit->isVisible())
                continue;
            bool labelled = false;
            // A label leads to an edit through its buddy, which gives its shortcut and its
            // screen-reader link.
            for (QLabel* label : job.box.findChildren<QLabel*>())
                labelled = labelled || label->buddy() == edit;
            QVERIFY2(labelled, qPrintable(edit->objectName()));
        }
        job.box.close();
    }

    void runWritesTheFileTheCommandLineWrites() {
        Job job;
        job.box.Prepare(TRouteBox::RouteOutput);
        job.box.show();
        QSignalSpy viewer(&job.box, &TRouteBox::ToolpathViewerRequested);
        // The viewer button stays off until a router file has been written in this opening.
        QVERIFY(!job.box.Viewer_but->isEnabled());
        job.box.T_name->setText("Part7");
        const QString path = job.dir.filePath("Part7.MVS");
        // The dialog says where the file goes before it is written, and the prompt line after.
        QCOMPARE(job.box.Router_path->text(), QDir::toNativeSeparators(path));
        // CreateToolpathFile runs the whole route before returning, so the result and every widget
        // can be checked straight after.
        const zarn::RouteResult result = job.box.CreateToolpathFile();
        QVERIFY(result.created && !result.failed && !result.aborted);
        QCOMPARE(job.box.RouterFile(), path);
        QCOMPARE(job.box.Lname->text(), QString("Part7.MVS"));
        QCOMPARE(job.reporter.lines.last(), "Router file written: " + path);
        QCOMPARE(job.box.code_lines->text(), QString("Lines of Code =%1").arg(result.linesOfCode));
        // After a successful run the close button reads "Done"; a failed run keeps "Close".
        QCOMPARE(job.box.close_rt_but->text(), QString("Done"));
        QCOMPARE(job.box.R_Progress->value(), 100);
        QVERIFY(!job.box.Create_but->isEnabled());
        // Nothing stays selected after a run.
        QCOMPARE(job.ws.store.First(1)->selected, uint8_t(0));

        // The command-line route: the same job, "Route All", the settings' options, one call.
        Prompts quiet;
        // A second workspace built from the same job with its own quiet reporter, so the dialog's
        // reporter keeps only the dialog's messages.
        zarn::Workspace cli(quiet);
        FillJob(cli, job.dir.path().toStdString());
        zarn::RouteOptions options = zarn::RouteOptionsFromSettings(cli.settings);
        zarn::SelectForRouteAll(cli);
        // The options carry the vector count from the statistics, so the command-line side is
        // built from the same figures the dialog showed before the bytes are compared.
        options.totalVectors = zarn::ComputeRouteStatistics(cli.store, cli.layers).totalVectors;
        const QString cliPath = job.dir.filePath("cli.MVS");
        QVERIFY(!zarn::GenerateRouterFile(cli, options, cliPath.toStdString()).failed);
        const QByteArray written = Bytes(path);
        // More than 200 bytes, so two empty or near-empty files cannot pass the comparison below
        // on their own.
        QVERIFY(written.size() > 20 * 10);
        QCOMPARE(written, Bytes(cliPath));
        // No G-code while the output type is the spooler.
        QVERIFY(!QFile::exists(job.dir.filePath("Part7.nc")));

        // The viewer button opens the file just written.
        QVERIFY(job.box.Viewer_but->isEnabled());
        job.box.Viewer_but->click();
        QCOMPARE(viewer.size(), 1);
        // The signal's first argument is the path of the file just written.
        QCOMPARE(viewer.first().first().toString(), path);
    }

    void gcodeOutputWritesAProgramBeside() {
        Job job;
        // With G-code output a run writes the router file and, beside it, a program under the same
        // base name.
        job.ws.extra.outputType = zarn::OutputType::Gcode;
        job.box.Prepare(TRouteBox::RouteOutput);
        QVERIFY(job.box.CreateToolpathFile().created);
        QVERIFY(QFile::exists(job.dir.filePath("Temp0.MVS")));
        const QByteArray program = Bytes(job.dir.filePath("Temp0.nc"));
        // The square's far corner at (1000, 1000) must appear as inch coordinates in the program.
        QVERIFY2(program.contains("X1.000 Y1.000"), program.left(300).constData());

        // G-code under the router file's extension would replace the router file just written.
        job.ws.extra.gcodeExtension = "mvs";
        // The first run cleared the selection, so it is made again for the second run.
        zarn::SelectForRouteAll(job.ws);
        job.box.Prepare(TRouteBox::RouteOutput);
        QVERIFY(job.box.CreateToolpathFile().created);
        // The router file is still created; only the G-code is refused, and the reason is shown in
        // the window.
        QVERIFY(job.box.Run_report->text().startsWith("G-code not written: Not a G-code file name: "));
        QVERIFY(!job.box.Run_report->isHidden());
        QVERIFY(!QFile::exists(job.dir.filePath("Temp0.mvs")));
        // The router file keeps its own leading bytes, so the refused G-code did not overwrite it.
        QCOMPARE(Bytes(job.dir.filePath("Temp0.MVS")).left(4), QByteArray("\x04\0\0\0", 4));
    }

    // With output type "Gcode file" the dialog and `zarncam-cli route` write the same router file and
    // the same G-code beside it, from the same start-up files and job.
    void dialogAndCommandLineWriteTheSameFilesForGcodeOutput() {
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString();
        const QString jobPath = dir.filePath("job.mvf");
        {
            Prompts quiet;
            zarn::Workspace made(quiet);
            FillJob(made, folder);
            QVERIFY(zarn::SaveJob(made, jobPath.toStdString()));
            QVERIFY(zarn::SaveToolLibrary(made, dir.filePath("TOOLLIST.LS2").toStdString()));
            zarn::SettingsDialogValues values;
            values.machineButton = 1;
            QVERIFY(zarn::ReplaceFileContents(dir.filePath("Zarncam.cfg").toStdString(),
                                              zarn::SettingsFileText(made, values)));
            // The extension file switches output to G-code; the window must read it, as checked
            // below.
            QVERIFY(zarn::ReplaceFileContents(dir.filePath("Zarncam.ext").toStdString(), "output_type = gcode\n"));
        }
        // Separate output folders let both sides write Temp0.MVS and Temp0.nc without replacing
        // each other's files.
        QVERIFY(QDir(dir.path()).mkdir("window") && QDir(dir.path()).mkdir("cli"));

        // The window: its start-up files from the folder, the job opened, "Route All", "Create toolpath file".
        Prompts reporter;
        zarn::Workspace ws(reporter);
        zarn::SetStartValues(ws, folder);
        const zarn::StartupReport startup = zarn::ReadStartupFiles(ws, zarn::StartupFiles{});
        // Any start-up problem is printed as the failure message, so a bad settings file shows its
        // reason.
        QVERIFY2(startup.problems.empty(), startup.problems.empty() ? "" : startup.problems.front().c_str());
        QCOMPARE(ws.extra.outputType, zarn::OutputType::Gcode);
        QVERIFY(zarn::OpenJob(ws, jobPath.toStdString(), true));
        zarn::SelectForRouteAll(ws);
        TRouteBox box(ws);
        // Sends the dialog's files into window/ instead of the program folder, so they sit apart
        // from the command line's.
        box.routerFolder = [&] { return dir.filePath("window"); };
        box.Prepare(TRouteBox::RouteOutput);
        QVERIFY(box.CreateToolpathFile().created);
        // A hidden report means the G-code was written without complaint.
        QVERIFY(box.Run_report->isHidden());

        // The command line in the same folder.
        QProcess cli;
        // Run in the same folder so the command line reads the same Zarncam.cfg, Zarncam.ext and
        // TOOLLIST.LS2 as the window did.
        cli.setWorkingDirectory(dir.path());
        cli.start(ZARN_CLI, {"route", jobPath, "-o", dir.filePath("cli/Temp0.MVS")});
        // Allows a minute; a run still going after that fails the test.
        QVERIFY(cli.waitForFinished(60000));
        // On a nonzero exit the command line's error output becomes the failure message.
        QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
        QVERIFY(QString::fromUtf8(cli.readAllStandardOutput()).startsWith("G-code written to " + dir.filePath("cli/Temp0.nc")));

        // Both files must match byte for byte, and each must hold more than 200 bytes.
        for (const char* name : {"Temp0.MVS", "Temp0.nc"}) {
            const QByteArray window = Bytes(dir.filePath(QString("window/") + name));
            QVERIFY2(window.size() > 200, name);
            QCOMPARE(window, Bytes(dir.filePath(QString("cli/") + name)));
        }
    }

    void fileNamesThatLeaveTheFolderAreRefused_data() {
        QTest::addColumn<QString>("name");
        // Blank, going up a folder, and a backslash: none of these names may lead to a file.
        QTest::newRow("empty") << "  ";
        QTest::newRow("folder") << "../up";
        QTest::newRow("backslash") << "a\\b";
    }
    void fileNamesThatLeaveTheFolderAreRefused() {
        QFETCH(QString, name);
        Job job;
        job.box.Prepare(TRouteBox::RouteOutput);
        job.box.T_name->setText(name);
        QVERIFY(job.box.CreateToolpathFile().failed);
        QVERIFY(job.reporter.lines.last().startsWith("Not a file name"));
        // Not even a partial or temporary file may be left in the folder.
        QCOMPARE(QDir(job.dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 0);
        // The selection is kept for a second try.
        QCOMPARE(job.ws.store.First(1)->selected, zarn::Selected);
        QVERIFY(job.box.Create_but->isEnabled());
    }

    void closeHalfWayKeepsTheOldFile() {
        // One square plus 4000 more gives a run long enough to be stopped past 10 000 lines.
        Job job(4000);  // 20 000 more records
        job.ws.extra.outputType = zarn::OutputType::Gcode;  // a stopped run writes no G-code either
        const QString path = job.dir.filePath("Temp0.MVS");
        // A file already in place; a stopped run must leave these exact bytes.
        QVERIFY(zarn::ReplaceFileContents(path.toStdString(), "the old router file"));
        job.box.Prepare(TRouteBox::RouteOutput);
        job.box.show();
        job.box.eventInterval = 0;
        int64_t stoppedAt = 0;
        // runTick is handed the count of lines written so far; on the first call past 10 000 it
        // clicks Close while the run is going, and stoppedAt makes sure it clicks only once.
        job.box.runTick = [&](int64_t lines) {
            if (stoppedAt == 0 && lines > 10000) {
                stoppedAt = lines;
                QVERIFY(job.box.Running());
                QTest::mouseClick(job.box.close_rt_but, Qt::LeftButton);
            }
        };
        int closings = 0;
        // Counts closings, so a stop that closes the dialog twice is caught.
        job.box.closing = [&] { ++closings; };
        const zarn::RouteResult result = job.box.CreateToolpathFile();
        QVERIFY(stoppedAt > 0);
        QVERIFY(result.aborted);
        QVERIFY(!result.created);
        // Fewer than 20 000 lines shows the run ended early rather than after all the extra
        // records.
        QVERIFY(result.linesOfCode < 20000);
        QCOMPARE(Bytes(path), QByteArray("the old router file"));
        // No temporary file is left behind, and the dialog has closed.
        QCOMPARE(QDir(job.dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
                 QStringList{"Temp0.MVS"});
        QCOMPARE(closings, 1);
        QVERIFY(!job.box.isVisible());
        // The stop is reported in the prompt line as well.
        QVERIFY(job.reporter.lines.last().startsWith("Stopped"));
    }

    // A run that fails shows it: no "Done", no full bar, the reason in the window; the old file stays.
    void failedRunShowsTheFailureAndKeepsTheOldFile_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("report");
        // Fault 0 puts a grey vector on layer 5, which has no laser tool; fault 1 clears the
        // selection; fault 2 puts an arc into a planer contour.
        QTest::newRow("grey moves without a laser")
            << int(TRouteBox::RouteOutput) << 0
            << "Failed: Laser Tool not defined on Grayscale layer 5\n%1 was not written, the old file is kept";
        QTest::newRow("nothing to route")
            << int(TRouteBox::RouteOutput) << 1
            << "Failed: Nothing to route: no layer that is not Off and has a tool holds a selected record\n"
               "%1 was not written, the old file is kept";
        QTest::newRow("planer arc") << int(TRouteBox::Planer) << 2
                                    << "Failed: Arc found in Planer contour\n%1 was not written, the old file is kept";
    }
    void failedRunShowsTheFailureAndKeepsTheOldFile() {
        QFETCH(int, mode);
        QFETCH(int, fault);
        QFETCH(QString, report);
        Job job;
        job.ws.extra.outputType = zarn::OutputType::Gcode;  // a failed run writes no G-code either
        zarn::DrawingStore& store = job.ws.store;
        // Fault records go on layer 5, away from the job's own layers 1 to 4.
        store.insertPoint = store.LastNode(5);
        if (fault == 0) {
            store.AppendRecord(zarn::RecordKind::Rapid, 0, 0, 0);
            store.AppendRecord(zarn::RecordKind::VectorGrey, 100, 0, 200);
        } else if (fault == 2) {
            store.AppendRecord(zarn::RecordKind::Rapid, 0, 0, 0);
            store.AppendRecord(4, 0, 0, 0);
            store.AppendRecord(zarn::RecordKind::ArcCenter, 50, 0, 1800000);
            store.AppendRecord(1, 100, 0, 0);
        }
        // Fault 1 leaves nothing selected; the other faults select everything so the bad records
        // are in the run.
        if (fault == 1)
            zarn::ClearRouteSelection(job.ws);
        else
            zarn::SelectForRouteAll(job.ws);
        const QString path = job.dir.filePath("Temp0.MVS");
        QVERIFY(zarn::ReplaceFileContents(path.toStdString(), "the old router file"));
        job.box.Prepare(mode);
        job.box.show();
        const zarn::RouteResult result =
            mode == TRouteBox::Planer ? job.box.PlanerOutput() : job.box.CreateToolpathFile();
        QVERIFY(result.failed && !result.created);
        QCOMPARE(Bytes(path), QByteArray("the old router file"));
        QCOMPARE(QDir(job.dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"Temp0.MVS"});
        // The report names the file that was not written, filled in from the row's %1.
        QCOMPARE(job.box.Run_report->text(), report.arg(path));
        QVERIFY(job.box.Run_report->isVisible());
        QCOMPARE(job.box.close_rt_but->text(), QString("Close"));
        // The bar never reaches 100 on a failed run, so it cannot look finished.
        QVERIFY(job.box.R_Progress->value() < 100);
        QVERIFY(job.reporter.lines.last().startsWith("Failed: "));
        // The next opening starts clean.
        job.box.Prepare(mode);
        QVERIFY(job.box.Run_report->isHidden());
    }

    void jobOffTheTableIsWarnedOfNotRefused() {
        Job job;
        // The job is 3 inches wide.
        job.ws.settings.TableX = 2.5;
        job.ws.settings.TableY = 18;
        job.box.Prepare(TRouteBox::RouteOutput);
        job.box.show();
        QVERIFY(job.box.Table_warn->isVisible());
        QCOMPARE(job.box.Table_warn->text(),
                 QString("Warning: off the table (2.500 x 18.000 \" from 0, 0): the job spans X 0.000 to 3.000, "
                         "Y 0.000 to 1.000"));
        // The warning does not stop the run: the file is still written and "Done" shown.
        QVERIFY(job.box.CreateToolpathFile().created);
        QVERIFY(job.box.Run_report->isHidden());
        QCOMPARE(job.box.close_rt_but->text(), QString("Done"));
        // On the table: no warning.
        job.ws.settings.TableX = 24;
        zarn::SelectForRouteAll(job.ws);
        job.box.Prepare(TRouteBox::RouteOutput);
        QVERIFY(job.box.Table_warn->isHidden());
    }

    void planerOutputAndItsRanges() {
        Job job;
        job.box.Prepare(TRouteBox::Planer);
        // Nine Z passes is out of range, so the run is refused with a "Z Passes" prompt and writes
        // no file.
        job.box.N_Zpasses->setText("9");
        QVERIFY(job.box.PlanerOutput().failed);
        QVERIFY(job.reporter.lines.last().startsWith("Z Passes"));
        QVERIFY(!QFile::exists(job.dir.filePath("Temp0.MVS")));
        job.box.N_Zpasses->setText("2");
        const zarn::RouteResult result = job.box.PlanerOutput();
        QVERIFY(result.created);
        const QByteArray bytes = Bytes(job.dir.filePath("Temp0.MVS"));
        // A written planer file holds whole 20-byte records, so its size is a nonzero multiple of
        // 20.
        QVERIFY(bytes.size() > 0 && bytes.size() % 20 == 0);
    }

    void endingPositionChoices() {
        TEndingDialog dialog(zarn::EndingChoice{});
        QCOMPARE(dialog.windowTitle(), QString("Router Ending position"));
        // Nothing saved: the upper left corner, fields off.
        dialog.Open(0, 0.0, 0.0);
        QVERIFY(dialog.End_upperleft->isChecked());
        QVERIFY(!dialog.Xpark->isEnabled());
        dialog.End_relative->click();
        QVERIFY(dialog.Xpark->isEnabled() && dialog.Ypark->isEnabled());
        dialog.Xpark->setText("1.0");
        dialog.Ypark->setText("0.5");
        zarn::EndingChoice stored;
        // The stored callback receives the choice only when the window closes with valid fields.
        dialog.stored = [&](const zarn::EndingChoice& c) { stored = c; };
        dialog.Ending_close->click();
        QCOMPARE(int(stored.mode), int(zarn::EndingMode::RelativeUpperRight));
        QCOMPARE(stored.x, 1.0);
        QCOMPARE(stored.y, 0.5);
        // The park point of the relative choice: max X + 1 inch, max Y + 0.5 inch.
        const zarn::ParkPoint park = zarn::ComputeEndingPosition(dialog.Choice(), 1000.0, 0, 0, 5000, 3000);
        QCOMPARE(park.x, 6000.0);
        QCOMPARE(park.y, 3500.0);
        // A field that is not a number keeps the window open.
        dialog.show();
        dialog.Xpark->setText("abc");
        dialog.Ending_close->click();
        QVERIFY(dialog.isVisible());
        // The rejected text leaves the last good x, 1.0, in place.
        QCOMPARE(dialog.Choice().x, 1.0);
        // Choosing lower left disables the fields, so the bad text no longer blocks closing.
        dialog.End_lowerleft->click();
        QVERIFY(!dialog.Xpark->isEnabled());
        dialog.Ending_close->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(int(dialog.Choice().mode), int(zarn::EndingMode::LowerLeft));
    }

    // "Route All" from the menu: the dialog opens with the statistics of every layer that is not Off,
    // writes the file, and afterwards nothing is selected.
    void routeAllFromTheMenu() {
        QTemporaryDir dir;
        zarn::ui::TZarnform form;
        // Cleared before show, so the form's workspace holds only what FillJob puts into it.
        form.readStartupFiles = nullptr;
        form.show();
        FillJob(form.workspace(), dir.path().toStdString());
        form.RedrawAll();
        QString vectors;
        bool created = false;
        int viewerSource = 0;
        // Queued before RunAction, so it runs inside the action once the event loop turns with the
        // route dialog open, reads its figures and writes the file.
        QTimer::singleShot(0, [&] {
            TRouteBox* box = form.RouteBox();
            vectors = box->Numvectors->text();
            created = box->CreateToolpathFile().created;
            // "Toolpath Viewer" shows the file just written.
            QTimer::singleShot(0, [&] {
                if (auto* viewer = form.findChild<zarn::ui::TViewer_box*>("Viewer_box")) {
                    viewerSource = viewer->Source();
                    viewer->close();
                }
            });
            box->Viewer_but->click();
            // Closing the dialog lets RunAction return, so the checks below run after the menu
            // action has finished.
            box->close_rt_but->click();
        });
        QVERIFY(form.RunAction("RouteAll1"));
        QCOMPARE(vectors, QString("Total Vectors 7"));
        QVERIFY(created);
        QVERIFY(QFile::exists(dir.filePath("Temp0.MVS")));
        QCOMPARE(viewerSource, zarn::ui::TViewer_box::SourceRouterFile);
        QVERIFY(!form.RouteBox()->isVisible());
        // Layers 1 to 3 must all be left unselected after the run.
        for (int layer = 1; layer <= 3; ++layer)
            QCOMPARE(form.workspace().store.First(layer)->selected, uint8_t(0));
    }

    void spoolerStartsWhenThere() {
        QTemporaryDir dir;
        zarn::ui::TZarnform form;
        form.readStartupFiles = nullptr;
        form.show();
        // The spooler folder starts empty, so the first check finds no spooler program.
        form.workspace().settings.SpoolerDir = dir.path().toStdString();
        QAction* entry = form.Action("EnableZarnCNCSpooler1");
        QMenu* menu = nullptr;
        // The menu holding the entry is found through the action's associated objects; the test
        // needs it to emit aboutToShow.
        for (QObject* o : entry->associatedObjects())
            if (auto* m = qobject_cast<QMenu*>(o))
                menu = m;
        QVERIFY(menu);
        // Emitting aboutToShow lets the form decide the entry's visibility, as it does when the
        // menu opens.
        emit menu->aboutToShow();
        QVERIFY(!entry->isVisible());
        // Triggering the hidden entry anyway must report the missing spooler, not start anything.
        entry->trigger();
        QVERIFY2(form.Prompt->text().startsWith("Spooler not found"), qPrintable(form.Prompt->text()));

        // A spooler that leaves a mark beside itself when it runs.
        const QString program = dir.filePath("mspooler");
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script touches a file named after itself plus ".ran", which shows it really ran.
        script.write("#!/bin/sh\ntouch \"$0.ran\"\n");
        script.close();
        // Without the owner execute bit the program could not be started.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        emit menu->aboutToShow();
        QVERIFY(entry->isVisible());
        entry->trigger();
        QVERIFY2(form.Prompt->text().startsWith("Spooler started"), qPrintable(form.Prompt->text()));
        // The spooler starts asynchronously, so the mark is polled for instead of checked once.
        QTRY_VERIFY(QFile::exists(program + ".ran"));
    }
};

// QTEST_MAIN supplies the application and main; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(RouteDialogTest)
#include "route_dialog_qtest.moc"
