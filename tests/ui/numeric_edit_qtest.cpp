/*
 * Checks the numeric boxes Treal_edit and Int_edit. Setting text parses it at once: the box keeps
 * the full value and shows it rounded to its decimals, or shows "error" with the value -1111111. A
 * focus-out rewrites the text, but only for some focus reasons, and the whole-number box rounds
 * halves to even.
 */
#include <QApplication>
#include <QFocusEvent>
#include <QtTest>

#include "ui/numeric_edit.h"

using zarn::ui::Int_edit;
using zarn::ui::Treal_edit;

class NumericEditTest : public QObject {
    Q_OBJECT

  private:
    // Sends only the focus-out event, with a chosen reason, so a test controls why focus left
    // without moving real focus.
    static void Leave(QWidget* box, Qt::FocusReason reason = Qt::TabFocusReason) {
        QFocusEvent event(QEvent::FocusOut, reason);
        QApplication::sendEvent(box, &event);
    }

  private slots:
    void realBoxKeepsTheValueAndShowsItsDecimals() {
        Treal_edit box(nullptr, 3);
        box.setText("1.23456");
        // The value keeps every digit; only the text is rounded to three places.
        QCOMPARE(box.GetValue(), 1.23456);
        QCOMPARE(box.text(), QString("1.235"));
        QCOMPARE(box.value(), 1.23456);
        QCOMPARE(box.property("Dec_places").toInt(), 3);
    }

    void realBoxShowsErrorForText() {
        Treal_edit box(nullptr, 2);
        // A trailing space, an empty text and a comma all fail like letters.
        for (const char* text : {"abc", "12 ", "", "1,5"}) {
            box.setText(text);
            QCOMPARE(box.GetValue(), -1111111.0);
            QCOMPARE(box.text(), QString("error"));
        }
        QCOMPARE(box.GetValue(), -1111111.0);  // reading "error" again
    }

    void setValueChangesTheValueOnlyAtTheNextRead() {
        Treal_edit box(nullptr, 5);
        box.SetValue(0.98425);
        QCOMPARE(box.text(), QString("0.98425"));
        // SetValue only writes the text; value() stays 0 until GetValue parses it.
        QCOMPARE(box.value(), 0.0);
        box.GetValue();
        QCOMPARE(box.value(), 0.98425);
    }

    void leavingTheBoxRewritesIt() {
        Treal_edit real(nullptr, 3);
        real.setText(" 2");
        Leave(&real);
        QCOMPARE(real.text(), QString("2.000"));
        QCOMPARE(real.value(), 2.0);
        // Switching to another window or opening the box's menu is not leaving it.
        real.setText("1.");
        Leave(&real, Qt::ActiveWindowFocusReason);
        Leave(&real, Qt::PopupFocusReason);
        // Window switches and pop-up menus leave the half-typed "1." untouched.
        QCOMPARE(real.text(), QString("1."));

        Int_edit whole;
        whole.setText("2.6");
        Leave(&whole);
        // The whole-number box rounds 2.6 up to 3 on leaving.
        QCOMPARE(whole.text(), QString("3"));
        QCOMPARE(whole.value(), 3);
    }

    void intBoxRoundsHalvesToEven_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("shown");
        // Halves go to the even neighbour: 2.5 becomes 2, but 3.5 becomes 4.
        QTest::newRow("2.5") << "2.5" << 2 << "2";
        QTest::newRow("3.5") << "3.5" << 4 << "4";
        QTest::newRow("2.6") << "2.6" << 3 << "3";
        QTest::newRow("-7") << "-7" << -7 << "-7";
        QTest::newRow("letters") << "rpm" << -1111111 << "error";
        // 3e9 lies beyond the range of int, so it counts as an error.
        QTest::newRow("too big") << "3e9" << -1111111 << "error";
    }
    void intBoxRoundsHalvesToEven() {
        QFETCH(QString, text);
        QFETCH(int, value);
        QFETCH(QString, shown);
        Int_edit box;
        box.setText(text);
        QCOMPARE(box.GetValue(), value);
        QCOMPARE(box.text(), shown);
    }
};

QTEST_MAIN(NumericEditTest)
#include "numeric_edit_qtest.moc"
