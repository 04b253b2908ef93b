// File > "Export G-code" driven through the window: the proposal and filter of its save dialog,
// the program written for the whole job, the selection alone, and Cancel.
#include <QFile>
#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "ui/route_dialog.h"
#include "ui/settings_dialog.h"
#include "ui/zarnform.h"

using zarn::ui::TZarnform;

class GcodeExportTest : public QObject {
    Q_OBJECT

  private:
    struct Fixture {
        QTemporaryDir dir;
        TZarnform form;
        QString answer;  // what the save dialog returns (empty: Cancel)
        QStringList asked;
        Fixture() {
            form.readStartupFiles = nullptr;
            form.chooseZValueSource = [] { return std::optional<bool>(false); };
            form.chooseExportFile = [this](const QString& title, const QString& proposal, const QString& filter,
                                           const QString& suffix) {
                asked << title + '|' + proposal + '|' + filter + '|' + suffix;
                return answer;
            };
            form.show();
        }
        // Two lines on two layers of a drawing in the temporary folder, imported as a DXF.
        void ImportTwoLines() {
            const QString path = dir.filePath("part.dxf");
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("0\nSECTION\n2\nENTITIES\n"
                      "0\nLINE\n8\nA\n10\n1.0\n20\n1.0\n30\n0\n11\n3.0\n21\n1.0\n31\n0\n"
                      "0\nLINE\n8\nB\n10\n5.0\n20\n2.0\n30\n0\n11\n5.0\n21\n4.0\n31\n0\n"
                      "0\nENDSEC\n0\nEOF\n");
            out.close();
            form.chooseOpenFile = [path](const QString&, const QString&, const QString&) { return path; };
            QVERIFY(form.RunAction("DXFImport1"));
        }
        QString Program(const QString& path) {
            QFile in(path);
            return in.open(QIODevice::ReadOnly) ? QString::fromLatin1(in.readAll()) : QString();
        }
    };

  private slots:
    void emptyJobHasNothingToExport() {
        Fixture f;
        QVERIFY(!f.form.RunAction("ExportGcode1"));
        QVERIFY(f.asked.isEmpty());
    }

    void wholeJobWhenNothingIsSelected() {
        Fixture f;
        f.ImportTwoLines();
        f.answer = f.dir.filePath("out.nc");
        QVERIFY(f.form.RunAction("ExportGcode1"));
        QCOMPARE(f.asked.size(), 1);
        const QStringList parts = f.asked.first().split('|');
        // The dialog says what the program is written for.
        QVERIFY2(parts[0].startsWith("Export G-code for LinuxCNC (RS274/NGC), "), qPrintable(parts[0]));
        QVERIFY2(parts[1].endsWith("/untitled.nc"), qPrintable(parts[1]));
        QVERIFY(parts[2].contains("*.nc"));
        QCOMPARE(parts[3], "nc");
        const QString program = f.Program(f.answer);
        QVERIFY2(program.startsWith("(ZarnCam Layout job"), qPrintable(program.left(80)));
        QVERIFY(program.contains("X1.000 Y1.000"));
        QVERIFY(program.contains("X5.000 Y4.000"));
        QVERIFY(program.trimmed().endsWith("M2"));
    }

    // Export G-code routes by what "Create toolpath file" would route by now: the settings dialog's
    // switches as they stand (here automatic Z turned off and not saved), so its program is the one the
    // route dialog writes beside its router file.
    void exportRoutesByTheRouteDialogsOptions() {
        Fixture f;
        f.ImportTwoLines();
        zarn::Workspace& ws = f.form.workspace();
        ws.extra.outputType = zarn::OutputType::Gcode;
        ws.extra.otherLines = {"router_folder = " + f.dir.path().toStdString()};
        f.form.SettingsDialog()->MV_autoZck->setChecked(false);
        bool created = false;
        QTimer::singleShot(0, [&] {
            zarn::ui::TRouteBox* box = f.form.RouteBox();
            created = box->CreateToolpathFile().created;
            box->close_rt_but->click();
        });
        QVERIFY(f.form.RunAction("RouteAll1"));
        QVERIFY(created);
        const QString beside = f.Program(f.dir.filePath("Temp0.nc"));
        QVERIFY2(!beside.isEmpty(), "no G-code beside the router file");

        f.answer = f.dir.filePath("out.nc");
        QVERIFY(f.form.RunAction("ExportGcode1"));
        QCOMPARE(f.Program(f.answer), beside);
    }

    void cancelWritesNothing() {
        Fixture f;
        f.ImportTwoLines();
        QVERIFY(f.form.RunAction("ExportGcode1"));
        QCOMPARE(f.asked.size(), 1);
        QVERIFY(QDir(f.dir.path()).entryList({"*.nc"}, QDir::Files).isEmpty());
    }
};

QTEST_MAIN(GcodeExportTest)
#include "gcode_export_qtest.moc"
