// The transform window opened from the Edit menu: every page applied and undone, the size boxes
// following the selection, and the identities an operator relies on (mirror twice, four quarter
// turns, a turn and its inverse).
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

#include "store/entity_record.h"
#include "support/records.h"
#include "ui/numeric_edit.h"
#include "ui/transform_dialog.h"
#include "ui/value_boxes.h"
#include "ui/zarnform.h"

namespace RecordKind = zarn::RecordKind;
using zarn::ui::TModify;
using zarn::ui::TZarnform;

namespace {
using zarn::test::Rec;
using Job = std::vector<std::vector<Rec>>;
}  // namespace

class TransformDialogTest : public QObject {
    Q_OBJECT

  private:
    // A 2 x 1 box from (1, 1) and a clockwise half arc on layer 2, all selected; the window open.
    struct Fixture {
        TZarnform form;
        TModify* modify = nullptr;
        Fixture() {
            form.readStartupFiles = nullptr;
            form.askYesNoCancel = [](const QString&) { return int(QMessageBox::No); };
            form.show();
            auto& s = form.workspace().store;
            s.insertPoint = s.LastNode(1);
            for (auto [x, y] :
                 {std::pair{1000, 1000}, {3000, 1000}, {3000, 2000}, {1000, 2000}, {1000, 1000}})
                s.AppendRecord(
                    x == 1000 && y == 1000 && s.ChainEmpty(1) ? RecordKind::Rapid : RecordKind::VectorUser, x,
                    y, 100);
            s.insertPoint = s.LastNode(2);
            s.AppendRecord(RecordKind::Rapid, 2000, 1500, 100);
            s.AppendRecord(RecordKind::ArcEndA, 2000, 1500, 100);
            s.AppendRecord(RecordKind::ArcCenter, 2250, 1500, -1800000);
            s.AppendRecord(RecordKind::ArcEndB, 2500, 1500, 100);
            form.Action("SelectAll1")->trigger();
            modify = form.findChild<TModify*>();
        }
        Job Drawing() {
            Job job;
            for (int layer = 1; layer <= 2; ++layer) job.push_back(zarn::test::Chain(form.workspace(), layer));
            return job;
        }
        QString Undo() { return form.Action("Undo_com")->text(); }
        void Leave(QLineEdit* box, const QString& text) {
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, text);
            emit box->editingFinished();
        }
    };

  private slots:
    void menuEntriesOpenTheirPageNonModal() {
        Fixture f;
        QVERIFY(f.modify);
        const char* entries[] = {"Scale2d1", "Move2", "Rotate2", "Stretch2"};
        for (int page = 0; page < 4; ++page) {
            f.form.Action(entries[page])->trigger();
            QVERIFY(f.modify->isVisible());
            QVERIFY(!f.modify->isModal());
            QCOMPARE(f.modify->Modbook->currentIndex(), page);
            QCOMPARE(f.modify->Modbook->tabText(page),
                     QString(std::array{"Scale", "Move", "Rotate", "Mirror"}[page]));
        }
        // Opening the window changes nothing, so it offers nothing to undo.
        QCOMPARE(f.Undo(), QString("Undo"));
        QVERIFY(!f.form.Action("Undo_com")->isEnabled());
        QCOMPARE(f.form.findChild<QLabel*>("changed_lab")->text(), QString("unsaved"));
        for (QPushButton* apply :
             {f.modify->SCapply, f.modify->Applymov, f.modify->Apply_rot_but, f.modify->Apply_mirror})
            QVERIFY(apply->isEnabled());
        // The size follows the selection (arc centres and bulges not counted).
        QCOMPARE(f.modify->Wid_edit->text(), QString("2.000"));
        QCOMPARE(f.modify->Hei_edit->text(), QString("1.000"));
        f.form.engine().ClearSelection();
        f.form.engine().UpdateSelectionStatus();
        QVERIFY(!f.modify->Applymov->isEnabled());
        f.form.Action("SelectAll1")->trigger();
        QVERIFY(f.modify->Applymov->isEnabled());
    }

    void scalePageProportionalAndCentred() {
        Fixture f;
        const Job before = f.Drawing();
        f.form.Action("Scale2d1")->trigger();
        f.Leave(f.modify->Wid_edit, "4");
        QCOMPARE(f.modify->Hei_edit->text(), QString("2.000"));  // proportional
        QVERIFY(f.modify->SCapply->isEnabled());
        f.modify->Centerit->setChecked(true);
        f.modify->SCapply->click();
        // About the centre (2, 1.5): the box now runs from (0, 0.5) to (4, 2.5).
        QCOMPARE(f.Drawing()[0].front(), (Rec{RecordKind::Rapid, 0, 500, 100}));
        QCOMPARE(f.Drawing()[0][2], (Rec{RecordKind::VectorUser, 4000, 2500, 100}));
        QCOMPARE(f.Drawing()[1][2], (Rec{RecordKind::ArcCenter, 2500, 1500, -1800000}));
        QCOMPARE(f.modify->Wid_edit->text(), QString("4.000"));
        QVERIFY(f.modify->Scale_undo->isEnabled());
        f.modify->Scale_undo->click();
        QCOMPARE(f.Drawing(), before);
        QVERIFY(!f.modify->Scale_undo->isEnabled());

        // Not proportional, from the lower left: only the width changes.
        f.modify->Nonprop->setChecked(true);
        f.modify->Lowleft->setChecked(true);
        f.Leave(f.modify->Wid_edit, "3");
        QCOMPARE(f.modify->Hei_edit->text(), QString("1.000"));
        f.modify->SCapply->click();
        QCOMPARE(f.Drawing()[0][2], (Rec{RecordKind::VectorUser, 4000, 2000, 100}));

        // A width that is not a number is marked and Apply waits.
        f.Leave(f.modify->Wid_edit, "wide");
        QVERIFY(zarn::ui::BoxMarked(f.modify->Wid_edit));
        QVERIFY(!f.modify->SCapply->isEnabled());
        QCOMPARE(f.modify->Wid_edit->text(), QString("wide"));
    }

    // After a command that Undo Modify cannot take back, the page's Undo is no longer offered.
    void pageUndoIsWithdrawnByACommandItCannotUndo() {
        Fixture f;
        f.form.Action("Move2")->trigger();
        f.Leave(f.modify->Movxedit, "1");
        f.modify->Applymov->click();
        QVERIFY(f.modify->Undomov->isEnabled());
        const Job moved = f.Drawing();
        QVERIFY(f.form.RunAction("RotateJob90Deg1"));
        QVERIFY(!f.modify->Undomov->isEnabled());
        QVERIFY(f.Drawing() != moved);
    }

    void movePageRelativeAndAbsolute() {
        Fixture f;
        const Job before = f.Drawing();
        f.form.Action("Move2")->trigger();
        f.Leave(f.modify->Movxedit, "1");
        QCOMPARE(f.modify->Movxedit->text(), QString("1.000"));
        f.modify->Applymov->click();
        QCOMPARE(f.Drawing()[0].front(), (Rec{RecordKind::Rapid, 2000, 1000, 100}));
        QVERIFY(!f.modify->Applymov->isEnabled());
        f.modify->Undomov->click();
        QCOMPARE(f.Drawing(), before);

        f.modify->Absolute->setChecked(true);
        f.Leave(f.modify->Movxedit, "0");
        f.Leave(f.modify->MovYedit, "-2.5");
        f.modify->Applymov->click();
        QCOMPARE(f.Drawing()[0].front(), (Rec{RecordKind::Rapid, 0, -2500, 100}));
        QCOMPARE(f.Drawing()[1][2], (Rec{RecordKind::ArcCenter, 1250, -2000, -1800000}));
        // "Undo Modify" of the Edit menu does the same as the page's Undo.
        QCOMPARE(f.Undo(), QString("Undo Modify"));
        f.form.Action("Undo_com")->trigger();
        QCOMPARE(f.Drawing(), before);

        f.Leave(f.modify->MovYedit, "abc");
        QVERIFY(!f.modify->Applymov->isEnabled());
        QVERIFY(zarn::ui::BoxMarked(f.modify->MovYedit));
    }

    void rotatePageAndItsIdentities() {
        Fixture f;
        const Job before = f.Drawing();
        f.form.Action("Rotate2")->trigger();
        auto rotate = [&](const char* angle) {
            f.Leave(f.modify->Rot_angle, angle);
            QVERIFY(f.modify->Apply_rot_but->isEnabled());
            f.modify->Apply_rot_but->click();
        };
        rotate("90");
        // A quarter turn clockwise about the centre (2, 1.5): the box stands upright.
        QCOMPARE(f.Drawing()[0].front(), (Rec{RecordKind::Rapid, 1500, 2500, 100}));
        QCOMPARE(f.modify->Wid_edit->text(), QString("1.000"));
        f.modify->rot_undo_but->click();
        QCOMPARE(f.Drawing(), before);
        for (int i = 0; i < 4; ++i) rotate("90");
        QCOMPARE(f.Drawing(), before);
        rotate("33.3");
        rotate("-33.3");
        const Job back = f.Drawing();
        for (std::size_t l = 0; l < back.size(); ++l)
            for (std::size_t i = 0; i < back[l].size(); ++i) {
                QVERIFY(std::abs(back[l][i].x - before[l][i].x) <= 1);
                QVERIFY(std::abs(back[l][i].y - before[l][i].y) <= 1);
                QCOMPARE(back[l][i].z, before[l][i].z);
            }
    }

    void mirrorPageAndPictures() {
        Fixture f;
        const Job before = f.Drawing();
        f.form.Action("Stretch2")->trigger();
        // No direction chosen: nothing changes.
        f.modify->Apply_mirror->click();
        QCOMPARE(f.Drawing(), before);
        QTest::mouseClick(f.modify->Image1, Qt::LeftButton);
        QVERIFY(f.modify->Vert_check->isChecked());
        f.modify->Apply_mirror->click();
        const Job mirrored = f.Drawing();
        // About x = 2: the arc from (2, 1.5) round (2.25, 1.5) now turns counter-clockwise round (1.75, 1.5).
        QCOMPARE(mirrored[1][2], (Rec{RecordKind::ArcCenter, 1750, 1500, 1800000}));
        QCOMPARE(mirrored[1][3], (Rec{RecordKind::ArcEndB, 1500, 1500, 100}));
        QVERIFY(f.modify->Undo_mirror->isEnabled());
        f.modify->Undo_mirror->click();
        QCOMPARE(f.Drawing(), before);
        // Twice gives the job back exactly, horizontally too.
        QTest::mouseClick(f.modify->Image2, Qt::LeftButton);
        QVERIFY(f.modify->Horiz_check->isChecked());
        f.modify->Apply_mirror->click();
        QVERIFY(f.Drawing() != before);
        f.modify->Apply_mirror->setEnabled(true);
        f.modify->Apply_mirror->click();
        QCOMPARE(f.Drawing(), before);
    }

    // A step that would take the drawing beyond the 32-bit coordinates is refused with a warning and
    // changes nothing; the Undo of the step before still works.
    void stepsBeyondTheCoordinateRangeAreRefused() {
        Fixture f;
        QStringList warnings;
        f.modify->warning = [&](const QString& text) { warnings << text; };
        const Job before = f.Drawing();
        f.form.Action("Move2")->trigger();
        f.Leave(f.modify->Movxedit, "1");
        f.modify->Applymov->click();
        const Job moved = f.Drawing();
        f.Leave(f.modify->Movxedit, "2147483");
        f.modify->Applymov->click();
        QCOMPARE(warnings, QStringList{"Move does not fit the coordinate range: nothing changed"});
        QCOMPARE(f.Drawing(), moved);
        QCOMPARE(f.Undo(), QString("Undo Modify"));  // still the first move's snapshot
        f.form.Action("Undo_com")->trigger();
        QCOMPARE(f.Drawing(), before);

        f.form.Action("SelectAll1")->trigger();  // the undo cleared the selection
        f.form.Action("Scale2d1")->trigger();
        f.Leave(f.modify->Wid_edit, "5000000");
        f.modify->SCapply->click();
        QCOMPARE(warnings.size(), 2);
        QCOMPARE(warnings.back(), QString("Scale does not fit the coordinate range: nothing changed"));
        QCOMPARE(f.Drawing(), before);
        QVERIFY(!f.modify->Scale_undo->isEnabled());

        f.form.Action("Rotate2")->trigger();
        f.Leave(f.modify->Rot_angle, "45");
        f.modify->Apply_rot_but->click();
        QCOMPARE(warnings.size(), 2);  // a small drawing turns freely
        QVERIFY(f.modify->rot_undo_but->isEnabled());
    }
};

QTEST_MAIN(TransformDialogTest)
#include "transform_dialog_qtest.moc"
