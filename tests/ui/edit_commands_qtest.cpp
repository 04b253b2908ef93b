// The Edit menu's clipboard, erase and undo commands and the whole-drawing commands, driven through
// the window's menu actions.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "files/job_file.h"
#include "store/layer_ops.h"
#include "ui/draw_canvas.h"
#include "ui/examine_panels.h"
#include "ui/layer_grid_dialog.h"
#include "ui/multi_dialog.h"
#include "ui/numeric_edit.h"
#include "ui/paste_array_dialog.h"
#include "ui/sort_panel.h"
#include "ui/value_boxes.h"
#include "ui/zarnform.h"

namespace RecordKind = zarn::RecordKind;
using zarn::ui::TZarnform;

namespace {
// Runs `action` once `dialog` is showing modally; a dialog still open afterwards is cancelled.
void WhenShown(QDialog* dialog, std::function<void()> action) {
    auto* timer = new QTimer(dialog);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, dialog, [=] {
        if (QApplication::activeModalWidget() == dialog) {
            timer->stop();
            timer->deleteLater();
            action();
            if (dialog->isVisible())
                dialog->reject();
        } else if (++*ticks > 500) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

struct Point {
    int32_t x, y, z;
    bool operator==(const Point&) const = default;
};
}  // namespace

class EditCommandsTest : public QObject {
    Q_OBJECT

  private:
    // A shown window working in a temporary folder (the undo snapshot is written there); the
    // Yes/No questions are answered by `yes` and recorded.
    struct Fixture {
        QTemporaryDir dir;
        TZarnform form;
        QStringList questions;
        bool yes = true;
        Fixture() {
            QDir::setCurrent(dir.path());
            form.readStartupFiles = nullptr;
            form.reporter().askYesNo = [this](const QString& q) {
                questions << q;
                return yes;
            };
            form.show();
        }
        ~Fixture() { QDir::setCurrent(QCoreApplication::applicationDirPath()); }
        zarn::Workspace& W() { return form.workspace(); }
        void Add(int layer, uint8_t kind, int32_t x, int32_t y, int32_t z = 100) {
            auto& store = W().store;
            store.insertPoint = store.LastNode(layer);
            store.AppendRecord(kind, x, y, z);
        }
        void AddSquare(int layer, int32_t x, int32_t y, int32_t size) {
            Add(layer, RecordKind::Rapid, x, y);
            Add(layer, RecordKind::VectorUser, x + size, y);
            Add(layer, RecordKind::VectorUser, x + size, y + size);
            Add(layer, RecordKind::VectorUser, x, y + size);
            Add(layer, RecordKind::VectorUser, x, y);
        }
        std::vector<Point> Layer(int layer) {
            std::vector<Point> points;
            auto& store = W().store;
            for (auto* r = store.First(layer); !store.IsNil(r); r = r->next)
                points.push_back({r->x, r->y, r->z});
            return points;
        }
        // Selects every record of the given layers, as a pick would, and counts the selection.
        void Select(std::initializer_list<int> layers) {
            auto& store = W().store;
            for (int layer : layers)
                for (auto* r = store.First(layer); !store.IsNil(r); r = r->next) r->selected = zarn::Selected;
            form.engine().UpdateSelectionStatus();
        }
        QString Undo() { return form.Action("Undo_com")->text(); }
        bool UndoEnabled() { return form.Action("Undo_com")->isEnabled(); }
        QString Label(const char* name) { return form.findChild<QLabel*>(name)->text(); }
    };

  private slots:
    void copyPasteAndUndoPaste() {
        Fixture f;
        f.AddSquare(3, 5000, 5000, 1000);
        f.Add(7, RecordKind::Rapid, 7000, 5500);
        f.Add(7, RecordKind::VectorUser, 8000, 5500);
        const auto layer7 = f.Layer(7);
        QVERIFY(!f.UndoEnabled());
        QVERIFY(!f.form.RunAction("Copy1"));   // nothing selected yet
        QVERIFY(!f.form.RunAction("Paste1"));  // nothing copied yet
        f.Select({3, 7});
        QVERIFY(f.form.RunAction("Copy1"));
        QVERIFY(f.W().ClipboardFilled);
        QVERIFY(f.form.Action("Paste1")->isEnabled());
        QCOMPARE(f.Label("changed_lab"), QString(" "));

        // The copies go back to their own layers, the set's lower-left corner at (0, 0), selected.
        QVERIFY(f.form.RunAction("Pasteat001"));
        auto pasted3 = f.Layer(3);
        QCOMPARE(pasted3.size(), 10u);
        QCOMPARE(pasted3[5], (Point{0, 0, 100}));
        QCOMPARE(pasted3[7], (Point{1000, 1000, 100}));
        QCOMPARE(f.Layer(7).back(), (Point{3000, 500, 100}));
        QCOMPARE(f.W().store.LastNode(7)->selected, zarn::Selected);
        QCOMPARE(f.W().store.First(3)->selected, uint8_t(0));
        QCOMPARE(f.Undo(), QString("Undo Paste"));
        QVERIFY(f.UndoEnabled());
        QCOMPARE(f.Label("selected_objs"), QString("Selected 2"));
        QCOMPARE(f.Label("changed_lab"), QString("unsaved"));

        // At the cursor, a second time: Undo drops only this second paste.
        f.form.engine().state().CurX = 20000;
        f.form.engine().state().CurY = 10000.4;
        QVERIFY(f.form.RunAction("Paste1"));
        QCOMPARE(f.Layer(3).size(), 15u);
        QCOMPARE(f.Layer(3)[10], (Point{20000, 10000, 100}));
        QVERIFY(f.form.RunAction("Undo_com"));
        QCOMPARE(f.Layer(3), pasted3);
        QCOMPARE(f.Undo(), QString("Undo"));
        QVERIFY(!f.UndoEnabled());
        QCOMPARE(f.Layer(7).size(), layer7.size() + 2);
    }

    void cutMovesTheSelectionToTheClipboard() {
        Fixture f;
        f.AddSquare(2, 1000, 1000, 500);
        f.AddSquare(2, 4000, 1000, 500);
        auto& store = f.W().store;
        for (auto* r = store.First(2); !store.IsNil(r); r = r->next)
            if (r->x >= 4000)
                r->selected = zarn::Selected;
        f.form.engine().UpdateSelectionStatus();
        QVERIFY(f.form.RunAction("Cut1"));
        QCOMPARE(f.Layer(2).size(), 5u);
        QCOMPARE(f.Label("selected_objs"), QString("Selected 0"));
        QVERIFY(!f.form.Action("Cut1")->isEnabled());
        QVERIFY(f.form.RunAction("Paste1"));
        QCOMPARE(f.Layer(2).size(), 10u);
    }

    void eraseAsksFirst_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes erases") << true;
        QTest::newRow("No keeps everything") << false;
    }
    void eraseAsksFirst() {
        QFETCH(bool, yes);
        Fixture f;
        f.yes = yes;
        f.AddSquare(3, 5000, 5000, 1000);
        f.AddSquare(9, 0, 0, 2000);
        const auto layer3 = f.Layer(3), layer9 = f.Layer(9);
        f.Select({3});
        const QString undoBefore = f.Undo();
        QVERIFY(f.form.RunAction("Erase1"));
        QCOMPARE(f.questions, QStringList{" Delete Object ?"});
        QCOMPARE(f.Layer(9), layer9);
        if (!yes) {
            QCOMPARE(f.Layer(3), layer3);
            QCOMPARE(f.Undo(), undoBefore);
            QCOMPARE(f.Label("changed_lab"), QString(" "));
            QCOMPARE(f.Label("selected_objs"), QString("Selected 1"));
            return;
        }
        QVERIFY(f.Layer(3).empty());
        QCOMPARE(f.Undo(), QString("Undo Last"));
        QVERIFY(f.UndoEnabled());
        QVERIFY(QFileInfo::exists(f.dir.filePath(zarn::UndoSnapshotName)));
        QCOMPARE(f.Label("selected_objs"), QString("Selected 0"));
        QVERIFY(!f.form.Action("Erase1")->isEnabled());
        QCOMPARE(f.Label("changed_lab"), QString("unsaved"));

        // The drawing comes back from the snapshot, the untouched layer with it, nothing selected.
        f.AddSquare(9, 9000, 9000, 10);
        QVERIFY(f.form.RunAction("Undo_com"));
        QCOMPARE(f.Layer(3), layer3);
        QCOMPARE(f.Layer(9), layer9);
        QCOMPARE(f.W().store.First(3)->selected, uint8_t(0));
        QCOMPARE(f.Undo(), QString("Undo"));
        QVERIFY(!f.UndoEnabled());
    }

    // A selection alone offers nothing to undo; moving it offers Undo Modify, which brings the
    // coordinates back to where the selection began.
    void undoModifyAfterAMove() {
        Fixture f;
        f.AddSquare(1, 1000, 1000, 500);
        const auto before = f.Layer(1);
        f.Select({1});
        QCOMPARE(f.Undo(), QString("Undo"));
        QVERIFY(!f.UndoEnabled());
        QVERIFY(!f.form.RunAction("Undo_com"));
        f.form.DrawArea->setFocus();
        QTest::keyClick(f.form.DrawArea, Qt::Key_Right, Qt::AltModifier);
        QTest::keyClick(f.form.DrawArea, Qt::Key_Up, Qt::AltModifier);
        QVERIFY(f.Layer(1) != before);
        QCOMPARE(f.Undo(), QString("Undo Modify"));
        QVERIFY(f.UndoEnabled());
        QVERIFY(f.form.RunAction("Undo_com"));
        QCOMPARE(f.Layer(1), before);
        QCOMPARE(f.Label("selected_objs"), QString("Selected 0"));
        QVERIFY(!f.UndoEnabled());
    }

    // After select + move (or a paste), a command that neither Undo Modify nor Undo Paste could take
    // back leaves Undo disabled, and the drawing as the command left it.
    void commandsThatCannotBeUndoneDisableUndo() {
        struct Case {
            const char* action;
            std::function<void(Fixture&)> answer;  // drives the command's dialog
        };
        const Case cases[] = {
            {"RotateJob90Deg1", {}},
            {"CenteredonOrigin1", {}},
            {"BreakArcstovectors1", {}},
            {"SetFirstContour1", {}},
            {"Moveobjectstolast1", {}},
            {"Cut1", {}},
            {"SortContours1",
             [](Fixture& f) {
                 // The sort window is made when first opened: run "Sort Contours" in it once shown.
                 auto* timer = new QTimer(&f.form);
                 QObject::connect(timer, &QTimer::timeout, &f.form, [timer] {
                     auto* sort = dynamic_cast<zarn::ui::TSortDialog*>(QApplication::activeModalWidget());
                     if (!sort)
                         return;
                     timer->stop();
                     timer->deleteLater();
                     sort->Sortbut->click();
                     sort->Closesort->click();
                 });
                 timer->start(10);
             }},
            {"ChangeDirections1",
             [](Fixture& f) {
                 auto* multi = f.form.findChild<zarn::ui::TMulti2*>();
                 QVERIFY(multi);
                 WhenShown(multi, [multi] {
                     multi->ccw_but->click();
                     multi->cw_but->click();
                 });
             }},
        };
        for (const bool paste : {false, true}) {
            for (const Case& c : cases) {
                const QByteArray what = QByteArray(c.action) + (paste ? " after a paste" : " after a move");
                Fixture f;
                f.W().settings.NestAngle = 90;
                f.AddSquare(1, 1000, 1000, 500);
                f.Add(2, RecordKind::Rapid, 3000, 0, 0);
                f.Add(2, RecordKind::VectorUser, 3100, 0, 0);
                f.Add(2, RecordKind::ArcEndB, 3100, 0, 0);
                f.Add(2, RecordKind::ArcCenter, 3600, 0, -1800000);
                f.Add(2, RecordKind::ArcEndA, 4100, 0, 0);
                f.Select({1, 2});
                QVERIFY2(!f.UndoEnabled(), what);
                if (paste) {
                    QVERIFY(f.form.RunAction("Copy1"));
                    QVERIFY(f.form.RunAction("Pasteat001"));
                    QCOMPARE(f.Undo(), QString("Undo Paste"));
                } else {
                    QVERIFY(f.form.RunAction("RotateCWPress1"));
                    QCOMPARE(f.Undo(), QString("Undo Modify"));
                }
                QVERIFY2(f.UndoEnabled(), what);
                // The directions dialog works on the objects selected, sort on whole layers.
                f.Select({1, 2});
                if (c.answer)
                    c.answer(f);
                QVERIFY2(f.form.RunAction(c.action), what);
                const auto layer1 = f.Layer(1), layer2 = f.Layer(2);
                QVERIFY2(!f.UndoEnabled(), what);
                QCOMPARE(f.Undo(), QString("Undo"));
                QVERIFY2(!f.form.RunAction("Undo_com"), what);
                QCOMPARE(f.Layer(1), layer1);
                QCOMPARE(f.Layer(2), layer2);
            }
        }
    }

    // The layer grid's "Change " moves the selection to the live layer: no undo after it either.
    void layerChangeDisablesUndo() {
        Fixture f;
        f.AddSquare(2, 1000, 1000, 500);
        f.Select({2});
        f.form.DrawArea->setFocus();
        QTest::keyClick(f.form.DrawArea, Qt::Key_Right, Qt::AltModifier);
        QVERIFY(f.UndoEnabled());
        QVERIFY(f.form.RunAction("Layermenu1"));
        auto* layers = f.form.findChild<zarn::ui::TLayers*>();
        QVERIFY(layers);
        layers->askYesNo = [](const QString&) { return true; };
        const auto moved = f.Layer(2);
        layers->Changebut->click();
        QCOMPARE(f.Layer(1), moved);
        QVERIFY(!f.UndoEnabled());
        QCOMPARE(f.Undo(), QString("Undo"));
        layers->close();
    }

    void rotateAll90() {
        Fixture f;
        f.Add(1, RecordKind::Rapid, 0, 0);
        f.Add(1, RecordKind::VectorUser, 4000, 2000);
        QVERIFY(f.form.RunAction("RotateJob90Deg1"));
        QCOMPARE(f.Layer(1), (std::vector<Point>{{0, 4000, 100}, {2000, 0, 100}}));
        QCOMPARE(f.Label("changed_lab"), QString("unsaved"));
        QCOMPARE(f.form.Action("RotateJob90Deg1")->shortcut(), QKeySequence("Ctrl+R"));
    }

    void autoPositionAndScaleXYZ() {
        Fixture f;
        f.Add(1, RecordKind::Rapid, -5000, -3000);
        f.Add(1, RecordKind::VectorUser, 5000, 3000);
        QVERIFY(f.form.RunAction("PositiveQuadrant1"));
        QCOMPARE(f.Layer(1), (std::vector<Point>{{0, 0, 100}, {10000, 6000, 100}}));

        QStringList asked;
        std::optional<double> answer;
        f.form.askSingleValue = [&](const QString& caption, const QString& label, double) {
            asked << caption + '/' + label;
            return answer;
        };
        f.Select({1});
        QVERIFY(f.form.RunAction("Scale3D1"));  // cancelled: nothing changes
        QCOMPARE(f.Layer(1)[1], (Point{10000, 6000, 100}));
        answer = 2.0;
        QVERIFY(f.form.RunAction("Scale3D1"));
        QCOMPARE(f.Layer(1)[1], (Point{20000, 12000, 200}));
        QVERIFY(f.form.RunAction("ShiftZ1"));
        QCOMPARE(f.Layer(1)[1].z, 2200);
        QCOMPARE(asked.first(), QString("Change XYZ Scale Factor/XYZ Scale Factor"));
        QCOMPARE(asked.last(), QString("Z Shift (up or down)/Z Shift Amount"));
    }

    // "Paste Array": rows and columns of copies at the cursor in one paste; Undo Paste takes them all.
    void pasteArrayThroughItsDialog() {
        Fixture f;
        QVERIFY(!f.form.Action("PasteArray1")->isEnabled());
        f.AddSquare(3, 5000, 5000, 1000);
        const auto before = f.Layer(3);
        f.Select({3});
        QVERIFY(f.form.RunAction("Copy1"));
        QVERIFY(f.form.Action("PasteArray1")->isEnabled());
        f.form.engine().state().CurX = 20000;
        f.form.engine().state().CurY = 10000;
        auto* dialog = f.form.findChild<zarn::ui::TPasteArray*>();
        QVERIFY(dialog);
        QString refusal;
        WhenShown(dialog, [&] {
            QCOMPARE(dialog->windowTitle(), QString("Paste Array"));
            dialog->Rows_edit->setText("0");  // refused, the dialog stays
            dialog->OK_array->click();
            QVERIFY(zarn::ui::BoxMarked(dialog->Rows_edit));
            dialog->Rows_edit->setText("10");
            dialog->Cols_edit->setText("10");
            dialog->Xspace_edit->setText("0.5");
            dialog->Yspace_edit->setText("x");  // not a number: stays open
            dialog->OK_array->click();
            QVERIFY(dialog->isVisible());
            dialog->Yspace_edit->setText("2");
            dialog->Centre_check->setChecked(true);
            dialog->OK_array->click();
            refusal = dialog->Problem_lab->text();
        });
        QVERIFY(f.form.RunAction("PasteArray1"));
        QCOMPARE(refusal, QString(" "));
        const auto pasted = f.Layer(3);
        QCOMPARE(pasted.size(), 5u + 100 * 5);
        // The first copy at the cursor, the next 0.5 to the right (centre to centre), rows 2 apart.
        QCOMPARE(pasted[5], (Point{20000, 10000, 100}));
        QCOMPARE(pasted[10], (Point{20500, 10000, 100}));
        QCOMPARE(pasted[5 + 10 * 5], (Point{20000, 12000, 100}));
        QCOMPARE(f.Undo(), QString("Undo Paste"));
        QCOMPARE(f.Label("selected_objs"), QString("Selected 100"));
        QCOMPARE(f.Label("changed_lab"), QString("unsaved"));
        QVERIFY(f.form.RunAction("Undo_com"));
        QCOMPARE(f.Layer(3), before);

        // Cancel pastes nothing.
        WhenShown(dialog, [&] { dialog->Cancel_array->click(); });
        QVERIFY(f.form.RunAction("PasteArray1"));
        QCOMPARE(f.Layer(3), before);
    }

    // The single-value dialog of Shift Z: a value that is not a number keeps it open, marked.
    void shiftZDialogRefusesWhatIsNotANumber() {
        Fixture f;
        f.AddSquare(1, 0, 0, 1000);
        f.Select({1});
        zarn::ui::TMulti* multi = f.form.Multi();
        bool stayed = false;
        WhenShown(multi, [&] {
            QCOMPARE(multi->windowTitle(), QString("Z Shift (up or down)"));
            QCOMPARE(multi->P1V_label->text(), QString("Z Shift Amount"));
            multi->P1V_edit->setText("deep");
            multi->P1V_ok->click();
            stayed = multi->isVisible() && zarn::ui::BoxMarked(multi->P1V_edit);
            multi->P1V_edit->setText("-0.5");
            multi->P1V_ok->click();
        });
        QVERIFY(f.form.RunAction("ShiftZ1"));
        QVERIFY(stayed);
        QCOMPARE(f.Layer(1)[0].z, -400);
    }

    // + and - turn the selection by the nest angle about its centre.
    void nestKeysTurnTheSelection() {
        Fixture f;
        f.W().settings.NestAngle = 90;
        f.Add(1, RecordKind::Rapid, 0, 1000);
        f.Add(1, RecordKind::VectorUser, 2000, 1000);
        f.Select({1});
        f.form.DrawArea->setFocus();
        QTest::keyClicks(f.form.DrawArea, "+");
        QCOMPARE(f.Layer(1), (std::vector<Point>{{1000, 2000, 100}, {1000, 0, 100}}));
        QCOMPARE(f.Label("changed_lab"), QString("unsaved"));
        QTest::keyClicks(f.form.DrawArea, "-");
        QCOMPARE(f.Layer(1), (std::vector<Point>{{0, 1000, 100}, {2000, 1000, 100}}));
        QVERIFY(f.form.RunAction("RotateCWPress1"));
        QVERIFY(f.form.RunAction("RotateCCWPress1"));
        QCOMPARE(f.Layer(1), (std::vector<Point>{{0, 1000, 100}, {2000, 1000, 100}}));
        QCOMPARE(f.Undo(), QString("Undo Modify"));
    }
};

QTEST_MAIN(EditCommandsTest)
#include "edit_commands_qtest.moc"
