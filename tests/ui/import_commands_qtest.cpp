// The File menu's import entries driven through the window's actions: the file dialog each one
// opens, the Z value question of DXF, the code list of G-code, and Cancel.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "files/job_file.h"
#include "store/entity_record.h"
#include "store/layer_table.h"
#include "ui/code_list_model.h"
#include "ui/import_progress.h"
#include "ui/profile_import_panel.h"
#include "ui/zarnform.h"
#include "ui/zvalue_dialog.h"

using zarn::ui::TZarnform;

class ImportCommandsTest : public QObject {
    Q_OBJECT

  private:
    // A shown window whose file dialog answers `file` (empty: Cancel) and whose Z question answers
    // `zAnswer`; both record what they were asked.
    struct Fixture {
        QTemporaryDir dir;
        TZarnform form;
        QString file;
        QStringList dialogs;  // "title|folder|filter"
        std::optional<bool> zAnswer;
        int zAsked = 0;
        Fixture() {
            form.readStartupFiles = nullptr;
            form.chooseOpenFile = [this](const QString& title, const QString& folder, const QString& filter) {
                dialogs << title + '|' + folder + '|' + filter;
                return file;
            };
            form.chooseZValueSource = [this] {
                ++zAsked;
                return zAnswer;
            };
            // No save dialog opens in a test: a Save As that is not answered is cancelled.
            form.chooseSaveFile = [](const QString&, const QString&, const QString&) { return QString(); };
            form.show();
        }
        zarn::Workspace& W() { return form.workspace(); }
        QString Write(const char* name, const QByteArray& text) {
            const QString path = dir.filePath(name);
            QFile out(path);
            if (!out.open(QIODevice::WriteOnly))
                qFatal("cannot write %s", qPrintable(path));
            out.write(text);
            return path;
        }
        std::vector<int32_t> AllZ() {
            std::vector<int32_t> z;
            for (int layer = 1; layer <= zarn::LayerTable::LayerCount; ++layer)
                W().store.ForEach(layer, [&](const zarn::EntityRecord& r) { z.push_back(r.z); });
            return z;
        }
        QStringList CodeList() { return form.CodeLines()->Lines(); }
        QString Unsaved() { return form.findChild<QLabel*>("changed_lab")->text(); }
    };

    static QByteArray Dxf() {
        return "0\nSECTION\n2\nENTITIES\n"
               "0\nLINE\n8\nCUT\n10\n1.0\n20\n1.0\n30\n-2.5\n11\n3.0\n21\n1.0\n31\n-2.5\n"
               "0\nENDSEC\n0\nEOF\n";
    }

  private slots:
    void entriesOpenTheirDialogAndCancelChangesNothing_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("expected");
        QTest::newRow("gcode") << "GCodeImport2"
                               << "Import Gcode file|/g|G-Code file(*.NC) (*.NC* *.nc*);;"
                                  "G-Code file(*.tap) (*.TAP* *.tap*);;G-Code file (*.ngc *.gcode *.NGC *.GCODE);;"
                                  "All files (*)";
        QTest::newRow("hpgl") << "HPGLImport1"
                              << "Import HPGL file|/h|HPGL plotter file (*.PLT *.plt);;"
                                 "HPGL plotter file (*.hpgl *.hpg *.HPGL *.HPG);;All files (*)";
        QTest::newRow("dxf") << "DXFImport1" << "Import Dxf file|/d|DXF (autoCad) (*.DXF *.dxf);;All files (*)";
        QTest::newRow("excellon") << "ExcellonPCBDrill1"
                                  << "Import Excellon drill for PCB||Excellon Drill (*.NC* *.nc*);;"
                                     "Excellon Drill (*.drl *.xln *.DRL *.XLN);;All files (*)";
        QTest::newRow("eps") << "EPSorAI1"
                             << "Import EPS/AI file|/h|EPS Postscript file (*.eps)   (*.EPS *.eps);;"
                                "AI Adobe Illistrator file (*.ai)  (*.AI *.ai);;PostScript file (*.ps *.PS);;"
                                "All files (*)";
        QTest::newRow("topo") << "Topographicaldata1" << "Import Topographical file|/d|Data (data) (*.txt);;All files (*)";
    }
    void entriesOpenTheirDialogAndCancelChangesNothing() {
        QFETCH(QString, action);
        QFETCH(QString, expected);
        Fixture f;
        f.W().settings.GcodeDir = "/g";
        f.W().settings.HpglDir = "/h";
        f.W().settings.DxfDir = "/d";
        f.form.CodeLines()->Append(QString("kept"));
        QVERIFY(f.form.RunAction(action));
        QCOMPARE(f.dialogs, QStringList{expected});
        QCOMPARE(f.zAsked, 0);
        QVERIFY(f.AllZ().empty());
        QVERIFY(!f.W().Changed);
        QCOMPARE(f.Unsaved(), " ");
        QCOMPARE(f.CodeList(), QStringList{"kept"});
    }

    void dxfTakesTheZChoice_data() {
        QTest::addColumn<bool>("before");
        QTest::addColumn<std::optional<bool>>("answer");
        QTest::addColumn<bool>("fileZ");
        QTest::newRow("layer") << true << std::optional<bool>(false) << false;
        QTest::newRow("file") << false << std::optional<bool>(true) << true;
        QTest::newRow("closed keeps file") << true << std::optional<bool>() << true;
        QTest::newRow("closed keeps layer") << false << std::optional<bool>() << false;
    }
    void dxfTakesTheZChoice() {
        QFETCH(bool, before);
        QFETCH(std::optional<bool>, answer);
        QFETCH(bool, fileZ);
        Fixture f;
        f.W().import.UseFileZ = before;
        f.file = f.Write("part.dxf", Dxf());
        f.zAnswer = answer;
        QVERIFY(f.form.RunAction("DXFImport1"));
        QCOMPARE(f.zAsked, 1);
        QCOMPARE(f.W().import.UseFileZ, fileZ);
        QCOMPARE(QString::fromStdString(f.W().ImportFileName), f.file);
        const std::vector<int32_t> z = f.AllZ();
        QVERIFY(!z.empty());
        for (int32_t value : z) QCOMPARE(value == zarn::ZByLayer, !fileZ);
        QVERIFY(f.W().Changed);
        QCOMPARE(f.Unsaved(), "unsaved");
    }

    void gcodeFillsTheCodeListWhenTheViewerIsOn() {
        Fixture f;
        f.file = f.Write("part.nc", "G0 X1 Y1\nG1 X2 Y2 Z-0.5\nM30\n");
        f.form.CodeLines()->Append(QString("old"));
        f.form.HideClick();
        QVERIFY(f.form.Action("GcodeViewer1")->isChecked());
        // The tool bar button is the same entry.
        QVERIFY(f.form.SpeedButton1->isEnabled());
        f.form.SpeedButton1->click();
        QCOMPARE(f.dialogs.size(), 1);
        QVERIFY(f.form.Code_view->isVisible());
        QVERIFY(f.W().import.CodeListOn);
        const QStringList lines = f.CodeList();
        QVERIFY(lines.size() > 1);
        QCOMPARE(lines.first(), f.file);
        QVERIFY(lines.contains("G1 X2 Y2 Z-0.5"));
        QVERIFY(!f.AllZ().empty());
        QCOMPARE(f.Unsaved(), "unsaved");
    }

    // With the viewer off nothing read is echoed, but the list still starts again with the import
    // and ends with its report, so that showing it afterwards tells about this import.
    void gcodeEchoesNothingWhenTheViewerIsOff() {
        Fixture f;
        f.file = f.Write("part.nc", "G0 X1 Y1\nG1 X2 Y2 Z-0.5\nM30\n");
        QVERIFY(f.form.RunAction("GcodeViewer1"));  // unchecks it
        QVERIFY(!f.form.Action("GcodeViewer1")->isChecked());
        f.form.CodeLines()->Append(QString("old"));
        QVERIFY(f.form.RunAction("GCodeImport2"));
        QCOMPARE(f.CodeList(), (QStringList{f.file, "part.nc: 2 read"}));
        QVERIFY(!f.form.Code_view->isVisible());
        QVERIFY(!f.AllZ().empty());
    }

    // The list holds the tail of what was read: a file longer than the list keeps its last lines
    // and the report after them; each import and New start it again.
    void codeListKeepsTheTailOfEachImportOnly() {
        Fixture f;
        QVERIFY(f.form.Code_view->isVisible());
        const int limit = f.form.CodeLines()->Limit();
        QByteArray program;
        for (int i = 0; i < limit + 100; ++i) program += "G1 X" + QByteArray::number(i) + " Y1\n";
        f.file = f.Write("long.nc", program);
        QVERIFY(f.form.RunAction("GCodeImport2"));
        QStringList lines = f.CodeList();
        QCOMPARE(lines.size(), limit);
        QCOMPARE(f.form.CodeLines()->rowCount(), limit);
        QVERIFY(!lines.contains("G1 X99 Y1"));
        QVERIFY(lines.contains("G1 X" + QString::number(limit + 99) + " Y1"));
        QCOMPARE(lines.last(), "long.nc: " + QString::number(limit + 100) + " read");

        f.file = f.Write("short.nc", "G0 X1 Y1\nG1 X2 Y2\n");
        QVERIFY(f.form.RunAction("GCodeImport2"));
        QCOMPARE(f.CodeList(), (QStringList{f.file, "G0 X1 Y1", "G1 X2 Y2", "short.nc: 2 read"}));
        // Another kind of file starts it again too.
        f.file = f.Write("part.dxf", Dxf());
        f.zAnswer = true;
        QVERIFY(f.form.RunAction("DXFImport1"));
        lines = f.CodeList();
        QCOMPARE(lines.first(), f.file);
        QVERIFY(!lines.contains("G0 X1 Y1"));
        QVERIFY(lines.contains("LINE"));

        f.form.askYesNoCancel = [](const QString& q) {
            // Clear without saving first.
            return int(q.startsWith("Drawing has changed") ? QMessageBox::No : QMessageBox::Yes);
        };
        QVERIFY(f.form.RunAction("New1"));
        QVERIFY(f.CodeList().isEmpty());
        QCOMPARE(f.form.CodeLines()->rowCount(), 0);
    }

    // "New" and "Open" start another job: an import afterwards must not begin at the pen of the last
    // job's drawing (pen down in relative mode far away), while imports within one job carry it over.
    void aNewJobForgetsWhereTheLastImportLeftThePen() {
        const QByteArray plot = "IN;SP1;PA400,400;PD;PA800,400,800,800;PU;PA1200,400;PD;PA1600,400;PU;";
        const auto records = [](zarn::Workspace& ws) {
            std::vector<std::array<int32_t, 4>> all;
            for (int layer = 1; layer <= zarn::LayerTable::LayerCount; ++layer)
                ws.store.ForEach(layer, [&](const zarn::EntityRecord& r) {
                    all.push_back({layer, r.kind, r.x, r.y});
                });
            return all;
        };
        Fixture fresh;
        fresh.file = fresh.Write("plot.plt", plot);
        QVERIFY(fresh.form.RunAction("HPGLImport1"));
        const auto expected = records(fresh.W());
        QVERIFY(expected.size() >= 6);

        // A DXF, then a plot that ends with the pen down in relative mode: within one job the
        // imports keep the pen where the last one left it.
        const auto leaveThePenDown = [](Fixture& f) {
            f.file = f.Write("part.dxf", Dxf());
            f.zAnswer = true;
            QVERIFY(f.form.RunAction("DXFImport1"));
            f.file = f.Write("open.plt", "IN;SP1;PA5000,5000;PD;PR100,0;");
            QVERIFY(f.form.RunAction("HPGLImport1"));
            QVERIFY(!f.W().import.PenUp);
            QCOMPARE(f.W().hpglPlotMode, 'R');
        };

        Fixture sameJob;
        leaveThePenDown(sameJob);
        sameJob.form.askYesNoCancel = [](const QString& q) {
            // Clear without saving first.
            return int(q.startsWith("Drawing has changed") ? QMessageBox::No : QMessageBox::Yes);
        };
        QVERIFY(sameJob.form.RunAction("New1"));
        QVERIFY(sameJob.W().import.PenUp);
        sameJob.file = sameJob.Write("plot.plt", plot);
        QVERIFY(sameJob.form.RunAction("HPGLImport1"));
        QCOMPARE(records(sameJob.W()), expected);

        // Open resets it as well, once the job has been read.
        Fixture opened;
        const QString job = opened.dir.filePath("job.MVF");
        QVERIFY(zarn::SaveJob(opened.W(), job.toStdString()));
        leaveThePenDown(opened);
        opened.form.askYesNoCancel = [](const QString&) { return int(QMessageBox::No); };
        opened.file = job;
        QVERIFY(opened.form.RunAction("Open1"));
        QVERIFY(opened.W().import.PenUp);
        QCOMPARE(opened.W().hpglPlotMode, 'A');
        QCOMPARE(opened.W().import.PenX, 0.0);
    }

    // The drawing unit chosen in the dialog reaches the reader: 3 mm in an inch job.
    void dxfUnitChosenInTheDialogScalesTheDrawing() {
        Fixture f;
        f.file = f.Write("part.dxf", Dxf());
        f.zAnswer = true;
        zarn::ui::TZvalueDialog* dialog = f.form.ZvalueDialog();
        QCOMPARE(dialog->dxf_unit->currentIndex(), 0);
        QVERIFY(dialog->dxf_text->isChecked());
        dialog->dxf_unit->setCurrentIndex(dialog->dxf_unit->findText("mm"));
        QVERIFY(f.form.RunAction("DXFImport1"));
        std::vector<int32_t> xs;
        for (int layer = 1; layer <= zarn::LayerTable::LayerCount; ++layer)
            f.W().store.ForEach(layer, [&](const zarn::EntityRecord& r) {
                if (r.kind == zarn::RecordKind::VectorUser) xs.push_back(r.x);
            });
        QCOMPARE(xs, std::vector<int32_t>{118});
    }

    // What the user must see of an import stands in a box beside the window (not modal): the job's
    // unit taken for a drawing that names none, a file that gave nothing or came in only in part.
    // An import that went through whole and as written shows no box.
    void importReportIsShownWhereItIsSeen_data() {
        QTest::addColumn<bool>("listShown");
        QTest::addColumn<QByteArray>("dxf");
        QTest::addColumn<int>("icon");  // 0: no box
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("more");  // the start of the lines under it
        const QByteArray inch = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n1\n0\nENDSEC\n";
        const QByteArray point = "0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\n1\n20\n1\n";
        struct Row {
            const char* name;
            QByteArray dxf;
            int icon;
            QString text;
            QString more;
        };
        const Row rows[] = {
            {"whole, unit named", inch + point + "0\nENDSEC\n0\nEOF\n", 0, QString(), QString()},
            {"unit assumed", Dxf(), int(QMessageBox::Information), "part.dxf: 1 read",
             "The file names no unit: its numbers were taken in the job's unit."},
            {"cut off", inch + point + "0\n", int(QMessageBox::Warning),
             "only part of the file was imported (the file is cut off):\npart.dxf: 1 read; the file is cut off",
             "imported: 1 POINT"},
            {"nothing", inch + "0\nENDSEC\n0\nEOF\n", int(QMessageBox::Warning),
             "nothing was imported:\npart.dxf: nothing read", "unit: inch"},
        };
        for (bool listShown : {true, false})
            for (const Row& row : rows)
                QTest::newRow(qPrintable(QString(row.name) + (listShown ? ", list shown" : ", list hidden")))
                    << listShown << row.dxf << row.icon << row.text << row.more;
    }
    void importReportIsShownWhereItIsSeen() {
        QFETCH(bool, listShown);
        QFETCH(QByteArray, dxf);
        QFETCH(int, icon);
        QFETCH(QString, text);
        QFETCH(QString, more);
        Fixture f;
        if (!listShown)
            QVERIFY(f.form.RunAction("GcodeViewer1"));
        QCOMPARE(f.form.Code_view->isVisible(), listShown);
        f.file = f.Write("part.dxf", dxf);
        f.zAnswer = true;
        QVERIFY(f.form.RunAction("DXFImport1"));
        // The summary stands on the prompt line and at the end of the list's report, shown or not.
        QVERIFY2(f.form.Prompt->text().startsWith("part.dxf: "), qPrintable(f.form.Prompt->text()));
        QVERIFY(f.CodeList().contains(f.form.Prompt->text()));
        auto* box = f.form.findChild<QMessageBox*>("ImportReportBox");
        if (icon == 0) {
            QVERIFY(!box || !box->isVisible());
            return;
        }
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QVERIFY(!box->isModal());
        QCOMPARE(int(box->icon()), icon);
        QCOMPARE(box->text(), text);
        QVERIFY2(box->informativeText().startsWith(more), qPrintable(box->informativeText()));
        // The next import reuses the box.
        QVERIFY(f.form.RunAction("DXFImport1"));
        QCOMPARE(f.form.findChildren<QMessageBox*>("ImportReportBox").size(), 1);
    }

    // A file that cannot be read, or gives nothing, is told the same way whichever entry read it: on
    // the error line, at the end of the code list and in the report box, with no box that holds up
    // the reader.
    void failedImportIsToldTheSameWayForEveryKind_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exists");  // an empty file; else none at all
        const struct {
            const char* action;
            const char* ext;
            bool empty;  // the kind reads an empty file as one that gave nothing
        } kinds[] = {{"DXFImport1", "dxf", true},        {"HPGLImport1", "plt", true},
                     {"GCodeImport2", "nc", true},       {"ExcellonPCBDrill1", "drl", true},
                     {"EPSorAI1", "eps", true},          {"Topographicaldata1", "txt", true},
                     {"ImportJobMVF1", "MVF", false}};
        for (const auto& kind : kinds) {
            QTest::newRow(qPrintable(QString(kind.action) + " missing"))
                << kind.action << QString("missing.") + kind.ext << false;
            if (kind.empty)
                QTest::newRow(qPrintable(QString(kind.action) + " empty"))
                    << kind.action << QString("empty.") + kind.ext << true;
        }
    }
    void failedImportIsToldTheSameWayForEveryKind() {
        QFETCH(QString, action);
        QFETCH(QString, name);
        QFETCH(bool, exists);
        Fixture f;
        f.zAnswer = true;
        f.form.reporter().askYesNo = [](const QString&) { return true; };
        f.file = exists ? f.Write(qPrintable(name), "") : f.dir.filePath(name);
        // The profile data panel waits for its own buttons.
        QTimer::singleShot(0, &f.form, [&f] {
            if (auto* panel = f.form.findChild<zarn::ui::TProfileImport*>()) {
                panel->ImportClick();
                panel->Close_bt->click();
            }
        });
        QVERIFY(f.form.RunAction(action));
        QVERIFY(!QApplication::activeModalWidget());
        const QString error = exists ? name + ": nothing was imported"
                                     : "Error opening " + f.file + ": No such file or directory";
        QCOMPARE(f.form.errprompt->text(), error);
        QCOMPARE(f.CodeList().first(), f.file);
        QCOMPARE(f.CodeList().last(), error);
        auto* box = f.form.findChild<QMessageBox*>("ImportReportBox");
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QCOMPARE(box->icon(), QMessageBox::Warning);
        QCOMPARE(box->text(), (exists ? "nothing was imported:\n" : "the file could not be read:\n") + name +
                                  ": nothing read");
    }

    // The question itself: its texts, layer Z chosen at first, the choice kept only with "OK".
    void zValueDialogAnswersOnlyWithOk() {
        TZarnform form;
        zarn::ui::TZvalueDialog* dialog = form.ZvalueDialog();
        QCOMPARE(dialog->windowTitle(), "Z Value selection");
        QCOMPARE(dialog->size(), dialog->DXF_Zval_pan->size() + QSize(15, 35));
        QVERIFY(dialog->findChild<QLabel*>()->text() == "Z coordinate from file");
        QCOMPARE(dialog->Use_3dval->text(), "Use Z value from file");
        QCOMPARE(dialog->Use_Layerval->text(), "Use Layer Z value");
        QCOMPARE(dialog->close_z->text(), "OK");
        QVERIFY(dialog->Use_Layerval->isChecked());

        QTimer::singleShot(0, dialog, [dialog] { dialog->close_z->click(); });
        QCOMPARE(dialog->Run(), std::optional<bool>(false));

        QTimer::singleShot(0, dialog, [dialog] {
            dialog->Use_3dval->setChecked(true);
            dialog->close_z->click();
        });
        QCOMPARE(form.chooseZValueSource(), std::optional<bool>(true));

        QTimer::singleShot(0, dialog, [dialog] {
            dialog->Use_Layerval->setChecked(true);
            dialog->reject();
        });
        QCOMPARE(dialog->Run(), std::optional<bool>());
    }
};

QTEST_MAIN(ImportCommandsTest)
#include "import_commands_qtest.moc"
