#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

#include "core/workspace.h"
#include "edit/layer_grid_rules.h"
#include "store/entity_record.h"
#include "ui/layer_grid_dialog.h"

using zarn::LayerColumn::Depth;
using zarn::LayerColumn::Name;
using zarn::LayerColumn::Status;
using zarn::LayerColumn::Tool;
using zarn::LayerColumn::XyFeed;
using zarn::ui::LayerGrid;
using zarn::ui::TLayers;

namespace {

class Silent : public zarn::Reporter {
  public:
    void ShowPrompt(const std::string&) override {}
    void ShowError(const std::string&) override {}
};

// A job with two lines on layer 3 and one on layer 7, shown in the layer dialog.
struct Job {
    Silent reporter;
    zarn::Workspace ws{reporter};
    TLayers dialog{ws};
    LayerGrid* grid = nullptr;
    QStringList prompts;
    int redraws = 0;
    bool changed = false;

    Job() {
        AddLine(3, 0, 0, 1000, 0);
        AddLine(3, 0, 500, 1000, 500);
        AddLine(7, 0, 0, 0, 2000);
        ws.layers[3].name = "Outline";
        ws.layers[3].depth = 250;
        ws.layers[3].toolNumber = 4;
        ws.layers[7].name = "Pockets";
        ws.layers[7].status = zarn::LayerStatus::Cold;
        ws.layers[7].toolNumber = 9;
        ws.layers[7].xyFeed = 120;
        dialog.prompt = [this](const QString& text) { prompts << text; };
        dialog.redraw = [this] { ++redraws; };
        dialog.changed = [this] { changed = true; };
        grid = dialog.findChild<LayerGrid*>("Layergrid");
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
    }
    void AddLine(int layer, int x1, int y1, int x2, int y2) {
        ws.store.insertPoint = ws.store.LastNode(layer);
        ws.store.AppendRecord(zarn::RecordKind::ArcEndA, x1, y1, 0);
        ws.store.AppendRecord(zarn::RecordKind::VectorUser, x2, y2, 0);
    }
    int Count(int layer) const {
        int n = 0;
        for (auto* r = ws.store.First(layer); !ws.store.IsNil(r); r = r->next) ++n;
        return n;
    }
    QString Cell(int layer, int column) const { return grid->item(layer - 1, column)->text(); }
    QPoint Centre(int layer, int column) const {
        return grid->visualRect(grid->model()->index(layer - 1, column)).center();
    }
    // Types into a cell as an operator does: go there, type, finish with the key.
    void Type(int layer, int column, const QString& text, Qt::Key finish = Qt::Key_Return) {
        grid->setFocus();
        grid->setCurrentCell(layer - 1, column);
        QTest::keyClicks(grid, text.left(1));  // the first key opens the editor with it
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && editor != grid);
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, finish);
    }
};

}  // namespace

class LayerGridTest : public QObject {
    Q_OBJECT
  private slots:
    void ShowsTheTableWithTitlesHintsAndControls() {
        Job job;
        QCOMPARE(job.dialog.windowTitle(), QString("Layers"));
        QCOMPARE(job.grid->rowCount(), 50);
        QCOMPARE(job.grid->columnCount(), 9);
        QCOMPARE(job.grid->horizontalHeaderItem(Depth)->text(), QString("Depth"));
        QCOMPARE(job.grid->horizontalHeaderItem(7)->text(), QString("ZFeed/Ls"));
        QCOMPARE(job.Cell(3, Name), QString("Outline"));
        QCOMPARE(job.Cell(3, Depth), QString("-0.250"));
        QCOMPARE(job.Cell(7, Status), QString("Cold"));
        QCOMPARE(job.Cell(1, Status), QString("Live"));
        QCOMPARE(job.Cell(7, 8), QString("0.000"));
        QCOMPARE(job.ws.layers[3].dataFlag, 'D');
        QCOMPARE(job.ws.layers[4].dataFlag, 'E');
        for (const char* name : {"Changebut", "Clearbut", "Redrawbut", "Closebut"})
            QVERIFY(job.dialog.findChild<QPushButton*>(name));
        QCOMPARE(job.dialog.findChild<QPushButton*>("Changebut")->text(), QString("Change "));
        QVERIFY(job.dialog.findChild<QToolButton*>("Toolbut"));
        job.grid->setCurrentCell(4, Tool);
        QCOMPARE(job.dialog.findChild<QLabel*>("Hintlabel")->text(),
                 QString("Set Tool # 1-30 (0=Drafting Layer) "));
        job.grid->setCurrentCell(4, Status);
        QCOMPARE(job.dialog.findChild<QLabel*>("Hintlabel")->text(),
                 QString("Press <O>ff <C>old <H>ot or <L>ive"));
    }

    void TypedCellsAreStoredAndReadBack() {
        Job job;
        job.Type(5, Depth, "-0.25");
        QCOMPARE(job.ws.layers[5].depth, 250);
        QCOMPARE(job.Cell(5, Depth), QString("-0.250"));
        QCOMPARE(job.grid->currentRow(), 5);  // Enter went one row down
        QVERIFY(job.changed);

        job.Type(5, Tool, "30", Qt::Key_Tab);
        QCOMPARE(int(job.ws.layers[5].toolNumber), 30);
        QCOMPARE(job.grid->currentColumn(), XyFeed);  // Tab went one cell right
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && editor != job.grid);  // and is typing there already
        QTest::keyClicks(editor, "600");
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(job.ws.layers[5].xyFeed, 600);

        job.Type(6, Name, "A name that is much longer than thirty characters");
        QCOMPARE(QString::fromStdString(job.ws.layers[6].name), QString("A name that is much longer tha"));
        QCOMPARE(job.Cell(6, Name), QString("A name that is much longer tha"));
    }

    void RefusedCellsReturnToTheStoredValueAndSayWhy() {
        Job job;
        job.Type(3, Tool, "31");
        QCOMPARE(int(job.ws.layers[3].toolNumber), 4);
        QCOMPARE(job.Cell(3, Tool), QString("4"));
        QCOMPARE(job.prompts.last(), QString("Layer 3 Tool# \"31\" refused: out of range 0 - 30, kept 4"));
        job.Type(7, XyFeed, "601");
        QCOMPARE(job.ws.layers[7].xyFeed, 120);
        job.Type(3, Depth, "deep");
        QCOMPARE(job.ws.layers[3].depth, 250);
        QCOMPARE(job.Cell(3, Depth), QString("-0.250"));
        QVERIFY(job.prompts.last().contains("not a number"));
    }

    void StatusKeysClicksAndEnterMakeLive() {
        Job job;
        job.grid->setFocus();
        job.grid->setCurrentCell(4, Status);
        QTest::keyClick(job.grid, Qt::Key_C);
        QCOMPARE(job.ws.layers[5].status, zarn::LayerStatus::Cold);
        QCOMPARE(job.Cell(5, Status), QString("Cold"));
        QTest::keyClick(job.grid, Qt::Key_L);
        QCOMPARE(job.ws.layers.LiveLayerOrNone(), 5);
        QCOMPARE(job.ws.layers[1].status, zarn::LayerStatus::Hot);

        // A left click on the live layer's status switches it off: no layer is live then.
        QTest::mouseClick(job.grid->viewport(), Qt::LeftButton, {}, job.Centre(5, Status));
        QCOMPARE(job.ws.layers[5].status, zarn::LayerStatus::Off);
        QCOMPARE(job.ws.layers.LiveLayerOrNone(), 0);
        QTest::mouseClick(job.grid->viewport(), Qt::LeftButton, {}, job.Centre(5, Status));
        QCOMPARE(job.ws.layers[5].status, zarn::LayerStatus::Cold);
        QTest::mouseClick(job.grid->viewport(), Qt::RightButton, {}, job.Centre(2, Status));
        QCOMPARE(job.ws.layers[2].status, zarn::LayerStatus::Off);

        QTest::mouseClick(job.grid->viewport(), Qt::LeftButton, {}, job.Centre(9, zarn::LayerColumn::Live));
        QCOMPARE(job.ws.layers.LiveLayerOrNone(), 9);
        job.grid->setCurrentCell(10, Name);
        QTest::keyClick(job.grid, Qt::Key_Return);
        QCOMPARE(job.ws.layers.LiveLayerOrNone(), 11);
        QCOMPARE(job.ws.layers[9].status, zarn::LayerStatus::Hot);
    }

    void DraggingAColourCellSwapsTwoLayers() {
        Job job;
        QWidget* port = job.grid->viewport();
        QTest::mousePress(port, Qt::LeftButton, {}, job.Centre(3, zarn::LayerColumn::Colour));
        QTest::mouseMove(port, job.Centre(5, zarn::LayerColumn::Colour));
        QCOMPARE(job.prompts.last(), QString("Dragged from 3"));
        QTest::mouseMove(port, job.Centre(7, Name));
        QTest::mouseRelease(port, Qt::LeftButton, {}, job.Centre(7, Name));
        QCOMPARE(job.prompts.last(), QString("Dropped on 7"));

        // Drawings, names, statuses and depths changed rows; tools and feeds stayed.
        QCOMPARE(job.Count(3), 2);
        QCOMPARE(job.Count(7), 4);
        QCOMPARE(job.Cell(3, Name), QString("Pockets"));
        QCOMPARE(job.Cell(7, Name), QString("Outline"));
        QCOMPARE(job.Cell(3, Status), QString("Cold"));
        QCOMPARE(job.Cell(7, Depth), QString("-0.250"));
        QCOMPARE(job.Cell(3, Depth), QString("0.000"));
        QCOMPARE(job.Cell(3, Tool), QString("4"));
        QCOMPARE(job.Cell(7, Tool), QString("9"));
        QCOMPARE(job.Cell(7, XyFeed), QString("120"));
        QVERIFY(job.redraws > 0);
    }

    void ChangeAndClearAskAndActOnTheLiveLayer() {
        Job job;
        QStringList questions;
        bool answer = false;
        job.dialog.askYesNo = [&](const QString& q) {
            questions << q;
            return answer;
        };
        job.ws.layers.MakeLayerLive(7);
        for (auto* r = job.ws.store.First(3); !job.ws.store.IsNil(r); r = r->next) r->selected = 0x80;
        QTest::mouseClick(job.dialog.findChild<QPushButton*>("Changebut"), Qt::LeftButton);
        QCOMPARE(questions.last(), QString("Ok to move objects to Layer 7 ?"));
        QCOMPARE(job.Count(3), 4);
        answer = true;
        QTest::mouseClick(job.dialog.findChild<QPushButton*>("Changebut"), Qt::LeftButton);
        QCOMPARE(job.Count(3), 0);
        QCOMPARE(job.Count(7), 6);

        QTest::mouseClick(job.dialog.findChild<QPushButton*>("Clearbut"), Qt::LeftButton);
        QCOMPARE(questions.last(), QString("Ok to Clear Layer 7 ?"));
        QCOMPARE(job.Count(7), 0);
        QCOMPARE(job.ws.layers[7].dataFlag, 'E');

        // With no live layer both do nothing and ask nothing.
        job.ws.layers[7].status = zarn::LayerStatus::Hot;
        job.ws.layers[1].status = zarn::LayerStatus::Hot;
        const int asked = questions.size();
        QTest::mouseClick(job.dialog.findChild<QPushButton*>("Clearbut"), Qt::LeftButton);
        QCOMPARE(questions.size(), asked);
    }
};

QTEST_MAIN(LayerGridTest)
#include "layer_grid_qtest.moc"
