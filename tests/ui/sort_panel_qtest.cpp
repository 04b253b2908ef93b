#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <vector>

#include "core/workspace.h"
#include "store/entity_record.h"
#include "support/records.h"
#include "ui/numeric_edit.h"
#include "ui/sort_panel.h"

using zarn::ui::TSortDialog;

namespace {

class Silent : public zarn::Reporter {
  public:
    void ShowPrompt(const std::string&) override {}
    void ShowError(const std::string&) override {}
};

using zarn::test::Rec;

// Every layer holds four short lines in a shuffled order, so every layer's sort changes it.
struct Job {
    Silent reporter;
    zarn::Workspace ws{reporter};
    TSortDialog dialog{ws};
    QStringList prompts;
    int redraws = 0;

    Job() {
        for (int layer = 1; layer <= 50; ++layer) {
            ws.store.insertPoint = ws.store.LastNode(layer);
            for (int x : {0, 3000, 1000, 2000}) {
                ws.store.AppendRecord(zarn::RecordKind::Rapid, x, layer, 0);
                ws.store.AppendRecord(zarn::RecordKind::VectorUser, x + 100, layer, 0);
            }
        }
        dialog.prompt = [this](const QString& text) { prompts << text; };
        dialog.redraw = [this] { ++redraws; };
    }
    std::vector<Rec> Chains() const {
        std::vector<Rec> out;
        for (int layer = 1; layer <= 50; ++layer)
            for (const Rec& r : zarn::test::Chain(ws, layer)) out.push_back(r);
        return out;
    }
    template <class T>
    T* Control(const char* name) {
        T* control = dialog.findChild<T*>(name);
        if (!control)
            qFatal("no control %s", name);
        return control;
    }
};

}  // namespace

class SortPanelTest : public QObject {
    Q_OBJECT
  private slots:
    void ShowsTheSettingsUnderTheirNames() {
        Job job;
        QCOMPARE(job.dialog.windowTitle(), QString("Sort Contours"));
        QVERIFY(job.Control<QCheckBox>("Dirswap")->isChecked());
        QVERIFY(job.Control<QCheckBox>("Joingaps")->isChecked());
        QCOMPARE(job.Control<zarn::ui::Treal_edit>("JoinGap")->text(), QString("0.005"));
        QVERIFY(job.Control<QRadioButton>("Sort_all")->isChecked());
        QVERIFY(!job.Control<QRadioButton>("Sort_live")->isChecked());
        QVERIFY(job.Control<QCheckBox>("After1st")->isChecked());
        QVERIFY(!job.Control<QPushButton>("Cancelsort")->isEnabled());
    }

    void ASortShowsTheRapidDistanceBeforeAndAfter() {
        Job job;
        job.dialog.show();
        QTest::mouseClick(job.Control<QPushButton>("Sortbut"), Qt::LeftButton);
        QCOMPARE(job.Control<QProgressBar>("Sortprogress")->value(), 50);
        QVERIFY(job.prompts.last().startsWith("Rapid distance "));
        QVERIFY(job.prompts.last().contains(" saved"));
        QVERIFY(job.ws.Changed);
        zarn::EntityRecord* second = job.ws.store.First(50)->next->next;
        QCOMPARE(second->x, 1000);  // sorted left to right
        QVERIFY(job.Control<QPushButton>("Sortbut")->isEnabled());
    }

    void ASortCancelledHalfWayLeavesTheJobAsItWas() {
        Job job;
        const std::vector<Rec> before = job.Chains();
        job.dialog.show();
        QPushButton* cancel = job.Control<QPushButton>("Cancelsort");
        QProgressBar* progress = job.Control<QProgressBar>("Sortprogress");
        bool sawSorted = false;
        QObject::connect(progress, &QProgressBar::valueChanged, [&](int value) {
            if (value == 25) {
                sawSorted = job.Chains() != before;  // half of the layers are sorted by now
                QVERIFY(cancel->isEnabled());
                QTest::mouseClick(cancel, Qt::LeftButton);
            }
        });
        QTest::mouseClick(job.Control<QPushButton>("Sortbut"), Qt::LeftButton);
        QVERIFY(sawSorted);
        QVERIFY(progress->value() < 50);
        QVERIFY(job.Chains() == before);
        QCOMPARE(job.prompts.last(), QString("Sort cancelled: the job is as it was"));
        QVERIFY(!job.ws.Changed);
        QVERIFY(!cancel->isEnabled());
        QVERIFY(job.Control<QPushButton>("Sortbut")->isEnabled());
    }

    void OnlyTheLiveLayerAndABadThreshold() {
        Job job;
        const std::vector<Rec> before = job.Chains();
        job.Control<QRadioButton>("Sort_live")->setChecked(true);
        job.ws.layers[1].status = zarn::LayerStatus::Hot;  // no layer live
        QVERIFY(!job.dialog.RunSort());
        QCOMPARE(job.prompts.last(), QString("No layer is live: nothing was sorted"));
        job.ws.layers.MakeLayerLive(4);
        job.Control<zarn::ui::Treal_edit>("JoinGap")->setText("wide");
        QVERIFY(!job.dialog.RunSort());
        QVERIFY(job.Chains() == before);
        job.Control<zarn::ui::Treal_edit>("JoinGap")->setText("0.005");
        QVERIFY(job.dialog.RunSort());
        QCOMPARE(job.ws.store.First(4)->next->next->x, 1000);
        QCOMPARE(job.ws.store.First(5)->next->next->x, 3000);  // untouched
    }
};

QTEST_MAIN(SortPanelTest)
#include "sort_panel_qtest.moc"
