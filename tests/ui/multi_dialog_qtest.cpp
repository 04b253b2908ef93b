// The cursor entry and single-value panels.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include "ui/multi_dialog.h"
#include "ui/value_boxes.h"

using zarn::ui::TMulti;
using Kind = zarn::view::CursorEntryKind;

class MultiDialogTest : public QObject {
    Q_OBJECT

  private slots:
    // One dialog is reused for all three modes, so each Prepare must set the caption, the labels
    // and which OK button shows.
    void captionsLabelsAndButtonsPerMode() {
        TMulti dialog;
        struct Case {
            Kind kind;
            const char *caption, *x, *y, *ok;
        };
        const Case cases[] = {
            {Kind::Absolute, "Enter new Cursor position (absolute)", "X position", "Y position", "OKabs"},
            {Kind::Relative, "Enter new Cursor position (relative)", "X Distance", "Y Distance", "OKrel"},
            {Kind::Polar, "Enter new Cursor position (polar)", "Distance", "Angle", "OKpol"}};
        for (const Case& c : cases) {
            dialog.PrepareCursorEntry(c.kind);
            dialog.show();
            QCOMPARE(dialog.windowTitle(), QString(c.caption));
            QCOMPARE(dialog.XLabel->text(), QString(c.x));
            QCOMPARE(dialog.YLabel->text(), QString(c.y));
            // Only the OK button named for the mode may be visible.
            for (const char* ok : {"OKabs", "OKrel", "OKpol"})
                QCOMPARE(dialog.findChild<QPushButton*>(ok)->isVisible(), std::string_view(ok) == c.ok);
            // Cursor entry shows its two-box panel and never the single-value panel.
            QVERIFY(dialog.Panel6->isVisible());
            QVERIFY(!dialog.Panel_1Val->isVisible());
            dialog.hide();
        }
    }

    void entriesAreReformattedAndEnterMovesOn() {
        TMulti dialog;
        dialog.PrepareCursorEntry(Kind::Relative);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.Xedit->setFocus();
        dialog.Xedit->clear();
        QTest::keyClicks(dialog.Xedit, "1.5");
        // Return rewrites the box to three decimals and moves focus to the next box.
        QTest::keyClick(dialog.Xedit, Qt::Key_Return);
        QCOMPARE(dialog.Xedit->text(), QString("1.500"));
        QVERIFY(dialog.Yedit->hasFocus());
        dialog.Yedit->clear();
        QTest::keyClicks(dialog.Yedit, "abc");
        QTest::keyClick(dialog.Yedit, Qt::Key_Return);
        // Text that is not a number becomes "0.0" on Return, and focus still moves on, to the
        // mode's OK button.
        QCOMPARE(dialog.Yedit->text(), QString("0.0"));
        QVERIFY(dialog.OKrel->hasFocus());
        // The rewritten boxes read back as (1.5, 0.0).
        QCOMPARE(dialog.EntryValues(), std::optional(zarn::view::WorldPoint{1.5, 0.0}));
    }

    // A box whose text is not a number (not yet rewritten on leaving) gives no position, not 0.
    void entryThatIsNotANumberGivesNoPosition() {
        TMulti dialog;
        dialog.PrepareCursorEntry(Kind::Absolute);
        // Each bad text is tried in one box with "2" in the other, so either box alone can void
        // the position. "1e999" overflows and "3,5" uses a comma.
        for (const char* text : {"abc", "", "+-5", "1e999", "3,5"}) {
            dialog.Xedit->setText("2");
            dialog.Yedit->setText(text);
            QVERIFY2(!dialog.EntryValues().has_value(), text);
            dialog.Xedit->setText(text);
            dialog.Yedit->setText("2");
            QVERIFY2(!dialog.EntryValues().has_value(), text);
        }
        // Surrounding spaces and a leading plus are still read as numbers.
        dialog.Xedit->setText(" 2.5 ");
        dialog.Yedit->setText("+3");
        QCOMPARE(dialog.EntryValues(), std::optional(zarn::view::WorldPoint{2.5, 3.0}));
    }

    void runningModallyGivesTheNumbersOrNothing() {
        TMulti dialog;
        // Posted with the dialog as context, the lambda runs inside RunCursorEntry's modal loop,
        // and the absolute OK ends it with the values.
        QTimer::singleShot(0, &dialog, [&] {
            dialog.Xedit->setText("2");
            dialog.Yedit->setText("-3.25");
            dialog.OKabs->click();
        });
        const auto values = dialog.RunCursorEntry(Kind::Absolute);
        QVERIFY(values.has_value());
        QCOMPARE(*values, (zarn::view::WorldPoint{2.0, -3.25}));
        // Accepting rewrites the X box to three decimals.
        QCOMPARE(dialog.Xedit->text(), QString("2.000"));

        // Button1 closes without a position, so the run returns nothing.
        QTimer::singleShot(0, &dialog, [&] { dialog.Button1->click(); });
        QVERIFY(!dialog.RunCursorEntry(Kind::Polar).has_value());

        QTimer::singleShot(0, &dialog, [&] {
            QCOMPARE(dialog.windowTitle(), QString("Change Cursor Step"));
            QCOMPARE(dialog.P1V_label->text(), QString("Cursor Step"));
            // The starting value 0.25 is shown with three decimals.
            QCOMPARE(dialog.P1V_edit->text(), QString("0.250"));
            dialog.P1V_edit->setText("0.125");
            dialog.P1V_ok->click();
        });
        QCOMPARE(dialog.RunSingleValue("Change Cursor Step", "Cursor Step", 0.25),
                 std::optional<double>(0.125));
        // Cancel gives no value, whatever the box holds.
        QTimer::singleShot(0, &dialog, [&] { dialog.P1v_cancel->click(); });
        QVERIFY(!dialog.RunSingleValue("Change Cursor Step", "Cursor Step", 0.25).has_value());
    }

    // The circle and bore panel: captions per kind, the boxes checked on leaving, depth by layer.
    void boreParameterPanel() {
        TMulti dialog;
        struct Case {
            char kind;
            const char* caption;
            bool spiral;
        };
        // 'C', 'F' and 'S' choose circle, flat bore and spiral bore. Only the spiral disables the
        // layer choice and the direction panel, and only it enables the second box.
        for (const Case& c :
             {Case{'C', "Enter Circle Parameters", false}, Case{'F', "Enter Flat Bore Parameters", false},
              Case{'S', "Enter Spiral Bore Parameters", true}}) {
            dialog.PrepareBore(c.kind);
            dialog.show();
            QCOMPARE(dialog.windowTitle(), QString(c.caption));
            QVERIFY(dialog.Panel4->isVisible() && !dialog.Panel6->isVisible() &&
                    !dialog.Panel_1Val->isVisible());
            QCOMPARE(dialog.Layer_Setting->isEnabled(), !c.spiral);
            QCOMPARE(dialog.CboxE2->isEnabled(), c.spiral);
            QCOMPARE(dialog.CWpanel->isEnabled(), !c.spiral);
            dialog.hide();
        }
        dialog.PrepareBore('C');
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.CboxE1->setFocus();
        dialog.CboxE1->selectAll();
        QTest::keyClicks(dialog.CboxE1, "abc");
        // Moving focus to another box is what runs the check on leaving.
        dialog.CboxE4->setFocus();  // leaving the box
        QVERIFY(zarn::ui::BoxMarked(dialog.CboxE1));
        QCOMPARE(dialog.CboxE1->text(), QString("abc"));
        // A marked box keeps its text, and OK stays disabled until the box holds a number.
        QVERIFY(!dialog.Okcirc->isEnabled());
        dialog.CboxE1->setFocus();
        dialog.CboxE1->selectAll();
        QTest::keyClicks(dialog.CboxE1, "1.5");
        dialog.CboxE4->setFocus();
        QCOMPARE(dialog.CboxE1->text(), QString("1.500"));
        QVERIFY(dialog.Okcirc->isEnabled());
        dialog.Layer_Setting->setChecked(true);
        // Depth by layer replaces the depth box's text and disables the box.
        QCOMPARE(dialog.CboxE4->text(), QString("by Layer"));
        QVERIFY(!dialog.CboxE4->isEnabled());
        QVERIFY(dialog.BoreValues().depthByLayer);
        dialog.Layer_Setting->setChecked(false);
        // Unchecking restores a zero depth, and both depth and diameter then read back as numbers.
        QCOMPARE(dialog.CboxE4->text(), QString("0.0"));
        QCOMPARE(dialog.BoreValues().depth, std::optional<double>(0.0));
        QCOMPARE(dialog.BoreValues().diameter, std::optional<double>(1.5));
    }
};

QTEST_MAIN(MultiDialogTest)
#include "multi_dialog_qtest.moc"
