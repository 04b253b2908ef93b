#include <QCheckBox>
#include <QFile>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/workspace.h"
#include "files/job_file.h"
#include "store/entity_record.h"
#include "support/records.h"
#include "ui/numeric_edit.h"
#include "ui/sort_panel.h"

using zarn::ui::TSortDialog;

namespace {

class Silent : public zarn::Reporter {
  public:
    void ShowPrompt(const std::string& text) override {
        if (onPrompt)
            onPrompt(text);
    }
    void ShowError(const std::string&) override {}
    std::function<void(const std::string&)> onPrompt;  // the sort's own prompt-line texts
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

    // One live layer of many thousand contours: Cancel, pressed once the layer's sort has begun,
    // stops it within the layer (it never reaches the joining), and the job is as it was.
    void CancelStopsTheSortWithinALayer() {
        Job job;
        zarn::ClearDrawing(job.ws);
        job.ws.layers.MakeLayerLive(1);
        job.ws.store.insertPoint = job.ws.store.LastNode(1);
        std::mt19937 rng(3);
        std::uniform_int_distribution<int32_t> pos(0, 40000);
        for (int i = 0; i < 10000; ++i) {
            const int32_t x = pos(rng), y = pos(rng);
            job.ws.store.AppendRecord(zarn::RecordKind::Rapid, x, y, 0);
            job.ws.store.AppendRecord(zarn::RecordKind::VectorUser, x + 100, y, 0);
        }
        const std::vector<Rec> before = job.Chains();
        job.Control<QRadioButton>("Sort_live")->setChecked(true);
        QPushButton* cancel = job.Control<QPushButton>("Cancelsort");
        QStringList sortPrompts;
        job.reporter.onPrompt = [&](const std::string& text) {
            sortPrompts << QString::fromStdString(text);
            if (text == "Sorting layer 1 ...")
                QTest::mouseClick(cancel, Qt::LeftButton);
        };
        job.dialog.show();
        QTest::mouseClick(job.Control<QPushButton>("Sortbut"), Qt::LeftButton);
        job.reporter.onPrompt = nullptr;
        QVERIFY(sortPrompts.contains("Sorting layer 1 ..."));
        QVERIFY(!sortPrompts.contains("Joining close contours ... "));
        QVERIFY(job.Chains() == before);
        QCOMPARE(job.prompts.last(), QString("Sort cancelled: the job is as it was"));
        QCOMPARE(job.Control<QProgressBar>("Sortprogress")->value(), 0);
        QVERIFY(!job.ws.Changed);
    }

    // The window and the command-line tool write the same sorted job.
    void TheWindowSortsAsTheCommandLineTool() {
        Job job;
        QTemporaryDir dir;
        const QString original = dir.filePath("job.mvf");
        QVERIFY(zarn::SaveJob(job.ws, original.toStdString()));
        QVERIFY(job.dialog.RunSort());
        QVERIFY(zarn::SaveJob(job.ws, dir.filePath("window.mvf").toStdString()));
        QProcess cli;
        cli.setWorkingDirectory(dir.path());
        cli.start(ZARN_CLI, {"sort", original, "-o", dir.filePath("cli.mvf")});
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 0);
        QFile window(dir.filePath("window.mvf")), fromCli(dir.filePath("cli.mvf"));
        QVERIFY(window.open(QIODevice::ReadOnly) && fromCli.open(QIODevice::ReadOnly));
        const QByteArray windowBytes = window.readAll();
        QVERIFY(windowBytes.size() > 100);
        QVERIFY(windowBytes == fromCli.readAll());
    }
};

QTEST_MAIN(SortPanelTest)
#include "sort_panel_qtest.moc"
