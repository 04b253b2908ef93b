// The drawing commands driven from the main window as an operator would: menu keys, the cursor
// entry key ';', Enter and mouse clicks to pick, and the parameter dialogs filled in and confirmed.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include "store/entity_record.h"
#include "support/records.h"
#include "ui/examine_panels.h"
#include "ui/draw_canvas.h"
#include "ui/multi_dialog.h"
#include "ui/numeric_edit.h"
#include "ui/text_dialog.h"
#include "ui/value_boxes.h"
#include "ui/zarnform.h"

namespace RecordKind = zarn::RecordKind;
using zarn::ZByLayer;
using zarn::ui::TMulti;
using zarn::ui::TMulti2;
using zarn::ui::TTextBox1;
using zarn::ui::TZarnform;
namespace view = zarn::view;

namespace {
// Runs `action` once `dialog` is showing modally (the dialogs open from inside a pick).
void WhenShown(QWidget* dialog, std::function<void()> action) {
    // The timer is a child of the dialog, so it is deleted with it if it never fires to the end.
    auto* timer = new QTimer(dialog);
    // The lambda copies its captures, so the tick count is shared through a pointer to be kept
    // across timeouts.
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, dialog, [=] {
        // Polling every 10 ms until the dialog is the active modal widget runs the action inside
        // the dialog's own event loop, which the pick or trigger has started.
        if (QApplication::activeModalWidget() == dialog) {
            timer->stop();
            timer->deleteLater();
            action();
            // A failed check inside `action` must not leave the dialog waiting for ever.
            if (auto* d = qobject_cast<QDialog*>(dialog); d && d->isVisible())
                d->reject();
        } else if (++*ticks > 500) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

}  // namespace
using zarn::test::Rec;

namespace QTest {
template <>
char* toString(const Rec& r) {
    // QTest frees the returned string with delete[], hence qstrdup. QCOMPARE then prints each Rec
    // as {kind, x, y, z}.
    return qstrdup(QString("{%1, %2, %3, %4}").arg(r.kind).arg(r.x).arg(r.y).arg(r.z).toUtf8().constData());
}
}  // namespace QTest

class DrawDialogsTest : public QObject {
    Q_OBJECT

  private:
    // The fixture replaces the window's startup files, questions, beep and cursor entry, so that
    // keys and picks run without blocking on real dialogs.
    struct Fixture {
        TZarnform form;
        zarn::ui::DrawCanvas* canvas = nullptr;
        view::WorldPoint next{};
        bool active = false;
        Fixture() {
            form.readStartupFiles = nullptr;
            form.askYesNoCancel = [](const QString&) { return int(QMessageBox::No); };
            form.beep = [] {};
            // The hook captures this, so the fixture must stay where it was built.
            form.askCursorEntry = [this](view::CursorEntryKind) { return std::optional(next); };
            form.show();
            form.activateWindow();
            // Whether the window became active is stored. Only the first test checks it.
            active = QTest::qWaitForWindowActive(&form);
            canvas = form.DrawArea;
            canvas->setFocus();
            // The view is zoomed to fit before any pick.
            form.Zoomall();
        }
        zarn::Workspace& W() { return form.workspace(); }
        view::CommandState& S() { return form.engine().state(); }
        void Key(int key, Qt::KeyboardModifiers m = Qt::NoModifier) {
            QTest::keyClick(canvas, Qt::Key(key), m);
        }
        // The cursor to (x, y) user units with the absolute cursor entry, then Enter takes the point.
        void Pick(double x, double y) {
            // The ';' key asks for a cursor entry, which the hook answers with next, and Return
            // takes the point. One user unit becomes 1000 in the records: Pick(2, 1) gives x 2000,
            // y 1000.
            next = {x, y};
            QTest::keyClicks(canvas, ";");
            Key(Qt::Key_Return);
        }
        // The records of one layer in chain order, for comparison with expected lists.
        std::vector<Rec> Layer(int layer) { return zarn::test::Chain(W(), layer); }
        QString Label(const char* name) { return form.findChild<QLabel*>(name)->text(); }
        template <class T>
        T* Child() {
            return form.findChild<T*>();
        }
    };

  private slots:
    void linesBoxArcAndDrillsFromKeys() {
        Fixture f;
        QVERIFY(f.active);
        f.Key(Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(f.Label("Prompt"), QString("Draw Lines, <ESC> to exit"));
        f.Pick(0, 0);
        f.Pick(2, 1);
        // After the second point no command is active, and F3 would repeat "lin".
        QVERIFY(!f.S().CommandActive);  // a single line ends after its second point
        QCOMPARE(f.S().RepeatCode, std::string("lin"));
        // Drawing marks the job as unsaved in its label.
        QCOMPARE(f.Label("changed_lab"), QString("unsaved"));

        f.Key(Qt::Key_B, Qt::ControlModifier);
        f.Pick(0, 0);
        QCOMPARE(f.Label("Prompt"), QString("Draw Box, pick 2nd point <ESC> to exit"));
        f.Pick(2, 1);

        // Clockwise at start; Space turns the next arc the other way.
        f.Key(Qt::Key_A, Qt::ControlModifier);
        f.Pick(0, 0);
        f.Pick(0, 1);
        f.Pick(1, 0);
        f.Key(Qt::Key_Space);
        f.Key(Qt::Key_A, Qt::ControlModifier);
        f.Pick(0, 0);
        f.Pick(0, 1);
        f.Pick(1, 0);

        f.Key(Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(f.Label("Prompt"), QString("Select point Drill Hole and press enter or click"));
        // The drill command stays active over several picks until Escape. Each hole is a Rapid
        // followed by a Drill at the same point.
        f.Pick(3, 3);
        f.Pick(4, 4);
        f.Key(Qt::Key_Escape);
        // F3 repeats the drill command.
        f.Key(Qt::Key_F3);
        f.Pick(5, 5);
        f.Key(Qt::Key_Escape);

        // ZByLayer as z means the depth is taken from the layer.
        const int R = RecordKind::Rapid, V = RecordKind::VectorUser, Z = ZByLayer;
        const std::vector<Rec> expected = {{R, 0, 0, Z},
                                           {V, 2000, 1000, Z},  // line
                                           {R, 0, 0, Z},
                                           {V, 0, 0, Z},
                                           {V, 2000, 0, Z},
                                           {V, 2000, 1000, Z},
                                           {V, 0, 1000, Z},
                                           {V, 0, 0, Z},  // box
                                           {R, 0, 1000, Z},
                                           {RecordKind::ArcEndA, 0, 1000, Z},
                                           {RecordKind::ArcCenter, 0, 0, -1},
                                           {RecordKind::ArcEndB, 1000, 0, Z},  // clockwise arc
                                           {R, 0, 1000, Z},
                                           {RecordKind::ArcEndB, 0, 1000, Z},
                                           {RecordKind::ArcCenter, 0, 0, 1},
                                           {RecordKind::ArcEndA, 1000, 0, Z},  // counter-clockwise arc
                                           {R, 3000, 3000, Z},
                                           {RecordKind::Drill, 3000, 3000, Z},
                                           {R, 4000, 4000, Z},
                                           {RecordKind::Drill, 4000, 4000, Z},
                                           {R, 5000, 5000, Z},
                                           {RecordKind::Drill, 5000, 5000, Z}};
        QCOMPARE(f.Layer(1), expected);
    }

    void polyLineFromMouseClicks() {
        Fixture f;
        f.form.Action("Polyline1")->trigger();
        const QPoint pixels[] = {{100, 300}, {300, 300}, {300, 150}};
        std::vector<view::WorldPoint> worlds;
        for (QPoint p : pixels) {
            // Moving one pixel off first makes the move to p produce an event. The cursor position
            // read afterwards is the world point for that pixel.
            QTest::mouseMove(f.canvas, p + QPoint(1, 0));
            QTest::mouseMove(f.canvas, p);
            worlds.push_back({f.S().CurX, f.S().CurY});
            QTest::mouseClick(f.canvas, Qt::LeftButton, Qt::NoModifier, p);
        }
        f.Key(Qt::Key_Escape);
        const auto records = f.Layer(1);
        // Three clicks give a Rapid and two vectors, each at the rounded world point of its click.
        QCOMPARE(records.size(), std::size_t(3));
        QCOMPARE(records[0].kind, int(RecordKind::Rapid));
        for (std::size_t i = 0; i < 3; ++i) {
            QCOMPARE(records[i].x, int32_t(std::lround(worlds[i].x)));
            QCOMPARE(records[i].y, int32_t(std::lround(worlds[i].y)));
        }
        QCOMPARE(records[2].kind, int(RecordKind::VectorUser));
        QCOMPARE(f.S().RepeatCode, std::string("pol"));
    }

    void circleAndFlatBoreThroughTheirPanel() {
        Fixture f;
        TMulti* multi = f.form.Multi();
        // A diameter that is not a number keeps the dialog open, marked; then a good one draws.
        bool stayedOpen = false;
        // The handler must be registered before the trigger, because the dialog opens modally
        // inside the pick and the call does not return until it closes.
        WhenShown(multi, [&] {
            QCOMPARE(multi->windowTitle(), QString("Enter Circle Parameters"));
            QVERIFY(multi->Panel4->isVisible());
            multi->CboxE1->setText("2x");
            multi->CboxE4->setText("-0.25");
            multi->Okcirc->click();
            // The result is kept in a flag and checked once the pick has returned.
            stayedOpen = multi->isVisible() && zarn::ui::BoxMarked(multi->CboxE1);
            QVERIFY(!multi->Okcirc->isEnabled());
            // Typing into the box makes OK usable again.
            multi->CboxE1->clear();
            QTest::keyClicks(multi->CboxE1, "2");
            QVERIFY(multi->Okcirc->isEnabled());
            QVERIFY(multi->CCW->isChecked());
            multi->Okcirc->click();
        });
        f.form.Action("Circle1")->trigger();
        QCOMPARE(f.Label("Prompt"), QString("Draw Circle, pick Center point <ESC> to exit"));
        f.Pick(5, 5);
        QVERIFY(stayedOpen);
        const int R = RecordKind::Rapid, A = RecordKind::ArcEndA, B = RecordKind::ArcEndB,
                  C = RecordKind::ArcCenter;
        // Diameter 2 at (5, 5) gives radius 1000, drawn as two half arcs from (6000, 5000) and
        // closed with a vector. The depth -0.25 is stored as -250 on every point.
        const std::vector<Rec> circle = {
            {R, 6000, 5000, -250},    {B, 6000, 5000, -250},
            {C, 5000, 5000, 1800000}, {A, 4000, 5000, -250},
            {B, 4000, 5000, -250},    {C, 5000, 5000, 1800000},
            {A, 6000, 5000, -250},    {RecordKind::VectorUser, 6000, 5000, -250}};
        QCOMPARE(f.Layer(1), circle);
        // The circle leaves an empty repeat code.
        QCOMPARE(f.S().RepeatCode, std::string(""));  // the circle sets no repeat code

        // Flat bore, depth by layer, clockwise.
        WhenShown(multi, [&] {
            QCOMPARE(multi->windowTitle(), QString("Enter Flat Bore Parameters"));
            multi->CboxE1->setText("1");
            // Checking depth by layer puts "by Layer" in the depth box and disables it.
            multi->Layer_Setting->setChecked(true);
            QCOMPARE(multi->CboxE4->text(), QString("by Layer"));
            QVERIFY(!multi->CboxE4->isEnabled());
            multi->CW->setChecked(true);
            multi->Okcirc->click();
        });
        f.form.Action("FlatBore1")->trigger();
        // The repeat code is set when the command starts, before its centre is picked.
        QCOMPARE(f.S().RepeatCode, std::string("flb"));
        f.Pick(0, 0);
        const auto bore = f.Layer(1);
        // The bore adds the same eight records as the circle. Diameter 1 gives radius 500, and
        // clockwise gives a negative centre z.
        QCOMPARE(bore.size(), circle.size() + 8);
        QCOMPARE(bore[8], (Rec{R, 0, 0, ZByLayer}));
        QCOMPARE(bore[9], (Rec{B, 500, 0, ZByLayer}));
        QCOMPARE(bore[10], (Rec{C, 0, 0, -1800000}));
        QCOMPARE(bore.back(), (Rec{RecordKind::VectorUser, 0, 0, ZByLayer}));

        // F3 repeats the flat bore; Cancel appends nothing.
        WhenShown(multi, [&] { multi->CancelZ->click(); });
        f.Key(Qt::Key_F3);
        QCOMPARE(f.Label("Prompt"), QString("Draw Flat Bore, pick Center point <ESC> to exit"));
        f.Pick(9, 9);
        QCOMPARE(f.Layer(1).size(), bore.size());
        multi->Layer_Setting->setChecked(false);
    }

    void spiralBoreAndBoltCircle() {
        Fixture f;
        TMulti* multi = f.form.Multi();
        WhenShown(multi, [&] {
            QCOMPARE(multi->windowTitle(), QString("Enter Spiral Bore Parameters"));
            // Depth by layer cannot be chosen for a spiral bore.
            QVERIFY(!multi->Layer_Setting->isEnabled());
            multi->CboxE1->setText("0.5");
            multi->CboxE2->setText("0.1");
            multi->CboxE4->setText("0.25");
            multi->Okcirc->click();
        });
        f.form.Action("SpiralBore1")->trigger();
        f.Pick(1, 1);
        const auto spiral = f.Layer(1);
        QVERIFY(spiral.size() > 10);
        QCOMPARE(spiral.front().kind, int(RecordKind::Rapid));
        QCOMPARE(spiral.back().kind, int(RecordKind::VectorSpiral));
        QVERIFY(spiral.back().z >= 250);
        // Diameter 0.5 at (1, 1) puts every record within one unit of radius 250 around (1000,
        // 1000).
        for (const Rec& r : spiral) QVERIFY(std::abs(std::hypot(r.x - 1000.0, r.y - 1000.0) - 250.0) <= 1.0);
        QCOMPARE(f.S().RepeatCode, std::string("spb"));

        TMulti2* multi2 = f.Child<TMulti2>();
        QVERIFY(multi2);
        WhenShown(multi2, [&] {
            QVERIFY(multi2->Pattern_drl->isVisible());
            QCOMPARE(multi2->holes_int->text(), QString("6"));
            // Zero holes is refused, and the dialog stays open.
            multi2->holes_int->setText("0");  // refused: at least one hole
            multi2->OK_drill->click();
            QVERIFY(multi2->isVisible());
            multi2->holes_int->setText("6");
            multi2->diam->setText("2");
            multi2->OK_drill->click();
        });
        f.form.Action("BoltCircle1")->trigger();
        QCOMPARE(f.Label("Prompt"), QString("Cirular pattern ... Pick Center point <ESC> to exit"));
        f.Pick(0, 0);
        QCOMPARE(f.S().RepeatCode, std::string("drc"));
        const auto holes = f.Layer(1);
        // The bolt circle adds 14 records: a Rapid and Drill at the centre, then six holes of
        // radius 1000. They start at the top and step 60 degrees to (866, 500).
        QCOMPARE(holes.size(), spiral.size() + 14);
        QCOMPARE(holes[spiral.size() + 1], (Rec{RecordKind::Drill, 0, 0, ZByLayer}));
        QCOMPARE(holes[spiral.size() + 3], (Rec{RecordKind::Drill, 0, 1000, ZByLayer}));
        QCOMPARE(holes[spiral.size() + 5], (Rec{RecordKind::Drill, 866, 500, ZByLayer}));
    }

    void fretWizardAndText() {
        // The font file sits one folder above the test binary. It is made the current directory so
        // the fret and text commands can load the font.
        const QString buildDir = QCoreApplication::applicationDirPath() + "/..";
        if (!QFile::exists(buildDir + "/SIMCURV.MEF"))
            QSKIP("the font is made by the build");
        QDir::setCurrent(buildDir);
        Fixture f;
        TMulti2* multi2 = f.Child<TMulti2>();
        WhenShown(multi2, [&] {
            QCOMPARE(multi2->windowTitle(), QString("Guitar Fret Wizzard"));
            multi2->Ok_frets->click();
        });
        f.form.Action("GuitarFretwizzard1")->trigger();
        const auto frets = f.Layer(1);
        // With the dialog's defaults the wizard gives 2 + 4 records, then 4 for each of 22 frets.
        // Index 6 + 11 * 4 is the first record of the 12th fret.
        QCOMPARE(frets.size(), std::size_t(2 + 4 + 22 * 4));
        QVERIFY(std::abs(frets[6 + 11 * 4].x - 12500) <= 10);  // the 12th fret halves the scale

        // T opens the text dialog; the text goes in at the cursor.
        f.S().CurX = 2000;
        f.S().CurY = 3000;
        TTextBox1* text = f.Child<TTextBox1>();
        WhenShown(text, [&] {
            QCOMPARE(text->windowTitle(), QString("Enter text"));
            QVERIFY(!text->RadioButton2->isEnabled());
            text->Edit1->setText("AB");
            // A height that is not a number is refused, and the dialog stays open.
            text->txt_height->setText("none");
            text->Ok->click();
            QVERIFY(text->isVisible());  // a height that is not a number is refused
            text->txt_height->setText("0.5");
            text->Ok->click();
        });
        QTest::keyClicks(f.canvas, "t");
        const auto all = f.Layer(1);
        QVERIFY(all.size() > frets.size() + 4);
        int32_t minX = INT32_MAX, minY = INT32_MAX;
        // All text records are Rapid or vectors, and their lowest corner lies within 0.3 units
        // above and to the right of the cursor.
        for (std::size_t i = frets.size(); i < all.size(); ++i) {
            QVERIFY(all[i].kind == RecordKind::Rapid || all[i].kind == RecordKind::VectorUser);
            minX = std::min(minX, all[i].x);
            minY = std::min(minY, all[i].y);
        }
        QVERIFY(minX >= 2000 && minX < 2300);
        QVERIFY(minY >= 3000 && minY < 3300);
        QDir::setCurrent(QCoreApplication::applicationDirPath());
    }

    void everyDrawingEntryIsEnabled() {
        Fixture f;
        // Each of these actions must be enabled in a freshly built window.
        for (const char* name :
             {"singleline1", "Polyline1", "CenterStartEnd1", "Circle1", "Box1", "GuitarFretwizzard1",
              "Drillhole1", "SpiralBore1", "FlatBore1", "BoltCircle1", "Addentryvector1", "Addexitvectors1",
              "Move2", "Scale2d1", "Rotate2", "Stretch2", "TextSetup1", "QuickText1"})
            QVERIFY2(f.form.Action(name)->isEnabled(), name);
    }
};

QTEST_MAIN(DrawDialogsTest)
#include "draw_dialogs_qtest.moc"
