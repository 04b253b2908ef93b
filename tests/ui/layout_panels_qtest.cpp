#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "core/workspace.h"
#include "store/entity_record.h"
#include "ui/layout_panels.h"
#include "ui/properties_dialog.h"

using zarn::ui::TProperbox;
using zarn::ui::TToolsDialog;
using zarn::ui::TZdepthDialog;

namespace {

class Silent : public zarn::Reporter {
  public:
    void ShowPrompt(const std::string&) override {}
    void ShowError(const std::string&) override {}
};

constexpr uint8_t R = zarn::RecordKind::Rapid;
constexpr uint8_t V = zarn::RecordKind::VectorUser;

// Layer 4: a square drawn counter-clockwise, then an arc, all selected.
struct Job {
    Silent reporter;
    zarn::Workspace ws{reporter};
    Job() {
        ws.store.insertPoint = ws.store.LastNode(4);
        for (auto [kind, x, y, z] : std::initializer_list<std::tuple<uint8_t, int, int, int>>{
                 {R, 0, 0, zarn::ZByLayer},
                 {V, 1000, 0, zarn::ZByLayer},
                 {V, 1000, 1000, zarn::ZByLayer},
                 {V, 0, 1000, zarn::ZByLayer},
                 {V, 0, 0, zarn::ZByLayer},
                 {R, 3000, 0, zarn::ZByLayer},
                 {zarn::RecordKind::ArcEndA, 3000, 0, zarn::ZByLayer},
                 {zarn::RecordKind::ArcCenter, 3500, 0, 900},
                 {zarn::RecordKind::ArcEndB, 4000, 0, zarn::ZByLayer}})
            ws.store.AppendRecord(kind, x, y, z);
        for (auto* r = ws.store.First(4); !ws.store.IsNil(r); r = r->next) r->selected = zarn::Selected;
    }
    std::vector<int> Depths() const {
        std::vector<int> z;
        ws.store.ForEach(4, [&](const zarn::EntityRecord& r) { z.push_back(r.z); });
        return z;
    }
};

template <class T>
T* Control(QWidget& dialog, const char* name) {
    T* control = dialog.findChild<T*>(name);
    if (!control)
        qFatal("no control %s", name);
    return control;
}

}  // namespace

class LayoutPanelsTest : public QObject {
    Q_OBJECT
  private slots:
    void ZDepthStoresTheTypedDepthOrHandsBackToTheLayer() {
        Job job;
        job.ws.UnitScale = 1000.0;
        TZdepthDialog dialog(job.ws);
        QCOMPARE(dialog.windowTitle(), QString("Set Z depth"));
        auto* edit = Control<QLineEdit>(dialog, "Zdepthedit");
        auto* ok = Control<QPushButton>(dialog, "OKzdepth");
        QCOMPARE(edit->text(), QString("0.0"));
        QVERIFY(Control<QRadioButton>(dialog, "Zdepth")->isChecked());
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, "deep");
        QVERIFY(ok->isEnabled());
        Control<QRadioButton>(dialog, "Zdepth")->setFocus();  // leaving the field checks it
        QCOMPARE(edit->text(), QString("0.0"));
        QVERIFY(!ok->isEnabled());

        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, "-0.125");
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const int L = zarn::ZByLayer;
        QCOMPARE(job.Depths(), (std::vector<int>{125, 125, 125, 125, 125, 125, 125, 900, 125}));

        dialog.show();
        Control<QRadioButton>(dialog, "Setaslayer")->setChecked(true);
        QVERIFY(!edit->isEnabled());
        QVERIFY(ok->isEnabled());
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(job.Depths(), (std::vector<int>{L, L, L, L, L, L, L, 900, L}));
    }

    void ToolListGivesTheLiveLayerTheSlotOfTheEntry() {
        Job job;
        job.ws.tools[1].name = "Quarter flat";
        job.ws.tools[3].name = "V bit";
        job.ws.layers.MakeLayerLive(2);
        TToolsDialog dialog(job.ws);
        int chosen = 0;
        dialog.toolChosen = [&](int slot) { chosen = slot; };
        dialog.ShowTools();
        auto* list = Control<QListWidget>(dialog, "Tool_list");
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(1)->text(), QString("3 - V bit"));
        list->setCurrentRow(1);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(int(job.ws.layers[2].toolNumber), 3);
        QCOMPARE(chosen, 3);
        QCOMPARE(Control<QLabel>(dialog, "Toollabel")->text(), QString("3"));
    }

    void PropertiesDescribeAndReverseTheCurrentObject() {
        Job job;
        job.ws.layers[4].depth = 250;
        job.ws.UnitSign = "in";
        zarn::EntityRecord* current = job.ws.store.First(4);
        TProperbox box(job.ws);
        box.currentObject = [&] { return current; };
        box.currentLayer = [] { return 4; };
        box.setCurrentObject = [&](zarn::EntityRecord* first) { current = first; };
        box.show();
        QCOMPARE(box.windowTitle(), QString("Contour Properties"));
        QCOMPARE(Control<QLabel>(box, "Prop1")->text(), QString("Objects Layer     =   4"));
        QCOMPARE(Control<QLabel>(box, "prop3")->text(), QString("Z Depth ( Layer ) = -0.250"));
        QCOMPARE(Control<QLabel>(box, "Prop5")->text(), QString("Contour is Closed"));
        QCOMPARE(Control<QLabel>(box, "Prop6")->text(), QString("Direction = Inside (CCW)"));
        QVERIFY(Control<QLabel>(box, "Prop7")->text().startsWith("Climb milling inside"));
        QCOMPARE(Control<QPushButton>(box, "Closecontour")->text(), QString("Open contour"));
        const QString size = Control<QLabel>(box, "prop4")->text();

        QTest::mouseClick(Control<QPushButton>(box, "Reversedirection"), Qt::LeftButton);
        QCOMPARE(Control<QLabel>(box, "Prop6")->text(), QString("Direction = Outside (CW)"));
        QVERIFY(Control<QLabel>(box, "Prop7")->text().startsWith("Climb milling outside"));
        QCOMPARE(Control<QLabel>(box, "prop4")->text(), size);

        box.SelectionCounted(2);
        QCOMPARE(Control<QLabel>(box, "Errorlab")->text(), QString("Error :More then 1 object selected !"));
        QVERIFY(Control<QLabel>(box, "Prop1")->text().isEmpty());
        QVERIFY(!Control<QPushButton>(box, "Reversedirection")->isEnabled());
        QTest::mouseClick(Control<QPushButton>(box, "Updatebut"), Qt::LeftButton);
        QVERIFY(Control<QPushButton>(box, "Reversedirection")->isEnabled());
        QVERIFY(Control<QLabel>(box, "Errorlab")->isHidden());
    }
};

QTEST_MAIN(LayoutPanelsTest)
#include "layout_panels_qtest.moc"
