#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "core/workspace.h"
#include "files/settings_file.h"
#include "ui/numeric_edit.h"
#include "ui/settings_dialog.h"

using zarn::ui::Treal_edit;
using zarn::ui::Tzarnsettings;

namespace {

class Recorder : public zarn::Reporter {
  public:
    void ShowPrompt(const std::string& text) override { prompts.push_back(text); }
    void ShowError(const std::string& text) override { prompts.push_back(text); }
    std::vector<std::string> prompts;
};

template <class T>
T* Find(QWidget& dialog, const char* name) {
    T* w = dialog.findChild<T*>(QString::fromLatin1(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

// Saves a picture of every page when ZARN_SCREENSHOT_DIR names a folder.
void Screenshots(Tzarnsettings& dialog) {
    const QString folder = qEnvironmentVariable("ZARN_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    dialog.show();
    for (int page = 0; page < dialog.Pages->count(); ++page) {
        dialog.Pages->setCurrentIndex(page);
        QApplication::processEvents();
        dialog.grab().save(folder + QString("/settings_page%1.png").arg(page + 1));
    }
    dialog.hide();
}

}  // namespace

class SettingsDialogTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir dir;
    Recorder reporter;

    std::unique_ptr<zarn::Workspace> Fresh() {
        auto ws = std::make_unique<zarn::Workspace>(reporter);
        ws->ProgramDir = dir.path().toStdString();
        zarn::SetSettingsStartValues(*ws);
        return ws;
    }
    void WriteSettingsFile(const QByteArray& text) {
        QFile file(dir.filePath("Zarncam.cfg"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    QByteArray SettingsFileBytes() {
        QFile file(dir.filePath("Zarncam.cfg"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

  private slots:
    void init() {
        QFile::remove(dir.filePath("Zarncam.cfg"));
        QFile::remove(dir.filePath("Zarncam.ext"));
        reporter.prompts.clear();
    }

    void controlsCarryTheirNamesAndCaptions() {
        auto ws = Fresh();
        Tzarnsettings dialog(*ws);
        QCOMPARE(dialog.windowTitle(), QString("Zarncam Configuration"));
        const QStringList pages = {"Screen settings", "File Locations", "Machine Setup", "Multi-Head",
                                   "G-code output"};
        for (int i = 0; i < pages.size(); ++i) QCOMPARE(dialog.Pages->tabText(i), pages[i]);

        const std::pair<const char*, const char*> captions[] = {
            {"CheckBox3", "Enable Grid"},
            {"RadioButton1", "Machine Table (positive)"},
            {"RadioButton2", "Lines only"},
            {"Gray_BG", "Gray Back Ground"},
            {"White_BG", "White Back Ground"},
            {"Black_BG", "Black Back Ground"},
            {"MVF_Browz", "Browze"},
            {"DXF_Browz", "Browze"},
            {"Gcode_browz", "Browze"},
            {"HPGL_Browz", "Browze"},
            {"SPOOLer_Browz", "Browze"},
            {"Inches", "Inch   (0.001\")"},
            {"Tenths", "Inch   (0.0001\")"},
            {"Metric", "Metric (0.01 mm)"},
            {"Out2_MVS", "ZarnCNC spooler"},
            {"Out2_gcode", "Gcode file"},
            {"Router_mill", "3 axis Router / Mill"},
            {"Plasma_cut", "2 axis Plasma "},
            {"Laser_type", "Laser ( aux 1 )"},
            {"Aux2_tooldrop", "ON before tool drop"},
            {"Confirmation_on_drop", "Require Keypress at contour start"},
            {"Tool2_Head2", "Use Tool #2 as Z head 2"},
            {"Tool3_Aux1", "Use Tool #3 as Auxillary 1 "},
            {"Tool4_Aux2", "Use Tool #4 as Auxillary 2 "},
            {"CheckBox1", "Drop Z axis to Zero first"},
            {"CheckBox2", "Drop Z axis to Zero first"},
            {"MV_autoZck", "Auto Drop and Raise Z axis"},
            {"Gcode_LinuxCNC", "LinuxCNC (RS274/NGC)"},
            {"Gcode_GRBL", "GRBL 1.1"},
            {"Gcode_grbl_m7", "GRBL has M7: Auxillary 2 as mist"},
            {"Save", "Save"},
            {"Closecfg", "OK"},
            {"Cancel", "Cancel"},
        };
        for (const auto& [name, caption] : captions)
            QCOMPARE(Find<QAbstractButton>(dialog, name)->text(), QString(caption));

        const std::pair<const char*, int> decimals[] = {
            {"Nest_angle", 2},   {"Cursor_step", 3}, {"Gridsize", 3},      {"hpglinscale", 5},
            {"Table_length", 3}, {"Table_width", 3}, {"Table_Ztravel", 3}, {"Aux2_dwell", 2},
            // The heights and the rapid rate in the job's unit: inches at start.
            {"Gcode_safeZ", 4},  {"Gcode_retract", 4}, {"Gcode_rapid", 1},  {"Gcode_spindle_scale", 4},
            {"Gcode_laser_smax", 0}, {"Gcode_torch_s", 0}};
        for (const auto& [name, places] : decimals)
            QCOMPARE(Find<Treal_edit>(dialog, name)->Dec_places(), places);
        for (const char* name : {"MVF_files", "DXF_files", "GCODE_files", "HPGL_files", "Spooler_dir",
                                 "Gcode_extension", "Gcode_aux1_out", "Gcode_aux2_out", "Gcode_preheat_out"})
            Find<QLineEdit>(dialog, name);
        // Every box of the G-code page is reached from its caption's mnemonic.
        for (QLabel* label : dialog.Pages->widget(4)->findChildren<QLabel*>())
            if (label->text().contains('&'))
                QVERIFY2(label->buddy(), qPrintable(label->text()));
    }

    void startsWithTheDesignedChoicesWithoutAFile() {
        auto ws = Fresh();
        Tzarnsettings dialog(*ws);
        QVERIFY(dialog.White_BG->isChecked());
        QVERIFY(dialog.Inches->isChecked());
        QVERIFY(!dialog.Tenths->isEnabled());
        QVERIFY(dialog.Out2_MVS->isChecked());
        QVERIFY(dialog.Out2_gcode->isEnabled());
        QVERIFY(dialog.Gcode_LinuxCNC->isChecked());
        // 5 mm and 5000 mm/min, shown in the inch job's unit.
        QCOMPARE(dialog.Gcode_safeZ->text(), QString("0.1969"));
        QCOMPARE(dialog.Gcode_rapid->text(), QString("196.9"));
        QCOMPARE(dialog.Gcode_extension->text(), QString("nc"));
        QVERIFY(dialog.MV_autoZck->isChecked());
        QCOMPARE(dialog.Spooler_dir->text(), QString("C:\\zarncnc"));
        QCOMPARE(dialog.Cursor_step->text(), QString("0.250"));
        QCOMPARE(dialog.hpglinscale->text(), QString("0.984250"));
        QVERIFY(reporter.prompts.empty());
        Screenshots(dialog);
    }

    void fillsItselfFromTheFile() {
        WriteSettingsFile(
            "[a]\r\n48\r\n[b]\r\n96.5\r\n[c]\r\n4\r\n[d]\r\n3\r\n[e]\r\n/jobs\r\n[f]\r\n/dxf\r\n[g]\r\n/"
            "nc\r\n[h]\r\n/plt\r\n"
            "[i]\r\n25.000000\r\n[j]\r\n45\r\n[k]\r\n2\r\n[l]\r\n1.5\r\n[m]\r\n.X.X.X.X............\r\n[n]"
            "\r\n/spool\r\n"
            "[o]\r\n1.0\r\n[p]\r\n0\r\n[q]\r\n0\r\n[r]\r\n0\r\n[s]\r\n3\r\n[t]\r\n250\r\n");
        auto ws = Fresh();
        Tzarnsettings dialog(*ws);
        QCOMPARE(dialog.Table_length->text(), QString("48.000"));
        QCOMPARE(dialog.Table_width->text(), QString("96.500"));
        QCOMPARE(dialog.Cursor_step->text(), QString("0.250"));  // 25 stored units of 0.01 mm
        QCOMPARE(dialog.Gridsize->text(), QString("2.500"));
        QCOMPARE(dialog.Nest_angle->text(), QString("45.000"));
        QCOMPARE(dialog.Aux2_dwell->text(), QString("1.500"));
        QCOMPARE(dialog.hpglinscale->text(), QString("0.984250"));
        QVERIFY(dialog.Metric->isChecked());
        QVERIFY(dialog.Plasma_cut->isChecked());
        QVERIFY(dialog.Black_BG->isChecked());
        QCOMPARE(dialog.MVF_files->text(), QString("/jobs"));
        QCOMPARE(dialog.Spooler_dir->text(), QString("/spool"));
        QVERIFY(!dialog.Aux2_tooldrop->isChecked());
        QVERIFY(dialog.Confirmation_on_drop->isChecked());
        QVERIFY(!dialog.Tool2_Head2->isChecked());
        QVERIFY(dialog.Tool3_Aux1->isChecked());
        QVERIFY(!dialog.Tool4_Aux2->isChecked());
        QVERIFY(ws->settings.ShowGrid && !ws->settings.ShowRapidLine && ws->settings.ShowTableBlank);
        QCOMPARE(ws->UnitScale, 100.0);
    }

    void saveWritesTheFileAndStaysOpen() {
        auto ws = Fresh();
        Tzarnsettings dialog(*ws);
        dialog.show();
        // Without a file every check position starts on.
        QVERIFY(dialog.Aux2_tooldrop->isChecked() && dialog.Tool4_Aux2->isChecked());
        for (QCheckBox* box :
             {dialog.Aux2_tooldrop, dialog.Tool2_Head2, dialog.Tool3_Aux1, dialog.Tool4_Aux2})
            box->setChecked(false);
        dialog.Confirmation_on_drop->setChecked(true);
        dialog.Table_length->setText("60");
        dialog.Save->click();
        QVERIFY(dialog.isVisible());
        QVERIFY(SettingsFileBytes().contains("[Checks Boxes]\n.X...XXX............\n"));
        QVERIFY(SettingsFileBytes().contains("[Table X size]\n60\n"));
        QCOMPARE(ws->settings.TableX, 60.0);

        // The next start checks the box again.
        auto next = Fresh();
        Tzarnsettings again(*next);
        QVERIFY(again.Confirmation_on_drop->isChecked());
        QCOMPARE(again.Table_length->text(), QString("60.000"));
    }

    void okTakesTheUnitChangeWithTheOldScaleForTheCursorStep() {
        auto ws = Fresh();
        Tzarnsettings dialog(*ws);
        dialog.Cursor_step->setText("0.125");
        dialog.Metric->setChecked(true);
        dialog.Gridsize->setText("5");
        dialog.Closecfg->click();
        QCOMPARE(ws->settings.CursorStep, 125.0);
        QCOMPARE(ws->UnitScale, 100.0);
        QCOMPARE(ws->settings.UnitMode, 3);
        QCOMPARE(ws->settings.GridStep, 500);
        QVERIFY(!QFile::exists(dir.filePath("Zarncam.cfg")));  // OK does not write
    }

    void cancelTakesNothing() {
        auto ws = Fresh();
        Tzarnsettings dialog(*ws);
        dialog.Aux2_tooldrop->setChecked(false);
        dialog.show();
        dialog.Router_mill->setChecked(true);
        dialog.Closecfg->click();
        QCOMPARE(ws->settings.MachineType, uint8_t(1));

        dialog.show();
        dialog.Plasma_cut->setChecked(true);
        dialog.Aux2_tooldrop->setChecked(true);
        dialog.Table_width->setText("77");
        dialog.Cancel->click();
        QCOMPARE(ws->settings.MachineType, uint8_t(1));
        QCOMPARE(ws->settings.TableY, 0.0);
        // The controls route output reads are back as they were, too.
        QVERIFY(dialog.Router_mill->isChecked());
        QVERIFY(!dialog.Plasma_cut->isChecked());
        QVERIFY(!dialog.Aux2_tooldrop->isChecked());
        QCOMPARE(dialog.Table_width->text(), QString("0.000"));
        QCOMPARE(dialog.Values().machineButton, 1);
    }

    void browseButtonsFillTheirBoxes() {
        auto ws = Fresh();
        Tzarnsettings dialog(*ws);
        QString answer = "/home/op/plots";
        QString startedAt;
        dialog.browseDirectory = [&](QWidget*, const QString& start) {
            startedAt = start;
            return answer;
        };
        dialog.HPGL_files->setText("/old");
        dialog.HPGL_Browz->click();
        QCOMPARE(startedAt, QString("/old"));
        QCOMPARE(dialog.HPGL_files->text(), QString("/home/op/plots"));
        answer.clear();  // Cancel in the chooser
        dialog.HPGL_Browz->click();
        QCOMPARE(dialog.HPGL_files->text(), QString("/home/op/plots"));
        answer = "/opt/zarn";
        dialog.SPOOLer_Browz->click();
        QCOMPARE(dialog.Spooler_dir->text(), QString("/opt/zarn"));
    }

    void gcodePageKeepsItsOwnFile() {
        {
            QFile file(dir.filePath("Zarncam.ext"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("output_type = gcode\ngcode_dialect = grbl\ngcode_safe_z_mm = 8\nroute_later = 3\n"
                       "gcode_torch_s = lots\n");
        }
        auto ws = Fresh();
        ws->UnitScale = 100.0;  // a millimetre job shows the millimetres of the file
        ws->settings.UnitMode = 3;
        Tzarnsettings dialog(*ws);
        QVERIFY(dialog.Out2_gcode->isChecked());
        QVERIFY(dialog.Gcode_GRBL->isChecked());
        QCOMPARE(dialog.Gcode_safeZ->text(), QString("8.00"));
        QCOMPARE(dialog.Gcode_torch_s->text(), QString("1000"));
        QCOMPARE(reporter.prompts, (std::vector<std::string>{"Zarncam.ext line 5: gcode_torch_s = lots is not a number; 1000 used"}));

        // Cancel takes nothing.
        dialog.show();
        dialog.Out2_MVS->setChecked(true);
        dialog.Gcode_safeZ->setText("3");
        dialog.Cancel->click();
        QVERIFY(dialog.Out2_gcode->isChecked());
        QCOMPARE(dialog.Gcode_safeZ->text(), QString("8.00"));
        QCOMPARE(dialog.Extra().safeZMm, 8.0);

        // OK takes the boxes; a value the file would refuse keeps the old one.
        dialog.show();
        dialog.Gcode_LinuxCNC->setChecked(true);
        dialog.Gcode_safeZ->setText("2.5");
        dialog.Gcode_rapid->setText("-1");
        dialog.Gcode_aux2_out->setText("7");
        dialog.Gcode_extension->setText("ngc");
        dialog.Closecfg->click();
        QCOMPARE(dialog.Extra().gcodeDialect, zarn::GcodeDialect::LinuxCnc);
        QCOMPARE(dialog.Extra().safeZMm, 2.5);
        QCOMPARE(dialog.Extra().rapidRateMmPerMin, 5000.0);
        QCOMPARE(dialog.Gcode_rapid->text(), QString("5000"));
        QCOMPARE(dialog.Extra().aux2Output, 7);
        QCOMPARE(dialog.Extra().gcodeExtension, std::string("ngc"));

        // Save writes the file beside the settings file and keeps the line it does not know.
        dialog.Save->click();
        QFile file(dir.filePath("Zarncam.ext"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        for (const char* line : {"output_type = gcode\n", "gcode_dialect = linuxcnc\n", "gcode_safe_z_mm = 2.5\n",
                                 "gcode_aux2_output = 7\n", "gcode_extension = ngc\n", "route_later = 3\n"})
            QVERIFY2(text.contains(line), line);
        // And the next start has it.
        auto next = Fresh();
        Tzarnsettings again(*next);
        QCOMPARE(again.Gcode_extension->text(), QString("ngc"));
        QVERIFY(again.Gcode_LinuxCNC->isChecked());
    }

    // In an inch job the heights and the rapid rate are shown in inches; a box left alone keeps the
    // file's exact millimetres, a changed one goes back to millimetres.
    void gcodeHeightsInTheJobsUnit() {
        auto ws = Fresh();
        ws->UnitScale = 1000.0;
        Tzarnsettings dialog(*ws);
        QCOMPARE(dialog.Gcode_safeZ->text(), QString("0.1969"));
        QCOMPARE(dialog.findChild<QLabel*>("Gcode_safeZ_unit")->text(), QString("in above the surface, for every raise"));
        QCOMPARE(dialog.findChild<QLabel*>("Gcode_rapid_unit")->text(), QString("in/min, for the time estimate"));
        dialog.show();
        dialog.Closecfg->click();
        QCOMPARE(dialog.Extra().safeZMm, 5.0);
        QCOMPARE(dialog.Extra().rapidRateMmPerMin, 5000.0);
        dialog.show();
        dialog.Gcode_safeZ->setText("0.1");
        dialog.Closecfg->click();
        QCOMPARE(dialog.Extra().safeZMm, 2.54);
        QCOMPARE(dialog.Gcode_safeZ->text(), QString("0.1000"));
        // A millimetre job shows millimetres.
        ws->UnitScale = 100.0;
        dialog.SettingsToDialog();
        QCOMPARE(dialog.Gcode_safeZ->text(), QString("2.54"));
        QCOMPARE(dialog.findChild<QLabel*>("Gcode_safeZ_unit")->text(), QString("mm above the surface, for every raise"));
    }

    // A Zarncam.ext that could not be read (here too large) is never replaced by the dialog's values:
    // its other lines would be lost.
    void saveKeepsAnExtraFileItCouldNotRead() {
        const QByteArray big = "route_later = 3\n" + QByteArray(2 * 1024 * 1024, '#');
        {
            QFile file(dir.filePath("Zarncam.ext"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(big);
        }
        auto ws = Fresh();
        Tzarnsettings dialog(*ws);
        reporter.prompts.clear();
        dialog.Gcode_safeZ->setText("4");
        dialog.Save->click();
        QFile file(dir.filePath("Zarncam.ext"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), big);
        QVERIFY(!reporter.prompts.empty());
        QCOMPARE(reporter.prompts.back(),
                 std::string("Error saving Zarncam.ext !: it could not be read at start, so it is left as it is"));
    }

    void opensAtAPage() {
        auto ws = Fresh();
        Tzarnsettings dialog(*ws);
        int shown = -1;
        QTimer::singleShot(0, &dialog, [&] {
            shown = dialog.Pages->currentIndex();
            dialog.Cancel->click();
        });
        QCOMPARE(dialog.ExecAtPage(3), int(QDialog::Rejected));
        QCOMPARE(shown, 3);
    }
};

QTEST_MAIN(SettingsDialogTest)
#include "settings_dialog_qtest.moc"
