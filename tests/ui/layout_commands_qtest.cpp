#include <QLabel>
#include <QtTest>

#include "core/workspace.h"
#include "store/entity_record.h"
#include "ui/draw_canvas.h"
#include "ui/examine_panels.h"
#include "ui/zarnform.h"
#include "view/command_engine.h"

using zarn::ui::TZarnform;

// The layout commands as the operator reaches them from the main window.
class LayoutCommandsTest : public QObject {
    Q_OBJECT

  private:
    struct Fixture {
        TZarnform form;
        zarn::EntityRecord* square = nullptr;
        Fixture() {
            auto& ws = form.workspace();
            ws.store.insertPoint = ws.store.LastNode(2);
            ws.store.AppendRecord(zarn::RecordKind::Rapid, 2000, 3000, zarn::ZByLayer);
            square = ws.store.insertPoint;
            for (auto [x, y] : {std::pair{4000, 3000}, {4000, 5000}, {2000, 5000}, {2000, 3000}})
                ws.store.AppendRecord(zarn::RecordKind::VectorUser, x, y, zarn::ZByLayer);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
        }
        QString Prompt() { return form.findChild<QLabel*>("Prompt")->text(); }
        void Esc() { QTest::keyClick(form.DrawArea, Qt::Key_Escape); }
    };

  private slots:
    // Properties puts the cursor on the start of the object it describes.
    void propertiesMoveTheCursorToTheObjectStart() {
        Fixture f;
        f.form.workspace().store.pickLayer = 2;
        f.form.engine().state().CurrentObjectFirst = f.square;
        f.form.RunAction("Properties2");
        QCOMPARE(f.form.engine().state().CurX, 2000.0);
        QCOMPARE(f.form.engine().state().CurY, 3000.0);
    }

    // Examine Path and Entry Point wait for a selection; Esc gives the wait up, and a selection made
    // afterwards opens nothing.
    void escGivesUpTheWaitForASelection() {
        for (const char* command : {"ExaminePath1", "EntryPoint2"}) {
            Fixture f;
            f.form.RunAction(command);
            QVERIFY(f.form.Multi2()->Waiting());
            f.Esc();
            QVERIFY(!f.form.Multi2()->Waiting());
            QCOMPARE(f.Prompt(), QString(" "));
            f.form.RunAction("SelectAll1");
            QVERIFY(!f.form.Multi2()->isVisible());
            // Without a wait Esc is the window's own again: it unselects all.
            f.Esc();
            QCOMPARE(f.square->selected, uint8_t{0});
        }
    }
};

QTEST_MAIN(LayoutCommandsTest)
#include "layout_commands_qtest.moc"
