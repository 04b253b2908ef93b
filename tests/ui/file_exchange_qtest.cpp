// How drawings come into and go out of the main window beyond the plain import entries: the two
// exports (the same bytes as the command-line tool's), the code list panel, files dropped on the
// window, the profile data panel, questions asked by a reader, a cancelled import and the folders
// the file dialogs open in.
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QListView>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QtTest>
#include <algorithm>
#include <set>

#include "files/job_file.h"
#include "files/settings_file.h"
#include "import/import_driver.h"
#include "store/entity_record.h"
#include "store/layer_table.h"
#include "ui/bitmap_form.h"
#include "ui/code_list_model.h"
#include "ui/file_dialogs.h"
#include "ui/import_progress.h"
#include "ui/profile_import_panel.h"
#include "ui/zarnform.h"

using zarn::ui::TZarnform;

namespace {

// Two layers: a square and a line on CUT, an arc between lines and a drill point on DRILL.
const QByteArray TwoLayerDxf =
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n8\nCUT\n10\n0.0\n20\n0.0\n30\n0\n11\n2.0\n21\n0.0\n31\n0\n"
    "0\nLINE\n8\nCUT\n10\n2.0\n20\n0.0\n30\n0\n11\n2.0\n21\n2.0\n31\n0\n"
    "0\nLINE\n8\nCUT\n10\n5.0\n20\n5.0\n30\n0\n11\n7.5\n21\n5.25\n31\n0\n"
    "0\nARC\n8\nDRILL\n10\n10.0\n20\n10.0\n30\n0\n40\n1.5\n50\n0\n51\n90\n"
    "0\nPOINT\n8\nDRILL\n10\n3.0\n20\n4.0\n30\n0\n"
    "0\nENDSEC\n0\nEOF\n";

using Records = std::vector<std::array<int32_t, 5>>;

Records AllRecords(zarn::Workspace& ws) {
    Records all;
    for (int layer = 1; layer <= zarn::LayerTable::LayerCount; ++layer)
        ws.store.ForEach(layer, [&](const zarn::EntityRecord& r) {
            all.push_back({layer, r.kind, r.x, r.y, r.z});
        });
    return all;
}

QByteArray ReadAll(const QString& path) {
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

}  // namespace

class FileExchangeTest : public QObject {
    Q_OBJECT

  private:
    struct Fixture {
        QTemporaryDir dir;
        TZarnform form;
        QString open;           // what the open dialog answers (empty: Cancel)
        QString save;           // what the save and export dialogs answer
        QStringList asked;      // "title|folder|filter" of every dialog
        QStringList questions;  // Yes/No questions of the readers
        bool answerYes = true;
        int saveFirstAnswer = QMessageBox::No;
        Fixture() {
            form.readStartupFiles = nullptr;
            form.chooseZValueSource = [] { return std::optional<bool>(false); };
            form.chooseOpenFile = [this](const QString& title, const QString& folder, const QString& filter) {
                asked << title + '|' + folder + '|' + filter;
                return open;
            };
            form.chooseSaveFile = [this](const QString& title, const QString& folder, const QString& filter) {
                asked << title + '|' + folder + '|' + filter;
                return save;
            };
            form.chooseExportFile = [this](const QString& title, const QString& proposal,
                                           const QString& filter, const QString& suffix) {
                asked << title + '|' + proposal + '|' + filter + '|' + suffix;
                return save;
            };
            form.askYesNoCancel = [this](const QString& question) {
                questions << question;
                return saveFirstAnswer;
            };
            form.reporter().askYesNo = [this](const QString& question) {
                questions << question;
                return answerYes;
            };
            form.show();
        }
        zarn::Workspace& W() { return form.workspace(); }
        QString Write(const QString& name, const QByteArray& bytes) {
            const QString path = dir.filePath(name);
            QFile out(path);
            if (!out.open(QIODevice::WriteOnly))
                qFatal("cannot write %s", qPrintable(path));
            out.write(bytes);
            return path;
        }
        void ImportDxf(const QByteArray& text = TwoLayerDxf) {
            open = Write("part.dxf", text);
            QVERIFY(form.RunAction("DXFImport1"));
        }
        QStringList CodeList() { return form.CodeLines()->Lines(); }
        // Runs the command-line tool in the temporary folder (no settings files there, as for the
        // window here); its exit status.
        int Cli(const QStringList& arguments) {
            QProcess cli;
            cli.setWorkingDirectory(dir.path());
            cli.start(ZARN_CLI, arguments);
            if (!cli.waitForFinished(60000))
                return -1;
            return cli.exitCode();
        }
        void Drop(const QStringList& files) {
            QList<QUrl> urls;
            for (const QString& f : files) urls << QUrl::fromLocalFile(f);
            QMimeData data;
            data.setUrls(urls);
            const QPointF at(form.width() / 2.0, form.height() / 2.0);
            QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&form, &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&form, &drop);
            QVERIFY(drop.isAccepted());
            // The files are taken once the drop has returned.
            QCoreApplication::processEvents();
        }
    };

  private slots:
    // The window's exports of a job equal the command-line tool's exports of that job saved.
    void exportsEqualTheCommandLineTools_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("extension");
        QTest::newRow("dxf") << "ExportDXF1"
                             << "export-dxf"
                             << "dxf";
        QTest::newRow("dos") << "SaveasMcamforDos1"
                             << "export-dos"
                             << "MVF";
    }
    void exportsEqualTheCommandLineTools() {
        QFETCH(QString, action);
        QFETCH(QString, command);
        QFETCH(QString, extension);
        Fixture f;
        // The layer colours of a start-up folder without a colour file, as the tool finds it.
        zarn::ReadLayerColours(f.W(), f.dir.filePath("Zarncam.col").toStdString());
        f.ImportDxf();
        // Settings of a layer the DOS program does not know.
        f.W().layers[25].name = "Far layer";
        f.W().layers[25].depth = 1250;
        const QString job = f.dir.filePath("job.MVF");
        QVERIFY(zarn::SaveJob(f.W(), job.toStdString()));
        QVERIFY(f.W().Changed);

        f.save = f.dir.filePath("window." + extension);
        QVERIFY(f.form.RunAction(action));
        QCOMPARE(f.Cli({command, job, "-o", f.dir.filePath("cli." + extension)}), 0);
        const QByteArray written = ReadAll(f.save);
        QVERIFY(!written.isEmpty());
        QCOMPARE(written, ReadAll(f.dir.filePath("cli." + extension)));
        // The DXF export becomes the last file chosen; the DOS export is a copy that leaves the job its names.
        QCOMPARE(QString::fromStdString(f.W().ImportFileName),
                 extension == "MVF" ? f.dir.filePath("part.dxf") : f.save);
    }

    void dxfExportDialogAndCancel() {
        Fixture f;
        f.ImportDxf();
        f.W().settings.DxfDir = "/drawings";
        f.asked.clear();
        QVERIFY(f.form.RunAction("ExportDXF1"));
        QCOMPARE(f.asked, QStringList{"Import Dxf file|/drawings/untitled.dxf|DXF (autoCad) (*.DXF *.dxf);;"
                                      "All files (*)|dxf"});
        QVERIFY(!QFile::exists("/drawings/untitled.dxf"));
        QCOMPARE(QString::fromStdString(f.W().ImportFileName), f.dir.filePath("part.dxf"));
    }

    // The DOS export is a copy for the other program: the caption, the job's name and Save stay with
    // the job, so a later Save cannot write a normal job over the export. A failed write changes nothing.
    void dosExportLeavesTheJobItsFile() {
        Fixture f;
        f.ImportDxf();
        const QString title = f.form.windowTitle();
        const std::string job = f.W().JobName;
        f.save = f.dir.filePath("dos.MVF");
        QVERIFY(f.form.RunAction("SaveasMcamforDos1"));
        QCOMPARE(f.asked.last(),
                 "Export as (Mcam for Dos)||ZarnCam  (Mirvex )  ( .MVF) (*.MVF *.mvf);;All files (*)");
        QVERIFY(QFile::exists(f.save));
        QCOMPARE(f.form.windowTitle(), title);
        QCOMPARE(f.W().JobName, job);
        QCOMPARE(f.form.Prompt->text(), "Exported for Mcam for Dos: " + f.save);
        QVERIFY(f.W().Changed);

        f.save = f.dir.filePath("no such folder/dos.MVF");
        QVERIFY(f.form.RunAction("SaveasMcamforDos1"));
        QCOMPARE(f.W().JobName, job);
        QCOMPARE(f.form.Prompt->text(), "  Error saving file !!: " + f.save + ": No such file or directory");
        QVERIFY(!QFile::exists(f.save));
    }

    // "Separate Tools to Layers" decides where a program's tools go; Hide and Clear work on the panel.
    void codeListPanel() {
        Fixture f;
        const QByteArray program = "T1 M6\nG0 X1 Y1\nG1 X2 Y1 Z-0.5\nT3 M6\nG0 X5 Y5\nG1 X6 Y5 Z-0.5\nM30\n";
        const auto layersUsed = [&f] {
            std::set<int> layers;
            for (const auto& r : AllRecords(f.W())) layers.insert(r[0]);
            return layers;
        };
        f.open = f.Write("two tools.nc", program);
        QVERIFY(f.form.RunAction("GCodeImport2"));
        QCOMPARE(layersUsed(), (std::set<int>{1, 3}));
        QVERIFY(f.form.Code_view->isVisible());
        QCOMPARE(f.CodeList().first(), f.open);
        QVERIFY(f.CodeList().contains("G1 X6 Y5 Z-0.5"));

        // Clear empties the list and keeps the panel and the echo.
        f.form.Clear_box->click();
        QVERIFY(f.CodeList().isEmpty());
        QCOMPARE(f.form.Spoollist->model()->rowCount(), 0);
        QVERIFY(f.form.Code_view->isVisible());
        QVERIFY(f.W().import.CodeListOn);

        f.form.Tools2Layers->click();
        QVERIFY(!f.form.Tools2Layers->isChecked());
        f.form.askYesNoCancel = [](const QString& q) {
            // Clear without saving first.
            return int(q.startsWith("Drawing has changed") ? QMessageBox::No : QMessageBox::Yes);
        };
        QVERIFY(f.form.RunAction("New1"));
        QVERIFY(f.form.RunAction("GCodeImport2"));
        QCOMPARE(layersUsed(), (std::set<int>{1}));

        // Hide takes the panel away and stops the echo; the menu item keeps its check, so the next
        // G-code import brings the panel back.
        f.form.Hide->click();
        QVERIFY(!f.form.Code_view->isVisible());
        QVERIFY(!f.W().import.CodeListOn);
        QVERIFY(f.form.Action("GcodeViewer1")->isChecked());
        QCOMPARE(f.CodeList().first(), f.open);
        // Hidden, it echoes nothing of the next import, which starts it again with its name and
        // its report.
        f.open = f.Write("part.dxf", TwoLayerDxf);
        QVERIFY(f.form.RunAction("DXFImport1"));
        const QStringList hidden = f.CodeList();
        QCOMPARE(hidden.first(), f.open);
        QVERIFY(!hidden.contains("ENTITIES"));
        QVERIFY(!hidden.contains("G1 X6 Y5 Z-0.5"));
        QVERIFY(hidden.contains(f.form.Prompt->text()));
        // The menu item toggles the panel.
        QVERIFY(f.form.RunAction("GcodeViewer1"));
        QVERIFY(!f.form.Code_view->isVisible());
        QVERIFY(f.form.RunAction("GcodeViewer1"));
        QVERIFY(f.form.Code_view->isVisible());
        QVERIFY(f.W().import.CodeListOn);
    }

    // What the reader met goes to the code list while it is shown.
    void importProblemsGoToTheCodeList() {
        Fixture f;
        f.open = f.Write("bad.nc", "G0 X1 Y1\nG1 X2 Y2 Z-0.5\nG1 X4 Y4 Z-0.5 G1 X5\nG2 X9 Y9\n");
        QVERIFY(f.form.RunAction("GCodeImport2"));
        const QStringList lines = f.CodeList();
        QVERIFY2(lines.contains("bad.nc line 4: Arc without centre, cut as a line"),
                 qPrintable(lines.join('\n')));
        QCOMPARE(f.form.Prompt->text(), "bad.nc: 3 read, 1 approximated");
    }

    // A drawing dropped on the window comes in through its entry's steps (the Z question for DXF).
    void droppedDrawingIsImported() {
        Fixture f;
        int zAsked = 0;
        f.form.chooseZValueSource = [&zAsked] {
            ++zAsked;
            return std::optional<bool>(true);
        };
        const QString dxf = f.Write("dropped.DXF", TwoLayerDxf);
        f.Drop({dxf});
        QCOMPARE(zAsked, 1);
        QVERIFY(f.W().import.UseFileZ);
        QVERIFY(!AllRecords(f.W()).empty());
        QCOMPARE(QString::fromStdString(f.W().ImportFileName), dxf);
        QVERIFY(f.W().Changed);
        QVERIFY(f.asked.isEmpty());

        // A file of a kind not read says so and changes nothing.
        const Records before = AllRecords(f.W());
        f.Drop({f.Write("notes.odt", "not a drawing")});
        QVERIFY(f.form.errprompt->text().contains("notes.odt"));
        QCOMPARE(AllRecords(f.W()), before);

        // A picture opens in the bitmap window, loaded; nothing comes into the job before a raster.
        QImage picture(4, 3, QImage::Format_RGB32);
        picture.fill(Qt::black);
        const QString png = f.dir.filePath("dropped.png");
        QVERIFY(picture.save(png));
        f.Drop({png});
        QVERIFY(f.form.Bitform()->isVisible());
        QVERIFY(f.form.Bitform()->Loaded());
        QCOMPARE(AllRecords(f.W()), before);
        f.form.Bitform()->close();
    }

    // A dropped job opens as with Open: first the question about unsaved changes; Cancel keeps the job.
    void droppedJobOpensAfterTheSaveQuestion() {
        Fixture f;
        f.ImportDxf();
        const QString job = f.dir.filePath("other.MVF");
        const Records drawing = AllRecords(f.W());
        QVERIFY(zarn::SaveJob(f.W(), job.toStdString()));
        f.open = f.Write("more.dxf",
                         "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nX\n10\n9\n20\n9\n30\n0\n11\n8\n21\n8\n31\n0\n"
                         "0\nENDSEC\n0\nEOF\n");
        QVERIFY(f.form.RunAction("DXFImport1"));
        const Records changed = AllRecords(f.W());
        QVERIFY(changed != drawing);

        f.questions.clear();
        f.saveFirstAnswer = QMessageBox::Cancel;
        f.Drop({job});
        QCOMPARE(f.questions, QStringList{"Drawing has changed , Save first  ?"});
        QCOMPARE(AllRecords(f.W()), changed);

        f.saveFirstAnswer = QMessageBox::No;
        f.Drop({job});
        QCOMPARE(AllRecords(f.W()), drawing);
        QCOMPARE(QString::fromStdString(f.W().JobName), job);
        QCOMPARE(f.form.windowTitle(), "ZarnCam Layout (" + job + ")");
        QVERIFY(!f.W().Changed);
    }

    // The profile panel reads the file only after "Yes" to the question, once.
    void profileImportAsksBeforeItClears() {
        Fixture f;
        f.ImportDxf();
        const Records drawing = AllRecords(f.W());
        f.open =
            f.Write("profile.txt",
                    "layer\tpiece\tx\ty\n"
                    "L1\tA\t0\t1\nL1\tA\t1\t2\nL1\tB\t0\t1\nL1\tB\t2\t3\nL2\tC\t0\t0.5\nL2\tC\t1\t0.5\n");
        QStringList seen;
        QTimer::singleShot(0, &f.form, [&] {
            auto* panel = f.form.ProfileImport();
            QVERIFY(panel->isVisible());
            QCOMPARE(panel->Close_bt->text(), "Close");
            QCOMPARE(panel->Import->objectName(), "Import");
            QVERIFY(panel->findChild<QWidget*>("Ocean_pan"));
            // No: nothing changes and the panel can still import.
            f.answerYes = false;
            panel->Import->click();
            seen << QString::number(f.questions.size()) << QString::number(panel->ListBox1->count());
            QCOMPARE(AllRecords(f.W()), drawing);
            QVERIFY(panel->Import->isEnabled());
            f.answerYes = true;
            panel->Import->click();
            seen << panel->Piece_lab->text() << QString::number(panel->ListBox1->count())
                 << panel->ListBox1->item(0)->text();
            QVERIFY(!panel->Import->isEnabled());
            panel->Close_bt->click();
        });
        QVERIFY(f.form.RunAction("Topographicaldata1"));
        QCOMPARE(f.questions, QStringList(2, "Clear Drawing from memory, Are you sure ?"));
        QCOMPARE(seen, (QStringList{"1", "0", "Number of parts 3", "6", "L1 , A , 0 , 1"}));
        QCOMPARE(f.asked.last(), "Import Topographical file||Data (data) (*.txt);;All files (*)");
        const Records profiles = AllRecords(f.W());
        QVERIFY(!profiles.empty());
        // The first key stays on layer 1; the next goes to layer 2 and names it.
        for (const auto& r : profiles) QVERIFY(r[0] == 1 || r[0] == 2);
        QCOMPARE(f.W().layers[2].name, "L2");
        QVERIFY(f.W().Changed);
        QCOMPARE(f.form.changed_lab->text(), "unsaved");
    }

    // The plotter-unit question of HPGL is a Yes/No question; Yes imports at scale 1.0.
    void hpglScaleQuestion_data() {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<int32_t>("x");
        QTest::newRow("yes") << true << 1016;
        QTest::newRow("no") << false << 1000;
    }
    void hpglScaleQuestion() {
        QFETCH(bool, yes);
        QFETCH(int32_t, x);
        Fixture f;
        f.answerYes = yes;
        f.W().settings.HpglScale = 0.98425;
        f.open = f.Write("plot.plt", "IN;MV;SP1;PU0,0;PD1016,0;PU;");
        QVERIFY(f.form.RunAction("HPGLImport1"));
        QCOMPARE(f.questions, QStringList{"Import this HPGL file at scale 1.0 instead of 0.98425 ?"});
        int32_t widest = 0;
        for (const auto& r : AllRecords(f.W())) widest = std::max(widest, r[2]);
        QCOMPARE(widest, x);
    }

    // Cancel during a long import gives back the job as it was: records, layer names, unsaved mark.
    void cancelledImportLeavesTheJobAsItWas() {
        Fixture f;
        f.ImportDxf();
        const QString job = f.dir.filePath("job.MVF");
        f.save = job;
        QVERIFY(f.form.RunAction("SaveAs1"));
        QVERIFY(!f.W().Changed);
        const Records before = AllRecords(f.W());
        const std::string name1 = f.W().layers[1].name;

        QByteArray program = "T7 M6\n";
        for (int i = 0; i < 20000; ++i) program += "G1 X" + QByteArray::number(i % 100) + " Y1 Z-0.1\n";
        f.open = f.Write("long.nc", program);
        QTimer::singleShot(0, &f.form, [&f] {
            if (auto* guard = f.form.findChild<zarn::ui::ImportProgress*>())
                guard->Cancel();
        });
        QVERIFY(f.form.RunAction("GCodeImport2"));
        QCOMPARE(AllRecords(f.W()), before);
        QCOMPARE(f.W().layers[1].name, name1);
        QVERIFY(!f.W().Changed);
        QCOMPARE(f.form.changed_lab->text(), " ");
        QCOMPARE(f.form.Prompt->text(), "Import of long.nc cancelled: the job is as it was");

        // The store is whole: the next import and a save work as usual.
        QVERIFY(f.form.RunAction("GCodeImport2"));
        QVERIFY(AllRecords(f.W()).size() > before.size() + 20000);
        QVERIFY(zarn::SaveJob(f.W(), job.toStdString()));
    }

    // While a reader runs, closing the window waits: the job is neither asked about nor lost.
    void closingWaitsWhileAReaderRuns() {
        Fixture f;
        QByteArray program;
        for (int i = 0; i < 20000; ++i) program += "G1 X" + QByteArray::number(i % 100) + " Y2 Z-0.1\n";
        f.open = f.Write("long.nc", program);
        bool closeAccepted = true;
        QTimer::singleShot(0, &f.form, [&f, &closeAccepted] {
            QCloseEvent close;
            QCoreApplication::sendEvent(&f.form, &close);
            closeAccepted = close.isAccepted();
        });
        QVERIFY(f.form.RunAction("GCodeImport2"));
        QVERIFY(!closeAccepted);
        QVERIFY(f.questions.isEmpty());
        QVERIFY(f.form.isVisible());
        QVERIFY(AllRecords(f.W()).size() >= 20000);
    }

    // Filters: the format's own first, then today's extensions, then all files. A dialog whose
    // folder the settings leave blank opens where it was last used.
    void dialogsKeepTheirFiltersAndLastFolder() {
        Fixture f;
        QVERIFY(f.form.RunAction("GCodeImport2"));
        QVERIFY(f.form.RunAction("HPGLImport1"));
        QVERIFY(f.form.RunAction("ExcellonPCBDrill1"));
        QVERIFY(f.form.RunAction("EPSorAI1"));
        QCOMPARE(
            f.asked,
            (QStringList{
                "Import Gcode file||G-Code file(*.NC) (*.NC* *.nc*);;G-Code file(*.tap) (*.TAP* *.tap*);;"
                "G-Code file (*.ngc *.gcode *.NGC *.GCODE);;All files (*)",
                "Import HPGL file||HPGL plotter file (*.PLT *.plt);;"
                "HPGL plotter file (*.hpgl *.hpg *.HPGL *.HPG);;All files (*)",
                "Import Excellon drill for PCB||Excellon Drill (*.NC* *.nc*);;"
                "Excellon Drill (*.drl *.xln *.DRL *.XLN);;All files (*)",
                "Import EPS/AI file||EPS Postscript file (*.eps)   (*.EPS *.eps);;"
                "AI Adobe Illistrator file (*.ai)  (*.AI *.ai);;PostScript file (*.ps *.PS);;"
                "All files (*)"}));

        f.open = f.Write("drills.drl", "M48\nT1C0.035\n%\nT1\nX1000Y1000\nM30\n");
        QVERIFY(f.form.RunAction("ExcellonPCBDrill1"));
        f.asked.clear();
        QVERIFY(f.form.RunAction("ExcellonPCBDrill1"));
        QVERIFY(f.form.RunAction("GCodeImport2"));
        QCOMPARE(f.asked[0].section('|', 1, 1), f.dir.path());
        // Each dialog has its own memory.
        QCOMPARE(f.asked[1].section('|', 1, 1), QString());
        // A folder named in the settings comes first.
        f.W().settings.GcodeDir = "/cnc";
        f.open = f.Write("part.ngc", "G0 X1 Y1\n");
        QVERIFY(f.form.RunAction("GCodeImport2"));
        QCOMPARE(f.asked.last().section('|', 1, 1), "/cnc");
        // Open and Save As share the job folder; a blank setting falls back to the last one.
        f.ImportDxf();
        f.open = f.dir.filePath("none.MVF");
        QVERIFY(f.form.RunAction("Open1"));
        f.asked.clear();
        f.save = {};
        QVERIFY(f.form.RunAction("SaveAs1"));
        QCOMPARE(f.asked.last(),
                 "Save as|" + f.dir.path() + "|ZarnCam  (Mirvex )  ( .MVF) (*.MVF *.mvf);;All files (*)");
    }

    // Every extension an import is chosen by shows in its dialog under a filter of its own, not only
    // under "All files" (the dialog's own matching ignores case).
    void everyImportExtensionIsOfferedByItsDialog() {
        using zarn::ImportFormat;
        namespace F = zarn::ui::Filters;
        const std::pair<ImportFormat, QString> dialogs[] = {
            {ImportFormat::Gcode, F::Gcode()}, {ImportFormat::Hpgl, F::Hpgl()},
            {ImportFormat::Dxf, F::Dxf()},     {ImportFormat::Excellon, F::Excellon()},
            {ImportFormat::Eps, F::Eps()},     {ImportFormat::Topo, F::Topo()},
            {ImportFormat::Mvf, F::Job()},     {ImportFormat::Bitmap, F::Pictures()}};
        for (const auto& [format, filter] : dialogs) {
            QStringList patterns;
            for (const QString& entry : filter.split(";;")) {
                if (entry.startsWith("All files"))
                    continue;
                const qsizetype open = entry.lastIndexOf('(');
                patterns << entry.mid(open + 1).chopped(1).split(' ', Qt::SkipEmptyParts);
            }
            for (const std::string_view ext : zarn::FormatExtensions(format)) {
                const QString e = QString::fromLatin1(ext.data(), static_cast<qsizetype>(ext.size()));
                const QString name = "part." + e;
                const bool offered = std::any_of(patterns.begin(), patterns.end(), [&](const QString& p) {
                    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(p),
                                              QRegularExpression::CaseInsensitiveOption)
                        .match(name)
                        .hasMatch();
                });
                QVERIFY2(offered, qPrintable(name + " in " + filter));
            }
        }
        // The filters built from the list read as they always did.
        QCOMPARE(F::Dxf(), "DXF (autoCad) (*.DXF *.dxf);;All files (*)");
        QCOMPARE(F::Topo(), "Data (data) (*.txt);;All files (*)");
        QCOMPARE(F::Job(), "Mirvex MVF (*.MVF *.mvf);;All files (*)");
        // The bitmap window offers every picture it reads first.
        QCOMPARE(F::Pictures(),
                 "All pictures (*.bmp *.BMP *.png *.PNG *.jpg *.JPG *.jpeg *.JPEG);;Bitmaps (*.bmp *.BMP);;"
                 "PNG and JPEG pictures (*.png *.PNG *.jpg *.JPG *.jpeg *.JPEG);;All files (*)");
    }
};

QTEST_MAIN(FileExchangeTest)
#include "file_exchange_qtest.moc"
