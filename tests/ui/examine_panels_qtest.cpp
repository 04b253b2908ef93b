#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>
#include <set>

#include "core/workspace.h"
#include "edit/contour_properties.h"
#include "edit/path_examine.h"
#include "store/entity_record.h"
#include "toolpath/contour_direction.h"
#include "ui/examine_panels.h"
#include "view/scene.h"

using zarn::ui::TMulti2;

namespace {

class Silent : public zarn::Reporter {
  public:
    void ShowPrompt(const std::string& text) override { prompts.push_back(text); }
    void ShowError(const std::string&) override {}
    std::vector<std::string> prompts;
};

constexpr uint8_t R = zarn::RecordKind::Rapid;
constexpr uint8_t V = zarn::RecordKind::VectorUser;

// Layer 2: a closed square drawn counter-clockwise, as the Box command makes it.
struct Job {
    Silent reporter;
    zarn::Workspace ws{reporter};
    TMulti2 dialog{ws};
    Job() {
        ws.store.insertPoint = ws.store.LastNode(2);
        ws.store.AppendRecord(R, 0, 0, zarn::ZByLayer);
        for (auto [x, y] : {std::pair{1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}})
            ws.store.AppendRecord(V, x, y, zarn::ZByLayer);
        dialog.lastPick = [this] {
            zarn::PickResult pick;
            pick.found = true;
            pick.layer = 2;
            pick.record = ws.store.First(2);
            pick.objectFirst = ws.store.First(2);
            return pick;
        };
    }
    void SelectSquare() {
        for (auto* r = ws.store.First(2); !ws.store.IsNil(r); r = r->next) r->selected = zarn::Selected;
    }
    template <class T>
    T* Control(const char* name) {
        T* control = dialog.findChild<T*>(name);
        if (!control)
            qFatal("no control %s", name);
        return control;
    }
};

// The colours of the solid lines a repaint draws.
class LineColours : public zarn::view::SceneCanvas {
  public:
    void Fill(zarn::view::Colour) override {}
    void Lines(zarn::view::Colour c, zarn::view::PenStyle s, const zarn::view::ScreenLine*,
               std::size_t) override {
        if (s == zarn::view::PenStyle::Solid)
            colours.insert(QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)).name());
    }
    void Pixels(zarn::view::Colour, const zarn::view::ScreenPoint*, std::size_t) override {}
    void Polygon(zarn::view::Colour, const zarn::view::ScreenPoint*, std::size_t) override {}
    void Marks(zarn::view::Colour, int, const zarn::view::ScreenPoint*, std::size_t) override {}
    std::set<QString> colours;
};

// The background colour of a legend swatch, as "#rrggbb".
QString SwatchColour(QLabel* swatch) {
    return QRegularExpression("background: (#[0-9a-f]{6})").match(swatch->styleSheet()).captured(1);
}

}  // namespace

class ExaminePanelsTest : public QObject {
    Q_OBJECT
  private slots:
    void ExamineWaitsForASelectionThenStepsThroughThePath() {
        Job job;
        job.dialog.BeginExamine();
        QCOMPARE(job.reporter.prompts.back(), std::string("Select an object to start"));
        job.dialog.SelectionCounted(0);  // nothing selected yet: still waiting
        QVERIFY(job.dialog.Waiting());
        QStringList seen;
        QTimer::singleShot(0, &job.dialog, [&] {
            QCOMPARE(job.dialog.windowTitle(), QString("Examine Vectors path"));
            seen << job.Control<QLabel>("Ctype_lab")->text();
            QTest::mouseClick(job.Control<QPushButton>("Forward_but"), Qt::LeftButton);
            seen << job.Control<QLabel>("Ctype_lab")->text() + " " + job.Control<QLineEdit>("x_val")->text();
            QTest::keyClick(&job.dialog, Qt::Key_F);
            seen << job.Control<QLineEdit>("y_val")->text() + " " + job.Control<QLabel>("Zpos_lab")->text();
            QTest::keyClick(&job.dialog, Qt::Key_B);
            seen << job.Control<QLineEdit>("y_val")->text();
            QVERIFY(!job.Control<QPushButton>("Ok_x")->isVisible());
            QTest::mouseClick(job.Control<QPushButton>("Cancel_x"), Qt::LeftButton);
        });
        job.SelectSquare();
        job.dialog.SelectionCounted(1);
        QVERIFY(!job.dialog.Waiting());
        QCOMPARE(seen, (QStringList{"Name  Rapid move (19)", "Name  Vector (10) 1.000",
                                    "1.000 Z value   Set by Layer", "0.000"}));
        QCOMPARE(job.reporter.prompts.back(), std::string(" "));
    }

    void EntryPointMoveOnAClosedContourStartsAtTheChosenCorner() {
        Job job;
        job.dialog.BeginEntryPoint();
        QTimer::singleShot(0, &job.dialog, [&] {
            QCOMPARE(job.dialog.windowTitle(), QString("Move Entry point "));
            QVERIFY(job.Control<QPushButton>("Ok_x")->isVisible());
            QVERIFY(!job.Control<QPushButton>("swap_but")->isVisible());
            QTest::keyClick(&job.dialog, Qt::Key_F);
            QTest::keyClick(&job.dialog, Qt::Key_F);
            QTest::keyClick(&job.dialog, Qt::Key_F);  // the third corner after the start
            QTest::mouseClick(job.Control<QPushButton>("Ok_x"), Qt::LeftButton);
        });
        job.SelectSquare();
        job.dialog.SelectionCounted(1);
        const zarn::EntityRecord* first = job.ws.store.First(2);
        QCOMPARE(int(first->kind), int(R));
        QCOMPARE(std::pair(first->x, first->y), std::pair(0, 1000));
    }

    // A counter-clockwise contour was drawn in the colour that the legend called CW.
    void ADirectionShowsTheSameOnTheTableInTheLegendAndInProperties() {
        struct Case {
            bool reversed;
            QString word;
            std::string properties;
        } cases[] = {
            {false, "CCW", "Direction = Inside (CCW)"},  // the square as drawn, counter-clockwise with y up
            {true, "CW", "Direction = Outside (CW)"},
        };
        for (const Case& c : cases) {
            Job job;
            if (c.reversed)
                zarn::ReverseContour(job.ws.store, 2, job.ws.store.First(2));
            job.SelectSquare();
            QCOMPARE(zarn::MarkContourDirections(job.ws), 1);

            zarn::view::ViewState view;
            view.ScaleX = view.ScaleY = 0.1;
            view.DivX = view.DivY = 1;
            view.ViewWidth = view.ViewHeight = 400;
            zarn::view::SceneOptions options;
            options.showGrid = options.showTableBlank = options.showRapidLines = false;
            job.ws.layers[2].colour = 0x445566;
            LineColours table;
            zarn::view::PaintScene(job.ws, view, options, table);

            QLabel* legend = nullptr;
            for (const char* name : {"Shape1", "Shape2"})
                if (job.Control<QLabel>(name)->text() == c.word)
                    legend = job.Control<QLabel>(name);
            QVERIFY2(legend, qPrintable(c.word));
            QLabel* other = job.Control<QLabel>(legend->objectName() == "Shape1" ? "Shape2" : "Shape1");
            QVERIFY(table.colours.count(SwatchColour(legend)) == 1);
            QVERIFY(table.colours.count(SwatchColour(other)) == 0);

            const zarn::ContourProperties shown =
                zarn::DescribeContour(job.ws.store, job.ws.layers, job.ws.store.First(2), 2, 1000.0, 3, "\"");
            QCOMPARE(shown.direction, c.properties);
        }
    }

    void ChangeDirectionsReversesTheContoursOfOneMark() {
        Job job;
        job.SelectSquare();
        QTimer::singleShot(0, &job.dialog, [&] {
            QCOMPARE(job.dialog.windowTitle(), QString("Change Directions"));
            QCOMPARE(job.Control<QPushButton>("Cancel_dir")->text(), QString("OK"));
            // Drawn counter-clockwise: marked red; CCW leaves it, CW reverses it.
            QCOMPARE(int(job.ws.store.First(2)->selected), int(zarn::RedMark));
            QTest::mouseClick(job.Control<QPushButton>("ccw_but"), Qt::LeftButton);
            QCOMPARE(job.ws.store.First(2)->next->x, 1000);
            QTest::mouseClick(job.Control<QPushButton>("cw_but"), Qt::LeftButton);
            QCOMPARE(job.ws.store.First(2)->next->x, 0);
            QCOMPARE(int(job.ws.store.First(2)->selected), int(zarn::GreenMark));  // marked anew
            QTest::mouseClick(job.Control<QPushButton>("Cancel_dir"), Qt::LeftButton);
        });
        job.dialog.ShowDirections(true);
        QVERIFY(!job.dialog.isVisible());
    }
};

QTEST_MAIN(ExaminePanelsTest)
#include "examine_panels_qtest.moc"
