// The main window driven as an operator would: keys, mouse and menu commands by control name.
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "ui/draw_canvas.h"
#include "ui/zarnform.h"

using zarn::EntityRecord;
namespace RecordKind = zarn::RecordKind;
using zarn::ZByLayer;
using zarn::ui::DrawCanvas;
using zarn::ui::TZarnform;
namespace view = zarn::view;

class MainWindowTest : public QObject {
    Q_OBJECT

  private:
    // Each test builds its own Fixture, so every test starts from a freshly shown window with no
    // records. The hooks set in the constructor stand in for the form's dialogs and sounds, so no
    // test blocks on a prompt.
    struct Fixture {
        TZarnform form;
        DrawCanvas* canvas = nullptr;
        int beeps = 0;
        bool active = false;
        Fixture() {
            // Any yes/no/cancel question is answered No at once, without opening a message box.
            form.askYesNoCancel = [](const QString&) { return int(QMessageBox::No); };
            // Beeps are counted rather than sounded, so a test can check how many times a key was
            // refused.
            form.beep = [this] { ++beeps; };
            form.show();
            form.activateWindow();
            // Menu keys only reach an active window.
            active = QTest::qWaitForWindowActive(&form);
            canvas = form.DrawArea;
            // Synthetic key clicks are sent to the canvas, so it must hold focus from the start.
            canvas->setFocus();
        }
        // Looks the name up as a label first and falls back to a line edit, so status labels and
        // edit boxes are read the same way.
        QString Text(const char* name) {
            if (auto* l = form.findChild<QLabel*>(name))
                return l->text();
            return form.findChild<QLineEdit*>(name)->text();
        }
        view::CommandState& S() { return form.engine().state(); }
        view::ViewState& V() { return form.engine().view(); }
        void Add(int layer, uint8_t kind, int32_t x, int32_t y) {
            auto& store = form.workspace().store;
            // Setting the insert point to the layer's last node makes AppendRecord add the record
            // at the end of that layer's chain.
            store.insertPoint = store.LastNode(layer);
            store.AppendRecord(kind, x, y, ZByLayer);
        }
        // kind x y of every record of a layer.
        std::vector<std::vector<int32_t>> Records(int layer) {
            std::vector<std::vector<int32_t>> out;
            form.workspace().store.ForEach(layer, [&](const EntityRecord& r) {
                out.push_back({r.kind, r.x, r.y});
            });
            return out;
        }
        // Builds a closed square as one chain of five records: a rapid move to the lower-left
        // corner, then four user vectors round the corners back to it. For example, (0, 0, 2000)
        // visits (0,0), (2000,0), (2000,2000), (0,2000) and (0,0).
        void AddSquare(int layer, int32_t x, int32_t y, int32_t size) {
            Add(layer, RecordKind::Rapid, x, y);
            Add(layer, RecordKind::VectorUser, x + size, y);
            Add(layer, RecordKind::VectorUser, x + size, y + size);
            Add(layer, RecordKind::VectorUser, x, y + size);
            Add(layer, RecordKind::VectorUser, x, y);
        }
        QPoint Pixel(double x, double y) {
            // Uses the view's current pan and scale, so a pixel must be taken after any zoom it
            // depends on.
            const view::ScreenPoint p = view::WorldToScreen(V(), x, y);
            return {p.x, p.y};
        }
        void Key(int key, Qt::KeyboardModifiers m = Qt::NoModifier) {
            QTest::keyClick(canvas, Qt::Key(key), m);
        }
        // Moves the mouse twice (the first move after a key only arms the cursor).
        void MouseTo(QPoint p) {
            // The extra pixel makes the second move a real change of position.
            QTest::mouseMove(canvas, p + QPoint(1, 0));
            QTest::mouseMove(canvas, p);
        }
        QRgb PixelAt(QPoint p) {
            // Renders first so the image read back reflects the state just set, not the last
            // paint.
            canvas->RenderNow();
            return canvas->Image().pixel(p);
        }
    };

  private slots:
    void startupState() {
        Fixture f;
        QVERIFY(f.active);
        // The counters, the 0.250 step and the zero cursor are the defaults of a new, empty job.
        QCOMPARE(f.Text("Count_objs"), QString("Objects 0"));
        QCOMPARE(f.Text("stepedit"), QString("0.250"));
        QCOMPARE(f.Text("XEDIT"), QString("  0.000"));
        QCOMPARE(f.Text("xdis"), QString("0.0"));
        QVERIFY(f.form.findChild<QWidget*>("Code_view")->isVisible());
        QVERIFY(!f.form.findChild<QWidget*>("bugpan")->isVisible());
        QVERIFY(!f.form.findChild<QFrame*>("Node_CE")->isVisible());
        QVERIFY(!f.form.Action("ZoomSelected1")->isEnabled());
        QVERIFY(!f.form.findChild<QToolButton*>("RT_sect_sbut")->isEnabled());
        QVERIFY(f.form.Action("ShowGrid1")->isChecked());
        QVERIFY(f.form.Action("ShowRapidLine1")->isChecked());
        QVERIFY(f.form.Action("ShowTableBlank1")->isChecked());
        QCOMPARE(int(f.V().DivX), 45);
        QCOMPARE(f.V().ScaleX, 1.0);
        QCOMPARE(f.V().PanX, 0.0);
        // The view width comes from the canvas, so world-to-pixel conversions match the widget's
        // size.
        QCOMPARE(f.V().ViewWidth, f.canvas->width());
        QVERIFY(f.S().MouseFollow);
        QVERIFY(f.S().ArcClockwise);
        QCOMPARE(f.form.workspace().layers[2].colour, 0xFF0000u);
        // The code list panel comes and goes with its menu item and its Hide button.
        f.form.Action("GcodeViewer1")->trigger();
        // The menu item toggles both the panel and the workspace flag for the code list.
        QVERIFY(!f.form.Code_view->isVisible());
        QVERIFY(!f.form.workspace().import.CodeListOn);
        f.form.Action("GcodeViewer1")->trigger();
        QVERIFY(f.form.Code_view->isVisible());
        QTest::mouseClick(f.form.Hide, Qt::LeftButton);
        QVERIFY(!f.form.Code_view->isVisible());
    }

    void keyboardTable() {
        Fixture f;
        f.Key(Qt::Key_Right);
        QCOMPARE(f.Text("XEDIT"), QString("  0.250"));
        f.Key(Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(f.Text("YEdit"), QString("  0.250"));
        // Two steps up and one down must land on 0.500 from the default 0.250.
        f.Key(Qt::Key_PageUp);
        f.Key(Qt::Key_PageUp);
        f.Key(Qt::Key_PageDown);
        QCOMPARE(f.Text("stepedit"), QString("0.500"));
        f.Key(Qt::Key_F2);
        // Turning mouse follow off beeps once; the count then reaches 3 after the second F2 and
        // the Delete.
        QCOMPARE(f.Text("Mouseon_lab"), QString("Mouse Off"));
        QCOMPARE(f.beeps, 1);
        f.Key(Qt::Key_F2);
        QCOMPARE(f.Text("Mouseon_lab"), QString("Mouse On"));
        f.Key(Qt::Key_Delete);
        QCOMPARE(f.beeps, 3);
        f.Key(Qt::Key_Right, Qt::ControlModifier);
        // Ctrl+arrows pan by 200 in the arrow's direction, so down gives a negative PanY.
        QCOMPARE(f.V().PanX, 200.0);
        f.Key(Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(f.V().PanY, -200.0);
        // Menu keys: F9 doubles, F8 halves, Ctrl+Home zooms by 1.5.
        f.Key(Qt::Key_F9);
        QCOMPARE(f.V().ScaleX, 2.0);
        f.Key(Qt::Key_F8);
        f.Key(Qt::Key_F8);
        QCOMPARE(f.V().ScaleY, 0.5);
        f.Key(Qt::Key_Home, Qt::ControlModifier);
        // The scale goes 1 ×2 = 2, then ÷2 twice = 0.5, then ×1.5 = 0.75.
        QCOMPARE(f.V().ScaleX, 0.75);
        // Ctrl+Page Down asks for the step.
        f.form.askSingleValue = [](const QString& caption, const QString& label,
                                   double value) -> std::optional<double> {
            // Any other caption, label or starting value returns no value, which leaves the step
            // at 0.5 and fails the check below. The starting value is the step as shown, not as
            // stored.
            if (caption != "Change Cursor Step" || label != "Cursor Step" || value != 0.5)
                return std::nullopt;
            return 0.1;
        };
        f.Key(Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(f.Text("stepedit"), QString("0.100"));
        // So does a click on the step box.
        f.form.askSingleValue = [](const QString&, const QString&, double value) -> std::optional<double> {
            // The box holds 0.100 at this point, so the dialog answers 0.4.
            return value * 4;
        };
        QTest::mouseClick(f.form.stepedit, Qt::LeftButton);
        QCOMPARE(f.Text("stepedit"), QString("0.400"));
        // A step typed into the box is read by the number rule: trailing text, hexadecimal and nan
        // leave the step as it was.
        const auto type = [&f](const char* text) {
            // The text is marked as edited, as typing would, before the box's leave handler is
            // called directly.
            f.form.stepedit->setText(text);
            f.form.stepedit->setModified(true);
            f.form.stepeditExit();
        };
        for (const char* typed : {"0.5abc", "0x10", "nan", "inf", ""}) {
            type(typed);
            // The step is stored at a thousand times its shown value, so 0.400 is kept as 400.
            QCOMPARE(f.form.workspace().settings.CursorStep, 400.0);
        }
        type("0.125");
        // "0.125" parses cleanly and is stored as 125.
        QCOMPARE(f.form.workspace().settings.CursorStep, 125.0);
        // Cursor entry keys.
        f.form.askCursorEntry = [](view::CursorEntryKind kind) -> std::optional<view::WorldPoint> {
            // ';' asks for an absolute position and "'" for another kind. The second answer adds 1
            // to X, taking it from 2.500 to 3.500.
            return kind == view::CursorEntryKind::Absolute ? view::WorldPoint{2.5, -1.25}
                                                           : view::WorldPoint{1, 0};
        };
        QTest::keyClicks(f.canvas, ";");
        QCOMPARE(f.Text("XEDIT"), QString("  2.500"));
        QCOMPARE(f.Text("YEdit"), QString(" -1.250"));
        QTest::keyClicks(f.canvas, "'");
        QCOMPARE(f.Text("XEDIT"), QString("  3.500"));
        // F5 starts measuring, Esc ends it.
        f.Key(Qt::Key_F5);
        QCOMPARE(f.Text("Prompt"), QString("Measure: Pick 1st point or  <ESC> to exit"));
        f.Key(Qt::Key_Escape);
        // The first Esc leaves measuring; the second, with nothing in progress, reports an
        // unselect.
        QCOMPARE(f.Text("Prompt"), QString(" "));
        f.Key(Qt::Key_Escape);
        QCOMPARE(f.Text("errprompt"), QString("Unselect All"));
        // 'Z' shows the pop-up menu.
        QTest::keyClicks(f.canvas, "z");
        QVERIFY(f.form.PopupMenu()->isVisible());
        // Hidden so the pop-up does not stay open past this test.
        f.form.PopupMenu()->hide();
    }

    // The keys go where an operator's keyboard sends them: to the focused widget of the box that is up,
    // else to the focused widget of the application.
    static void Type(const QString& keys) {
        // Looked up at call time because the modal box, if any, was opened by earlier keys.
        QWidget* modal = QApplication::activeModalWidget();
        QWidget* target = modal ? modal->focusWidget() : QApplication::focusWidget();
        QVERIFY2(target, qPrintable("no widget takes the keys " + keys));
        for (const QChar c : keys) {
            if (c == '\n')
                QTest::keyClick(target, Qt::Key_Return);
            else
                QTest::keyClicks(target, QString(c));
            // Return can move focus to the next box or button, so the target is looked up again
            // before each character.
            target = modal ? modal->focusWidget() : QApplication::focusWidget();
        }
    }

    void enterAfterATypedPositionTakesThePointEveryTime() {
        Fixture f;
        f.form.Zoomall();
        f.form.Action("Drillhole1")->trigger();
        // Each round pairs the typed position with the coordinates it must be stored at, in
        // thousandths of the typed units: "1.25" becomes 1250.
        struct Round {
            const char *x, *y;
            int32_t storedX, storedY;
        };
        for (const Round& r : {Round{"5", "7", 5000, 7000}, Round{"1.25", "-2", 1250, -2000}}) {
            bool closed = false;
            // The ';' below opens the cursor entry box modally and does not return until it
            // closes. This zero-time shot runs inside that box's event loop and types into it.
            QTimer::singleShot(0, [&] {
                QWidget* box = QApplication::activeModalWidget();
                QVERIFY(box && QTest::qWaitForWindowActive(box));
                // A number, Enter, a number, Enter, and Enter on the OK button.
                Type(QString(r.x) + '\n' + r.y + "\n\n");
                closed = !box->isVisible();
                // Closing a box that is still up lets the outer Type return, so the test fails on
                // the check below instead of hanging.
                if (!closed)
                    box->close();
            });
            Type(";");
            QVERIFY(closed);
            // The entry box moves the cursor but does not yet place a drill.
            QCOMPARE(f.S().CurX, double(r.storedX));
            QCOMPARE(f.S().CurY, double(r.storedY));
            // The next key comes after the window has had its turn.
            QCoreApplication::processEvents();
            // Enter on the canvas places a drill at the cursor, and in every round it must land at
            // the typed position.
            Type("\n");
            const auto& records = f.Records(1);
            QVERIFY(!records.empty());
            QCOMPARE(records.back(), (std::vector<int32_t>{RecordKind::Drill, r.storedX, r.storedY}));
        }
        // After the two rounds, layer 1 must hold four records.
        QCOMPARE(f.Records(1).size(), std::size_t(4));
        f.Key(Qt::Key_Escape);
    }

    void clickRightAfterTypingSelectsWhatIsClicked() {
        Fixture f;
        // The second square spans 5000 to 6000 across and 0 to 1000 up, clear of the first.
        f.AddSquare(1, 0, 0, 2000);
        f.AddSquare(1, 5000, 0, 1000);
        f.form.Zoomall();
        // The cursor typed onto the first square's edge; the click comes on the second with no move
        // reported in between.
        f.form.askCursorEntry = [](view::CursorEntryKind) { return std::optional(view::WorldPoint{1, 0}); };
        // The answer {1, 0} puts the cursor at X 1000, on the first square's bottom edge.
        QTest::keyClicks(f.canvas, ";");
        QCOMPARE(f.S().CurX, 1000.0);
        const QPoint second = f.Pixel(5500, 0);
        // Pixel(5500, 0) is the middle of the second square's bottom edge; the pick must happen
        // there, not at the typed cursor.
        QTest::mouseClick(f.canvas, Qt::LeftButton, Qt::NoModifier, second);
        QCOMPARE(f.Text("selected_objs"), QString("Selected 1"));
        // The upper-right handle sits 3 pixels up and left of the pixel of the corner (6000,
        // 1000).
        QCOMPARE(f.form.findChild<QFrame*>("Node_UR")->pos(), f.Pixel(6000, 1000) - QPoint(3, 3));
        // A click on empty space picks nothing and keeps what is selected; a double click clears it.
        const QPoint empty = f.Pixel(3500, 1500);
        f.MouseTo(empty);
        QTest::mouseClick(f.canvas, Qt::LeftButton, Qt::NoModifier, empty);
        QCOMPARE(f.Text("selected_objs"), QString("Selected 1"));
        QTest::mouseDClick(f.canvas, Qt::LeftButton, Qt::NoModifier, empty);
        QCOMPARE(f.Text("selected_objs"), QString("Selected 0"));
        // The double click also hides the handles.
        QVERIFY(!f.form.findChild<QFrame*>("Node_UR")->isVisible());
    }

    void centreHandleDragRightAfterAKeyMovesByTheDrag() {
        Fixture f;
        f.AddSquare(1, 0, 0, 2000);
        f.form.Zoomall();
        f.form.Action("SelectAll1")->trigger();
        auto* centre = f.form.findChild<QFrame*>("Node_CE");
        QVERIFY(centre->isVisible());
        // A key just before the drag must not disturb the handle drag.
        f.Key(Qt::Key_Left);
        const QPoint grab = centre->rect().center();
        // The drop is the grab offset by the pixel length of 500 world units, so the square's left
        // edge should move from 0 to about 500. The 30-unit tolerance allows for rounding to whole
        // pixels.
        const QPoint drop = grab + (f.Pixel(1500, 1000) - f.Pixel(1000, 1000));
        QTest::mousePress(centre, Qt::LeftButton, Qt::NoModifier, grab);
        QTest::mouseMove(centre, drop);
        QTest::mouseRelease(centre, Qt::LeftButton, Qt::NoModifier, drop);
        int32_t minX = INT32_MAX;
        for (const auto& r : f.Records(1)) minX = std::min(minX, r[1]);
        QVERIFY2(std::abs(minX - 500) < 30, qPrintable(QString::number(minX)));
    }

    void zoomAllCentresTheDrawing() {
        Fixture f;
        f.AddSquare(1, 1000, 1000, 4000);
        f.Key(Qt::Key_F7);
        QCOMPARE(f.Text("Count_objs"), QString("Objects 1"));
        // Zoom all puts the cursor at the square's centre: 3000 stored, shown as 3.000.
        QCOMPARE(f.Text("XEDIT"), QString("  3.000"));
        const QPoint centre = f.Pixel(3000, 3000);
        // Centring allows one pixel for integer rounding.
        QVERIFY(std::abs(centre.x() - f.canvas->width() / 2) <= 1);
        QVERIFY(std::abs(centre.y() - f.canvas->height() / 2) <= 1);
        // Eight wheel steps up zoom twice by 1.2.
        const double scale = f.V().ScaleX;
        for (int i = 0; i < 8; ++i) {
            // Each event is one upward notch of 120 at pixel (100, 100), sent straight to the
            // canvas.
            QWheelEvent wheel(QPointF(100, 100), f.canvas->mapToGlobal(QPointF(100, 100)), QPoint(),
                              QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(f.canvas, &wheel);
        }
        QVERIFY(qFuzzyCompare(f.V().ScaleX, scale * 1.44));
        // The tool bar's Zoom Window takes a window with the mouse and fits it.
        QTest::mouseClick(f.form.Zoomwin_SB, Qt::LeftButton);
        QCOMPARE(f.Text("errprompt"), QString("Zoom : Select corner #1"));
        // This window is 1000 by 500 and centred on X 1500. Fitting it must more than triple the
        // scale and put the cursor at X 1500, within 20 units.
        const QPoint a = f.Pixel(1000, 1000), b = f.Pixel(2000, 1500);
        f.MouseTo(a);
        QTest::mousePress(f.canvas, Qt::LeftButton, Qt::NoModifier, a);
        f.MouseTo(b);
        QTest::mouseRelease(f.canvas, Qt::LeftButton, Qt::NoModifier, b);
        QVERIFY(std::abs(f.S().CurX - 1500) < 20);
        QVERIFY(f.V().ScaleX > scale * 3);
        // Zoom Window uses the dragged rectangle only for the view and selects nothing.
        QCOMPARE(f.Text("selected_objs"), QString("Selected 0"));
    }

    void mouseSelectionCountersAndHandles() {
        Fixture f;
        f.AddSquare(1, 0, 0, 2000);
        // The second square goes on layer 2, and the two squares count as two objects.
        f.AddSquare(2, 5000, 0, 1000);
        f.form.Zoomall();
        // A click on the first square's bottom edge picks it.
        const QPoint edge = f.Pixel(1000, 0);
        f.MouseTo(edge);
        QTest::mouseClick(f.canvas, Qt::LeftButton, Qt::NoModifier, edge);
        QCOMPARE(f.Text("selected_objs"), QString("Selected 1"));
        QCOMPARE(f.Text("Count_objs"), QString("Objects 2"));
        QCOMPARE(f.Text("errprompt"), QString("Objects Selected"));
        QVERIFY(f.form.Action("ZoomSelected1")->isEnabled());
        // A selection alone has changed nothing: nothing to undo.
        QCOMPARE(f.form.Action("Undo_com")->text(), QString("Undo"));
        QVERIFY(!f.form.Action("Undo_com")->isEnabled());
        auto* ur = f.form.findChild<QFrame*>("Node_UR");
        QVERIFY(ur->isVisible());
        // The handle sits 3 pixels up and left of the pixel of the upper-right corner (2000,
        // 2000).
        QCOMPARE(ur->pos(), f.Pixel(2000, 2000) - QPoint(3, 3));
        // Selected records are drawn in the highlight colour.
        QCOMPARE(QColor(f.PixelAt(f.Pixel(1000, 0))), QColor(Qt::black));
        // Esc clears it.
        f.Key(Qt::Key_Escape);
        // After Esc the test expects a trailing space, unlike the text left by a double click.
        QCOMPARE(f.Text("selected_objs"), QString("Selected 0 "));
        QVERIFY(!ur->isVisible());
        QVERIFY(!f.form.Action("ZoomSelected1")->isEnabled());
        // A window round the second square selects it; F10 zooms to it.
        const QPoint a = f.Pixel(4900, -100), b = f.Pixel(6100, 1100);
        f.MouseTo(a);
        QTest::mousePress(f.canvas, Qt::LeftButton, Qt::NoModifier, a);
        f.MouseTo(b);
        QTest::mouseRelease(f.canvas, Qt::LeftButton, Qt::NoModifier, b);
        QCOMPARE(f.Text("selected_objs"), QString("Selected 1"));
        f.Key(Qt::Key_F10);
        // F10 zooms to the selection and centres the cursor on it: X 5500 is the middle of 5000 to
        // 6000.
        QVERIFY(std::abs(f.S().CurX - 5500) < 1);
        // Select All and the centre handle.
        f.form.Action("SelectAll1")->trigger();
        QCOMPARE(f.Text("selected_objs"), QString("Selected 2"));
    }

    void drawingABoxWithKeysAndMouse() {
        Fixture f;
        f.form.Zoomall();
        f.Key(Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(f.Text("Prompt"), QString("Draw Box, pick 1st point <ESC> to exit"));
        const QPoint p1(100, 300), p2(300, 150);
        f.MouseTo(p1);
        QTest::mouseClick(f.canvas, Qt::LeftButton, Qt::NoModifier, p1);
        QCOMPARE(f.Text("Prompt"), QString("Draw Box, pick 2nd point <ESC> to exit"));
        f.MouseTo(p2);
        // Between the two picks, one rubber-band figure follows the mouse.
        QCOMPARE(f.canvas->Figures().size(), std::size_t(1));
        QTest::mouseClick(f.canvas, Qt::LeftButton, Qt::NoModifier, p2);
        // The finished box becomes a chain of six records on layer 1. It marks the job unsaved,
        // enables saving and removes the rubber band.
        QCOMPARE(f.form.workspace().store.ChainLength(1), std::size_t(6));
        QCOMPARE(f.Text("changed_lab"), QString("unsaved"));
        QVERIFY(f.form.SaveMVF_SB->isEnabled());
        QVERIFY(f.canvas->Figures().empty());
        // F3 repeats the box.
        f.Key(Qt::Key_F3);
        QCOMPARE(f.Text("Prompt"), QString("Draw Box, pick 1st point <ESC> to exit"));
        f.Key(Qt::Key_Escape);
    }

    void rubberBandsLeaveNoTrace() {
        Fixture f;
        f.AddSquare(1, 0, 0, 2000);
        f.form.Zoomall();
        f.canvas->RenderNow();
        // The image before measuring is the reference the canvas must return to.
        const QImage before = f.canvas->Image();
        f.form.Action("Measure1")->trigger();
        f.MouseTo(QPoint(200, 200));
        QTest::mouseClick(f.canvas, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
        for (int i = 0; i < 5; ++i) f.MouseTo(QPoint(250 + 10 * i, 260 - 5 * i));
        f.canvas->RenderNow();
        // The band from the first pick to the mouse must change the drawing.
        QVERIFY(f.canvas->Image() != before);
        // The measure panel follows the band.
        QVERIFY(f.Text("distedit") != QString("0.0"));
        f.Key(Qt::Key_Escape);
        f.canvas->RenderNow();
        // After Esc the rendered image must match the reference pixel for pixel, so nothing of the
        // band remains.
        QVERIFY(f.canvas->Image() == before);
    }

    void tableGridAndErrorsOnScreen() {
        Fixture f;
        auto& ws = f.form.workspace();
        // The table is 4 by 3 in shown units, 4000 by 3000 stored.
        ws.settings.TableX = 4;
        ws.settings.TableY = 3;
        f.Add(1, RecordKind::Rapid, 500, 500);
        // An arc centre at the origin, between a rapid to (500, 500) and a vector to (1500, 500),
        // must raise the arc endpoint error.
        f.Add(1, RecordKind::ArcCenter, 0, 0);
        f.Add(1, RecordKind::VectorUser, 1500, 500);
        f.form.ZoomtableClick();
        const QPoint inside = f.Pixel(2500, 2300);
        // A point inside the table is painted in the table blank's light grey.
        QCOMPARE(QColor(f.PixelAt(inside)), QColor(0xF0, 0xF0, 0xF0));
        QCOMPARE(f.Text("errprompt"), QString("Arc endpoint error!"));
        // Grid dashes every inch on the table.
        QCOMPARE(QColor(f.PixelAt(f.Pixel(2000, 2000))), QColor(Qt::black));
        // The table's extra lines at 2X and 3X, in its red.
        f.form.ZoomHalfClick();
        f.form.ZoomHalfClick();
        // Two halvings bring X 8000, twice the table width, into view, where the extra line is
        // red.
        QCOMPARE(QColor(f.PixelAt(f.Pixel(8000, 1500))), QColor(0xF0, 0, 0));
        // Without the table blank the origin cross shows.
        f.form.Action("ShowTableBlank1")->trigger();
        // Unchecking the menu item writes '.' into the eighth check flag.
        QCOMPARE(ws.settings.CheckFlags[7], '.');
        QCOMPARE(QColor(f.PixelAt(f.Pixel(2500, 2300))), QColor(Qt::white));
    }

    void printScreenToPdf() {
        QTemporaryDir dir;
        Fixture f;
        f.AddSquare(1, 0, 0, 2000);
        f.form.Zoomall();
        const QString pdf = dir.filePath("screen.pdf");
        // The hook stands in for the print dialog: it points the printer at a PDF file and
        // accepts, so printing goes ahead unattended.
        f.form.choosePrinter = [&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
        f.form.Action("PrintScreen1")->trigger();
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A PDF starts with "%PDF-", and the size check asks for more than a bare header.
        QVERIFY(file.read(5) == "%PDF-");
        QVERIFY(file.size() > 1000);
        // Both panels must be visible again after the screen is printed.
        QVERIFY(f.form.Toppanel->isVisible());
        QVERIFY(f.form.Panel2->isVisible());
        // Cancelling the print dialog prints nothing.
        QFile::remove(pdf);
        f.form.choosePrinter = [](QPrinter&) { return false; };
        f.form.Action("PrintScreen1")->trigger();
        // With the hook refusing, no file is written.
        QVERIFY(!QFile::exists(pdf));
    }

    // The PDF is proposed as "<job name>.pdf" next to the job, or in the documents folder when the job
    // has no folder of its own or its folder cannot be written; never from the window caption.
    void printScreenProposesTheJobsPdf() {
        QTemporaryDir dir;
        Fixture f;
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        auto& ws = f.form.workspace();
        // Each case pairs a job name with the expected proposal. The second job has no folder, and
        // the third names a folder that does not exist.
        const struct {
            QString job;
            QString proposal;
        } cases[] = {
            {dir.filePath("bracket.MVF"), dir.filePath("bracket.pdf")},
            {"untitled", QDir(documents).filePath("untitled.pdf")},
            {"/no/such/folder/plate.mvf", QDir(documents).filePath("plate.pdf")},
        };
        for (const auto& c : cases) {
            ws.JobName = c.job.toStdString();
            QCOMPARE(f.form.PrintFileProposal(), c.proposal);
        }
        ws.JobName = dir.filePath("bracket.MVF").toStdString();
        f.form.SetTitle(dir.filePath("bracket.MVF"));
        QString docName;
        f.form.choosePrinter = [&](QPrinter& printer) {
            docName = printer.docName();
            return false;
        };
        f.form.Action("PrintScreen1")->trigger();
        // The document name is the job's base name without its extension.
        QCOMPARE(docName, QString("bracket"));
        // The window's own print dialog shows the proposal in its file box.
        QString shown = "no dialog";
        // This zero-time shot runs inside the modal print dialog. It reads the dialog's "filename"
        // box and rejects the dialog so choosePrinter returns; if no dialog is up, shown keeps "no
        // dialog" and the check fails.
        QTimer::singleShot(0, [&shown] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                if (auto* file = dialog->findChild<QLineEdit*>("filename"))
                    shown = file->text();
                dialog->reject();
            }
        });
        // A fresh form keeps its default choosePrinter, so the window's own print dialog opens.
        TZarnform fresh;
        fresh.workspace().JobName = ws.JobName;
        QPrinter printer;
        fresh.choosePrinter(printer);
        QCOMPARE(shown, dir.filePath("bracket.pdf"));
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_qtest.moc"
