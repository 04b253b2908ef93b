#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include "core/workspace.h"
#include "files/tool_library_file.h"
#include "ui/numeric_edit.h"
#include "ui/tool_dialog.h"
#include "ui/tool_pictures.h"

using zarn::ui::Int_edit;
using zarn::ui::TNewToolName;
using zarn::ui::Treal_edit;
using zarn::ui::TToolmenu;

namespace {

class Recorder : public zarn::Reporter {
  public:
    void ShowPrompt(const std::string& text) override { prompts.push_back(text); }
    void ShowError(const std::string& text) override { prompts.push_back(text); }
    std::vector<std::string> prompts;
};

zarn::ToolRecord Tool(const char* name, char type, int32_t diameter, int32_t maxCut) {
    zarn::ToolRecord t;
    t.name = name;
    t.CutterType = type;
    t.diameter = diameter;
    t.maxCut = maxCut;
    t.xyFeed = 60;
    t.zFeed = 30;
    t.rpm = 18000;
    t.lengthComp = 1500;
    t.coneLength = 400;
    t.coneFlat = 20;
    return t;
}

QStringList Entries(const QListWidget* list) {
    QStringList entries;
    for (int i = 0; i < list->count(); ++i) entries << list->item(i)->text();
    return entries;
}

}  // namespace

class ToolDialogTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir dir;
    Recorder reporter;
    std::unique_ptr<zarn::Workspace> ws;

  private slots:
    void init() {
        reporter.prompts.clear();
        ws = std::make_unique<zarn::Workspace>(reporter);
        ws->ProgramDir = dir.path().toStdString();
        ws->tools[1] = Tool("1/4 End Mill", 'F', 2500, 1250);
        ws->tools[2] = Tool("60 deg V", 'V', 5000, -3000);
        ws->tools[3] = Tool("D", 'D', 1000, 500);  // one character: not in use
        ws->tools[4] = Tool("3mm drill", 'D', 1181, 2000);
    }

    void controlsCarryTheirNamesAndStartValues() {
        TToolmenu dialog(*ws);
        QCOMPARE(dialog.windowTitle(), QString("Tool List"));
        QVERIFY(!dialog.isModal());
        QCOMPARE(dialog.findChild<QListWidget*>("toollistbox")->toolTip(), QString("Double Click to Edit"));
        QCOMPARE(dialog.findChild<QLabel*>("Namelabel")->text(), QString("( No Tool )"));
        QCOMPARE(dialog.findChild<QGroupBox*>("Cutter_type")->title(), QString("Cutter Type"));
        const std::pair<const char*, int> boxes[] = {
            {"dia_edit", 3},   {"Maxcut_edit", 3}, {"lencomp_edit", 3}, {"xyfeed_edit", 1},
            {"zfeed_edit", 1}, {"conlen_edit", 3}, {"conflat_edit", 3}};
        for (const auto& [name, places] : boxes) {
            auto* box = dialog.findChild<Treal_edit*>(name);
            QVERIFY2(box, name);
            QCOMPARE(box->Dec_places(), places);
            QCOMPARE(box->text(), QString("0.0"));
        }
        QCOMPARE(dialog.findChild<Int_edit*>("rpm_edit")->text(), QString("20000"));
        for (const char* name : {"dia_edit", "Maxcut_edit", "conlen_edit", "conflat_edit", "Update_tool"})
            QVERIFY(!dialog.findChild<QWidget*>(name)->isEnabled());
        const std::pair<const char*, const char*> captions[] = {
            {"Flatmill_rb", "End Mill"},    {"Ballnose_rb", "Ball nose"},   {"Conic_rb", "Conical"},
            {"Conflat_rb", "Flat Conical"}, {"Drill_rb", "Drill Bit"},      {"Tap_rb", "Tap"},
            {"Laser_rb", "Laser"},          {"Update_tool", "Update Tool"}, {"New_tool", "New Tool"},
            {"Rename_tool", "Rename"},      {"Save_tools", "Save Tools"},   {"Close_tools", "Close"}};
        for (const auto& [name, caption] : captions)
            QCOMPARE(dialog.findChild<QAbstractButton*>(name)->text(), QString(caption));
    }

    void listShowsUsedSlotsWhenShown() {
        TToolmenu dialog(*ws);
        dialog.ShowToolList();
        QCOMPARE(Entries(dialog.toollistbox),
                 QStringList({"1 - 1/4 End Mill", "2 - 60 deg V", "4 - 3mm drill"}));
        const QString folder = qEnvironmentVariable("ZARN_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            dialog.toollistbox->setCurrentRow(1);
            QApplication::processEvents();
            dialog.grab().save(folder + "/tool_list.png");
        }
    }

    void choosingAnEntryShowsItsTool() {
        TToolmenu dialog(*ws);
        dialog.ShowToolList();
        dialog.toollistbox->setCurrentRow(1);
        QCOMPARE(dialog.CurrentSlot(), 2);
        QCOMPARE(dialog.Namelabel->text(), QString("60 deg V"));
        QCOMPARE(dialog.dia_edit->text(), QString("0.500"));
        QCOMPARE(dialog.Maxcut_edit->text(), QString("0.300"));
        QCOMPARE(ws->tools[2].maxCut, 3000);  // made positive in the slot
        QCOMPARE(dialog.lencomp_edit->text(), QString("1.500"));
        QCOMPARE(dialog.xyfeed_edit->text(), QString("60"));
        QCOMPARE(dialog.zfeed_edit->text(), QString("30"));
        QCOMPARE(dialog.rpm_edit->text(), QString("18000"));
        QCOMPARE(dialog.conlen_edit->text(), QString("0.400"));
        QCOMPARE(dialog.conflat_edit->text(), QString("0.020"));
        QVERIFY(dialog.Conic_rb->isChecked());
        QVERIFY(dialog.conlen_edit->isEnabled() && dialog.Update_tool->isEnabled());
        QVERIFY(!dialog.Toolpicture->pixmap().isNull());

        // The entry after a gap is the slot it names, not its position.
        dialog.toollistbox->setCurrentRow(2);
        QCOMPARE(dialog.CurrentSlot(), 4);
        QCOMPARE(dialog.conlen_edit->text(), QString(" "));
        QVERIFY(dialog.Drill_rb->isChecked());

        dialog.toollistbox->setCurrentRow(0);
        QVERIFY(!dialog.conlen_edit->isEnabled() && !dialog.conflat_edit->isEnabled());
        QVERIFY(dialog.dia_edit->isEnabled());
    }

    void updateStoresTheFields() {
        TToolmenu dialog(*ws);
        dialog.ShowToolList();
        dialog.toollistbox->setCurrentRow(0);
        dialog.dia_edit->setText("0.125");
        dialog.Maxcut_edit->setText("deep");  // not a number: kept
        dialog.xyfeed_edit->setText("42.5");
        dialog.rpm_edit->setText("24000");
        dialog.lencomp_edit->setText("-0.25");
        dialog.Conflat_rb->click();
        QVERIFY(dialog.conlen_edit->isEnabled());
        dialog.conlen_edit->setText("0.5");
        dialog.conflat_edit->setText("0.01");
        dialog.Update_tool->click();
        const zarn::ToolRecord& t = ws->tools[1];
        QCOMPARE(t.CutterType, 'E');
        QCOMPARE(t.diameter, 1250);
        QCOMPARE(t.maxCut, 1250);
        QCOMPARE(dialog.Maxcut_edit->text(), QString("error"));
        QCOMPARE(t.xyFeed, 42);  // halves to even
        QCOMPARE(t.rpm, 24000);
        QCOMPARE(t.lengthComp, -250);
        QCOMPARE(t.coneLength, 500);
        QCOMPARE(t.coneFlat, 10);
        QVERIFY(!dialog.Update_tool->isEnabled() && !dialog.dia_edit->isEnabled());
        QVERIFY(dialog.toollistbox->isEnabled());
        QVERIFY(!QFile::exists(dir.filePath("TOOLLIST.LS2")));  // nothing on disk yet
    }

    void updateLeavesConeFieldsOfOtherTypes() {
        TToolmenu dialog(*ws);
        dialog.ShowToolList();
        dialog.toollistbox->setCurrentRow(2);  // the drill
        dialog.conlen_edit->setText("9");
        dialog.conflat_edit->setText("9");
        dialog.Update_tool->click();
        QCOMPARE(ws->tools[4].coneLength, 400);
        QCOMPARE(ws->tools[4].coneFlat, 20);
    }

    void newToolTakesTheFirstFreeSlot() {
        TToolmenu dialog(*ws);
        dialog.ShowToolList();
        QStringList asked;
        dialog.askToolName = [&](QWidget*, const QString& initial) -> std::optional<QString> {
            asked << initial;
            return QString("Ball 1/8");
        };
        dialog.New_tool->click();
        QCOMPARE(ws->tools[3].name, std::string("Ball 1/8"));
        QCOMPARE(ws->tools[3].rpm, 18000);  // the rest of the slot as it was
        QCOMPARE(dialog.CurrentSlot(), 3);
        QCOMPARE(dialog.Namelabel->text(), QString("Ball 1/8"));
        QCOMPARE(Entries(dialog.toollistbox),
                 QStringList({"1 - 1/4 End Mill", "2 - 60 deg V", "3 Ball 1/8", "4 - 3mm drill"}));
        QVERIFY(dialog.dia_edit->isEnabled());

        // A box closed without "Ok" makes nothing.
        dialog.askToolName = [](QWidget*, const QString&) -> std::optional<QString> { return std::nullopt; };
        dialog.New_tool->click();
        QVERIFY(!ws->tools[5].InUse());
    }

    void newToolRefusesAFullLibrary() {
        for (int slot = 1; slot <= 30; ++slot) ws->tools[slot].name = "tool " + std::to_string(slot);
        TToolmenu dialog(*ws);
        dialog.ShowToolList();
        bool asked = false;
        dialog.askToolName = [&](QWidget*, const QString&) -> std::optional<QString> {
            asked = true;
            return QString("extra");
        };
        dialog.New_tool->click();
        QVERIFY(!asked);
        QCOMPARE(reporter.prompts, std::vector<std::string>{"Tool list is full (30 tools)"});
        QCOMPARE(dialog.toollistbox->count(), 30);
    }

    void renameGivesTheSelectedSlotANewName() {
        TToolmenu dialog(*ws);
        dialog.ShowToolList();
        dialog.toollistbox->setCurrentRow(2);
        QString initial;
        dialog.askToolName = [&](QWidget*, const QString& shown) -> std::optional<QString> {
            initial = shown;
            return QString("Drill 3.0");
        };
        dialog.Rename_tool->click();
        QCOMPARE(initial, QString("3mm drill"));
        QCOMPARE(ws->tools[4].name, std::string("Drill 3.0"));
        QCOMPARE(Entries(dialog.toollistbox),
                 QStringList({"1 - 1/4 End Mill", "2 - 60 deg V", "4 - Drill 3.0"}));
    }

    void saveToolsWritesTheLibrary() {
        TToolmenu dialog(*ws);
        dialog.Save_tools->click();
        QFile file(dir.filePath("TOOLLIST.LS2"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("V3\r\n[tool# 1]\r\n1/4 End Mill\r\n"));
        QVERIFY(bytes.contains("[tool# 4]\r\n3mm drill\r\n"));
        QVERIFY(!bytes.contains("[tool# 3]"));
    }

    void nameBoxIsSmallAndLimited() {
        TNewToolName box;
        QCOMPARE(box.windowTitle(), QString("New Tool Name"));
        QCOMPARE(box.Name_edit->maxLength(), 20);
        QCOMPARE(box.Ok_button->text(), QString("Ok"));
        QVERIFY(box.isModal());
    }

    void picturesArePaintedOrLoaded() {
        const QString types = "FBVEDTL";
        QList<QImage> painted;
        for (const QChar c : types) {
            const QPixmap p = zarn::ui::ToolPicture(c.toLatin1(), dir.path());
            QCOMPARE(p.size(), QSize(zarn::ui::ToolPictureWidth, zarn::ui::ToolPictureHeight));
            for (const QImage& other : painted) QVERIFY(other != p.toImage());
            painted << p.toImage();
        }
        QCOMPARE(zarn::ui::ToolPictureFileName('E'), QString("conflat.bmp"));
        QImage own(20, 30, QImage::Format_RGB32);
        own.fill(Qt::red);
        QVERIFY(own.save(dir.filePath("Flatmill.bmp"), "BMP"));
        QCOMPARE(zarn::ui::ToolPicture('F', dir.path()).size(), QSize(20, 30));
        QFile::remove(dir.filePath("Flatmill.bmp"));
        const QString folder = qEnvironmentVariable("ZARN_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            for (int i = 0; i < painted.size(); ++i)
                painted[i].save(folder + QString("/cutter_%1.png").arg(types[i]));
    }
};

QTEST_MAIN(ToolDialogTest)
#include "tool_dialog_qtest.moc"
